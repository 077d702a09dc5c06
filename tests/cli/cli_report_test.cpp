#include "support/clirunner.h"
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
        const Run load = runner.run({QStringLiteral("load"), runner.writeFile(QStringLiteral("load.json"), R"({
            "warehouses": [{"code": "A", "name": "一号仓", "default": true}],
            "customers": [{"code": "K1", "name": "华联, \"超市\""}],
            "goods": [{"code": "G0", "name": "苹果", "costMethod": 3, "inPrice": 4, "outPrice": 8}],
            "openingStock": [{"goods": "G0", "warehouse": "A", "qty": 100, "price": 4}]})")});
        ASSERT_EQ(load.code, 0) << load.err.toStdString();
        ASSERT_EQ(runner.run({QStringLiteral("start")}).code, 0);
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
    const Run r = runner.run({QStringLiteral("report"), QStringLiteral("339"), QStringLiteral("--from"),
                              QStringLiteral("2024-03-01"), QStringLiteral("--to"), QStringLiteral("2024-03-31")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("ID\tUserCode\tUserName\tSumNumber\tTotal\tCBTotal\tLRTotal"));
    // 5 sold and 1 back at 10.5, at the set cost 4
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tK1\t华联, \"超市\"\t4\t42\t16\t26"))) << lines[1].toStdString();
}

TEST_F(CliReportTest, CsvQuotesTextAndIdNarrowsTheRows)
{
    const Run r = runner.run({QStringLiteral("report"), QStringLiteral("338"), QStringLiteral("--from"),
                              QStringLiteral("2024-01-01"), QStringLiteral("--to"), QStringLiteral("2024-12-31"),
                              QStringLiteral("--csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // (the reader drops the byte-order mark)
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("ID,UserCode,UserName,BillCode,BillName,BillDate,GoodsName,")))
        << r.out.toStdString();
    EXPECT_EQ(r.out.count(QStringLiteral("\r\n")), 4); // header and three lines
    EXPECT_TRUE(r.out.contains(QStringLiteral(",\"华联, \"\"超市\"\"\","))) << r.out.toStdString();
    const Run none = runner.run({QStringLiteral("report"), QStringLiteral("338"), QStringLiteral("--id"), QStringLiteral("999"),
                                 QStringLiteral("--from"), QStringLiteral("2024-01-01")});
    ASSERT_EQ(none.code, 0);
    EXPECT_EQ(none.out.count(QLatin1Char('\n')), 1);
}

TEST_F(CliReportTest, StockByWarehouseHasAColumnPerWarehouse)
{
    const Run r = runner.run({QStringLiteral("report"), QStringLiteral("211")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    const QStringList header = lines[0].split(QLatin1Char('\t'));
    const QStringList row = lines[1].split(QLatin1Char('\t'));
    // the set's own warehouse and the one loaded, each a column; the stock is all in 一号仓
    QStringList perWarehouse;
    for (int i = 0; i < header.size() && i < row.size(); ++i)
        if (QRegularExpression(QStringLiteral("^W\\d+$")).match(header[i]).hasMatch())
            perWarehouse << row[i];
    ASSERT_GE(perWarehouse.size(), 1) << lines[0].toStdString();
    EXPECT_EQ(perWarehouse.count(QStringLiteral("89")), 1) << lines[1].toStdString(); // 100 - 5 + 1 - 7
    EXPECT_EQ(perWarehouse.count(QString()), perWarehouse.size() - 1);
    EXPECT_EQ(row[header.indexOf(QStringLiteral("SumNumber"))], QStringLiteral("89"));
}

TEST_F(CliReportTest, UnknownReportsAndWrongOptionsAreRefused)
{
    EXPECT_EQ(runner.run({QStringLiteral("report"), QStringLiteral("999")}).code, 1);
    EXPECT_EQ(runner.run({QStringLiteral("report"), QStringLiteral("331"), QStringLiteral("--from"), QStringLiteral("March")}).code, 2);
    EXPECT_EQ(runner.run({QStringLiteral("report"), QStringLiteral("331"), QStringLiteral("--warehouse"), QStringLiteral("ZZ")}).code, 1);
}
}
