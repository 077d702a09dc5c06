/*
 * Supplies the line query for money bills, with a different column set for settling kinds and for
 * subject-based kinds. It also resolves an income or expense subject typed as a code or a name
 * during line entry.
 */
#include "bills/moneylines.h"
#include "app/dataservices.h"
#include "app/billcatalogue.h"
#include <QSqlQuery>

QString MoneyLineQuery(BillType billType)
{
    const BillKind* kind = FindBillKind(billType);
    if (!kind || kind->family != BillFamily::Money)
        return QString();
    if (kind->settles)
        // the table name comes from the catalogue; an opening balance line names bill 0
        return QStringLiteral("SELECT L.ID,L.BillID,L.Total,L.RpTotal,L.OverTotal,L.ARTotal,L.OtherBillID,L.BillType,L.BillMode,"
                              "L.Finished,L.Memo,CASE WHEN L.OtherBillID=0 THEN '期初' ELSE B.BillCode END AS BillCode,"
                              "CASE WHEN L.OtherBillID=0 THEN '期初' ELSE B.BillName END AS BillName,B.BillDate "
                              "FROM BillMoneyList L LEFT JOIN %1 B ON B.ID=L.OtherBillID WHERE L.BillID=? ORDER BY L.ID")
            .arg(QLatin1String(kind->settles));
    // Subject-based kinds show each line's subject code and name through a LEFT JOIN, so a line
    // whose subject is gone still appears.
    return QStringLiteral("SELECT L.ID,L.BillID,L.SubjectID,L.BillType,L.BillMode,L.Total,B.UserCode AS SubjectCode,"
                          "B.UserName AS SubjectName,L.Memo FROM BillMoneyList L LEFT JOIN Subject B ON B.ID=L.SubjectID "
                          "WHERE L.BillID=? ORDER BY L.ID");
}

int FindSubject(int mode, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID FROM Subject WHERE Mode=? AND (UserCode=? OR UserName=?)"),
                         {mode, t, t}, &ok);
    // A failed query is treated the same as no match.
    if (!ok || !q.next())
        return 0;
    const int id = q.value(0).toInt();
    // A second matching row makes the text ambiguous, so 0 is returned rather than the first
    // match.
    return q.next() ? 0 : id;
}
