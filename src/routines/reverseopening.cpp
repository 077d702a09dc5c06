#include "routines/reverseopening.h"
#include "app/accountstate.h"
#include "app/appstate.h"
#include "app/apppath.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "bills/ledgerrows.h"
#include "accounts/backup.h"
#include "app/settings.h"
#include "app/transaction.h"
#include <QFile>

namespace {
// What reverse opening empties: an explicit list, never "whatever tables the file holds".
const char* const kEmptied[] = {
    "BillStockList", "BillStock", "BillSaleList", "BillSale", "BillDepotList", "CheckGoods", "BillDepot",
    "BillMoneyList", "BillMoney", "BillWorkList", "BillWork", "GoodsStock", "GoodsStock0", "StockMove",
    "CustomerMoney", "CustomerPrice", "MonthOfMaster", "MonthOfGoods", "MonthOfCustomer", "TmpTable"};

QString backupFileName()
{
    // The clock text without its colons, which file names elsewhere cannot hold.
    const QString stamp = App().clock().toString(QStringLiteral("yyyy-MM-dd hhmmss"));
    return AppFile(QStringLiteral("Backup/") + App().CurrentAccountName + stamp + QStringLiteral(".DAT"));
}
}

QString ReverseOpeningQuestion()
{
    return QStringLiteral("反开账功能将删除所有过账单据、应收应付款，并将帐套恢复到期初状态！\r确认要进行此操作吗？");
}

QString ReverseOpeningBackupQuestion()
{
    return QStringLiteral("建议在反开帐之前备份数据库，现在备份数据吗？");
}

Result ReverseOpening(bool backupFirst, QString* backupPath)
{
    const auto fail = [](const QString& why) { return Result::failure(why); };
    QSqlDatabase db = AccountDb();
    // Books not yet started have nothing to reverse; their opening stock is still being entered.
    const QString notStarted = QStringLiteral("账套尚未启用，不能反开账！");
    if (!IsAccountStarted(db)) // saves a useless backup; the check that counts is below
        return fail(notStarted);
    if (backupFirst) {
        const QString target = backupFileName();
        if (!BackupAccountFile(CurrentAccountFile(), target))
            return fail(QStringLiteral("备份数据库失败，未进行反开账！"));
        if (backupPath)
            *backupPath = target;
    }
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    if (!IsAccountStarted(db))
        return fail(notStarted);
    // Balances first, while the recorded openings are still there.
    bool ok = ExecSQLOn(db, QStringLiteral("UPDATE BaseInfo SET sValues=(SELECT Balance FROM BankOpening "
                                           "WHERE BankOpening.BankID=BaseInfo.ID) "
                                           "WHERE Mode=? AND ID IN (SELECT BankID FROM BankOpening)"),
                        {int(Lookup::CashBank)}) &&
              ExecSQLOn(db, QStringLiteral("DELETE FROM BankOpening")) &&
              ExecSQLOn(db, QStringLiteral("UPDATE Customer SET NowMoney=COALESCE(InitMoney,0)"));
    for (const char* table : kEmptied)
        ok = ok && ExecSQLOn(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    // The operation log goes; the command list (rows with a tag) stays for the rights screen.
    ok = ok && ExecSQLOn(db, QStringLiteral("DELETE FROM Operation WHERE COALESCE(Tag,0)=0")) &&
         // A fixed cost (method 3) is master data the user set, not a result of posting.
         ExecSQLOn(db, QStringLiteral("UPDATE Goods SET Number=0,InitNum=0,Total=0,"
                                      "ConstPrice=CASE WHEN ConstMode=? THEN ConstPrice ELSE 0 END"),
                   {int(CostFixed)}) &&
         WriteSysIni(QStringLiteral("bStartAccount"), QStringLiteral("0"), 0, db);
    if (!ok || !tx.commit())
        return fail(QStringLiteral("反开账失败,请再试一次!"));
    App().AccountStarted = false;
    return Result::success();
}
