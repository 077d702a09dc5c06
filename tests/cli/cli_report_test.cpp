/*
 * Runs the command-line program's report command against a set holding three known bills and
 * checks its text output: a tab-separated header of field names, one line per row, optional CSV,
 * and a totals line. SetUp posts a sale of 5 and a return of 1 at 10.5 in March and a sale of 7 at
 * 10 in May, at the set cost of 4, so each date range selects rows whose figures are easy to work
 * out. The last test, outside the fixture, builds the same generated books on a file and on a
 * PostgreSQL server and compares every listed report's output between the two.
 */
#include "support/clirunner.h"
#include "support/pgserver.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

// The report command prints what the report window shows, from the same definition.
namespace {
class CliReportTest : public ::testing::Test {
protected:
    using Run = CliRunner::Run;
    void SetUp() override
    {
        ASSERT_TRUE(runner.available());
        ASSERT_EQ(runner.run({QStringLiteral("init")}).code, 0);
        // The customer's name holds a comma and double quotes, to show how tab and CSV output
        // write text that contains separators.
        const Run load = runner.run({QStringLiteral("load"), runner.writeFile(QStringLiteral("load.json"), R"({
            "warehouses": [{"code": "A", "name": "一号仓", "default": true}],
            "customers": [{"code": "K1", "name": "华联, \"超市\""}],
            "goods": [{"code": "G0", "name": "苹果", "costMethod": 3, "inPrice": 4, "outPrice": 8}],
            "openingStock": [{"goods": "G0", "warehouse": "A", "qty": 100, "price": 4}]})")});
        ASSERT_EQ(load.code, 0) << load.err.toStdString();
        ASSERT_EQ(runner.run({QStringLiteral("start")}).code, 0);
        // The dates matter: the two March bills fall in the March ranges used later, and the May
        // sale falls only in full-year ranges.
        const Run post = runner.run({QStringLiteral("post"), runner.writeFile(QStringLiteral("bills.json"), R"({"bills": [
            {"type": 112, "date": "2024-03-10", "partner": "K1", "lines": [{"goods": "G0", "qty": 5, "price": 10.5}]},
            {"type": 115, "date": "2024-03-11", "partner": "K1", "lines": [{"goods": "G0", "qty": 1, "price": 10.5}]},
            {"type": 112, "date": "2024-05-01", "partner": "K1", "lines": [{"goods": "G0", "qty": 7, "price": 10}]}]})")});
        ASSERT_EQ(post.code, 0) << post.err.toStdString();
    }
    CliRunner runner;
};

TEST_F(CliReportTest, PrintsTheDefinitionsFieldsAndTheRowsOfTheRange)
{
    // Report 339 over March gives one row, for K1.
    const Run r = runner.run({QStringLiteral("report"), QStringLiteral("339"), QStringLiteral("--from"),
                              QStringLiteral("2024-03-01"), QStringLiteral("--to"), QStringLiteral("2024-03-31")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    // The first line is the report's field names, separated by tabs.
    EXPECT_EQ(lines[0], QStringLiteral("ID\tUserCode\tUserName\tSumNumber\tTotal\tCBTotal\tLRTotal"));
    // 5 sold and 1 back at 10.5, at the set cost 4
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tK1\t华联, \"超市\"\t4\t42\t16\t26"))) << lines[1].toStdString();
}

TEST_F(CliReportTest, CsvQuotesTextAndIdNarrowsTheRows)
{
    // Report 338 over the whole year with --csv covers all three bills.
    const Run r = runner.run({QStringLiteral("report"), QStringLiteral("338"), QStringLiteral("--from"),
                              QStringLiteral("2024-01-01"), QStringLiteral("--to"), QStringLiteral("2024-12-31"),
                              QStringLiteral("--csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // (the reader drops the byte-order mark)
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("ID,UserCode,UserName,BillCode,BillName,BillDate,GoodsName,")))
        << r.out.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("\r\n")), 4); // header and three lines
    // A field containing a comma is put in quotes, and its own quotes are doubled.
    EXPECT_TRUE(r.out.contains(QStringLiteral(",\"华联, \"\"超市\"\"\","))) << r.out.toStdString();
    // --id 999 matches no row, so only the header line and its newline are printed; no --to is
    // given.
    const Run none = runner.run({QStringLiteral("report"), QStringLiteral("338"), QStringLiteral("--id"), QStringLiteral("999"),
                                 QStringLiteral("--from"), QStringLiteral("2024-01-01")});
    ASSERT_EQ(none.code, 0);
    EXPECT_EQ(none.out.count(QLatin1Char('\n')), 1);
}

TEST_F(CliReportTest, StockByWarehouseHasAColumnPerWarehouseHeadedByItsName)
{
    // Report 211 is run with no range at all.
    const Run r = runner.run({QStringLiteral("report"), QStringLiteral("211")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    const QStringList header = lines[0].split(QLatin1Char('\t'));
    const QStringList row = lines[1].split(QLatin1Char('\t'));
    // the set's own warehouse and the one loaded, each a column named as in the window; the
    // stock is all in 一号仓
    const int sum = int(header.indexOf(QStringLiteral("SumTotal")));
    ASSERT_GE(sum, 0) << lines[0].toStdString();
    const QStringList warehouses = header.mid(sum + 1);
    ASSERT_EQ(warehouses.size(), 2) << lines[0].toStdString();
    EXPECT_TRUE(warehouses.contains(QStringLiteral("一号仓"))) << lines[0].toStdString();
    // No column may keep a W-plus-digits name; each must be headed by a warehouse name.
    for (const QString& w : warehouses)
        EXPECT_FALSE(QRegularExpression(QStringLiteral("^W\\d+$")).match(w).hasMatch()) << w.toStdString();
    EXPECT_EQ(row[header.indexOf(QStringLiteral("一号仓"))], QStringLiteral("89")); // 100 - 5 + 1 - 7
    EXPECT_EQ(row[header.indexOf(QStringLiteral("SumNumber"))], QStringLiteral("89"));
}

// For scripts: the list of what the user may open, the daily query's tabs by --tab or their own
// codes, and the footer's sums as a last line.
TEST_F(CliReportTest, ListTabsAndTotals)
{
    // --list prints one code and title per line, tab-separated. Each listed code is then run once
    // with a start date and must exit 0.
    const Run list = runner.run({QStringLiteral("report"), QStringLiteral("--list")});
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    const QStringList reports = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(reports.contains(QStringLiteral("2073\t每日经营分析：每日商品销售明细"))) << list.out.toStdString();
    for (const QString& line : reports) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        EXPECT_FALSE(parts[1].isEmpty()) << line.toStdString();
        EXPECT_EQ(runner.run({QStringLiteral("report"), parts[0], QStringLiteral("--from"), QStringLiteral("2024-01-01")}).code, 0)
            << line.toStdString();
    }

    const QStringList march{QStringLiteral("--from"), QStringLiteral("2024-03-01"), QStringLiteral("--to"), QStringLiteral("2024-03-31")};
    // Report 207 opened on tab 4 must print exactly the same text as report 2073 run by its own
    // code.
    const Run tab = runner.run(QStringList{QStringLiteral("report"), QStringLiteral("207"), QStringLiteral("--tab"), QStringLiteral("4"),
                                           QStringLiteral("--totals")} + march);
    ASSERT_EQ(tab.code, 0) << tab.err.toStdString();
    const Run own = runner.run(QStringList{QStringLiteral("report"), QStringLiteral("2073"), QStringLiteral("--totals")} + march);
    EXPECT_EQ(own.out, tab.out);
    const QStringList lines = tab.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << tab.out.toStdString(); // header, the sale, the return, the totals
    // The totals line has as many cells as the header. Its label is in the first cell, and text
    // columns such as GoodsName stay empty.
    const QStringList header = lines[0].split(QLatin1Char('\t')), totals = lines[3].split(QLatin1Char('\t'));
    ASSERT_EQ(totals.size(), header.size());
    EXPECT_EQ(totals[0], QStringLiteral("合计"));
    // 5 sold and 1 back at 10.5 and the cost 4: the footer's sums
    EXPECT_EQ(totals[header.indexOf(QStringLiteral("SumNumber"))], QStringLiteral("4"));
    EXPECT_EQ(totals[header.indexOf(QStringLiteral("Total"))], QStringLiteral("42"));
    EXPECT_EQ(totals[header.indexOf(QStringLiteral("CBTotal"))], QStringLiteral("16"));
    EXPECT_EQ(totals[header.indexOf(QStringLiteral("LRTotal"))], QStringLiteral("26"));
    EXPECT_EQ(totals[header.indexOf(QStringLiteral("GoodsName"))], QString());
}

TEST_F(CliReportTest, UnknownReportsAndWrongOptionsAreRefused)
{
    // An unknown report code or warehouse exits 1, and so does 2076. Malformed options exit 2: an
    // unparsable date, 207 without --tab, or a tab number past the last tab.
    EXPECT_EQ(runner.run({QStringLiteral("report"), QStringLiteral("999")}).code, 1);
    EXPECT_EQ(runner.run({QStringLiteral("report"), QStringLiteral("331"), QStringLiteral("--from"), QStringLiteral("March")}).code, 2);
    EXPECT_EQ(runner.run({QStringLiteral("report"), QStringLiteral("331"), QStringLiteral("--warehouse"), QStringLiteral("ZZ")}).code, 1);
    EXPECT_EQ(runner.run({QStringLiteral("report"), QStringLiteral("207")}).code, 2);
    EXPECT_EQ(runner.run({QStringLiteral("report"), QStringLiteral("207"), QStringLiteral("--tab"), QStringLiteral("7")}).code, 2);
    EXPECT_EQ(runner.run({QStringLiteral("report"), QStringLiteral("2076")}).code, 1);
    // the customer price table is no account of a period: a range is said not to apply
    const Run prices = runner.run({QStringLiteral("report"), QStringLiteral("212"), QStringLiteral("--from"), QStringLiteral("2024-01-01")});
    EXPECT_EQ(prices.code, 0);
    EXPECT_TRUE(prices.err.contains(QStringLiteral("不按日期查询"))) << prices.err.toStdString();
    // A report that does go by date gives no such warning: stderr stays empty.
    const Run sales = runner.run({QStringLiteral("report"), QStringLiteral("338"), QStringLiteral("--from"), QStringLiteral("2024-01-01")});
    EXPECT_TRUE(sales.err.isEmpty()) << sales.err.toStdString();
}
}

// The same books on a file and on a server give every report byte for byte the same: the same
// rows in the same order, the same figures to the last digit.
TEST(CliReportEngines, EveryReportIsTheSameOnAFileAndOnAServer)
{
    SKIP_WITHOUT_PG();
    CliRunner runner;
    ASSERT_TRUE(runner.available());
    ScratchDatabase scratch;
    QString why;
    ASSERT_TRUE(scratch.create(&why)) << why.toStdString();
    ASSERT_EQ(runner.run({QStringLiteral("init")}).code, 0);
    // create-account puts a second set, 门店, on the scratch server; the default set stays on file.
    const CliRunner::Run made = runner.run({QStringLiteral("create-account"), QStringLiteral("门店"), QStringLiteral("--server"), scratch.location()});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    const QStringList server{QStringLiteral("--account"), QStringLiteral("门店")};
    const QStringList gen{QStringLiteral("gen"), QStringLiteral("--goods"), QStringLiteral("12"), QStringLiteral("--partners"),
                          QStringLiteral("8"), QStringLiteral("--bills"), QStringLiteral("240"), QStringLiteral("--seed"),
                          QStringLiteral("5")};
    // The same gen arguments, with seed 5, go to the default set (empty prefix) and to the server
    // set.
    for (const QStringList& account : {QStringList(), server}) {
        const CliRunner::Run r = runner.run(account + gen);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    const CliRunner::Run list = runner.run({QStringLiteral("report"), QStringLiteral("--list")});
    ASSERT_EQ(list.code, 0) << list.err.toStdString();
    int compared = 0;
    // Each listed report is run with the same 2020 range and --totals on both sets, and the
    // outputs are compared as byte strings.
    for (const QString& line : list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString code = line.section(QLatin1Char('\t'), 0, 0);
        const QStringList args{QStringLiteral("report"), code, QStringLiteral("--from"), QStringLiteral("2020-01-01"),
                               QStringLiteral("--to"), QStringLiteral("2020-12-31"), QStringLiteral("--totals")};
        const CliRunner::Run onFile = runner.run(args), onServer = runner.run(server + args);
        ASSERT_EQ(onFile.code, 0) << line.toStdString() << onFile.err.toStdString();
        ASSERT_EQ(onServer.code, 0) << line.toStdString() << onServer.err.toStdString();
        EXPECT_EQ(onServer.out.toStdString(), onFile.out.toStdString()) << line.toStdString();
        ++compared;
    }
    // More than 60 comparisons shows that the list did not come back short.
    EXPECT_GT(compared, 60);
}
