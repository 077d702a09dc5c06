/*
 * Tests settling payments and receipts against what a partner has open. OpenBillsOf lists the
 * opening balance and the posted bills with what remains open on each, and SpreadPayment places an
 * amount on them oldest first. CheckSettlement and posting refuse lines that go beyond what is
 * open, and SaveDeposit posts a move between two cash or bank accounts. Each fixture test starts
 * from the books that start() sets up, so the partners' opening balances and the account balances
 * come from there.
 */
#include "app/dataservices.h"
#include "bills/bankdeposit.h"
#include "app/billcatalogue.h"
#include "bills/posting.h"
#include "bills/settlement.h"
#include "support/booksfixture.h"

namespace {
class SettlementTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
    }
    // A payment or receipt line as the editor hands it over: the bill and its number.
    BillDocument settling(BillType type, int partner, const std::vector<std::pair<int, double>>& settle)
    {
        // The payment document gets on each line the code the editor shows: 期初 for the opening
        // balance (OtherBillID 0), otherwise B and the bill id. The message for a bill that is
        // settled or missing quotes this code.
        BillDocument d = payment(type, partner, settle);
        for (BillRecord& l : d.lines)
            l.set(QStringLiteral("BillCode"), l.integer(QStringLiteral("OtherBillID")) == 0 ? QStringLiteral("期初")
                                                                                             : QStringLiteral("B%1").arg(l.integer(QStringLiteral("OtherBillID"))));
        return d;
    }
};

TEST_F(SettlementTest, OpenBillsOfASupplierListTheOpeningBalancePurchasesAndReturnsWithWhatIsOpen)
{
    // The first purchase is 10 at 10 with 30 paid at once, so 70 is open. The second is 100 with
    // nothing paid, and the return of 2 at 10 is open at -20.
    const int first = save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 10, 10}}, 30));
    const int second = save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 10, 10}}));
    const int ret = save(trade(Bill::PurchaseReturn, supplier, {{goodsAvg, depotA, 2, 10}}));
    save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 1, 10}}), BillDraft); // drafts settle nothing
    save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 10}}));               // nor other sides' bills

    // The opening balance (id 0) comes first, then the bills in the order they were saved. On
    // each, open is amount minus paid.
    const QVector<OpenBill> bills = OpenBillsOf(Bill::Payment, supplier);
    ASSERT_EQ(bills.size(), 4);
    const struct { int id; double amount, paid, open; } expected[] = {
        {0, 300, 0, 300}, {first, 100, 30, 70}, {second, 100, 0, 100}, {ret, -20, 0, -20}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bills[i].billId, expected[i].id);
        EXPECT_DOUBLE_EQ(bills[i].amount, expected[i].amount);
        EXPECT_DOUBLE_EQ(bills[i].paid, expected[i].paid);
        EXPECT_DOUBLE_EQ(bills[i].open, expected[i].open);
    }
    EXPECT_EQ(bills[0].code, QStringLiteral("期初"));

    // a payment of 70 on the first and 40 of the opening: the first is gone, the opening shrinks
    save(payment(Bill::Payment, supplier, {{first, 70}, {0, 40}}));
    // The 70 closes the first bill, which drops out of the list. The opening balance stays first
    // with 300 - 40 = 260 and the second purchase moves up. The return stays, so three are left.
    const QVector<OpenBill> after = OpenBillsOf(Bill::Payment, supplier);
    ASSERT_EQ(after.size(), 3);
    EXPECT_DOUBLE_EQ(after[0].open, 260.0);
    EXPECT_EQ(after[1].billId, second);
}

TEST_F(SettlementTest, TheOpeningBalanceIsSettledAcrossReceiptsLikeABill)
{
    // Settling 200 of the customer's opening balance leaves the opening row unfinished. It is
    // still the one open entry, with 300 left.
    save(payment(Bill::Receipt, customer, {{0, 200}}));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Finished FROM CustomerMoney WHERE CustomerID=? AND Initial=1"), {customer}).toInt(), 0);
    ASSERT_EQ(OpenBillsOf(Bill::Receipt, customer).size(), 1);
    EXPECT_DOUBLE_EQ(OpenBillsOf(Bill::Receipt, customer)[0].open, 300.0);
    // The rest of the opening balance marks its row finished, empties the list and brings what the
    // customer owes to 0. Reversing this receipt opens the 300 again.
    const int last = save(payment(Bill::Receipt, customer, {{0, 300}}));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Finished FROM CustomerMoney WHERE CustomerID=? AND Initial=1"), {customer}).toInt(), 1);
    EXPECT_TRUE(OpenBillsOf(Bill::Receipt, customer).isEmpty());
    EXPECT_DOUBLE_EQ(nowMoney(customer), 0.0);
    ASSERT_TRUE(CopyBill(Bill::Receipt, last, BillReversal).ok());
    ASSERT_EQ(OpenBillsOf(Bill::Receipt, customer).size(), 1);
    EXPECT_DOUBLE_EQ(OpenBillsOf(Bill::Receipt, customer)[0].open, 300.0);
}

TEST(SpreadPaymentTest, OldestFirstUntilTheAmountRunsOut)
{
    // With 120 against 70, 100 and -20, the first line takes 70, the second the 50 left and the
    // return nothing. With 300, all three are settled in full and the 150 over is left unplaced.
    const struct { QVector<double> open; double amount; QVector<double> paid; } cases[] = {
        {{70, 100, -20}, 120, {70, 50, 0}},
        {{70, 100}, 300, {70, 100}}, // the surplus is placed nowhere
        {{70, 100, -20}, 300, {70, 100, -20}},
        {{70, 100}, 0, {0, 0}},
        {{}, 50, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpreadPayment(c.open, c.amount), c.paid) << c.amount;
}

TEST_F(SettlementTest, CheckSettlementRefusesWhatTheBooksDoNotHaveOpen)
{
    // The sale of 2 at 50 is open at 100 and the return of 1 at 30 at -30. The opening balance of
    // 500 is open beside them.
    const int sale = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 50}}));
    const int ret = save(trade(Bill::SalesReturn, customer, {{goodsAvg, depotA, 1, 30}}));
    auto codeOf = [](int id) {
        return QueryScalar(AccountDb(), QStringLiteral("SELECT BillCode FROM BillSale WHERE ID=?"), {id}).toString();
    };
    const QString b = codeOf(sale);
    // Two lines may settle the same bill if together they stay within what is open: 60 + 40 passes
    // and 60 + 41 does not. A positive line on a return goes beyond its -30. The lines must add up
    // to the stated amount, and an id with nothing open behind it is refused as settled or
    // missing.
    const struct { std::vector<std::pair<int, double>> lines; double amount; QString message; } cases[] = {
        {{{sale, 100}, {ret, -30}, {0, 500}}, 570, QString()},
        {{{sale, 60}, {sale, 40}}, 100, QString()},
        {{{sale, 60}, {sale, 41}}, 101, b + QStringLiteral("本次收款41.00超过未收金额100.00！")},
        {{{ret, 30}}, 30, codeOf(ret) + QStringLiteral("本次收款30.00超过未收金额-30.00！")},
        {{{0, 500.01}}, 500.01, QStringLiteral("期初本次收款500.01超过未收金额500.00！")},
        {{{sale, 50}}, 60, QStringLiteral("本次收款合计50.00与收款金额60.00不符！")},
        {{{sale + 1000, 1}}, 1, QStringLiteral("单据B%1已结清或不存在！").arg(sale + 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(CheckSettlement(settling(Bill::Receipt, customer, c.lines), c.amount).message(), c.message);
    }
    // a window that still shows the sale open after another receipt settled it
    save(payment(Bill::Receipt, customer, {{sale, 100}}));
    EXPECT_EQ(CheckSettlement(settling(Bill::Receipt, customer, {{sale, 100}}), 100).message(),
              QStringLiteral("单据B%1已结清或不存在！").arg(sale));
}

TEST_F(SettlementTest, DepositSavedAtOnceUnlessTheAccountsOrTheBalanceForbidIt)
{
    // The first account receives and the second pays. Cash holds 1000, so 1000.50 is refused;
    // moving all 1000 leaves cash at 0 and brings the bank from 2000 to 3000.
    BillDocument same = bankTransfer(cash, cash, 10);
    EXPECT_EQ(SaveDeposit(same).message(), QStringLiteral("存入帐户与支出帐户不能相同"));
    BillDocument tooMuch = bankTransfer(bank, cash, 1000.5);
    EXPECT_EQ(SaveDeposit(tooMuch).message(), QStringLiteral("支出帐户余额1000.00不足，不能支出1000.50！"));
    BillDocument all = bankTransfer(bank, cash, 1000);
    ASSERT_TRUE(SaveDeposit(all)) ;
    EXPECT_DOUBLE_EQ(CashBankBalance(cash), 0.0);
    EXPECT_DOUBLE_EQ(CashBankBalance(bank), 3000.0);
    // SaveDeposit posts at once and writes the new bill's id back into the document.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillMode FROM BillMoney WHERE ID=?"), {all.billId}).toInt(), BillPosted);
}
}

namespace {
// Inside the posting transaction a payment or receipt line goes the way of what is open on its
// bill: a return is open with a negative amount, so a positive line on it would mark it paid
// and lower what the partner owes a second time.
TEST_F(SettlementTest, AReturnIsSettledNegativelyAndNoFurtherThanItIsOpen)
{
    // Each case gets its own purchase or sale of 10 at 10 (open 100) and return of 2 at 10 (open
    // -20). A positive line on the return, a negative line on the bill, a negative total and -21
    // against the -20 open are all refused.
    const struct {
        BillType pay;
        std::vector<std::pair<char, double>> lines; // 'b' the bill, 'r' its return
        const char* refused;
    } cases[] = {
        {Bill::Payment, {{'r', 8}}, "单据第1行结算退货单的金额应为负数"},
        {Bill::Receipt, {{'r', 8}}, "单据第1行结算退货单的金额应为负数"},
        {Bill::Payment, {{'r', -8}}, "付款金额合计不能为负数！"},
        {Bill::Receipt, {{'b', 5}, {'r', -8}}, "收款金额合计不能为负数！"},
        {Bill::Payment, {{'b', 50}, {'r', -21}}, "单据第2行结算金额超过未结算金额"},
        {Bill::Receipt, {{'b', -5}}, "单据第1行结算金额不能为负数"},
        {Bill::Payment, {{'b', 50}, {'r', -20}}, nullptr},
        {Bill::Receipt, {{'b', 100}, {'r', -20}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.pay));
        const bool purchase = c.pay == Bill::Payment;
        const int partner = purchase ? supplier : customer;
        const int bill = save(trade(purchase ? Bill::Purchase : Bill::Sale, partner, {{goodsAvg, depotA, 10, 10}}));
        const int ret = save(trade(purchase ? Bill::PurchaseReturn : Bill::SalesReturn, partner, {{goodsAvg, depotA, 2, 10}}));
        std::vector<std::pair<int, double>> lines;
        double sum = 0;
        for (const auto& [which, amount] : c.lines) {
            lines.push_back({which == 'b' ? bill : ret, amount});
            sum += amount;
        }
        // The whole database is dumped before saving, so a refusal can be shown to change nothing.
        const QString before = books::DumpAllTables();
        const double owed = nowMoney(partner);
        BillDocument doc = payment(c.pay, partner, lines);
        const BillResult r = SaveCheckedBill(doc, BillPosted);
        if (c.refused) {
            EXPECT_EQ(r.message().toStdString(), std::string(c.refused));
            EXPECT_EQ(books::DumpAllTables(), before);
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        // An accepted payment lowers what the partner owes by exactly the sum of its lines,
        // negative return lines included.
        EXPECT_DOUBLE_EQ(nowMoney(partner), owed - sum);
        const QString table = purchase ? QStringLiteral("BillStock") : QStringLiteral("BillSale");
        EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Finished FROM %1 WHERE ID=?").arg(table), {ret}).toInt(), 1);
        // The return is always settled in full here. The bill is finished only when its line pays
        // all 100, which among the accepted cases happens only where the sum is 100 - 20 = 80.
        EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Finished FROM %1 WHERE ID=?").arg(table), {bill}).toInt(), sum >= 80 ? 1 : 0);
    }
}
}
