/*
 * Keeps the CustomerMoney receivables rows and a partner's last prices in step with posting.
 * AddReceivable writes one row per bill with its unpaid part and due date. RefreshSettled and
 * RefreshOpeningSettled later recompute that row's Finished flag from what posted payments or
 * receipts settled against it. The two SQL builders give the signed per-row amount that
 * ReceivableBalance sums per partner, with return rows counted negative. SetCustomerLastPrices
 * updates existing CustomerPrice rows in key groups, inserts the rest, and then may store the
 * partner's own goods code and name.
 */
#include "bills/receivables.h"
#include "app/billcatalogue.h"
#include "app/appstate.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "app/sqlbatch.h"
#include "app/statementcache.h"
#include <QHash>
#include <QSet>
#include <cmath>

bool AddReceivable(int billId, BillType billType, int customerId, const QString& date, double paid, double amount,
                   int moneyMode)
{
    // The partner's Mode is copied into the row. An invalid QVariant means no Customer row
    // matched, so nothing is written and the call returns false.
    const QVariant mode = QueryScalar(AccountDb(), QStringLiteral("SELECT Mode FROM Customer WHERE ID=?"), {customerId});
    if (!mode.isValid())
        return false;
    // Only the leading ten characters are parsed, so a timestamp with a time part still gives a
    // due date. When they do not parse, the due date is the date string as given.
    const QDate d = QDate::fromString(date.left(10), Qt::ISODate);
    const QString due = d.isValid() ? DueDate(d, moneyMode).toString(Qt::ISODate) : date;
    // A bill paid within the tolerance of its amount starts finished. RpTotal and Total get the
    // amount, OverTotal the paid part and ARTotal the rest. Initial and InitTotal are 0, because
    // opening rows are not written here.
    const bool finished = amount - paid < MoneyTolerance();
    return ExecSQLOn(AccountDb(),
                     QStringLiteral("INSERT INTO CustomerMoney (BillID,BillType,CustomerID,Mode,BillDate,OffDate,RpTotal,"
                                    "OverTotal,ARTotal,Total,Finished,Initial,InitTotal) VALUES (?,?,?,?,?,?,?,?,?,?,?,0,0)"),
                     {billId, int(billType), customerId, mode.toInt(), date.left(10), due, amount, paid, amount - paid, amount,
                      finished ? 1 : 0});
}

bool SetCustomerLastPrices(int customerId, const QVector<LastPrice>& prices, const QDate& on)
{
    // A partner ID of 0 or below, or any goods ID of 0 or below, fails the call before anything is
    // written.
    if (customerId <= 0)
        return false;
    // The last line of goods listed twice wins, as if the lines were written one by one.
    QVector<int> goods;
    // goods keeps first-seen order with each ID once, last the final entry per goods, and named
    // only entries with a name. Example: A at 5, B at 3, A at 7 gives goods [A, B] with A at 7.
    QHash<int, LastPrice> last, named;
    for (const LastPrice& p : prices) {
        if (p.goodsId <= 0)
            return false;
        if (!last.contains(p.goodsId))
            goods.append(p.goodsId);
        last.insert(p.goodsId, p);
        if (!p.goodsName.isEmpty())
            named.insert(p.goodsId, p);
    }
    QSqlDatabase db = AccountDb();
    const QString date = on.toString(Qt::ISODate);
    // Eight pairs a statement; the ELSE gives the server the column's type for the prices.
    static const QString update = [] {
        QString cases;
        for (int i = 0; i < kKeyGroup; ++i)
            cases += QStringLiteral(" WHEN ? THEN ?");
        return QStringLiteral("UPDATE CustomerPrice SET LastPrice=CASE GoodsID%1 ELSE LastPrice END,LastDate=? "
                              "WHERE CustomerID=? AND GoodsID IN (%2) RETURNING GoodsID")
            .arg(cases, Placeholders(kKeyGroup));
    }();
    QSet<int> known;
    // Each key group is bound as (goods, price) pairs for the CASE, then the date and the partner,
    // then the same IDs for the IN list. RETURNING reports which goods already had a row.
    for (const SqlParams& group : KeyGroups(goods)) {
        SqlParams params;
        for (const QVariant& g : group)
            params << g << last.value(g.toInt()).price;
        params << date << customerId;
        params += group;
        bool ok = false;
        KeptQuery q = RunKeptQuery(db, update, params, &ok);
        // ok is tested before next(), so a failed statement reads nothing. known then holds every
        // goods whose row the UPDATE reached.
        while (ok && q.next())
            known.insert(q.value(0).toInt());
        q.finish();
        if (!ok)
            return false;
    }
    // Goods the UPDATE did not reach have no CustomerPrice row yet. They are inserted with the
    // same price and date, in first-seen order.
    QVector<SqlParams> fresh;
    for (int g : goods)
        if (!known.contains(g))
            fresh.append({customerId, g, last.value(g).price, date});
    if (!InsertRows(db, QStringLiteral("INSERT INTO CustomerPrice (CustomerID,GoodsID,LastPrice,LastDate)"), fresh))
        return false;
    // With several names per goods a line may carry the partner's own code and name for it.
    if (named.isEmpty() || !StrToBoolOrFalse(ReadSysIni(QStringLiteral("bGoodsName"))))
        return true;
    // Code and name are written only when the line's name is not the goods' own UserName. A line
    // that carries the standard name leaves the stored code and name as they were.
    for (auto it = named.cbegin(); it != named.cend(); ++it) {
        const int g = it.key();
        const LastPrice& p = *it;
        if (IsQueryEmpty(QStringLiteral("SELECT ID FROM Goods WHERE ID=? AND UserName=?"), {g, p.goodsName})
            && !ExecSQLOn(db, QStringLiteral("UPDATE CustomerPrice SET GoodsCode=?,GoodsName=? WHERE CustomerID=? AND GoodsID=?"),
                          {p.goodsCode, p.goodsName, customerId, g}))
            return false;
    }
    return true;
}

// Return rows count with -1 and every other bill type with +1. NULL columns count as 0. Example: a
// sales-return row with RpTotal 50 and OverTotal 20 gives -30.
QString ReceivableSignedChangeSql()
{
    // Returns lower what the partner owes.
    return QStringLiteral("(CASE WHEN BillType IN (%1,%2) THEN -1 ELSE 1 END"
                          "*(COALESCE(RpTotal,0)-COALESCE(OverTotal,0)))")
        .arg(int(Bill::PurchaseReturn))
        .arg(int(Bill::SalesReturn));
}

QString ReceivableSignedAmountSql()
{
    // AddReceivable writes InitTotal 0 on bill rows, so the opening amount enters the sum only
    // through rows that carry it.
    return QStringLiteral("(COALESCE(InitTotal,0)+") + ReceivableSignedChangeSql() + QLatin1Char(')');
}

double ReceivableBalance(int customerId)
{
    // COALESCE makes a partner with no rows give 0 rather than NULL.
    return QueryScalar(AccountDb(), QStringLiteral("SELECT COALESCE(SUM(%1),0) FROM CustomerMoney WHERE CustomerID=?")
                                        .arg(ReceivableSignedAmountSql()),
                       {customerId})
        .toDouble();
}

bool RefreshSettled(const QString& headerTable, int billId)
{
    // BillStock headers are settled by payments. Any other table is settled by receipts.
    const BillType payType = headerTable == QLatin1String("BillStock") ? Bill::Payment : Bill::Receipt;
    QSqlDatabase db = AccountDb();
    bool ok = false;
    QSqlQuery q = RunSql(db, QStringLiteral("SELECT BillType,BillTotal,OverTotal FROM %1 WHERE ID=?").arg(headerTable), {billId}, &ok);
    if (!ok)
        return false;
    if (!q.next())
        return true; // settling a bill that is gone changes nothing
    const int type = q.value(0).toInt();
    // Both figures are taken as absolute values, so a bill settles the same way whatever sign its
    // totals were stored with.
    const double amount = std::fabs(q.value(1).toDouble());
    const double paidOnBill = std::fabs(q.value(2).toDouble());
    q.finish();
    // Only lines of posted payments or receipts of the matching type that name this bill count.
    const double settled = QueryScalar(db, QStringLiteral("SELECT COALESCE(SUM(L.Total),0) FROM BillMoneyList L JOIN BillMoney M "
                                                          "ON M.ID=L.BillID WHERE L.OtherBillID=? AND M.BillType=? AND M.BillMode=?"),
                                       {billId, int(payType), int(BillPosted)})
                               .toDouble();
    // Example: amount 100, 30 paid on the bill and 70 settled give 100 ≥ 100 − tolerance, so
    // Finished is 1.
    const int finished = paidOnBill + std::fabs(settled) >= amount - MoneyTolerance() ? 1 : 0;
    // The header and the receivables rows for the bill's ID and its stored type get the same flag.
    // If the header update fails, the receivables rows are not touched.
    return ExecSQLOn(db, QStringLiteral("UPDATE %1 SET Finished=? WHERE ID=?").arg(headerTable), {finished, billId})
        && ExecSQLOn(db, QStringLiteral("UPDATE CustomerMoney SET Finished=? WHERE BillID=? AND BillType=?"),
                     {finished, billId, type});
}

// Sums the posted settlements that name bill 0 for the partner. Each opening row (Initial=1)
// becomes finished when that sum reaches its InitTotal within the tolerance, with signs as stored.
bool RefreshOpeningSettled(int customerId, BillType paymentType)
{
    QSqlDatabase db = AccountDb();
    const double settled = QueryScalar(db, QStringLiteral("SELECT COALESCE(SUM(L.Total),0) FROM BillMoneyList L JOIN BillMoney M "
                                                          "ON M.ID=L.BillID WHERE L.OtherBillID=0 AND M.CustomerID=? AND "
                                                          "M.BillType=? AND M.BillMode=?"),
                                       {customerId, int(paymentType), int(BillPosted)})
                               .toDouble();
    return ExecSQLOn(db, QStringLiteral("UPDATE CustomerMoney SET Finished=CASE WHEN ?>=InitTotal-? THEN 1 ELSE 0 END "
                                        "WHERE CustomerID=? AND Initial=1"),
                     {settled, MoneyTolerance(), customerId});
}
