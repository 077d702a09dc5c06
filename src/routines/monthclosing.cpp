/*
 * Records month-end closings in the account database. LatestMonthClosing reads the newest closing,
 * and ProposeMonthClosing and CheckMonthClosing use it to suggest and validate the next date
 * range. In one transaction, CloseMonth writes a MonthOfMaster row, stock totals per goods and
 * money totals per customer and mode, then stamps the bill headers in range with the new period
 * ID. ReopenLatestMonth undoes the closing with the highest ID and sets those bills' PeriodID back
 * to 0. Both write paths repeat their checks inside the transaction.
 */
#include "routines/monthclosing.h"
#include "app/appstate.h"
#include "app/clock.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/transaction.h"
#include "bills/receivables.h"

namespace {
// Bill header tables whose PeriodID ties a bill to a closing, where 0 means not yet closed;
// closing and reopening walk this same list.
const char* const kHeaderTables[] = {"BillStock", "BillSale", "BillDepot", "BillMoney", "BillWork"};
const QString kDate = QStringLiteral("yyyy-MM-dd");

// Only the first ten characters are parsed, so "2024-03-31 00:00:00" still gives 2024-03-31; any
// other text gives an invalid QDate.
QDate toDate(const QVariant& v)
{
    return QDate::fromString(v.toString().left(10), kDate);
}
}

MonthClosing LatestMonthClosing()
{
    // Left as constructed when the query fails or no closing exists; callers read id > 0 as "a
    // closing exists".
    MonthClosing m;
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(),
                         QStringLiteral("SELECT ID,Period,StartDate,EndDate FROM MonthOfMaster "
                                        "WHERE ID=(SELECT MAX(ID) FROM MonthOfMaster)"),
                         {}, &ok);
    if (ok && q.next()) {
        m.id = q.value(0).toInt();
        m.period = q.value(1).toString();
        m.start = toDate(q.value(2));
        m.end = toDate(q.value(3));
    }
    return m;
}

MonthClosingProposal ProposeMonthClosing()
{
    MonthClosingProposal p;
    p.end = App().clock().date();
    const MonthClosing last = LatestMonthClosing();
    if (last.id > 0) {
        // The next closing starts the day after the last one ended, so no day is left out.
        p.start = last.end.addDays(1);
        p.startFixed = true;
    } else {
        p.start = MonthStart();
    }
    // The clock's month number followed by 月, e.g. month 3 gives "3月".
    p.name = QString::number(ClockMonth()) + QStringLiteral("月");
    return p;
}

Result CheckMonthClosing(const QDate& start, const QDate& end, const QString& name)
{
    if (!App().AccountStarted)
        return Result::failure(QStringLiteral("账套在启用之前不能进行月结存"));
    // Only BillStock, BillSale and BillMoney are looked at here.
    if (IsQueryEmpty(QStringLiteral("SELECT ID FROM BillStock")) && IsQueryEmpty(QStringLiteral("SELECT ID FROM BillSale")) &&
        IsQueryEmpty(QStringLiteral("SELECT ID FROM BillMoney")))
        return Result::failure(QStringLiteral("没有业务单据，不能进行月结存操作！"));
    // Closings already recorded for the clock's year; the twelfth one blocks any further closing.
    const int thisYear = QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(ID) FROM MonthOfMaster WHERE AYear=?"),
                                     {ClockYear()}).toInt();
    if (thisYear >= 12)
        return Result::failure(QStringLiteral("本年度月结存已超过期作12次!"));
    if (name.trimmed().isEmpty())
        return Result::failure(QStringLiteral("本月名称不能为空"));
    // The end must be strictly later, so a range of one day is refused.
    if (!start.isValid() || !end.isValid() || end <= start)
        return Result::failure(QStringLiteral("本月结束日必须大于开始日"));
    const MonthClosing last = LatestMonthClosing();
    // Example: if the last closing ended 2024-03-31, the start must be 2024-04-01.
    if (last.id > 0 && start != last.end.addDays(1))
        return Result::failure(QStringLiteral("本月开始日必须是上次结存结束日的次日：") + last.end.addDays(1).toString(kDate));
    return Result::success();
}

ResultOf<int> CloseMonth(const QDate& start, const QDate& end, const QString& name)
{
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    const auto fail = [] { return ResultOf<int>::failure(QStringLiteral("月结存失败")); };
    if (!tx.isActive())
        return tx.refusal();
    // Under the write lock: another workstation may have closed the same month meanwhile.
    if (const Result problem = CheckMonthClosing(start, end, name); !problem)
        return problem;
    const int id = GetMaxId(QStringLiteral("MonthOfMaster"), db) + 1;
    const QString from = start.toString(kDate), to = end.toString(kDate);
    // Period keeps the trimmed name cut to four characters; AMonth and AYear come from the clock,
    // not from the chosen dates.
    if (!ExecSQLOn(db, QStringLiteral("INSERT INTO MonthOfMaster (ID,StartDate,EndDate,Period,AMonth,AYear) VALUES (?,?,?,?,?,?)"),
                   {id, from, to, name.trimmed().left(4), ClockMonth(), ClockYear()}))
        return fail();
    // The goods snapshot sums every GoodsStock row, whatever its date.
    if (!ExecSQLOn(db, QStringLiteral("INSERT INTO MonthOfGoods (IndexID,GoodsID,SumNumber,SumTotal) "
                                      "SELECT ?,GoodsID,SUM(Number),SUM(Total) FROM GoodsStock GROUP BY GoodsID"),
                   {id}))
        return fail();
    // Entries of customers count as receivable, those of suppliers as payable; returns lower them.
    const QString change = ReceivableSignedChangeSql();
    // One row per customer and mode: rows with the customer mode fill RpTotal, all other rows fill
    // Payble, and the other column gets 0.
    if (!ExecSQLOn(db, QStringLiteral("INSERT INTO MonthOfCustomer (IndexID,CustomerID,RpTotal,Payble) "
                                      "SELECT ?,CustomerID,SUM(CASE WHEN Mode=? THEN %1 ELSE 0 END),"
                                      "SUM(CASE WHEN Mode=? THEN 0 ELSE %1 END) "
                                      "FROM CustomerMoney WHERE BillDate>=? AND BillDate<=? GROUP BY CustomerID,Mode")
                           .arg(change),
                   {id, int(Lookup::Customer), int(Lookup::Customer), from, to}))
        return fail();
    for (const char* table : kHeaderTables) {
        // Only bills still at PeriodID 0 are stamped, so bills in an earlier closing keep their
        // period.
        if (!ExecSQLOn(db, QStringLiteral("UPDATE %1 SET PeriodID=? WHERE BillDate>=? AND BillDate<=? AND PeriodID=0")
                               .arg(QLatin1String(table)),
                       {id, from, to}))
            return fail();
    }
    if (!tx.commit())
        return fail();
    return id;
}

Result CheckReopenMonth()
{
    // Tests the clock's month and year, while the reopen itself removes the closing with the
    // highest ID.
    if (IsQueryEmpty(QStringLiteral("SELECT AMonth FROM MonthOfMaster WHERE AMonth=? AND AYear=?"), {ClockMonth(), ClockYear()}))
        return Result::failure(QStringLiteral("本月尚未结存,不能进行反结存!"));
    return Result::success();
}

Result ReopenLatestMonth()
{
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    const auto fail = [] { return Result::failure(QStringLiteral("反月结存失败")); };
    if (!tx.isActive())
        return tx.refusal();
    if (const Result problem = CheckReopenMonth(); !problem)
        return problem;
    const int id = GetMaxId(QStringLiteral("MonthOfMaster"), db);
    if (!ExecSQLOn(db, QStringLiteral("DELETE FROM MonthOfMaster WHERE ID=?"), {id}) ||
        !ExecSQLOn(db, QStringLiteral("DELETE FROM MonthOfGoods WHERE IndexID=?"), {id}) ||
        !ExecSQLOn(db, QStringLiteral("DELETE FROM MonthOfCustomer WHERE IndexID=?"), {id}))
        return fail();
    // Bills of the removed closing go back to 0, so the next closing stamps them again.
    for (const char* table : kHeaderTables)
        if (!ExecSQLOn(db, QStringLiteral("UPDATE %1 SET PeriodID=0 WHERE PeriodID=?").arg(QLatin1String(table)), {id}))
            return fail();
    return tx.commit() ? Result::success() : fail();
}
