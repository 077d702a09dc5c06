/*
 * Saves sales with numbers set in advance and checks the rules for them: a number already held by
 * a bill of the same kind is refused or skipped as asked. Automatic numbering passes over a number
 * given ahead of it, and a settlement naming a number that two bills hold is refused.
 */
#include "app/dataservices.h"
#include "app/billcatalogue.h"
#include "bills/billjson.h"
#include "bills/billnumber.h"
#include "bills/posting.h"
#include "support/booksfixture.h"
#include <QJsonDocument>
#include <gtest/gtest.h>

// A number given to a new bill on the command line is free in its kind, so that a payment or
// receipt naming it settles that bill and no other.
namespace {
class GivenNumberTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
    }
    // Sets BillCode only when a number is given, otherwise the save issues one; SaveCheckedBill
    // then applies the rule for a taken number chosen by taken.
    BillResult post(BillDocument doc, const QString& number, int mode = BillPosted, TakenNumber taken = TakenNumber::Check)
    {
        if (!number.isEmpty())
            doc.header.set(QStringLiteral("BillCode"), number);
        return SaveCheckedBill(doc, mode, taken);
    }
    BillDocument sale() { return trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}}); }
    int bills(const char* table, const QString& number)
    {
        // The table name goes into the SQL text while the number is bound as a parameter.
        return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillCode=?").arg(QLatin1String(table)), {number}).toInt();
    }
};

TEST_F(GivenNumberTest, AGivenNumberIsFreeInItsKind)
{
    // XS-9 is held by a posted sale before the cases run.
    ASSERT_TRUE(post(sale(), QStringLiteral("XS-9")).ok());
    const struct {
        const char* what;
        BillDocument doc;
        int mode;
        TakenNumber taken;
        bool saved;
        bool skipped;
    } cases[] = {
        {"a second sale", sale(), BillPosted, TakenNumber::Check, false, false},
        {"a draft sale", sale(), BillDraft, TakenNumber::Check, false, false},
        {"a sale skipped when taken", sale(), BillPosted, TakenNumber::Skip, false, true},
        {"a return of the same number", trade(Bill::SalesReturn, customer, {{goodsAvg, depotA, 1, 9}}), BillPosted, TakenNumber::Check, true, false},
    };
    for (const auto& c : cases) {
        const int before = bills("BillSale", QStringLiteral("XS-9"));
        const BillResult r = post(c.doc, QStringLiteral("XS-9"), c.mode, c.taken);
        // A case succeeds when saved or skipped; a skip reports ok with skipped set but adds no
        // bill, and only the return adds one, written to BillSale yet of another kind.
        EXPECT_EQ(r.ok(), c.saved || c.skipped) << c.what << ": " << r.message().toStdString();
        EXPECT_EQ(r.skipped, c.skipped) << c.what;
        if (!c.saved && !c.skipped) {
            EXPECT_EQ(r.message(), QStringLiteral("销售单的单据编号 XS-9 已经使用！")) << c.what;
        }
        EXPECT_EQ(bills("BillSale", QStringLiteral("XS-9")), before + (c.saved ? 1 : 0)) << c.what;
    }
}

TEST_F(GivenNumberTest, TheProgramNeverIssuesANumberAlreadyGiven)
{
    // the number the serial reaches after this bill's own advance
    const QString next = NewBillNumber(Bill::Sale, false).value();
    // The preview ends in 001, so 002 is given ahead of the serial; the automatic save that
    // follows must issue another code, leaving exactly one bill with 002.
    ASSERT_TRUE(next.endsWith(QStringLiteral("001")));
    const QString ahead = next.chopped(3) + QStringLiteral("002");
    ASSERT_TRUE(post(sale(), ahead).ok());
    const BillResult issued = post(sale(), QString());
    ASSERT_TRUE(issued.ok()) << issued.message().toStdString();
    EXPECT_NE(issued.billCode, ahead);
    EXPECT_EQ(bills("BillSale", ahead), 1);
}

// Books from before may hold a number twice: a bill and its posted copy.
TEST_F(GivenNumberTest, ASettlementNamingANumberHeldTwiceIsRefused)
{
    const BillResult first = post(sale(), QStringLiteral("XS-7"));
    ASSERT_TRUE(first.ok());
    // A copy as a draft keeps the code, and posting it through SaveBill, which applies no number
    // check, leaves two sales holding XS-7.
    const BillResult copy = CopyBill(Bill::Sale, first.billId, BillDraft);
    ASSERT_TRUE(copy.ok()) << copy.message().toStdString();
    BillDocument doc;
    ASSERT_TRUE(LoadBillDocument(Bill::Sale, copy.billId, doc));
    ASSERT_TRUE(SaveBill(doc, BillPosted).ok());
    ASSERT_EQ(bills("BillSale", QStringLiteral("XS-7")), 2);
    const ResultOf<JsonBill> receipt = BillFromJson(
        QJsonDocument::fromJson(R"({"type": 113, "partner": "K1", "settle": [{"bill": "XS-7", "amount": 5}]})").object());
    // Settling by number needs exactly one bill with that code, so the receipt is refused while
    // reading the JSON.
    ASSERT_FALSE(receipt.ok());
    EXPECT_EQ(receipt.message(), QStringLiteral("单据编号 XS-7 有多张单据，不能确定结算哪一张"));
}
}
