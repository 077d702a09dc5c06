/*
 * Validates the employee editor's current row and writes it to Person inside one transaction,
 * writing only the listed personnel fields.
 */
#include "masterdata/employeerecord.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/transaction.h"
#include "masterdata/recordwrite.h"

namespace {
const QStringList& personnelFields()
{
    // This list decides what is written. ParentID keeps the row's level, and any field not named
    // here is never written.
    static const QStringList f = QStringLiteral(
        "UserCode,UserName,PinYin,Job,Dept,ComeDate,Tel,Fax,Mobile,EMail,ComeArea,Learning,IDCard,BirthDate,Address,"
        "Wage,IfQuit,IfSale,Sex,WageAccount,Address2,Tel2,Post,Memo,ParentID").split(QLatin1Char(','));
    return f;
}
}

Result CheckEmployee(const RowSet& rs)
{
    for (const auto& [label, field] : {std::pair{"员工编号", "UserCode"}, std::pair{"员工名称", "UserName"}})
        if (const QString m = RequiredMessage(QString::fromUtf8(label), rs.text(QLatin1String(field))); !m.isEmpty())
            return Result::failure(m);
    // The row's own ID is passed along so that the row is not counted against its own code.
    if (CodeTaken(QStringLiteral("Person"), rs.text(QStringLiteral("UserCode")), rs.value(QStringLiteral("ID"))))
        return Result::failure(SysMsgText(15));
    return Result::success();
}

Result SaveEmployee(RowSet& rs)
{
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    if (Result r = CheckEmployee(rs); !r) // the code is unique as the books are under the lock
        return r;
    // A failed write and a failed commit give the same failure. The row is marked written only
    // after the commit.
    if (!WriteCurrentRow(db, QStringLiteral("Person"), rs, personnelFields()) || !tx.commit())
        return Result::failure(tx.failureMessage(SysMsgText(12)));
    MarkRowWritten(rs);
    return Result::success();
}
