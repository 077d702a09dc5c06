/*
 * Checks the trade reports against a small set of books whose every figure can be worked out by
 * hand. TradeReportsTest::SetUp posts the bills once per test, and the helper sale() fills in the
 * header fields each case needs. run() looks up a report by code and runs it with the default
 * filter, and byId() folds its rows into per-ID sums that the tests compare with hand-worked
 * totals. The ReportStatements tests exercise parameter binding and the portability scan on
 * literal SQL, and ReportCatalogueTest runs the whole catalogue on a seeded account set and on a
 * generated one.
 */
#include "app/accountinit.h"
#include "app/commandtable.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/dialect.h"
#include "app/rowset.h"
#include "app/billcatalogue.h"
#include "routines/historygenerator.h"
#include "bills/posting.h"
#include "reports/reportcatalogue.h"
#include "reports/reportquery.h"
#include "support/booksfixture.h"
#include <QMap>
#include <memory>
#include <cmath>

// The trade reports against books whose figures are known: posted purchases and sales, a return
// of each, a red-reversed sale, a draft, a bill outside the dates, bills without a salesman,
// quotations and orders partly delivered.
namespace {
// A date before the default report range, so a bill dated here must drop out of every dated
// report; quotations dated here must still be listed.
const QString kOldDay = QStringLiteral("2023-01-01");

class TradeReportsTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        // The next free Person ID, so the inserted salesman cannot collide with seeded people.
        salesman = GetMaxId(QStringLiteral("Person")) + 1;
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID, UserCode, UserName, IfSale) VALUES (?, 'E1', ?, 1)"),
                            {salesman, QStringLiteral("张三")}));
        // sales, in posting order so that the costs are known: average goods at 5, fixed at 4
        sale(112, {{goodsAvg, depotA, 5, 10}}, salesman);  // 50, cost 25
        sale(112, {{goodsFixed, depotA, 2, 8}});           // 16, cost 8, no salesman or handler
        sale(115, {{goodsAvg, depotA, 2, 10}}, salesman);  // -20, cost -10
        // The copy made with BillReversal cancels this sale, so 3 x 9 = 27 and its reversal net to
        // 0 in every sales total.
        const int reversed = sale(112, {{goodsFixed, depotA, 3, 9}});
        EXPECT_TRUE(CopyBill(Bill::Sale, reversed, BillReversal).ok());
        sale(116, {{goodsFixed, depotA, 1, 9}});           // 9, cost 4
        // A draft, which the reports must leave out.
        sale(112, {{goodsAvg, depotA, 1, 10}}, 0, BillDraft);
        // Posted but dated kOldDay, outside the default range; only the date-range test picks it
        // up.
        sale(112, {{goodsAvg, depotA, 1, 10}}, 0, BillPosted, kOldDay);
        // a sales order of 6 + 2, of which 4 delivered and 1 returned
        BillDocument order = trade(Bill::SalesOrder, customer, {{goodsFifo, depotA, 6, 7}, {goodsLifo, depotA, 2, 7}});
        // The code the deliveries below name as their OrderCode, which ties them to this order in
        // the progress reports.
        order.header.set(QStringLiteral("BillCode"), QStringLiteral("XD-1"));
        save(order, BillSaved);
        // Delivers 4 of the 6 FIFO goods on order XD-1; the return of 1 under the same code leaves
        // 3 delivered and 3 open.
        sale(112, {{goodsFifo, depotA, 4, 7}}, 0, BillPosted, QString(), QStringLiteral("XD-1"));
        sale(115, {{goodsFifo, depotA, 1, 7}}, 0, BillPosted, QString(), QStringLiteral("XD-1"));
        // purchases: 10 in, 2 back; a purchase order never delivered
        save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 10, 6}}));
        save(trade(Bill::PurchaseReturn, supplier, {{goodsAvg, depotA, 2, 6}}));
        BillDocument purchaseOrder = trade(Bill::PurchaseOrder, supplier, {{goodsAvg, depotA, 3, 6}});
        purchaseOrder.header.set(QStringLiteral("BillCode"), QStringLiteral("CD-1"));
        save(purchaseOrder, BillSaved);
        // quotations are listed whatever their date
        BillDocument quote = trade(Bill::SalesQuote, customer, {{goodsAvg, depotA, 1, 11}});
        quote.header.set(QStringLiteral("BillDate"), kOldDay);
        save(quote, BillSaved);
        save(trade(Bill::PurchaseQuote, supplier, {{goodsAvg, depotA, 1, 6}}), BillSaved);
    }

    // Every bill goes to the fixture's customer. A zero salesman, an empty date or an empty order
    // code leaves that header field as trade() set it. The ID that save() returns is passed back
    // so the caller can copy or reverse the bill.
    int sale(int type, const std::vector<books::LineSpec>& lines, int saleMan = 0, int mode = BillPosted,
             const QString& date = QString(), const QString& orderCode = QString())
    {
        BillDocument doc = trade(ToBillType(type), customer, lines);
        if (saleMan)
            doc.header.set(QStringLiteral("SaleManID"), saleMan);
        if (!date.isEmpty())
            doc.header.set(QStringLiteral("BillDate"), date);
        if (!orderCode.isEmpty())
            doc.header.set(QStringLiteral("OrderCode"), orderCode);
        return save(doc, mode);
    }

    // Always returns a row set, empty when the code has no definition, so callers can dereference
    // it; a failed run shows up as a test failure carrying the engine's error.
    std::unique_ptr<RowSet> run(int code)
    {
        auto rs = std::make_unique<RowSet>();
        const ReportDefinition* d = FindReport(code);
        EXPECT_NE(d, nullptr) << code;
        if (d) {
            const Result r = RunReport(*rs, *d, DefaultReportFilter());
            EXPECT_TRUE(r.ok()) << code << ' ' << rs->lastError().toStdString();
        }
        return rs;
    }

    int salesman = 0;
};

// The per-ID sums that byId() builds; rows counts how many report rows fell under the ID.
struct Figures {
    double qty = 0, total = 0, cost = 0, profit = 0;
    int rows = 0;
};

// Sums of the report's rows by ID.
QMap<int, Figures> byId(const RowSet& rs, const QString& qtyField = QStringLiteral("SumNumber"))
{
    QMap<int, Figures> out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        // operator[] creates a zeroed entry the first time an ID is seen, so repeated IDs add up
        // into one entry. A row with an empty ID lands under 0, which is how sales without a
        // salesman are grouped.
        Figures& f = out[rs.value(r, QStringLiteral("ID")).toInt()];
        f.qty += rs.value(r, qtyField).toDouble();
        f.total += rs.value(r, QStringLiteral("Total")).toDouble();
        // Cost and profit are read only when the report has a CBTotal column; such reports are
        // assumed to carry LRTotal beside it.
        if (rs.hasField(QStringLiteral("CBTotal"))) {
            f.cost += rs.value(r, QStringLiteral("CBTotal")).toDouble();
            f.profit += rs.value(r, QStringLiteral("LRTotal")).toDouble();
        }
        ++f.rows;
    }
    return out;
}

TEST_F(TradeReportsTest, SalesSummariesCountPostedSalesLessReturnsOnce)
{
    const QMap<int, Figures> byGoods = byId(*run(331));
    ASSERT_EQ(byGoods.size(), 3);
    // Average goods: 50 - 20 = 30 for 5 - 2 = 3. Fixed: 16 + 9 = 25 for 2 + 1 = 3, since the
    // reversed pair nets to 0. FIFO: 28 - 7 = 21 for 4 - 1 = 3. The draft and the out-of-range
    // bill add nothing.
    const struct { int goods; double qty, total; } expected[] = {
        {goodsAvg, 3, 30}, {goodsFixed, 3, 25}, {goodsFifo, 3, 21}};
    for (const auto& e : expected) {
        EXPECT_DOUBLE_EQ(byGoods.value(e.goods).qty, e.qty) << e.goods;
        EXPECT_DOUBLE_EQ(byGoods.value(e.goods).total, e.total) << e.goods;
    }
    const QMap<int, Figures> byCustomer = byId(*run(337));
    ASSERT_EQ(byCustomer.size(), 1);
    // 30 + 25 + 21 = 76, all sold to the one customer.
    EXPECT_DOUBLE_EQ(byCustomer.value(customer).total, 76);
    // a sale without a salesman is kept, under no salesman
    const QMap<int, Figures> bySalesman = byId(*run(334));
    EXPECT_DOUBLE_EQ(bySalesman.value(salesman).total, 30);
    // The salesman carries only the average-goods sales, 50 - 20 = 30, so the other 76 - 30 = 46
    // falls under ID 0.
    EXPECT_DOUBLE_EQ(bySalesman.value(0).total, 46);
}

TEST_F(TradeReportsTest, ProfitIsSalesLessTheCostRecordedOnTheLines)
{
    const QMap<int, Figures> byGoods = byId(*run(333));
    EXPECT_DOUBLE_EQ(byGoods.value(goodsAvg).cost, 15);  // 5 x 5 out, 2 x 5 back
    EXPECT_DOUBLE_EQ(byGoods.value(goodsAvg).profit, 15);
    EXPECT_DOUBLE_EQ(byGoods.value(goodsFixed).cost, 12); // set cost 4
    EXPECT_DOUBLE_EQ(byGoods.value(goodsFixed).profit, 13);
    // Recomputes the cost of sales straight from the lines: ConstPrice times quantity, negated for
    // type 115 returns, over BillMode 2 bills dated from 2024-01-01 on, which leaves the kOldDay
    // sale out.
    const double linesCost = QueryScalar(AccountDb(), QStringLiteral(
        "SELECT SUM(CASE WHEN L.BillType = 115 THEN -L.GoodsNum * L.ConstPrice ELSE L.GoodsNum * L.ConstPrice END) "
        "FROM BillSaleList L JOIN BillSale M ON M.ID = L.BillID WHERE M.BillMode = 2 AND M.BillDate >= '2024-01-01'")).toDouble();
    // Three sales reports that group the same lines in different ways must agree on total, cost
    // and profit, and profit must be exactly total less cost.
    for (int code : {333, 336, 339}) {
        double total = 0, cost = 0, profit = 0;
        for (const Figures& f : byId(*run(code))) {
            total += f.total;
            cost += f.cost;
            profit += f.profit;
        }
        EXPECT_NEAR(total, 76, 1e-9) << code;
        EXPECT_NEAR(cost, linesCost, 1e-9) << code;
        EXPECT_NEAR(profit, total - cost, 1e-9) << code;
    }
    // The salesman's sales are 30 at a cost of 25 - 10 = 15, leaving 15.
    EXPECT_DOUBLE_EQ(byId(*run(336)).value(salesman).profit, 15);
}

TEST_F(TradeReportsTest, PurchaseReportsHoldPostedPurchasesLessReturnsOnly)
{
    // 10 x 6 = 60 bought, less 2 x 6 = 12 returned, is 48 for 8; the purchase order and the
    // purchase quote add nothing.
    for (int code : {321, 323, 325}) {
        double qty = 0, total = 0;
        for (const Figures& f : byId(*run(code))) {
            qty += f.qty;
            total += f.total;
        }
        EXPECT_DOUBLE_EQ(qty, 8) << code;
        EXPECT_DOUBLE_EQ(total, 48) << code;
    }
    EXPECT_DOUBLE_EQ(byId(*run(323)).value(supplier).total, 48);
}

TEST_F(TradeReportsTest, OrderProgressShowsDeliveredNetOfReturnsAndWhatIsOpen)
{
    // One row per goods line of the sales order.
    const auto progress = run(314);
    ASSERT_EQ(progress->rowCount(), 2);
    for (int r = 0; r < progress->rowCount(); ++r) {
        const int goods = progress->value(r, QStringLiteral("ID")).toInt();
        EXPECT_EQ(progress->value(r, QStringLiteral("OrderCode")).toString(), QStringLiteral("XD-1"));
        if (goods == goodsFifo) {
            EXPECT_DOUBLE_EQ(progress->value(r, QStringLiteral("SumNumber")).toDouble(), 6);
            // 4 delivered less 1 returned.
            EXPECT_DOUBLE_EQ(progress->value(r, QStringLiteral("NowNumber")).toDouble(), 3);
            // 6 ordered less 3 delivered leaves 3 open.
            EXPECT_DOUBLE_EQ(progress->value(r, QStringLiteral("ARNumber")).toDouble(), 3);
        } else {
            EXPECT_EQ(goods, goodsLifo);
            // With no delivery the delivered figure is null rather than 0, so the test checks
            // isNull.
            EXPECT_TRUE(progress->value(r, QStringLiteral("NowNumber")).isNull()); // nothing delivered
            EXPECT_DOUBLE_EQ(progress->value(r, QStringLiteral("ARNumber")).toDouble(), 2);
        }
    }
    const auto purchaseOrders = run(303);
    ASSERT_EQ(purchaseOrders->rowCount(), 1);
    EXPECT_DOUBLE_EQ(purchaseOrders->value(0, QStringLiteral("ARNumber")).toDouble(), 3);
    // The sales order's full value, 6 x 7 + 2 x 7 = 56.
    EXPECT_DOUBLE_EQ(byId(*run(318)).value(customer).total, 56);
    // The undelivered purchase order, 3 x 6 = 18.
    EXPECT_DOUBLE_EQ(byId(*run(305)).value(supplier).total, 18);
    // the delivery detail: one row per delivering bill, the order counted once
    const QMap<int, Figures> detail = byId(*run(315));
    EXPECT_EQ(detail.value(goodsFifo).rows, 2);
    // Two delivering bills give two rows, yet SumNumber sums to the ordered 6, so the order
    // quantity is spread across the rows and counted once.
    EXPECT_DOUBLE_EQ(detail.value(goodsFifo).qty, 6);
    // NowNumber over the same rows sums to 4 - 1 = 3.
    EXPECT_DOUBLE_EQ(byId(*run(315), QStringLiteral("NowNumber")).value(goodsFifo).qty, 3);
}

TEST_F(TradeReportsTest, QuotationsAreListedWhateverTheirDate)
{
    const auto customerQuotes = run(302);
    ASSERT_EQ(customerQuotes->rowCount(), 1);
    // The quotation dated kOldDay is still listed although that date lies outside the default
    // range.
    EXPECT_EQ(customerQuotes->value(0, QStringLiteral("BillDate")).toString(), kOldDay);
    EXPECT_EQ(run(301)->rowCount(), 1);
}

// Each summary row's figures are the sums of the detail rows its drill-down shows.
TEST_F(TradeReportsTest, EverySummaryRowIsTheSumOfItsDetailRows)
{
    int pairs = 0;
    for (int code : ReportCodes()) {
        const ReportDefinition* d = FindReport(code);
        // the trade catalogue's pairs; the stock and money pairs sum other columns (their tests)
        if (d->drill != ReportDefinition::DrillReport || code < 301 || code > 339)
            continue;
        ++pairs;
        // Both sides of a pair are run with the same default filter, so their sums by ID must
        // match.
        const QMap<int, Figures> summary = byId(*run(code));
        const QMap<int, Figures> detail = byId(*run(d->drillReport));
        EXPECT_FALSE(summary.isEmpty()) << code;
        for (auto it = summary.cbegin(); it != summary.cend(); ++it) {
            EXPECT_NEAR(it->qty, detail.value(it.key()).qty, 1e-9) << code << " id " << it.key();
            EXPECT_NEAR(it->total, detail.value(it.key()).total, 1e-9) << code << " id " << it.key();
            // Profit is compared only for reports whose fields include CBTotal.
            if (FindReport(code)->fields.contains(QLatin1String("CBTotal"))) {
                EXPECT_NEAR(it->profit, detail.value(it.key()).profit, 1e-9) << code << " id " << it.key();
            }
        }
        // The same IDs on both sides, so neither report has a group the other lacks.
        EXPECT_EQ(summary.keys(), detail.keys()) << code;
        // the window opens the detail filtered to the summary row's ID
        RowSet filtered;
        ReportFilter f = DefaultReportFilter();
        // The drill-down filters the detail to one summary ID; the filtered run must return just
        // as many rows as the unfiltered detail held under that ID.
        f.id = summary.firstKey();
        ASSERT_TRUE(RunReport(filtered, *FindReport(d->drillReport), f).ok());
        EXPECT_EQ(filtered.rowCount(), detail.value(f.id).rows) << code;
    }
    // The number of drill-down pairs in codes 301 to 339 is fixed, so a pair added or lost shows
    // up here.
    EXPECT_EQ(pairs, 15);
}

TEST_F(TradeReportsTest, TheDateRangeIsInclusiveAndNarrowsTheReport)
{
    RowSet rs;
    ReportFilter f = DefaultReportFilter();
    // Start and end on the same day: the range includes both ends, so the single kOldDay sale of 1
    // x 10 is the only row.
    f.start = QDate::fromString(kOldDay, Qt::ISODate);
    f.end = f.start;
    ASSERT_TRUE(RunReport(rs, *FindReport(331), f).ok());
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("Total")).toDouble(), 10);
}

TEST(ReportStatements, NamedParametersBecomePositionalOutsideQuotedText)
{
    const ResultOf<BoundStatement> b = BindNamedParameters(
        QStringLiteral("SELECT ':start' AS t, x::text FROM T WHERE d >= :start AND d <= :end OR d = :start"),
        {{QStringLiteral("start"), 1}, {QStringLiteral("end"), 2}});
    ASSERT_TRUE(b.ok());
    // The quoted ':start' and the cast x::text are left as they are, while every occurrence of a
    // name outside quotes becomes its own "?".
    EXPECT_EQ(b.value().sql, QStringLiteral("SELECT ':start' AS t, x::text FROM T WHERE d >= ? AND d <= ? OR d = ?"));
    // Values follow the order of the placeholders, so a name used twice is bound twice: start,
    // end, start gives 1, 2, 1.
    EXPECT_EQ(b.value().params, (QVariantList{1, 2, 1}));
    // A name with no value given makes the bind fail.
    EXPECT_FALSE(BindNamedParameters(QStringLiteral("SELECT :nothing"), {}).ok());
}

TEST(ReportStatements, PortabilityCheckFindsEngineOnlyConstructs)
{
    // IIF and Nz are reported upper-cased, in the order they appear, followed by the date and
    // bracket delimiters.
    EXPECT_EQ(NonPortableSql(QStringLiteral("SELECT IIF(a=1,2,3), Nz(b) FROM [T] WHERE d > #2024-01-01#")),
              (QStringList{QStringLiteral("IIF"), QStringLiteral("NZ"), QStringLiteral("#"), QStringLiteral("["),
                           QStringLiteral("]")}));
    // A function name inside a string literal does not count, and CASE and COALESCE are accepted.
    EXPECT_TRUE(NonPortableSql(QStringLiteral("SELECT CASE WHEN a = 1 THEN 'IIF(' END, COALESCE(b, 0) AS Total FROM T")).isEmpty());
}

// Every statement of the catalogue is plain SQL and runs on an empty and on a generated account set.
class ReportCatalogueTest : public ProgramFolderTest {};

TEST_F(ReportCatalogueTest, EveryStatementIsPortableAndRunsOnEmptyAndGeneratedBooks)
{
    // The catalogue must have loaded, else nothing below can be checked.
    ASSERT_TRUE(ReportCatalogueStatus().ok()) << ReportCatalogueStatus().message().toStdString();
    ASSERT_TRUE(SeedAccountSet());
    const QList<int> codes = ReportCodes();
    // Every command code in the trade range must have a report definition.
    for (int code = 301; code <= 339; ++code)
        if (FindCommand(code)) {
            EXPECT_TRUE(codes.contains(code)) << "no definition for " << code;
        }
    ReportFilter all = DefaultReportFilter();
    // A start far back, so the generated history below falls inside the range.
    all.start = QDate(2000, 1, 1);
    for (int code : codes) {
        const ReportDefinition* d = FindReport(code);
        // The scan must return an empty list, so any construct it finds is printed with the report
        // code.
        EXPECT_EQ(NonPortableSql(d->statement), QStringList()) << code;
        RowSet rs;
        EXPECT_TRUE(RunReport(rs, *d, all).ok()) << code << ' ' << rs.lastError().toStdString();
        // every column the grid shows comes from the statement (RecNo is painted)
        for (const QString& f : d->gridFields().split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (f.trimmed() != QLatin1String("RecNo")) {
                EXPECT_TRUE(rs.hasField(f.trimmed())) << code << ' ' << f.toStdString();
            }
    }
    // The same sizes as the small histories in the generator tests.
    HistoryOptions o;
    o.goods = 16;
    o.partners = 9;
    o.bills = 300;
    o.firstDay = QDate(2023, 1, 1);
    const HistoryResult h = GenerateHistory(o);
    ASSERT_TRUE(h.ok()) << h.message().toStdString();
    // The end is pushed well ahead so every generated bill falls inside the range.
    all.end = QDate(2030, 1, 1);
    int withRows = 0;
    for (int code : codes) {
        RowSet rs;
        EXPECT_TRUE(RunReport(rs, *FindReport(code), all).ok()) << code << ' ' << rs.lastError().toStdString();
        // The bool converts to 0 or 1, counting the reports that return anything.
        withRows += rs.rowCount() > 0;
    }
    // More than half the reports must return rows on generated books, so an empty result from a
    // broken join cannot pass for most of the catalogue.
    EXPECT_GT(withRows, codes.size() / 2);
}
}

namespace {
// Sales without a salesman come first by salesman, on a file and on a server alike (a server
// sorts empty values last unless told).
TEST_F(TradeReportsTest, SalesWithoutASalesmanComeFirstOnEveryEngine)
{
    for (int code : {334, 336}) {
        const auto rs = run(code);
        // Only two groups exist, no salesman and E1; the group without a salesman, whose UserCode
        // is empty, must come first.
        ASSERT_EQ(rs->rowCount(), 2) << code;
        EXPECT_TRUE(rs->value(0, QStringLiteral("UserCode")).toString().isEmpty()) << code;
        EXPECT_EQ(rs->value(1, QStringLiteral("UserCode")).toString(), QStringLiteral("E1")) << code;
    }
}
}
