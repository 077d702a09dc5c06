// Year closing and reverse opening over books posted through the posting engine.
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "bills/posting.h"
#include "bills/receivables.h"
#include "bills/stockledger.h"
#include "routines/accountstart.h"
#include "routines/reverseopening.h"
#include "routines/yearclosing.h"
#include "support/booksfixture.h"
#include <QDir>

namespace {
using books::LineSpec;

class PeriodEndTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        // A little of everything: purchases and sales of every cost method, a return, a
        // receipt, a transfer, an expense, a bank transfer and a reversal.
        for (int g : goods)
            save(trade(Bill::Purchase, supplier, {{g, depotA, 10, 6}}, 20, bank));
        save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 4, 9}, {goodsFifo, depotA, 3, 9}}, 10));
        save(trade(Bill::SalesReturn, customer, {{goodsAvg, depotA, 1, 9}}));
        save(payment(Bill::Receipt, customer, {{0, 40}}));
        save(warehouse(Bill::Transfer, {{goodsLifo, depotB, 2}}, depotA));
        save(money(Bill::Expense, {{expense, 15}}, cash));
        save(bankTransfer(bank, cash, 100));
        const int sale = save(trade(Bill::Sale, customer, {{goodsFixed, depotA, 1, 20}}, 20));
        ASSERT_TRUE(CopyBill(Bill::Sale, sale, 5).ok());
    }
    // Returns the first value as a double; SUM over no rows is NULL and reads as 0.
    double sum(const QString& sql) { return QueryScalar(AccountDb(), sql).toDouble(); }
    int count(const QString& table) { return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    QString stockRows() { return books::DumpAllTables().section(QStringLiteral("GoodsStock"), 1, 1); }
};

TEST_F(PeriodEndTest, YearClosingCarriesEveryBalanceForward)
{
    // Balances are taken before the closing so each can be compared with what is carried forward.
    const double owedCustomer = nowMoney(customer), owedSupplier = nowMoney(supplier);
    const double cash0 = bankBalance(cash), bank0 = bankBalance(bank);
    const double stockValue = sum(QStringLiteral("SELECT SUM(Total) FROM Goods"));
    const double stockQty = sum(QStringLiteral("SELECT SUM(Number) FROM GoodsStock"));

    const Result closed = CloseYear();
    ASSERT_TRUE(closed.ok()) << closed.message().toStdString();

    // The closing empties every bill table, every bill line table and the stock moves.
    for (const char* t : {"BillStock", "BillStockList", "BillSale", "BillSaleList", "BillMoney", "BillMoneyList",
                          "BillDepot", "BillDepotList", "BillWork", "BillWorkList", "StockMove"})
        EXPECT_EQ(count(QLatin1String(t)), 0) << t;
    EXPECT_DOUBLE_EQ(nowMoney(customer), owedCustomer);
    EXPECT_DOUBLE_EQ(nowMoney(supplier), owedSupplier);
    for (int p : {customer, supplier}) {
        // The receivable computed from the remaining records agrees with nowMoney to within
        // rounding.
        EXPECT_NEAR(ReceivableBalance(p), nowMoney(p), 1e-9);
        // The partner's InitMoney now holds the carried balance.
        EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT InitMoney FROM Customer WHERE ID=?"), {p}).toDouble(),
                         nowMoney(p));
        // Exactly one Initial=1 row per partner carries that balance.
        EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM CustomerMoney WHERE CustomerID=? AND Initial=1"), {p}).toInt(), 1);
    }
    EXPECT_DOUBLE_EQ(bankBalance(cash), cash0);
    EXPECT_DOUBLE_EQ(bankBalance(bank), bank0);
    // The bank's BankOpening row holds the balance it had before the closing.
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("SELECT Balance FROM BankOpening WHERE BankID=") + QString::number(bank)), bank0);
    // The total goods value may differ only by floating-point rounding, hence the 1e-6 tolerance.
    EXPECT_NEAR(sum(QStringLiteral("SELECT SUM(Total) FROM Goods")), stockValue, 1e-6);
    // GoodsStock0 holds the same total quantity that GoodsStock held before the closing.
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("SELECT SUM(Number) FROM GoodsStock0")), stockQty);

    // The data check replays the new opening and finds nothing to correct.
    const QString before = books::DumpAllTables();
    // A replay that corrects nothing and leaves the dump unchanged shows the carried opening
    // matches what the stock data implies.
    const StockCheckResult check = RebuildStock();
    ASSERT_TRUE(check.ok()) << check.message().toStdString();
    EXPECT_EQ(check.corrected, 0);
    EXPECT_EQ(books::DumpAllTables(), before);

    // And the books go on: a sale after the closing costs from the carried stock.
    save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}}));
    // The new sale replays without any correction.
    EXPECT_EQ(RebuildStock().corrected, 0);
}

TEST_F(PeriodEndTest, YearClosingNeedsAStartedAccountSet)
{
    // Only the stored bStartAccount flag is set to 0 here.
    ASSERT_TRUE(WriteSysIni(QStringLiteral("bStartAccount"), QStringLiteral("0")));
    const QString before = books::DumpAllTables();
    EXPECT_EQ(CloseYear().message(), QStringLiteral("启用账套之前不能进行年结存操作！"));
    EXPECT_EQ(books::DumpAllTables(), before);
}

TEST_F(PeriodEndTest, AFailingStepOfYearClosingChangesNothing)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("CREATE TRIGGER failDelete BEFORE DELETE ON BillWork BEGIN SELECT RAISE(ABORT,'x'); END")));
    // A production bill puts rows in BillWork, so the closing must delete there and trips the
    // trigger.
    save(production(goodsAvg, depotA, 1, 0, {{goodsFifo, depotA, 1}}));
    const QString before = books::DumpAllTables();
    // The generic failure message comes back and the dump is unchanged, so the whole closing is
    // undone.
    EXPECT_EQ(CloseYear().message(), QStringLiteral("年结存操作失败！"));
    EXPECT_EQ(books::DumpAllTables(), before);
}

TEST_F(PeriodEndTest, ReverseOpeningGoesBackToTheOpening)
{
    // A user with rights, a stored grid layout and the command list survive.
    ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,\"Limit\") VALUES (50,'E9','李四','1101')"));
    ExecSQL(QStringLiteral("INSERT INTO UserLimit (PersonID,Tag,AcView) VALUES (50,112,1)"));
    ExecSQL(QStringLiteral("INSERT INTO ColAttribute (Mode,PersonID,FieldName) VALUES (3,50,'UserCode')"));
    ExecSQL(QStringLiteral("INSERT INTO Operation (UserName,Tag) VALUES ('销售单',112)"));
    // The log row has an InDate; the command row has a Tag and no InDate.
    ExecSQL(QStringLiteral("INSERT INTO Operation (InDate,UserName,Opration,Mode) VALUES ('2024-03-15 10:00:00','x','y','打开')"));
    // A fixed price on goodsFixed that must survive the reversal.
    ExecSQL(QStringLiteral("UPDATE Goods SET ConstPrice=7.5 WHERE ID=?"), {goodsFixed});
    // Master data rows are counted first to show that the reversal deletes none of them.
    const int masterRows = count(QStringLiteral("Goods")) + count(QStringLiteral("Customer")) + count(QStringLiteral("Person")) +
                           count(QStringLiteral("Depot")) + count(QStringLiteral("Subject")) + count(QStringLiteral("BaseInfo")) +
                           count(QStringLiteral("SysIni"));

    QString backup;
    // true asks for a backup first, and its path is written to backup.
    const Result reversed = ReverseOpening(true, &backup);
    ASSERT_TRUE(reversed.ok()) << reversed.message().toStdString();

    EXPECT_TRUE(QFile::exists(backup));
    // The backup lands in the Backup folder of the program folder.
    EXPECT_TRUE(backup.startsWith(path(QStringLiteral("Backup/"))));
    EXPECT_FALSE(App().AccountStarted);
    EXPECT_EQ(ReadSysIni(QStringLiteral("bStartAccount")), QStringLiteral("0"));
    for (const char* t : {"BillStock", "BillSale", "BillSaleList", "BillMoney", "BillDepot", "GoodsStock", "GoodsStock0",
                          "StockMove", "CustomerMoney", "MonthOfMaster", "BankOpening"})
        EXPECT_EQ(count(QLatin1String(t)), 0) << t;
    EXPECT_EQ(count(QStringLiteral("Goods")) + count(QStringLiteral("Customer")) + count(QStringLiteral("Person")) +
                  count(QStringLiteral("Depot")) + count(QStringLiteral("Subject")) + count(QStringLiteral("BaseInfo")) +
                  count(QStringLiteral("SysIni")),
              masterRows);
    // Quantity and value are zeroed on every goods row; ABS stops positive and negative leftovers
    // from cancelling out.
    EXPECT_EQ(sum(QStringLiteral("SELECT SUM(ABS(Number))+SUM(ABS(Total)) FROM Goods")), 0.0);
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("SELECT ConstPrice FROM Goods WHERE ID=") + QString::number(goodsFixed)), 7.5);
    // Cash and bank return to their openings of 1000 and 2000, and customer and supplier to 500
    // and 300.
    EXPECT_DOUBLE_EQ(bankBalance(cash), 1000);
    EXPECT_DOUBLE_EQ(bankBalance(bank), 2000);
    EXPECT_DOUBLE_EQ(nowMoney(customer), 500);
    EXPECT_DOUBLE_EQ(nowMoney(supplier), 300);
    // The added person's right and grid layout remain.
    EXPECT_EQ(count(QStringLiteral("UserLimit")), 1);
    EXPECT_EQ(count(QStringLiteral("ColAttribute")), 1);
    EXPECT_EQ(count(QStringLiteral("Operation")), 1); // the command row, not the log row

    // The account set can be started again.
    const Result started = StartAccount();
    // Starting the account again must succeed on the reversed books.
    EXPECT_TRUE(started.ok()) << started.message().toStdString();
}

TEST_F(PeriodEndTest, ReverseOpeningStopsWhenItsBackupFails)
{
    // A plain file where the backup folder belongs: no backup can be written.
    ASSERT_TRUE(QDir(path(QStringLiteral("Backup"))).removeRecursively());
    // A file named Backup takes the folder's place, so no backup can be written.
    QFile blocker(path(QStringLiteral("Backup")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString before = books::DumpAllTables();
    // The backup comes before any change, so when it fails the tables are untouched.
    EXPECT_EQ(ReverseOpening(true).message(), QStringLiteral("备份数据库失败，未进行反开账！"));
    EXPECT_EQ(books::DumpAllTables(), before);
}

TEST_F(PeriodEndTest, AFailingDeletionOfReverseOpeningChangesNothing)
{
    // The trigger aborts any delete from CustomerMoney, one of the tables that reverse opening
    // empties.
    ASSERT_TRUE(ExecSQL(QStringLiteral("CREATE TRIGGER failDelete BEFORE DELETE ON CustomerMoney BEGIN SELECT RAISE(ABORT,'x'); END")));
    const QString before = books::DumpAllTables();
    // false skips the backup, so this failure comes from the deletion.
    EXPECT_EQ(ReverseOpening(false).message(), QStringLiteral("反开账失败,请再试一次!"));
    EXPECT_EQ(books::DumpAllTables(), before);
    // The in-memory started flag also stays set.
    EXPECT_TRUE(App().AccountStarted);
}
}
