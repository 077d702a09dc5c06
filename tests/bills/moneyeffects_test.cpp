// The money side of a bill applied with +1 and then -1: every balance is back where it was,
// and the receivables rows keep agreeing with what each partner owes.
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/billcatalogue.h"
#include "bills/moneyeffects.h"
#include "bills/receivables.h"
#include "support/booksfixture.h"

namespace {
class MoneyEffectsTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
    }
};

TEST_F(MoneyEffectsTest, ReversalTakesBackExactlyWhatPostingWrote)
{
    // Each row gives a bill's total and paid part, and the changes +1 must make. The paid part
    // moves the bank; total − paid moves what the partner owes, with signs set by the type. For
    // example, Sale 100 with 30 paid gives +30 and +70.
    struct Case {
        BillType type;
        double total, paid;
        double bankChange;  // of the first account, after +1
        double owedChange;  // of the partner, after +1
    };
    const Case cases[] = {
        {Bill::Sale, 100, 30, 30, 70},         {Bill::Purchase, 100, 30, -30, 70},
        {Bill::SalesReturn, 50, 20, -20, -30}, {Bill::PurchaseReturn, 50, 20, 20, -30},
        {Bill::Receipt, 40, 40, 40, -40},      {Bill::Payment, 40, 40, -40, -40},
        {Bill::BankDeposit, 25, 25, 25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        const BillKind& kind = *FindBillKind(c.type);
        // Kinds that look up suppliers use the supplier, all others the customer. A kind that
        // writes no receivable gets customer id 0.
        const int partner = kind.partnerMode == Lookup::Supplier ? supplier : customer;
        BillMoney m;
        m.billId = 900;
        m.customerId = kind.writesReceivable() ? partner : 0;
        m.date = QStringLiteral("2024-03-01");
        m.total = c.total;
        m.paid = c.paid;
        m.bankId = bank;
        m.outBankId = cash;
        const double bank0 = bankBalance(bank), cash0 = bankBalance(cash), owed0 = nowMoney(partner);

        ASSERT_TRUE(ApplyMoneyEffects(kind, m, +1).ok());
        EXPECT_DOUBLE_EQ(bankBalance(bank), bank0 + c.bankChange);
        // Only kinds with two banks, such as a deposit, also take the paid amount out of cash.
        EXPECT_DOUBLE_EQ(bankBalance(cash), cash0 - (kind.twoBanks() ? c.paid : 0));
        EXPECT_DOUBLE_EQ(nowMoney(partner), owed0 + c.owedChange);
        // After each direction the receivables rows must agree with the partner's balance.
        EXPECT_NEAR(ReceivableBalance(partner), nowMoney(partner), 1e-9);

        ASSERT_TRUE(ApplyMoneyEffects(kind, m, -1).ok());
        EXPECT_DOUBLE_EQ(bankBalance(bank), bank0);
        EXPECT_DOUBLE_EQ(bankBalance(cash), cash0);
        EXPECT_DOUBLE_EQ(nowMoney(partner), owed0);
        EXPECT_NEAR(ReceivableBalance(partner), nowMoney(partner), 1e-9);
    }
}

TEST_F(MoneyEffectsTest, OnlyACashOrBankAccountTakesMoney)
{
    // The settlement method is a BaseInfo row too, but of another kind.
    const double before = QueryScalar(AccountDb(), QStringLiteral("SELECT sValues FROM BaseInfo WHERE ID=?"), {monthly}).toDouble();
    BillMoney m;
    m.billId = 901;
    m.customerId = customer;
    m.total = m.paid = 10;
    // Each of these account ids (the settlement method's row, 0 and 999) gets the same refusal,
    // and the settlement row's stored value is checked unchanged afterwards.
    for (int account : {monthly, 0, 999}) {
        m.bankId = account;
        EXPECT_EQ(ApplyMoneyEffects(*FindBillKind(Bill::Sale), m, +1).message(), QStringLiteral("更新现金银行账户出错！"));
    }
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT sValues FROM BaseInfo WHERE ID=?"), {monthly}).toDouble(), before);
}
}
