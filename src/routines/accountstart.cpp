/*
 * Starts the account set in one transaction on the account database, copying the opening stock,
 * receivables and bank balances into their ledgers.
 */
#include "routines/accountstart.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/settings.h"
#include "app/transaction.h"
#include "bills/stockledger.h"

Result StartAccount()
{
    const auto fail = [](const QString& why) { return Result::failure(why); };
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    // Read under the write lock, so two instances cannot both start the set.
    if (IsAccountStarted())
        return fail(QStringLiteral("账套已经启用，不能重复启用！"));
    // Opening receivables and bank openings are dated by the application clock, while
    // StartAccountDate is written from App().SystemClock().
    const QString today = App().clock().date().toString(Qt::ISODate);
    // The && chain stops at the first step that fails, so no later statement runs and the commit
    // is skipped. Each Customer row gets one CustomerMoney row. For example, InitMoney NULL or 0
    // gives InitTotal 0 and Finished 1, while 500 gives InitTotal 500 and Finished 0.
    const bool ok =
        // A set that was never started holds no ledger of its own; leftovers would clash.
        ExecSQLOn(db, QStringLiteral("DELETE FROM StockMove"))
        && ExecSQLOn(db, QStringLiteral("DELETE FROM GoodsStock"))
        && ExecSQLOn(db, QStringLiteral("INSERT INTO GoodsStock (ID,GoodsID,DepotID,Number,Price,Total,Batch,MakeDate,"
                                        "ValidDate,StockNum,StockPrice,Initial) SELECT ID,GoodsID,DepotID,Number,Price,"
                                        "Number*Price,Batch,MakeDate,ValidDate,Number,Price,1 FROM GoodsStock0 ORDER BY ID"))
        && WriteSysIni(QStringLiteral("bStartAccount"), QStringLiteral("1"), 0, db) && RecalcGoodsTotals()
        && ExecSQLOn(db, QStringLiteral("INSERT INTO CustomerMoney (CustomerID,Mode,BillDate,InitTotal,Initial,RpTotal,"
                                        "OverTotal,ARTotal,Total,Finished) SELECT ID,Mode,?,COALESCE(InitMoney,0),1,0,0,0,0,"
                                        "CASE WHEN COALESCE(InitMoney,0)=0 THEN 1 ELSE 0 END FROM Customer ORDER BY ID"),
                     {today})
        && ExecSQLOn(db, QStringLiteral("UPDATE Customer SET NowMoney=COALESCE(InitMoney,0)"))
        && ExecSQLOn(db, QStringLiteral("DELETE FROM BankOpening"))
        && ExecSQLOn(db, QStringLiteral("INSERT INTO BankOpening (BankID,Balance,StartDate) SELECT ID,COALESCE(sValues,0),? "
                                        "FROM BaseInfo WHERE Mode=?"),
                     {today, int(Lookup::CashBank)})
        && WriteSysIni(QStringLiteral("StartAccountDate"), App().SystemClock(), 0, db);
    // Every failure, whether of a step or of the commit, gets the same message. AccountStarted is
    // set only after the commit, so the flag never runs ahead of the database.
    if (!ok || !tx.commit())
        return fail(QStringLiteral("启用帐套失败"));
    App().AccountStarted = true;
    return Result::success();
}
