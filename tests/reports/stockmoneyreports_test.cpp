/*
 * Checks the stock, money, daily-query and chart reports against figures computed separately from
 * the ledger tables and the fixture's balance helpers. SetUp posts a fixed set of bills and sets
 * stock limits. run() looks up a report definition by code and runs it, with a filter that
 * defaults to a start before every bill. ledger() sums GoodsStock per goods and warehouse, plus a
 * warehouse-0 total, so each report row can be compared to its key. The chart tests build their
 * rows by hand, and the catalogue test checks each listed code's SQL for portability.
 */
#include "app/dataservices.h"
#include "app/billcatalogue.h"
#include "bills/posting.h"
#include "app/dialect.h"
#include "app/rowset.h"
#include "reports/dailyquerytabs.h"
#include "reports/reportcatalogue.h"
#include "reports/reportchart.h"
#include "reports/reportquery.h"
#include "support/booksfixture.h"
#include <QMap>
#include <QSet>
#include <cmath>
#include <memory>

// The stock and money reports against books whose ledger and balances are known: two
// warehouses, a batch goods bought into the second, a transfer, returns of each side, a sale
// partly paid at once and partly settled by a receipt, a bank transfer, an expense, a bill
// before the period and a red-reversed sale.
namespace {
const QDate kToday(2024, 3, 15);  // the fixture's clock
const QDate kBefore(2024, 3, 1); // a day before the reports' period

class StockMoneyReportsTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        // a batch goods bought into B in two batches, paid partly in cash
        save(trade(Bill::Purchase, supplier, {{goodsFifo, depotB, 10, 3, QStringLiteral("B1")}}, 10));
        save(trade(Bill::Purchase, supplier, {{goodsFifo, depotB, 5, 4, QStringLiteral("B2")}}));
        save(trade(Bill::PurchaseReturn, supplier, {{goodsFifo, depotB, 2, 3, QStringLiteral("B1")}}, 6)); // refunded in cash
        // sales: one paid 15 at once, one settled later by a receipt of 20 into the bank
        save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 4, 10}}, 15));
        // The sale's id is kept so the receipt below settles 20 against this bill.
        sale = save(trade(Bill::Sale, customer, {{goodsFifo, depotB, 6, 8}}));
        save(trade(Bill::SalesReturn, customer, {{goodsAvg, depotA, 1, 10}}, 10)); // refunded in cash
        save(payment(Bill::Receipt, customer, {{sale, 20}}, bank));
        // The red reversal leaves both the original and a reversing bill on the books. The profit
        // tab leaves the pair out; the bill tab counts both.
        const int reversed = save(trade(Bill::Sale, customer, {{goodsFixed, depotA, 2, 9}}, 18));
        EXPECT_TRUE(CopyBill(Bill::Sale, reversed, BillReversal).ok());
        save(warehouse(Bill::Transfer, {{goodsAvg, depotB, 3, 0}}, depotA)); // 3 from A to B
        // In the cash journal this shows as 100 out of the cash account, with bill type 154.
        save(bankTransfer(bank, cash, 100));
        save(money(Bill::Expense, {{expense, 30}}));
        // before the period: cash taken on a sale
        BillDocument early = trade(Bill::Sale, customer, {{goodsLifo, depotA, 1, 12}}, 12);
        early.header.set(QStringLiteral("BillDate"), kBefore.toString(Qt::ISODate));
        save(early);
        // limits: the apple (4 left in A, 3 in B) alarms below 9, the banana (10 in A, 7 in B)
        // above 12 overall only
        ExecSQL(QStringLiteral("UPDATE Goods SET DownStock=9, UpStock=100 WHERE ID=?"), {goodsAvg});
        ExecSQL(QStringLiteral("UPDATE Goods SET DownStock=0, UpStock=12 WHERE ID=?"), {goodsFifo});
        ExecSQL(QStringLiteral("UPDATE Goods SET DownStock=1, UpStock=100 WHERE ID IN (?, ?)"), {goodsLifo, goodsFixed});
    }

    // A default-constructed filter has an invalid start. It is replaced by the default filter with
    // an early start, so every bill counts. Failures are EXPECTs, so the test carries on with
    // whatever rows were filled, or none when the code is unknown.
    std::unique_ptr<RowSet> run(int code, ReportFilter f = ReportFilter())
    {
        if (!f.start.isValid()) {
            f = DefaultReportFilter();
            f.start = QDate(2000, 1, 1);
        }
        auto rs = std::make_unique<RowSet>();
        const ReportDefinition* d = FindReport(code);
        EXPECT_NE(d, nullptr) << code;
        if (d) {
            const Result r = RunReport(*rs, *d, f);
            EXPECT_TRUE(r.ok()) << code << ' ' << rs->lastError().toStdString();
        }
        return rs;
    }
    static double num(const RowSet& rs, int row, const char* field)
    {
        return rs.value(row, QString::fromLatin1(field)).toDouble();
    }
    // The ledger's quantity and value per (goods, warehouse); warehouse 0 sums them all.
    QMap<QPair<int, int>, QPair<double, double>> ledger() const
    {
        // Each GoodsStock row is added twice, under its own warehouse and under 0. The 0 key
        // therefore holds the total over all warehouses.
        QMap<QPair<int, int>, QPair<double, double>> out;
        QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT GoodsID, DepotID, Number, Total FROM GoodsStock"));
        while (q.next())
            for (int depot : {q.value(1).toInt(), 0}) {
                auto& v = out[{q.value(0).toInt(), depot}];
                v.first += q.value(2).toDouble();
                v.second += q.value(3).toDouble();
            }
        return out;
    }

    int sale = 0;
};

TEST_F(StockMoneyReportsTest, StockByGoodsAndByWarehouseEqualTheLedger)
{
    const auto books = ledger();
    for (int depot : {0, depotA, depotB}) {
        ReportFilter f = DefaultReportFilter();
        // Warehouse 0 asks the report for all warehouses, matching ledger()'s 0 key.
        f.depot = depot;
        const auto rs = run(210, f);
        int goodsInDepot = 0;
        for (auto it = books.cbegin(); it != books.cend(); ++it)
            goodsInDepot += it.key().second == depot;
        EXPECT_EQ(rs->rowCount(), goodsInDepot) << depot;
        for (int r = 0; r < rs->rowCount(); ++r) {
            const int g = rs->value(r, QStringLiteral("ID")).toInt();
            EXPECT_NEAR(num(*rs, r, "SumNumber"), books.value({g, depot}).first, 1e-9) << g << '@' << depot;
            EXPECT_NEAR(num(*rs, r, "SumTotal"), books.value({g, depot}).second, 1e-9) << g << '@' << depot;
            // The average price is checked only where the quantity is nonzero, to avoid dividing
            // by zero.
            if (num(*rs, r, "SumNumber") != 0) {
                EXPECT_NEAR(num(*rs, r, "ConstPrice"), num(*rs, r, "SumTotal") / num(*rs, r, "SumNumber"), 1e-9);
            }
        }
    }

    // Expansion appends one column per warehouse, named W<id>, with the warehouse names as
    // captions, in id order A then B.
    const ReportDefinition byDepot = ExpandReport(*FindReport(211));
    const QString colA = QStringLiteral("W%1").arg(depotA), colB = QStringLiteral("W%1").arg(depotB);
    EXPECT_TRUE(byDepot.fields.endsWith(QLatin1Char(',') + colA + QLatin1Char(',') + colB)) << byDepot.fields.toStdString();
    EXPECT_TRUE(byDepot.captions.endsWith(QStringLiteral(",一号仓,二号仓"))) << byDepot.captions.toStdString();
    EXPECT_TRUE(byDepot.statement.contains(QStringLiteral(":") + colA.toLower())); // ids are bound, not pasted
    RowSet rs;
    // Runs the expanded definition directly with the default filter, bypassing run().
    ASSERT_TRUE(RunReport(rs, byDepot, DefaultReportFilter()).ok()) << rs.lastError().toStdString();
    ASSERT_GT(rs.rowCount(), 0);
    for (int r = 0; r < rs.rowCount(); ++r) {
        const int g = rs.value(r, QStringLiteral("ID")).toInt();
        EXPECT_NEAR(rs.value(r, colA).toDouble(), books.value({g, depotA}).first, 1e-9) << g;
        EXPECT_NEAR(rs.value(r, colB).toDouble(), books.value({g, depotB}).first, 1e-9) << g;
        EXPECT_NEAR(num(rs, r, "SumNumber"), books.value({g, 0}).first, 1e-9) << g;
        EXPECT_NEAR(num(rs, r, "SumTotal"), books.value({g, 0}).second, 1e-9) << g;
    }
}

TEST_F(StockMoneyReportsTest, WarehouseMovementsCarryTheOpeningStockToTheLedger)
{
    // opening + in - out of every movement since the start = the ledger, per goods and warehouse
    QMap<QPair<int, int>, QPair<double, double>> opening;
    // Opening stock per goods and warehouse, the base the movement report is added to.
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT GoodsID, DepotID, Number, Total FROM GoodsStock0"));
    while (q.next()) {
        auto& v = opening[{q.value(0).toInt(), q.value(1).toInt()}];
        v.first += q.value(2).toDouble();
        v.second += q.value(3).toDouble();
    }
    const auto books = ledger();
    // Rows are keyed by (GoodsID, ID), where ID is the warehouse.
    const auto rs = run(346);
    ASSERT_GT(rs->rowCount(), 0);
    for (int r = 0; r < rs->rowCount(); ++r) {
        const QPair<int, int> key{rs->value(r, QStringLiteral("GoodsID")).toInt(), rs->value(r, QStringLiteral("ID")).toInt()};
        // opening + in − out must equal the ledger. Values get a looser 1e-6 tolerance than
        // quantities.
        const double qty = opening.value(key).first + num(*rs, r, "StockNumber") - num(*rs, r, "SaleNumber");
        const double value = opening.value(key).second + num(*rs, r, "StockTotal") - num(*rs, r, "SaleTotal");
        EXPECT_NEAR(qty, books.value(key).first, 1e-9) << key.first << '@' << key.second;
        EXPECT_NEAR(value, books.value(key).second, 1e-6) << key.first << '@' << key.second;
        EXPECT_NEAR(num(*rs, r, "NowNumber"), books.value(key).first, 1e-9);
    }
    // the summaries add the same movements up per warehouse; the transfer is out of A, into B
    const auto totals = run(345), in = run(341), out = run(343), inLines = run(342), outLines = run(344);
    // One row per warehouse. The in and out summaries are read at the same row r, so they must
    // list warehouses in the same order as report 345.
    ASSERT_EQ(totals->rowCount(), 2);
    for (int r = 0; r < totals->rowCount(); ++r) {
        const int depot = totals->value(r, QStringLiteral("ID")).toInt();
        double inSum = 0, outSum = 0;
        for (int i = 0; i < inLines->rowCount(); ++i)
            if (inLines->value(i, QStringLiteral("ID")).toInt() == depot)
                inSum += num(*inLines, i, "SumNumber");
        for (int i = 0; i < outLines->rowCount(); ++i)
            if (outLines->value(i, QStringLiteral("ID")).toInt() == depot)
                outSum += num(*outLines, i, "SumNumber");
        EXPECT_NEAR(num(*totals, r, "StockNumber"), inSum, 1e-9) << depot;
        EXPECT_NEAR(num(*totals, r, "SaleNumber"), outSum, 1e-9) << depot;
        EXPECT_NEAR(num(*in, r, "SumNumber"), inSum, 1e-9) << depot;
        EXPECT_NEAR(num(*out, r, "SumNumber"), outSum, 1e-9) << depot;
    }
    // Sums the quantity of lines with bill type 131 for one warehouse in a line report.
    auto transferQty = [](const RowSet& lines, int depot) {
        double q = 0;
        for (int i = 0; i < lines.rowCount(); ++i)
            if (lines.value(i, QStringLiteral("BillType")).toInt() == 131 && lines.value(i, QStringLiteral("ID")).toInt() == depot)
                q += lines.value(i, QStringLiteral("SumNumber")).toDouble();
        return q;
    };
    EXPECT_DOUBLE_EQ(transferQty(*inLines, depotB), 3);
    EXPECT_DOUBLE_EQ(transferQty(*inLines, depotA), 0);
    EXPECT_DOUBLE_EQ(transferQty(*outLines, depotA), 3);
    EXPECT_DOUBLE_EQ(transferQty(*outLines, depotB), 0);
}

TEST_F(StockMoneyReportsTest, StockAlarmListsExactlyTheGoodsPastTheirLimit)
{
    // Returns the goods ids report 201 lists for one warehouse and alarm kind.
    auto listed = [this](int depot, int alarm) {
        ReportFilter f = DefaultReportFilter();
        f.depot = depot;
        f.alarm = alarm;
        const auto rs = run(201, f);
        QSet<int> ids;
        for (int r = 0; r < rs->rowCount(); ++r)
            ids.insert(rs->value(r, QStringLiteral("ID")).toInt());
        return ids;
    };
    for (int depot : {0, depotA, depotB})
        for (int alarm : {0, 1}) {
            QSet<int> expected;
            // The expected set is computed straight from the limits of goods in use. Alarm 0 means
            // stock at or below DownStock, alarm 1 means at or above UpStock, and warehouse 0 sums
            // A and B.
            QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID, DownStock, UpStock FROM Goods WHERE IfUse=1"));
            while (q.next()) {
                const int g = q.value(0).toInt();
                const double stock = depot ? stockOf(g, depot) : stockOf(g, depotA) + stockOf(g, depotB);
                if (alarm == 0 ? stock <= q.value(1).toDouble() : stock >= q.value(2).toDouble())
                    expected.insert(g);
            }
            EXPECT_EQ(listed(depot, alarm), expected) << "depot " << depot << " alarm " << alarm;
        }
    // the apple, 7 in all, is below its 9; the banana, 17 in all, above its 12 only overall
    EXPECT_TRUE(listed(0, 0).contains(goodsAvg));
    EXPECT_TRUE(listed(0, 1).contains(goodsFifo));
    // In A alone the banana has 10, under its 12, so it is not listed.
    EXPECT_FALSE(listed(depotA, 1).contains(goodsFifo));
}

TEST_F(StockMoneyReportsTest, BalancesEqualWhatEveryPartnerOwes)
{
    // Both balance reports must agree with nowMoney for every partner, both directly and as
    // opening + debts − settlements, to within half a cent.
    for (int code : {351, 353}) {
        const auto rs = run(code);
        ASSERT_GT(rs->rowCount(), 0) << code;
        for (int r = 0; r < rs->rowCount(); ++r) {
            const int partner = rs->value(r, QStringLiteral("ID")).toInt();
            EXPECT_NEAR(num(*rs, r, "ARTotal"), nowMoney(partner), 0.005) << code << ' ' << partner;
            EXPECT_NEAR(num(*rs, r, "InitTotal") + num(*rs, r, "RpTotal") - num(*rs, r, "OverTotal"), nowMoney(partner), 0.005);
        }
    }
    // the customer: 500 opening; sales 40 + 48 + 12, a return of 10; paid 15 + 12 at once, 10
    // refunded on the return, 20 by the receipt
    const auto rs = run(351);
    ASSERT_EQ(rs->rowCount(), 1);
    EXPECT_NEAR(num(*rs, 0, "InitTotal"), 500, 1e-9);
    // 40 + 48 + 12 − 10 = 90. The reversed sale of 18 adds nothing.
    EXPECT_NEAR(num(*rs, 0, "RpTotal"), 40 + 48 + 12 - 10, 1e-9);
    // 15 + 12 − 10 + 20 = 37, so the customer owes 500 + 90 − 37 = 553.
    EXPECT_NEAR(num(*rs, 0, "OverTotal"), 15 + 12 - 10 + 20, 1e-9);
}

TEST_F(StockMoneyReportsTest, CashJournalRunsFromTheBalanceBeforeThePeriodToTheAccountsBalance)
{
    ReportFilter period = DefaultReportFilter(); // the last 30 days: the early sale is before
    period.start = kBefore.addDays(1);
    // Run once over the period and once over every bill. Both runs must end on the cash account's
    // balance.
    for (const ReportFilter& f : {period, ReportFilter{QDate(2000, 1, 1), kToday}}) {
        const auto rs = run(355, f);
        ASSERT_GT(rs->rowCount(), 0);
        // every row moves the balance by its own amounts, and the last one is the cash balance
        double before = num(*rs, 0, "Balance") - num(*rs, 0, "InTotal") + num(*rs, 0, "OutTotal");
        for (int r = 0; r < rs->rowCount(); ++r) {
            before += num(*rs, r, "InTotal") - num(*rs, r, "OutTotal");
            EXPECT_NEAR(num(*rs, r, "Balance"), before, 1e-9) << r;
        }
        EXPECT_NEAR(num(*rs, rs->rowCount() - 1, "Balance"), bankBalance(cash), 1e-9);
    }
    // within the period the journal starts from the opening 1000 plus the early sale's 12
    const auto rs = run(355, period);
    EXPECT_NEAR(num(*rs, 0, "Balance") - num(*rs, 0, "InTotal") + num(*rs, 0, "OutTotal"), 1012, 1e-9);
    // the receipt went to the bank: not in the cash journal; the transfer out of cash is
    bool receipt = false, transfer = false;
    for (int r = 0; r < rs->rowCount(); ++r) {
        receipt |= rs->value(r, QStringLiteral("BillType")).toInt() == 113;
        if (rs->value(r, QStringLiteral("BillType")).toInt() == 154) {
            transfer = true;
            EXPECT_NEAR(num(*rs, r, "OutTotal"), 100, 1e-9);
        }
    }
    EXPECT_FALSE(receipt);
    EXPECT_TRUE(transfer);
}

TEST_F(StockMoneyReportsTest, BankReportsEqualEveryAccountsBalance)
{
    // One row per account: cash and bank.
    const auto balances = run(357);
    ASSERT_EQ(balances->rowCount(), 2);
    for (int r = 0; r < balances->rowCount(); ++r)
        EXPECT_NEAR(num(*balances, r, "Total"), bankBalance(balances->value(r, QStringLiteral("ID")).toInt()), 1e-9);
    const auto details = run(358);
    QMap<int, double> last;
    QMap<int, int> transfers;
    for (int r = 0; r < details->rowCount(); ++r) {
        const int account = details->value(r, QStringLiteral("ID")).toInt();
        // The last row per account wins, so this relies on rows running in order within each
        // account.
        last[account] = num(*details, r, "Balance");
        // The bool adds 1 for each transfer line, giving a count per account.
        transfers[account] += details->value(r, QStringLiteral("BillType")).toInt() == 154;
    }
    for (int account : {cash, bank}) {
        EXPECT_NEAR(last.value(account), bankBalance(account), 1e-9) << account;
        EXPECT_EQ(transfers.value(account), 1) << account; // out of one, into the other
    }
}

TEST_F(StockMoneyReportsTest, DailyQueryShowsTheDayWithProfitFromTheRecordedCost)
{
    // The tabs must load before any daily query runs. Their count must match kDailyQueryTabs.
    ASSERT_TRUE(DailyQueryStatus().ok()) << DailyQueryStatus().message().toStdString();
    ASSERT_EQ(DailyQueryTabs().size(), kDailyQueryTabs);
    const ReportFilter today = DailyQueryFilter();
    EXPECT_EQ(today.start, kToday);
    EXPECT_EQ(today.end, kToday);
    RowSet sales;
    // Tab 3 lists the day's sale lines with cost and profit.
    ASSERT_TRUE(RunDailyQuery(sales, 3, today).ok()) << sales.lastError().toStdString();
    double profit = 0;
    for (int r = 0; r < sales.rowCount(); ++r) {
        EXPECT_NE(sales.value(r, QStringLiteral("BillDate")).toString(), kBefore.toString(Qt::ISODate));
        // Cost is quantity × the ConstPrice recorded on the line, and profit is Total − cost.
        const double cost = num(sales, r, "SumNumber") * num(sales, r, "ConstPrice");
        EXPECT_NEAR(num(sales, r, "CBTotal"), cost, 1e-9);
        EXPECT_NEAR(num(sales, r, "LRTotal"), num(sales, r, "Total") - cost, 1e-9);
        profit += num(sales, r, "LRTotal");
    }
    // what posting recorded: the same figure the profit reports give for the day
    const double booked = QueryScalar(AccountDb(), QStringLiteral(
        "SELECT SUM(CASE WHEN M.BillType=115 THEN -1 ELSE 1 END * (L.Total - L.GoodsNum * L.ConstPrice)) "
        "FROM BillSale M JOIN BillSaleList L ON L.BillID=M.ID WHERE M.BillMode=2 AND M.BillDate=?"),
        {kToday.toString(Qt::ISODate)}).toDouble();
    EXPECT_NEAR(profit, booked, 1e-9);
    EXPECT_EQ(sales.rowCount(), 3); // two sales and the return; the reversed sale is out

    RowSet bills; // every sales bill of the day, the reversed one and its reversal too
    ASSERT_TRUE(RunDailyQuery(bills, 1, today).ok());
    // 4×10, 6×8, the return, the reversed sale and its reversal: five bills.
    EXPECT_EQ(bills.rowCount(), 5);
    ReportFilter early = today;
    early.start = early.end = kBefore;
    // Moving the range back to the earlier day finds only the early sale.
    ASSERT_TRUE(RunDailyQuery(bills, 1, early).ok());
    EXPECT_EQ(bills.rowCount(), 1);
}

TEST(ReportChart, BarsTakeTheLargestRowsAndSumTheRest)
{
    RowSet rs;
    rs.setFields({QStringLiteral("Name"), QStringLiteral("Total")});
    const double totals[] = {5, 40, -3, 12, 7};
    for (double t : totals) {
        rs.append();
        rs.setValue(QStringLiteral("Name"), QStringLiteral("N%1").arg(t));
        rs.setValue(QStringLiteral("Total"), t);
        rs.post();
    }
    // The three largest totals are 40, 12 and 7. The remaining 5 and −3 are summed into 其他 as 2,
    // so four bars.
    const QList<ChartBar> bars = ChartBars(rs, QStringLiteral("Name"), QStringLiteral("Total"), 3);
    ASSERT_EQ(bars.size(), 4);
    EXPECT_EQ(bars[0].label, QStringLiteral("N40"));
    EXPECT_DOUBLE_EQ(bars[1].value, 12);
    EXPECT_DOUBLE_EQ(bars[2].value, 7);
    EXPECT_EQ(bars[3].label, QStringLiteral("其他"));
    EXPECT_DOUBLE_EQ(bars[3].value, 2);
    // An unknown value field gives no bars at all.
    EXPECT_TRUE(ChartBars(rs, QStringLiteral("Name"), QStringLiteral("Missing")).isEmpty());
}

TEST(ReportChart, LineHasEveryPeriodOfTheRange)
{
    // Points on the same day or month are summed. Points outside the range are dropped, and every
    // period in the range appears, with 0 where there are no points.
    const QList<ChartPoint> days{{QDate(2024, 1, 30), 10}, {QDate(2024, 2, 2), 5}, {QDate(2024, 2, 2), 1},
                                 {QDate(2024, 4, 1), 9} /* outside */};
    const struct { QDate start, end; bool monthly; QList<double> values; } cases[] = {
        {QDate(2024, 1, 30), QDate(2024, 2, 2), false, {10, 0, 0, 6}},
        {QDate(2024, 1, 15), QDate(2024, 3, 31), true, {10, 6, 0}},
        {QDate(2024, 2, 3), QDate(2024, 2, 1), false, {}},
    };
    for (const auto& c : cases) {
        const QList<ChartPoint> line = ChartLine(days, c.start, c.end, c.monthly);
        QList<double> values;
        for (const ChartPoint& p : line)
            values << p.value;
        EXPECT_EQ(values, c.values) << c.start.toString().toStdString();
    }
}

// The new catalogues run on both engines' SQL and on generated books.
class StockMoneyCatalogueTest : public ProgramFolderTest {};

TEST_F(StockMoneyCatalogueTest, EveryCodeHasAPortableDefinition)
{
    // The catalogue must load before any lookup.
    ASSERT_TRUE(ReportCatalogueStatus().ok()) << ReportCatalogueStatus().message().toStdString();
    for (int code : {201, 205, 206, 208, 209, 210, 211, 213, 341, 342, 343, 344, 345, 346, 351, 352, 353, 354, 355, 356, 357, 358}) {
        const ReportDefinition* d = FindReport(code);
        ASSERT_NE(d, nullptr) << code;
        // NonPortableSql returns an empty list for both the report statement and its chart trend
        // statement. The daily tabs are checked the same way below.
        EXPECT_EQ(NonPortableSql(d->statement), QStringList()) << code;
        EXPECT_EQ(NonPortableSql(d->chart.trend), QStringList()) << code;
    }
    for (const ReportDefinition& d : DailyQueryTabs())
        EXPECT_EQ(NonPortableSql(d.statement), QStringList()) << d.code;
}
}
