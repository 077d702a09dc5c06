/*
 * Runs the year closing as one chain of SQL statements on the account database inside a single
 * transaction, and makes the start check inside it too. The statements are joined by &&, and the
 * bill-table loop tests ok first. So the first failure stops every later statement, and the commit
 * is never attempted.
 */
#include "routines/yearclosing.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/transaction.h"
#include "bills/stockledger.h"

namespace {
// Lines before their headers, so no line is ever left pointing at nothing.
const char* const kBillTables[] = {"BillStockList", "BillStock", "BillSaleList", "BillSale", "BillDepotList",
                                   "CheckGoods", "BillDepot", "BillMoneyList", "BillMoney", "BillWorkList", "BillWork"};
}

Result CloseYear()
{
    const auto fail = [](const QString& why) { return Result::failure(why); };
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    // Without an active transaction nothing is changed, and the transaction's own refusal is
    // returned.
    if (!tx.isActive())
        return tx.refusal();
    if (!IsAccountStarted())
        return fail(QStringLiteral("启用账套之前不能进行年结存操作！"));
    // Today's ISO date becomes the date of every new opening row.
    const QString today = App().clock().date().toString(Qt::ISODate);
    // Example: a customer whose NowMoney is 250 gets InitMoney 250 and one opening row with
    // InitTotal 250 and Finished 0. A NULL NowMoney gives 0 and Finished 1.
    bool ok =
        ExecSQLOn(db, QStringLiteral("UPDATE Customer SET InitMoney=COALESCE(NowMoney,0)")) &&
        ExecSQLOn(db, QStringLiteral("DELETE FROM CustomerMoney")) &&
        ExecSQLOn(db, QStringLiteral("INSERT INTO CustomerMoney (CustomerID,Mode,BillDate,InitTotal,Initial,RpTotal,"
                                     "OverTotal,ARTotal,Total,Finished) SELECT ID,Mode,?,COALESCE(InitMoney,0),1,0,0,0,0,"
                                     "CASE WHEN COALESCE(InitMoney,0)=0 THEN 1 ELSE 0 END FROM Customer ORDER BY ID"),
                  {today}) &&
        // The live rows become the opening rows under the same IDs: the data check replays the
        // opening by row ID, and the emptied journal has nothing to add.
        ExecSQLOn(db, QStringLiteral("DELETE FROM GoodsStock0")) &&
        ExecSQLOn(db, QStringLiteral("INSERT INTO GoodsStock0 (ID,GoodsID,DepotID,Number,Price,Total,Initial,Batch,MakeDate,"
                                     "ValidDate) SELECT ID,GoodsID,DepotID,Number,Price,Total,1,Batch,MakeDate,ValidDate "
                                     "FROM GoodsStock ORDER BY ID")) &&
        ExecSQLOn(db, QStringLiteral("UPDATE GoodsStock SET Initial=1")) &&
        ExecSQLOn(db, QStringLiteral("DELETE FROM StockMove")) &&
        ExecSQLOn(db, QStringLiteral("DELETE FROM BankOpening")) &&
        ExecSQLOn(db, QStringLiteral("INSERT INTO BankOpening (BankID,Balance,StartDate) SELECT ID,COALESCE(sValues,0),? "
                                     "FROM BaseInfo WHERE Mode=?"),
                  {today, int(Lookup::CashBank)});
    // Tables are cleared in the listed order, each statement running only while everything before
    // it succeeded.
    for (const char* table : kBillTables)
        ok = ok && ExecSQLOn(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // A failed commit is reported the same way as a failed statement.
    if (!ok || !tx.commit())
        return fail(QStringLiteral("年结存操作失败！"));
    return Result::success();
}
