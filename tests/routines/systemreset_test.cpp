/*
 * Tests RunSystemReset, ClearHistoryBills and QuickResetBackup on books posted through the
 * fixture. A ResetRequest picks items by their index in ResetItems, looked up by caption, and adds
 * the zeroStock and wipeAll switches. Outcomes are checked with table counts and the fixture's
 * balance helpers. expectDataCheckAgrees then replays the stock ledger and runs the money check to
 * prove the remaining data is consistent. Failures are checked by comparing a dump of every table
 * taken before and after.
 */
#include "routines/systemreset.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "bills/moneycheck.h"
#include "bills/stockledger.h"
#include "support/booksfixture.h"
#include <QFileInfo>

namespace {
// Finds a reset item by comparing captions as UTF-8 text. An unknown caption records a non-fatal
// failure and returns -1, so the test continues with an index that no item has.
int itemIndex(const char* caption)
{
    const QVector<ResetItem>& items = ResetItems();
    for (int i = 0; i < items.size(); ++i)
        if (QString::fromUtf8(items[i].caption) == QString::fromUtf8(caption))
            return i;
    ADD_FAILURE() << caption;
    return -1;
}

// Returns the first column as int, so it serves for both counts and Finished flags; params default
// to none.
int count(const QString& sql, const SqlParams& params = {})
{
    return QueryScalar(AccountDb(), sql, params).toInt();
}
}

class SystemResetTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        // A purchase into A, two sales out of it (one paid in cash), a receipt against the customer.
        purchase = save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 10, 6}, {goodsFifo, depotA, 4, 7}}, 20, cash));
        // The sale takes 3 of goodsAvg and 6 of goodsFifo out of the opening stock plus the 10 and
        // 4 just bought.
        const int sale = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 3, 12}, {goodsFifo, depotA, 6, 9}}, 30, cash));
        save(trade(Bill::Sale, customer, {{goodsLifo, depotA, 2, 10}}));
        save(payment(Bill::Receipt, customer, {{sale, 50}}, cash));
    }
    // The data check: the ledger replay corrects nothing and the money check finds nothing.
    void expectDataCheckAgrees()
    {
        // corrected counts the stock rows the replay had to change; 0 means the stored stock
        // matched the remaining bills.
        const StockCheckResult stock = RebuildStock();
        ASSERT_TRUE(stock.ok()) << stock.message().toStdString();
        EXPECT_EQ(stock.corrected, 0);
        // The money check returns a list of differences; an empty list means every balance agrees.
        const ResultOf<QStringList> money = FindMoneyDifferences();
        ASSERT_TRUE(money.ok());
        EXPECT_TRUE(money.value().isEmpty()) << money.value().join('\n').toStdString();
    }
    // Id of the purchase bill, which must survive a reset of sales only.
    int purchase = 0;
};

TEST_F(SystemResetTest, ResettingTheSalesBillsKeepsPurchasesAndLeavesTheBooksConsistent)
{
    // Confirms the sales wrote stock movements, so their removal below means something.
    ASSERT_GT(count(QStringLiteral("SELECT COUNT(*) FROM StockMove WHERE BillType=112")), 0);
    ResetRequest r;
    r.items = {itemIndex("重建销售单"), itemIndex("重建销售付款单")};
    ASSERT_TRUE(RunSystemReset(r).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillSale WHERE BillType=112")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillSaleList WHERE BillType=112")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillMoney WHERE BillType=113")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM StockMove WHERE BillType IN (112,113)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CustomerMoney WHERE BillType IN (112,113)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillStock WHERE ID=? AND BillType=102"), {purchase}), 1);
    // As if the sales had never been: opening stock plus the purchase, the customer at his opening.
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 20);
    // Each goods is back to its opening 10 plus what was bought: 10+10=20 and 10+4=14, and
    // goodsLifo, never bought, is at 10.
    EXPECT_DOUBLE_EQ(stockOf(goodsFifo, depotA), 14);
    EXPECT_DOUBLE_EQ(stockOf(goodsLifo, depotA), 10);
    EXPECT_DOUBLE_EQ(nowMoney(customer), 500);
    // Cash keeps only the purchase's 20 taken from its 1000 opening; the sale's cash and the
    // receipt's 50 leave with their bills.
    EXPECT_DOUBLE_EQ(bankBalance(cash), 1000 - 20);
    expectDataCheckAgrees();
}

TEST_F(SystemResetTest, AFailingStatementLeavesEveryTableAsItWas)
{
    // The stock count's lines cannot be deleted: the whole confirmation rolls back.
    ASSERT_TRUE(ExecSQL(QStringLiteral("DROP TABLE CheckGoods")));
    // This dump taken before the reset is the yardstick for the rollback.
    const QString before = books::DumpAllTables();
    ResetRequest r;
    r.items = {itemIndex("重建客户资料"), itemIndex("重建销售单"), itemIndex("重建库存盘点单")};
    // zeroStock is part of the same request, so its change to stock must be undone as well.
    r.zeroStock = true;
    const Result result = RunSystemReset(r);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.message(), QStringLiteral("系统试图删除数据出错！"));
    EXPECT_EQ(books::DumpAllTables(), before);
}

TEST_F(SystemResetTest, ZeroingStockOfAStartedSetSurvivesTheDataCheck)
{
    ResetRequest r;
    // Only zeroStock is requested: bills stay and stock rows go.
    r.zeroStock = true;
    ASSERT_TRUE(RunSystemReset(r).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsStock")), 0);
    // Replaying the remaining bills afterwards brings no quantity back, in either GoodsStock or
    // Goods.
    ASSERT_TRUE(RebuildStock().ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsStock WHERE Number<>0")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Number<>0")), 0);
}

TEST_F(SystemResetTest, TheFullResetKeepsUsersRightsAndLayoutsAndUnstartsTheSet)
{
    // Three people: ID 1 with Admin 1, ID 2 with a non-empty Limit and ID 3 with neither.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin,\"Limit\") VALUES "
                                       "(1,'0000','系统管理员',1,''),(2,'E1','会计',0,'101'),(3,'E2','司机',0,'')")));
    // One right each for persons 2 and 3; only one is expected to survive.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO UserLimit (PersonID,Tag,AcView) VALUES (2,112,1),(3,112,1)")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO ColAttribute (Mode,PersonID,FieldName) VALUES (5,2,'UserName')")));
    // Two Operation rows, one with a Tag and no InDate and one with an InDate and log text; only
    // one of them survives.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Operation (UserName,Tag) VALUES ('销售单',112)")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Operation (InDate,UserName,Opration) VALUES ('2024-03-15','x','log')")));
    ResetRequest r;
    r.wipeAll = true;
    ASSERT_TRUE(RunSystemReset(r).ok());
    // Both the in-memory flag and the stored setting must say the set is not started.
    EXPECT_FALSE(App().AccountStarted);
    EXPECT_FALSE(IsAccountStarted());
    for (const char* table : {"BillSale", "BillStock", "Goods", "Customer", "GoodsStock0", "StockMove", "CustomerMoney", "SysIni"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Person")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserLimit")), 1); // the driver's right went with him
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ColAttribute")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Operation")), 1);
}

TEST_F(SystemResetTest, HistoryCleanupTakesOnlyTheChosenTypeAndDates)
{
    // The clock moves to April so that the next sale falls outside the March range cleared below.
    App().setClock(QDateTime(QDate(2024, 4, 20), QTime(9, 0)));
    const int later = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 12}}));
    ASSERT_TRUE(ClearHistoryBills(QDate(2024, 3, 1), QDate(2024, 3, 31), Bill::Sale).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillSale WHERE BillType=112")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillSale WHERE ID=?"), {later}), 1);
    // The receipt stays because only sales were chosen.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillMoney WHERE BillType=113")), 1);
    // Before the clearing goodsAvg was 20-3-1=16; removing the March sale gives back its 3,
    // leaving 19.
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 19);
    expectDataCheckAgrees();
    // An end before the start is refused.
    EXPECT_FALSE(ClearHistoryBills(QDate(2024, 4, 1), QDate(2024, 3, 1), BillType::None).ok());
}

TEST_F(SystemResetTest, EmployeesGoButLoginUsersStay)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin,\"Limit\") VALUES "
                                       "(1,'0000','系统管理员',1,''),(2,'E1','会计',0,'101'),(3,'E2','司机',0,'')")));
    ResetRequest r;
    r.items = {itemIndex("重建员工资料")};
    ASSERT_TRUE(RunSystemReset(r).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Person")), 2);
    // Only person 3, with Admin 0 and an empty Limit, is removed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Person WHERE ID=3")), 0);
}

TEST_F(SystemResetTest, TheQuickBackupIsAFileOfTheBooksBeforeTheReset)
{
    const ResultOf<QString> path = QuickResetBackup();
    ASSERT_TRUE(path.ok()) << path.message().toStdString();
    EXPECT_TRUE(QFileInfo(path.value()).isFile());
    EXPECT_TRUE(path.value().endsWith(QStringLiteral(".BAK")));
    EXPECT_FALSE(QFileInfo(path.value()).fileName().contains(QLatin1Char(':')));
    // A second backup gets its own path, so backups taken in quick succession do not overwrite
    // each other.
    const ResultOf<QString> second = QuickResetBackup();
    ASSERT_TRUE(second.ok());
    EXPECT_NE(second.value(), path.value());
}

TEST_F(SystemResetTest, RemovingTheReceiptsUnsettlesTheBillsAndTheOpeningTheyPaid)
{
    const int sale = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 10}}));
    // The receipt pays 10 against the new sale and 500 against bill 0, which settles the
    // customer's Initial=1 opening row.
    save(payment(Bill::Receipt, customer, {{sale, 10}, {0, 500}}, cash));
    const QString saleSettled = QStringLiteral("SELECT Finished FROM BillSale WHERE ID=?");
    const QString openingSettled = QStringLiteral("SELECT Finished FROM CustomerMoney WHERE CustomerID=? AND Initial=1");
    ASSERT_EQ(count(saleSettled, {sale}), 1);
    ASSERT_EQ(count(openingSettled, {customer}), 1);

    ResetRequest r;
    r.items = {itemIndex("重建销售付款单")};
    // Removing the receipts must clear Finished on the sale, on its CustomerMoney row and on the
    // opening.
    ASSERT_TRUE(RunSystemReset(r).ok());
    EXPECT_EQ(count(saleSettled, {sale}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Finished FROM CustomerMoney WHERE BillID=? AND BillType=112"), {sale}), 0);
    EXPECT_EQ(count(openingSettled, {customer}), 0);
    expectDataCheckAgrees();
}
