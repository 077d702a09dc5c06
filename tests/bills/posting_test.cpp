/*
 * Checks single posting behaviours on the books fixture: how purchases and payments move bank,
 * partner balance and receivables; how drafts, copies, reversals, deletion and exchange-file
 * import write only their own rows; how bill numbers are issued; how opening balances are written;
 * how bank accounts are chosen; and how production and sales returns value stock. Each test starts
 * from the opened books of SetUp and reads results back with SQL through the field and count
 * helpers. Many tests compare a full table dump before and after to prove that nothing else
 * changed.
 */
#include "app/dataservices.h"
#include "app/settings.h"
#include "app/billcatalogue.h"
#include "bills/billexchange.h"
#include "bills/moneycheck.h"
#include "bills/posting.h"
#include "bills/receivables.h"
#include "bills/stockledger.h"
#include "routines/accountstart.h"
#include "support/booksfixture.h"
#include <QSqlQuery>

namespace {
using books::LineSpec;

class PostingTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        // The supplier's settlement mode is changed before start(), so every test runs with it.
        // The due date and mode checked in the first test depend on it.
        ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Customer SET MoneyMode=? WHERE ID=?"), {monthly, supplier}));
        start();
    }
    QVariant field(const QString& sql, const SqlParams& params = {}) { return QueryScalar(AccountDb(), sql, params); }
    // The first column of the first row, read as an int. Flags, counts and IDs are all read this
    // way.
    int count(const QString& sql, const SqlParams& params = {}) { return field(sql, params).toInt(); }
};

TEST_F(PostingTest, PurchaseWithPartPaidMovesBankPartnerAndReceivables)
{
    struct Case { double paid; int finished; double owed; };
    // A purchase of 10 at 10 totals 100: paying 30 leaves 70 owed and the bill open, while paying
    // 100 leaves nothing owed and marks it finished.
    for (const Case& c : {Case{30, 0, 70}, Case{100, 1, 0}}) {
        const double bank0 = bankBalance(cash), owes0 = nowMoney(supplier);
        const int id = save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 10, 10}}, c.paid));
        EXPECT_DOUBLE_EQ(bankBalance(cash), bank0 - c.paid);
        EXPECT_DOUBLE_EQ(nowMoney(supplier), owes0 + c.owed);
        EXPECT_EQ(count(QStringLiteral("SELECT Finished FROM BillStock WHERE ID=?"), {id}), c.finished);
        // Exactly one receivables row per bill: total, paid and owed must match the case, and the
        // second next() must fail.
        QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT RpTotal,OverTotal,ARTotal,OffDate,Mode FROM CustomerMoney WHERE BillID=? AND BillType=102"), {id});
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 100);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), c.paid);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), c.owed);
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("2024-04-14")); // 15 March + 30 days
        EXPECT_EQ(q.value(4).toInt(), 62);
        EXPECT_FALSE(q.next());
        // The partner balance stored on the partner row must equal the balance summed from
        // receivables rows.
        EXPECT_NEAR(ReceivableBalance(supplier), nowMoney(supplier), 1e-9);
    }
    // Average cost 10 @ 5 + 10 @ 10 + 10 @ 10 -> 30 @ 8.33; the purchase's cost is on its lines.
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 30);
    // Both purchases are at 10, so the cost recorded on purchase lines is the purchase price.
    EXPECT_DOUBLE_EQ(field(QStringLiteral("SELECT MAX(ConstPrice) FROM BillStockList")).toDouble(), 10);
}

TEST_F(PostingTest, DraftSaleWritesOnlyItsRowsAndTheSerial)
{
    const QString before = books::DumpAllTables();
    BillDocument doc = trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 9}}, 18);
    const BillResult r = SaveBill(doc, 3);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(field(QStringLiteral("SELECT BillName FROM BillSale WHERE ID=?"), {r.billId}).toString(), QStringLiteral("销售单(草稿)"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillSaleList WHERE BillID=? AND BillMode=3"), {r.billId}), 1);
    // The first number issued for this bill type, proving even a draft takes a serial.
    EXPECT_EQ(ReadSysIni(QStringLiteral("BillSerial"), 112), QStringLiteral("001"));
    // Nothing but the bill's rows and the serial changed.
    ExecSQL(QStringLiteral("DELETE FROM BillSale"));
    ExecSQL(QStringLiteral("DELETE FROM BillSaleList"));
    ExecSQL(QStringLiteral("DELETE FROM SysIni WHERE sName='BillSerial'"));
    EXPECT_EQ(books::DumpAllTables(), before);
}

TEST_F(PostingTest, PaymentSettlesABillOnlyWhenItReachesTheOpenAmount)
{
    struct Case { double pay; int finished; };
    for (const Case& c : {Case{40, 0}, Case{50, 1}}) {
        // Each pass creates a fresh purchase with 50 of 100 paid, so 50 is the open amount and
        // only a payment of 50 settles it.
        const int bill = save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 10, 10}}, 50));
        const double owes = nowMoney(supplier);
        const int pay = save(payment(Bill::Payment, supplier, {{bill, c.pay}}));
        EXPECT_EQ(count(QStringLiteral("SELECT Finished FROM BillStock WHERE ID=?"), {bill}), c.finished) << c.pay;
        EXPECT_EQ(count(QStringLiteral("SELECT Finished FROM CustomerMoney WHERE BillID=? AND BillType=102"), {bill}), c.finished);
        EXPECT_DOUBLE_EQ(nowMoney(supplier), owes - c.pay);
        EXPECT_DOUBLE_EQ(field(QStringLiteral("SELECT OverTotal FROM BillMoney WHERE ID=?"), {pay}).toDouble(), c.pay);
        EXPECT_NEAR(ReceivableBalance(supplier), nowMoney(supplier), 1e-9);
        // Reversing the payment takes the settled flag back.
        ASSERT_TRUE(CopyBill(Bill::Payment, pay, 5).ok());
        // After the payment is reversed, the bill is open again and the partner owes the same as
        // before the payment.
        EXPECT_EQ(count(QStringLiteral("SELECT Finished FROM BillStock WHERE ID=?"), {bill}), 0);
        EXPECT_DOUBLE_EQ(nowMoney(supplier), owes);
    }
}

TEST_F(PostingTest, TransferMovesIntoTheLineWarehouseOutOfTheSendingOne)
{
    const int id = save(warehouse(Bill::Transfer, {{goodsAvg, depotB, 5}}, depotA));
    // The fixture holds 10 in depotA, so moving 5 leaves 5 in each warehouse.
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 5);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotB), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT Depot2 FROM BillDepotList WHERE BillID=?"), {id}), depotA);
    // A transfer does not change the goods' total quantity or value (10 units worth 50).
    EXPECT_DOUBLE_EQ(field(QStringLiteral("SELECT Number FROM Goods WHERE ID=?"), {goodsAvg}).toDouble(), 10);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("SELECT Total FROM Goods WHERE ID=?"), {goodsAvg}).toDouble(), 50);
}

TEST_F(PostingTest, FailingSecondLineLeavesNothing)
{
    // Even with negative stock allowed a batch cannot go below 0: the second line fails in the
    // ledger after the first has moved.
    ASSERT_TRUE(WriteSysIni(QStringLiteral("NumberCan0"), QStringLiteral("1")));
    const QString before = books::DumpAllTables();
    // goodsFifo holds 10 in the fixture, so the line for 11 fails after the goodsAvg line has
    // already been written.
    BillDocument doc = trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 9}, {goodsFifo, depotA, 11, 9}}, 100);
    // Kept to prove the failed save did not consume or change the bill number.
    const BillDocument copy = doc;
    const BillResult r = SaveBill(doc, 2);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message(), QStringLiteral("修改商品库存时出错！"));
    EXPECT_EQ(books::DumpAllTables(), before);
    EXPECT_EQ(doc.billId, 0);
    EXPECT_EQ(doc.header.text(QStringLiteral("BillCode")), copy.header.text(QStringLiteral("BillCode")));
}

TEST_F(PostingTest, RedReversalOfAPurchase)
{
    const double bank0 = bankBalance(cash);
    BillDocument doc = trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 10, 8}}, 30);
    const int id = save(doc);
    const QString code = field(QStringLiteral("SELECT BillCode FROM BillStock WHERE ID=?"), {id}).toString();
    // Reversal keeps the original bill code. The new bill is mode 5, and the original and its
    // lines are re-marked, its lines with mode 4.
    const BillResult r = CopyBill(Bill::Purchase, id, 5);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(r.billCode, code);
    EXPECT_EQ(field(QStringLiteral("SELECT BillName FROM BillStock WHERE ID=?"), {r.billId}).toString(), QStringLiteral("采购单(红冲)"));
    EXPECT_EQ(count(QStringLiteral("SELECT BillMode FROM BillStock WHERE ID=?"), {r.billId}), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillStockList WHERE BillID=? AND BillMode=5"), {r.billId}), 1);
    EXPECT_EQ(field(QStringLiteral("SELECT BillName FROM BillStock WHERE ID=?"), {id}).toString(), QStringLiteral("采购单(被红冲)"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillStockList WHERE BillID=? AND BillMode=4"), {id}), 1);
    // Stock, value, bank and partner balance return to the opening state: 10 units worth 50, the
    // cash balance unchanged, and 300 owed.
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 10);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("SELECT Total FROM GoodsStock WHERE GoodsID=?"), {goodsAvg}).toDouble(), 50);
    EXPECT_DOUBLE_EQ(bankBalance(cash), bank0);
    EXPECT_DOUBLE_EQ(nowMoney(supplier), 300);
    // The reversal books a negative receivables row against the original bill ID instead of
    // deleting its row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CustomerMoney WHERE BillID=? AND RpTotal<0"), {id}), 1);
    EXPECT_NEAR(ReceivableBalance(supplier), 300, 1e-9);
    // At most once; the reversal itself is read-only and is never deleted on its own.
    EXPECT_EQ(CopyBill(Bill::Purchase, id, 5).message(), QStringLiteral("只有已过账的单据才能红冲！"));
    EXPECT_EQ(DeleteBill(Bill::Purchase, r.billId).message(), QStringLiteral("红冲单据不能单独删除！"));
    EXPECT_EQ(DeleteBill(Bill::Purchase, id).message(), QStringLiteral("已过账的单据不能删除！"));
    BillDocument reversal;
    ASSERT_TRUE(LoadBillDocument(Bill::Purchase, r.billId, reversal));
    EXPECT_EQ(SaveBill(reversal, 3).message(), QStringLiteral("红冲单据不能修改！"));
}

TEST_F(PostingTest, CopiesAreDraftsThatChangeNothingElse)
{
    const int sale = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 9}}, 18));
    // Puts the source bill in another period, to show the copy does not inherit the period.
    ExecSQL(QStringLiteral("UPDATE BillSale SET PeriodID=7 WHERE ID=?"), {sale}); // a closed month's bill
    const QString before = books::DumpAllTables();
    const BillResult copy = CopyBill(Bill::Sale, sale, 3);
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(field(QStringLiteral("SELECT BillName FROM BillSale WHERE ID=?"), {copy.billId}).toString(), QStringLiteral("销售单(草稿)"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillSaleList WHERE BillID=? AND BillMode=3"), {copy.billId}), 1);
    // Both columns are zero on a fresh draft, so their sum is 0. The copy keeps the source's bill
    // code.
    EXPECT_EQ(count(QStringLiteral("SELECT PeriodID+Finished FROM BillSale WHERE ID=?"), {copy.billId}), 0);
    EXPECT_EQ(field(QStringLiteral("SELECT BillCode FROM BillSale WHERE ID=?"), {copy.billId}),
              field(QStringLiteral("SELECT BillCode FROM BillSale WHERE ID=?"), {sale}));
    const BillResult again = CopyBill(Bill::Sale, copy.billId, 3);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(field(QStringLiteral("SELECT BillName FROM BillSale WHERE ID=?"), {again.billId}).toString(), QStringLiteral("销售单(草稿)"));
    // Copies have higher IDs than the source. Removing them and their lines must restore the dump
    // exactly.
    ExecSQL(QStringLiteral("DELETE FROM BillSale WHERE ID>?"), {sale});
    ExecSQL(QStringLiteral("DELETE FROM BillSaleList WHERE BillID>?"), {sale});
    EXPECT_EQ(books::DumpAllTables(), before);
    // A draft is posted later from its editor, and only then has effects.
    BillDocument draft;
    ASSERT_TRUE(LoadBillDocument(Bill::Sale, sale, draft));
    // A posted bill loaded into the editor cannot be saved again as posted.
    EXPECT_EQ(SaveBill(draft, 2).message(), QStringLiteral("已过账的单据不能修改！"));
}

TEST_F(PostingTest, EditedDraftAppliesLineDeletionsWhenSaved)
{
    BillDocument doc = trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}, {goodsFixed, depotA, 1, 9}});
    ASSERT_TRUE(SaveBill(doc, 3).ok());
    // A line removed in the editor must be listed by ID in deletedLineIds for the save to delete
    // its row. Removing it from lines alone only stops the line from being saved.
    doc.deletedLineIds.append(doc.lines[1].integer(QStringLiteral("ID")));
    doc.lines.removeLast();
    const BillResult r = SaveBill(doc, 2);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillSaleList WHERE BillID=?"), {doc.billId}), 1);
    // The deleted line's goods keep their opening 10, and only the remaining line moves stock (10
    // - 1 = 9).
    EXPECT_DOUBLE_EQ(stockOf(goodsFixed, depotA), 10);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 9);
    // The bill total is recomputed from the remaining line: 1 at 9.
    EXPECT_DOUBLE_EQ(field(QStringLiteral("SELECT BillTotal FROM BillSale WHERE ID=?"), {doc.billId}).toDouble(), 9);
    // Drafts and saved orders can be deleted with their lines; posted bills cannot.
    BillDocument draft = trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}});
    ASSERT_TRUE(SaveBill(draft, 3).ok());
    ASSERT_TRUE(DeleteBill(Bill::Sale, draft.billId).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillSaleList WHERE BillID=?"), {draft.billId}), 0);
    // The posted bill from the first part must not be deletable.
    EXPECT_FALSE(DeleteBill(Bill::Sale, doc.billId).ok());
}

TEST_F(PostingTest, ExchangeFileBringsBillsInAsDraftsPostedOnce)
{
    const int a = save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 1, 5}, {goodsFixed, depotA, 2, 4}, {goodsFifo, depotA, 3, 6}}));
    // Bill b is saved in mode 3, so the export contains one posted bill and one draft, listed b
    // first.
    const int b = save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 4, 5}, {goodsLifo, depotA, 5, 6}}), 3);
    const QString file = BillExchangeFile(QStringLiteral("交换"));
    const Result exported = ExportBills({{Bill::Purchase, b}, {Bill::Purchase, a}}, file);
    ASSERT_TRUE(exported.ok()) << exported.message().toStdString();
    const double stock = stockOf(goodsAvg, depotA);
    // the numbers are still taken here; in books that do not have them the bills come in
    EXPECT_TRUE(ImportBills(file).message().contains(QStringLiteral("采购单 JH20240315001")));
    // Renaming every existing code frees the numbers, so the same file can then be imported.
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE BillStock SET BillCode=BillCode||'-旧'")));
    const ResultOf<int> imported = ImportBills(file);
    ASSERT_TRUE(imported.ok()) << imported.message().toStdString();
    EXPECT_EQ(imported.value(), 2);
    // Imported bills are the rows with IDs above b, in import order, which follows the export
    // list: b with 2 lines first, then a with 3.
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID,BillName,BillMode,PeriodID FROM BillStock WHERE ID>? ORDER BY ID"), {b});
    QList<int> ids;
    while (q.next()) {
        ids << q.value(0).toInt();
        EXPECT_TRUE(q.value(1).toString().endsWith(QStringLiteral("(导入)")));
        EXPECT_EQ(q.value(2).toInt(), 3);
        EXPECT_EQ(q.value(3).toInt(), 0);
    }
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillStockList WHERE BillID=?"), {ids[0]}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillStockList WHERE BillID=?"), {ids[1]}), 3);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), stock); // importing moves nothing
    BillDocument doc;
    ASSERT_TRUE(LoadBillDocument(Bill::Purchase, ids[1], doc));
    ASSERT_TRUE(SaveBill(doc, 2).ok());
    // Posting the imported copy of a adds its 1 unit of goodsAvg. Only posting moves stock.
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), stock + 1);
    EXPECT_FALSE(ImportBills(path(QStringLiteral("Save/none.mb"))).ok());
    // A name that climbs out of the exchange folder yields no path.
    EXPECT_TRUE(BillExchangeFile(QStringLiteral("../x")).isEmpty());
}

TEST_F(PostingTest, NumbersIssuedInsideTheSave)
{
    BillDocument first = trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}});
    BillDocument second = trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}});
    // The previewed number is not reserved, so two unsaved documents can show the same one.
    EXPECT_EQ(first.previewedNumber, second.previewedNumber); // two windows previewed the same number
    save(first);
    const BillResult r = SaveBill(second, 2);
    ASSERT_TRUE(r.ok());
    // The second document gets the next serial at save time instead of its previewed number.
    EXPECT_EQ(r.billCode, QStringLiteral("XS20240315002"));
    BillDocument typed = trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}});
    typed.header.set(QStringLiteral("BillCode"), QStringLiteral("手工001"));
    EXPECT_EQ(SaveBill(typed, 2).billCode, QStringLiteral("手工001"));
    // A serial that is not a number makes the save fail with an error naming the bill type,
    // instead of issuing a code.
    WriteSysIni(QStringLiteral("BillSerial"), QStringLiteral("x1"), 112);
    BillDocument broken = trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}});
    const BillResult bad = SaveBill(broken, 2);
    EXPECT_FALSE(bad.ok());
    EXPECT_TRUE(bad.message().contains(QStringLiteral("销售单")));
}

TEST_F(PostingTest, AccountStartWritesOpeningsOnce)
{
    // The fixture opens the books with two opening receivables rows, six stock rows and 10 units
    // of goodsFifo.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CustomerMoney WHERE Initial=1")), 2);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("SELECT InitTotal FROM CustomerMoney WHERE CustomerID=?"), {customer}).toDouble(), 500);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("SELECT Balance FROM BankOpening WHERE BankID=?"), {bank}).toDouble(), 2000);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("SELECT Number FROM Goods WHERE ID=?"), {goodsFifo}).toDouble(), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsStock")), 6);
    // A second start is refused and adds no opening rows.
    EXPECT_EQ(StartAccount().message(), QStringLiteral("账套已经启用，不能重复启用！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CustomerMoney WHERE Initial=1")), 2);
}

TEST_F(PostingTest, BankMovesNeedAnExistingAccount)
{
    const double cash0 = bankBalance(cash);
    BillDocument noBank = trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}}, 9);
    // With no bank set, the save falls back to the cash account and writes that ID back into the
    // document's header.
    noBank.header.set(QStringLiteral("BankID"), 0);
    ASSERT_TRUE(SaveBill(noBank, 2).ok());
    EXPECT_DOUBLE_EQ(bankBalance(cash), cash0 + 9); // the default account
    EXPECT_EQ(noBank.header.integer(QStringLiteral("BankID")), cash);
    const QString before = books::DumpAllTables();
    // An account ID that no bank has: the save fails with the bank error and writes nothing.
    BillDocument missing = trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}}, 9, 999);
    EXPECT_EQ(SaveBill(missing, 2).message(), QStringLiteral("更新现金银行账户出错！"));
    EXPECT_EQ(books::DumpAllTables(), before);
}

TEST_F(PostingTest, ProductionKeepsValue)
{
    const double value0 = field(QStringLiteral("SELECT SUM(Total) FROM GoodsStock")).toDouble();
    // Two products are made from 4 goodsFixed and 3 goodsFifo, and the total stock value must not
    // change.
    const int id = save(production(goodsAvg, depotB, 2, 0, {{goodsFixed, depotA, 4}, {goodsFifo, depotA, 3}}));
    EXPECT_NEAR(field(QStringLiteral("SELECT SUM(Total) FROM GoodsStock")).toDouble(), value0, 1e-9);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotB), 2);
    EXPECT_DOUBLE_EQ(stockOf(goodsFixed, depotA), 6);
    // 4 x 4 + 3 x 4 = 28 for two products
    EXPECT_DOUBLE_EQ(field(QStringLiteral("SELECT Price FROM BillWork WHERE ID=?"), {id}).toDouble(), 14);
    // Disassembling 1 unit into 2 components at price 3 must also keep the total value.
    save(production(goodsAvg, depotA, 1, 1, {{goodsLifo, depotA, 2, 3}}));
    EXPECT_NEAR(field(QStringLiteral("SELECT SUM(Total) FROM GoodsStock")).toDouble(), value0, 1e-9);
}
}

namespace {
// A sales return never creates value: it comes back at the cost its line records, even 0 (as
// for goods a surplus brought in at no cost), or at the goods' current cost when the line
// records none; never at its selling price.
TEST_F(PostingTest, SalesReturnComesBackAtItsLinesCostEvenZero)
{
    // For each case, a return of 1 unit is posted and then reversed, and the stock value must rise
    // by the expected unit cost and fall back afterwards.
    struct Case {
        const char* what;
        bool lineCost;
        double cost;     // on the line, when lineCost
        double expected; // the unit cost the return comes back at
    };
    for (const Case& c : {Case{"cost 0 on the line", true, 0, 0}, Case{"cost 3 on the line", true, 3, 3},
                          Case{"no cost on the line", false, 0, 5}}) {
        const double qty0 = stockOf(goodsAvg, depotA);
        const double value0 = field(QStringLiteral("SELECT SUM(Total) FROM GoodsStock WHERE GoodsID=?"), {goodsAvg}).toDouble();
        BillDocument doc = trade(Bill::SalesReturn, customer, {{goodsAvg, depotA, 1, 10}});
        if (c.lineCost)
            doc.lines[0].set(QStringLiteral("ConstPrice"), c.cost);
        const int id = save(doc);
        EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), qty0 + 1) << c.what;
        EXPECT_NEAR(field(QStringLiteral("SELECT SUM(Total) FROM GoodsStock WHERE GoodsID=?"), {goodsAvg}).toDouble(), value0 + c.expected, 1e-9)
            << c.what;
        // The unit cost used is written back to the line, so the reversal takes out the same
        // value.
        EXPECT_DOUBLE_EQ(field(QStringLiteral("SELECT ConstPrice FROM BillSaleList WHERE BillID=?"), {id}).toDouble(), c.expected) << c.what;
        // reversed, it takes out what it brought in
        ASSERT_TRUE(CopyBill(Bill::SalesReturn, id, BillReversal).ok()) << c.what;
        EXPECT_NEAR(field(QStringLiteral("SELECT SUM(Total) FROM GoodsStock WHERE GoodsID=?"), {goodsAvg}).toDouble(), value0, 1e-9) << c.what;
    }
}

// The data check compares what partners owe and what the accounts hold with the posted bills,
// reversals included, and reports a difference without touching it.
TEST_F(PostingTest, MoneyCheckReportsBalancesThatDisagreeWithTheBills)
{
    const int purchase = save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 10, 10}}, 30));
    save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 5, 12}}, 20, bank));
    save(payment(Bill::Payment, supplier, {{purchase, 40}}));
    save(money(Bill::Expense, {{expense, 15}}));
    save(bankTransfer(bank, cash, 100));
    const int reversed = save(trade(Bill::Purchase, supplier, {{goodsFifo, depotA, 2, 4}}, 8));
    ASSERT_TRUE(CopyBill(Bill::Purchase, reversed, BillReversal).ok());
    // After a mix of trade, payment, expense, bank transfer and reversed bills, the check must
    // find nothing.
    ResultOf<QStringList> r = FindMoneyDifferences();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), QStringList());

    // Three balances are changed behind the bills' back: the supplier's goes up by 4, the
    // customer's is made NULL, and cash goes down by 1.
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Customer SET NowMoney=NowMoney+4 WHERE ID=?"), {supplier}));
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Customer SET NowMoney=NULL WHERE ID=?"), {customer}));
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE BaseInfo SET sValues=sValues-1 WHERE ID=?"), {cash}));
    const QString before = books::DumpAllTables();
    r = FindMoneyDifferences();
    ASSERT_TRUE(r.ok());
    // One line per differing balance, with the stored value (empty for NULL) and the value the
    // bills give. Partners come before accounts.
    EXPECT_EQ(r.value(), QStringList({QStringLiteral("往来单位 K1 华联超市：应收应付 空，按单据应为 540.00"),
                                      QStringLiteral("往来单位 S1 青果批发：应收应付 334.00，按单据应为 330.00"),
                                      QStringLiteral("现金银行账户 现金：余额 814.00，按单据应为 815.00")}));
    // The check only reports. The dump after it equals the dump before.
    EXPECT_EQ(books::DumpAllTables(), before);
}
}
