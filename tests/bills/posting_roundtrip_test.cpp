/*
 * Checks that posting a bill and then reversing it restores the books, and that a fault injected
 * at any write step of a save or a reversal leaves every table unchanged. bookFigures takes a
 * snapshot of every figure a posting may change: stock, goods totals, bank balances, what partners
 * owe, receivables and settled flags. The parameterised round-trip test takes that snapshot before
 * posting, posts, reverses, and compares again with expectSameFigures. The fault tests dump all
 * tables, arm a single trigger named fault that aborts one write, run the operation, drop the
 * trigger, and require an identical dump and a working retry.
 */
#include "app/dataservices.h"
#include "app/billcatalogue.h"
#include "bills/posting.h"
#include "bills/receivables.h"
#include "support/booksfixture.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace {
using books::LineSpec;

// The figures a posting may change: non-empty ledger rows, goods totals, bank balances, what
// partners owe (live and by receivables rows) and every bill's settled flag.
std::map<QString, double> bookFigures(int maxBillId = 1 << 30)
{
    // Keys are the prefix, the row's first column and the column index, e.g. "goods" + id 3 + ".2"
    // for that goods' Total. Values are doubles, so the finished flags are compared numerically as
    // well.
    std::map<QString, double> f;
    // Column 0 of every query is the row key, and columns from 1 on become separate entries, so
    // each query must put its key first.
    auto read = [&](const QString& prefix, const QString& sql, const SqlParams& params = {}) {
        QSqlQuery q = RunSql(AccountDb(), sql, params);
        while (q.next())
            for (int i = 1; i < q.record().count(); ++i)
                f[prefix + q.value(0).toString() + QLatin1Char('.') + QString::number(i)] = q.value(i).toDouble();
    };
    // Rows that are zero in both quantity and value are left out, and the price is masked to 0
    // when the quantity is 0. A row that a posting creates and the reversal empties therefore
    // matches a snapshot in which the row never existed.
    read(QStringLiteral("stock"), QStringLiteral("SELECT ID,Number,Total,CASE WHEN Number<>0 THEN Price ELSE 0 END FROM GoodsStock "
                                                 "WHERE Number<>0 OR Total<>0"));
    read(QStringLiteral("goods"), QStringLiteral("SELECT ID,Number,Total,ConstPrice FROM Goods"));
    read(QStringLiteral("bank"), QStringLiteral("SELECT ID,sValues FROM BaseInfo WHERE Mode=36"));
    read(QStringLiteral("owes"), QStringLiteral("SELECT ID,NowMoney FROM Customer"));
    // Sums the signed amount per partner rather than reading single rows, so a reversal's opposite
    // rows cancel the posted ones instead of showing up as new keys.
    read(QStringLiteral("ledger"), QStringLiteral("SELECT CustomerID,SUM(%1) FROM CustomerMoney GROUP BY CustomerID").arg(ReceivableSignedAmountSql()));
    // maxBillId lets the comparison after reversal drop the posted bill and its reversal while
    // still checking that earlier bills got their settled flags back.
    for (const char* t : {"BillStock", "BillSale", "BillMoney", "BillDepot", "BillWork"})
        read(QLatin1String(t), QStringLiteral("SELECT ID,Finished FROM %1 WHERE ID<=?").arg(QLatin1String(t)), {maxBillId});
    // Only opening rows (Initial=1) are read here. Settled flags of bill-linked receivables rows
    // are covered through the bill tables' Finished columns above.
    read(QStringLiteral("settled"), QStringLiteral("SELECT ID,Finished FROM CustomerMoney WHERE Initial=1"));
    return f;
}

// A key present on only one side is compared with 0, in both directions, so new rows must hold
// zero values and vanished rows must have held zero values.
void expectSameFigures(const std::map<QString, double>& a, const std::map<QString, double>& b, const std::string& what)
{
    for (const auto& [k, v] : a) {
        const auto it = b.find(k);
        const double other = it == b.end() ? 0 : it->second;
        // The tolerance of 1e-6 absorbs rounding from average-cost arithmetic, e.g. 30 units at
        // 8.33.
        EXPECT_NEAR(v, other, 1e-6) << what << " " << k.toStdString();
    }
    for (const auto& [k, v] : b)
        if (a.find(k) == a.end()) {
            EXPECT_NEAR(v, 0, 1e-6) << what << " new " << k.toStdString();
        }
}

struct RoundTrip {
    int type;
    // Indexes the fixture's goods array in billFor. roundTrips passes 0 to 3 for goods bills.
    int method; // cost method of the goods the bill moves; -1 for money bills
};
// gtest calls this overload to print the parameter in failure messages instead of dumping raw
// bytes.
void PrintTo(const RoundTrip& r, std::ostream* os) { *os << r.type << " method " << r.method; }

class PostingRoundTripTest : public BooksTest, public ::testing::WithParamInterface<RoundTrip> {
protected:
    // The bill of the kind over goods of the method, with what it does to stock per warehouse.
    BillDocument billFor(int type, int g, std::map<std::pair<int, int>, double>& delta)
    {
        // A second goods used as a component in production and disassembly, chosen by whether g is
        // goodsAvg.
        const int other = goods[(g == goodsAvg) ? 1 : 0];
        switch (type) {
        // Each case records the expected signed stock change per goods and warehouse pair in
        // delta, then builds the document. The test checks every recorded pair after posting.
        case 102: delta[{g, depotA}] = 3; return trade(Bill::Purchase, supplier, {{g, depotA, 3, 7}}, 10);
        case 104: delta[{g, depotA}] = -2; return trade(Bill::PurchaseReturn, supplier, {{g, depotA, 2, 7}}, 5);
        case 112: delta[{g, depotA}] = -2; return trade(Bill::Sale, customer, {{g, depotA, 2, 9}}, 8);
        case 115: delta[{g, depotA}] = 2; return trade(Bill::SalesReturn, customer, {{g, depotA, 2, 9}}, 3);
        case 116: delta[{g, depotA}] = -1; return trade(Bill::Retail, customer, {{g, depotA, 1, 9}}, 9);
        case 122: case 124: case 129: delta[{g, depotA}] = -2; return warehouse(ToBillType(type), {{g, depotA, 2, 5}});
        case 123: case 125: case 128: delta[{g, depotA}] = 2; return warehouse(ToBillType(type), {{g, depotA, 2, 5}});
        // The line is built with 7 but CheckNum is then set from the live stock plus 2, so the
        // surplus stays 2 whatever depotA holds.
        case 130: { // counted 2 more than A holds: a surplus of 2
            delta[{g, depotA}] = 2;
            BillDocument count = warehouse(Bill::StockCount, {{g, depotA, 7, 5}});
            count.lines[0].set(QStringLiteral("CheckNum"), stockOf(g, depotA) + 2);
            return count;
        }
        // The line's warehouse depotB receives the goods and the header warehouse depotA sends
        // them, matching the transfer test in posting_test.
        case 131: delta[{g, depotA}] = -3; delta[{g, depotB}] = 3; return warehouse(Bill::Transfer, {{g, depotB, 3}}, depotA);
        case 134: {
            // a fixed-cost product (set cost 4) is made of as many bananas of the first batch (4)
            const int part = g == goodsFixed ? goodsFifo : other;
            // The product quantity is stored in delta and read back as the production quantity, so
            // the recorded change and the bill always agree.
            delta[{g, depotB}] = g == goodsFixed ? 4 : 2;
            delta[{part, depotA}] = -4;
            return production(g, depotB, delta[{g, depotB}], 0, {{part, depotA, 4}});
        }
        // Passing 1 instead of 0 as the fourth argument of production turns the bill around: g
        // leaves depotA and the component arrives in depotB.
        case 135: // disassembly
            delta[{g, depotA}] = -2;
            delta[{other, depotB}] = 6;
            return production(g, depotA, 2, 1, {{other, depotB, 6, 3}});
        }
        // Reached only for a type with no case. It yields an empty document.
        return {};
    }
};

TEST_P(PostingRoundTripTest, PostThenReverseRestoresTheBooks)
{
    const RoundTrip c = GetParam();
    start();
    // Bills settled by payments and receipts exist before.
    const int purchase = save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 5, 10}}, 10));
    const int sale = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 20}}, 0));
    std::map<std::pair<int, int>, double> delta;
    BillDocument doc;
    switch (c.type) {
    case 103: doc = payment(Bill::Payment, supplier, {{purchase, 40}, {0, 100}}, bank); break;
    case 113: doc = payment(Bill::Receipt, customer, {{sale, 40}}); break;
    // Types 152 and 153 share a builder and differ only in whether the line books against expense
    // or income.
    case 152: case 153: doc = money(ToBillType(c.type), {{c.type == 152 ? expense : income, 70}}, bank); break;
    case 154: doc = bankTransfer(bank, cash, 250); break;
    default: doc = billFor(c.type, goods[c.method], delta);
    }
    // A disassembly is reversed with the production bill type, so CopyBill gets 134 for both 134
    // and 135.
    const int type = c.type == 135 ? 134 : c.type;
    const auto before = bookFigures();
    // Stock is read per pair before posting so the check below measures only this bill's movement.
    std::map<std::pair<int, int>, double> stock0;
    for (const auto& [k, q] : delta)
        stock0[k] = stockOf(k.first, k.second);
    const BillResult posted = SaveBill(doc, 2);
    ASSERT_TRUE(posted.ok()) << posted.message().toStdString();
    // I2: each goods' quantity per warehouse moves by the bill's signed line quantities.
    for (const auto& [k, q] : delta)
        EXPECT_NEAR(stockOf(k.first, k.second) - stock0[k], q, 1e-9) << "goods " << k.first << " depot " << k.second;
    // Guards against a bill that posts without effect, which would pass the round trip trivially.
    EXPECT_NE(bookFigures(), before);
    const BillResult reversed = CopyBill(ToBillType(type), posted.billId, 5);
    ASSERT_TRUE(reversed.ok()) << reversed.message().toStdString();
    // Bills with ID at or above the posted one are excluded, leaving only prior bills' flags to
    // compare.
    expectSameFigures(before, bookFigures(posted.billId - 1), "after reversal of " + std::to_string(c.type));
    // A second reversal of the same bill must be refused.
    EXPECT_FALSE(CopyBill(ToBillType(type), posted.billId, 5).ok());
}

std::vector<RoundTrip> roundTrips()
{
    std::vector<RoundTrip> out;
    // 15 goods kinds times 4 cost methods plus 5 money kinds gives 65 instances.
    for (int type : {102, 104, 112, 115, 116, 122, 123, 124, 125, 128, 129, 130, 131, 134, 135})
        for (int method = 0; method < 4; ++method)
            out.push_back({type, method});
    for (int type : {103, 113, 152, 153, 154})
        out.push_back({type, -1});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PostingRoundTripTest, ::testing::ValuesIn(roundTrips()),
                         [](const auto& info) {
                             // gtest names allow only letters, digits and underscores, so the -1
                             // of money bills is shown as 9.
                             return "type" + std::to_string(info.param.type) + "_method"
                                    + std::to_string(info.param.method < 0 ? 9 : info.param.method);
                         });

// I6: a failure at any step of a save or a reversal leaves every table as it was; a retry then
// creates exactly one bill. Faults are raised by triggers on the table a step writes.
struct Fault {
    const char* step;
    // Each trigger is a BEFORE trigger whose RAISE(ABORT) makes the statement it guards fail.
    const char* trigger; // the body after "CREATE TRIGGER fault "
};
void PrintTo(const Fault& f, std::ostream* os) { *os << f.step; }

class FaultTest : public BooksTest, public ::testing::WithParamInterface<Fault> {
protected:
    // ASSERT inside a void helper ends only the helper. A failed arm lets the test run on without
    // a fault.
    void arm() { ASSERT_TRUE(ExecSQL(QStringLiteral("CREATE TRIGGER fault ") + QString::fromUtf8(GetParam().trigger))); }
    void disarm() { ASSERT_TRUE(ExecSQL(QStringLiteral("DROP TRIGGER fault"))); }
    // A two-line sale, so the triggers keyed to the second goods fail the save after the first
    // line has been written.
    BillDocument sale() { return trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 9}, {goodsFifo, depotA, 3, 9}}, 5); }
};
using SaveFaultTest = FaultTest;
using ReversalFaultTest = FaultTest;

TEST_P(SaveFaultTest, FailedSaveWritesNothing)
{
    start();
    // UPDATE triggers fire only when a row is updated. This earlier sale creates the serial and
    // last-price rows that the serial and last-price faults need to fire on.
    save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}}, 1)); // serial and last-price rows exist
    BillDocument doc = sale();
    // The document is built before the dump so that the dump is the state the failed save must
    // leave.
    const QString before = books::DumpAllTables();
    arm();
    const BillResult r = SaveBill(doc, 2);
    EXPECT_FALSE(r.ok()) << GetParam().step;
    EXPECT_FALSE(r.message().isEmpty());
    // The trigger is dropped before comparing and retrying, so the retry is not aborted by the
    // same fault.
    disarm();
    EXPECT_EQ(books::DumpAllTables(), before) << GetParam().step;
    // The in-memory document must also be left as it was: no ID, and the previewed number still in
    // BillCode, so a retry issues the number afresh.
    EXPECT_EQ(doc.billId, 0);
    EXPECT_EQ(doc.header.text(QStringLiteral("BillCode")), doc.previewedNumber);
    const BillResult retry = SaveBill(doc, 2);
    ASSERT_TRUE(retry.ok()) << retry.message().toStdString();
    // Two sale headers, the setup sale and the retry, and two lines for the retry, prove the
    // failed attempt left no partial rows behind.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSale")).toInt(), 2);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSaleList WHERE BillID=?"), {retry.billId}).toInt(), 2);
}

TEST_P(ReversalFaultTest, FailedReversalWritesNothing)
{
    start();
    const int id = save(sale());
    const QString before = books::DumpAllTables();
    arm();
    // The sale is posted before arming, so only the reversal's writes meet the trigger.
    EXPECT_FALSE(CopyBill(Bill::Sale, id, 5).ok()) << GetParam().step;
    disarm();
    EXPECT_EQ(books::DumpAllTables(), before) << GetParam().step;
    EXPECT_TRUE(CopyBill(Bill::Sale, id, 5).ok());
}

const Fault kBoth[] = {
    {"header", "BEFORE INSERT ON BillSale BEGIN SELECT RAISE(ABORT,'x'); END"},
    {"second line", "BEFORE INSERT ON BillSaleList WHEN NEW.GoodsID=2 BEGIN SELECT RAISE(ABORT,'x'); END"},
    {"second line's stock", "BEFORE UPDATE ON GoodsStock WHEN NEW.GoodsID=2 BEGIN SELECT RAISE(ABORT,'x'); END"},
    {"stock journal", "BEFORE INSERT ON StockMove WHEN NEW.GoodsID=2 BEGIN SELECT RAISE(ABORT,'x'); END"},
    {"goods totals", "BEFORE UPDATE ON Goods WHEN NEW.ID=2 BEGIN SELECT RAISE(ABORT,'x'); END"},
    {"bank", "BEFORE UPDATE ON BaseInfo BEGIN SELECT RAISE(ABORT,'x'); END"},
    {"partner balance", "BEFORE UPDATE ON Customer BEGIN SELECT RAISE(ABORT,'x'); END"},
    {"receivables row", "BEFORE INSERT ON CustomerMoney BEGIN SELECT RAISE(ABORT,'x'); END"},
};
// Only a save updates last prices and the serial, so these faults apply to SaveFaultTest alone.
const Fault kSaveOnly[] = {
    {"last price", "BEFORE UPDATE ON CustomerPrice BEGIN SELECT RAISE(ABORT,'x'); END"},
    {"serial", "BEFORE UPDATE ON SysIni BEGIN SELECT RAISE(ABORT,'x'); END"},
};
// A reversal updates the original bill and its lines, which a new save does not do.
const Fault kReversalOnly[] = {
    {"reversed bill", "BEFORE UPDATE ON BillSale BEGIN SELECT RAISE(ABORT,'x'); END"},
    {"reversed lines", "BEFORE UPDATE ON BillSaleList BEGIN SELECT RAISE(ABORT,'x'); END"},
};
// The step texts contain spaces, which gtest names do not allow, so instances are named by index.
const auto faultName = [](const auto& info) { return "step" + std::to_string(info.index); };

// kBoth is instantiated under the same prefix in both suites. The suite names differ, so the full
// test names stay unique.
INSTANTIATE_TEST_SUITE_P(Common, SaveFaultTest, ::testing::ValuesIn(kBoth), faultName);
INSTANTIATE_TEST_SUITE_P(SaveSteps, SaveFaultTest, ::testing::ValuesIn(kSaveOnly), faultName);
INSTANTIATE_TEST_SUITE_P(Common, ReversalFaultTest, ::testing::ValuesIn(kBoth), faultName);
INSTANTIATE_TEST_SUITE_P(ReversalSteps, ReversalFaultTest, ::testing::ValuesIn(kReversalOnly), faultName);
}
