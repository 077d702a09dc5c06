// Month closing, year closing and reverse opening through the command-line program.
#include "support/clirunner.h"
#include <gtest/gtest.h>

namespace {
// Opening balances are 100, 0 and 50 for K1 to K3 and 300 for S1. There are ten G0 in opening
// stock at 5, and the two goods use different costMethod values.
const char* kLoad = R"({
 "banks": [{"name": "现金", "balance": 1000}],
 "warehouses": [{"code": "A", "name": "一号仓", "default": true}],
 "customers": [{"code": "K1", "name": "华联超市", "initMoney": 100}, {"code": "K2", "name": "万家福", "initMoney": 0},
               {"code": "K3", "name": "好邻居", "initMoney": 50}],
 "suppliers": [{"code": "S1", "name": "青果批发", "initMoney": 300}],
 "goods": [{"code": "G0", "name": "苹果", "costMethod": 0, "inPrice": 5, "outPrice": 8},
           {"code": "G1", "name": "香蕉", "costMethod": 2, "inPrice": 4, "outPrice": 7}],
 "openingStock": [{"goods": "G0", "warehouse": "A", "qty": 10, "price": 5}]})";

// Three March bills against S1, K1 and K3. The third settles 50 against K3's opening balance.
const char* kPost = R"({"bills": [
  {"type": 102, "date": "2024-03-02", "partner": "S1", "paid": 30, "lines": [{"goods": "G1", "qty": 6, "price": 4, "batch": "L1"}]},
  {"type": 112, "date": "2024-03-05", "partner": "K1", "paid": 20, "lines": [{"goods": "G0", "qty": 4, "price": 9}]},
  {"type": 113, "date": "2024-03-06", "partner": "K3", "settle": [{"bill": "opening", "amount": 50}]}]})";

// Each test starts from an initialised and loaded set that has not been started.
class CliPeriods : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!cli.available())
            GTEST_SKIP() << "shangtong-cli is not built";
        ASSERT_EQ(cli.run({QStringLiteral("init")}).code, 0);
        const auto load = cli.run({QStringLiteral("load"), cli.writeFile(QStringLiteral("load.json"), kLoad)});
        ASSERT_EQ(load.code, 0) << load.err.toStdString();
    }
    // Customer balances as code=amount pairs for rows with DefPos 0, then the BaseInfo values with
    // Mode 36, joined by a space. The result is compared before and after year closing and after
    // reversal.
    QString balances()
    {
        return cli.sql(QStringLiteral("SELECT group_concat(UserCode||'='||printf('%g',NowMoney)) FROM Customer WHERE DefPos=0")) +
               QLatin1Char(' ') + cli.sql(QStringLiteral("SELECT group_concat(printf('%g',sValues)) FROM BaseInfo WHERE Mode=36"));
    }
    CliRunner cli;
};

TEST_F(CliPeriods, StartCloseAndReverse)
{
    // start creates the opening rows that the next check counts.
    ASSERT_EQ(cli.run({QStringLiteral("start")}).code, 0);
    // One opening row per partner with its opening balance, 100 / 0 / 50.
    EXPECT_EQ(cli.sql(QStringLiteral("SELECT group_concat(printf('%g',InitTotal)) FROM (SELECT InitTotal FROM CustomerMoney "
                                     "WHERE Initial=1 AND Mode=61 AND CustomerID IN (SELECT ID FROM Customer WHERE DefPos=0) ORDER BY CustomerID)")),
              QStringLiteral("100,0,50"));
    const auto post = cli.run({QStringLiteral("post"), cli.writeFile(QStringLiteral("post.json"), kPost)});
    ASSERT_EQ(post.code, 0) << post.err.toStdString();

    // Closing March prints the period number and its first and last day, separated by tabs.
    const auto closed = cli.run({QStringLiteral("close-month"), QStringLiteral("--name"), QStringLiteral("3月"),
                                 QStringLiteral("--from"), QStringLiteral("2024-03-01"), QStringLiteral("--to"), QStringLiteral("2024-03-31")});
    ASSERT_EQ(closed.code, 0) << closed.err.toStdString();
    EXPECT_EQ(closed.out.trimmed(), QStringLiteral("1\t2024-03-01\t2024-03-31"));
    // After the close, the single BillSale row carries period 1.
    EXPECT_EQ(cli.sql(QStringLiteral("SELECT COUNT(*) FROM BillSale WHERE PeriodID=1")), QStringLiteral("1"));
    // Gaps are refused: the next closing starts on 1 April.
    EXPECT_EQ(cli.run({QStringLiteral("close-month"), QStringLiteral("--name"), QStringLiteral("x"), QStringLiteral("--from"),
                       QStringLiteral("2024-04-05"), QStringLiteral("--to"), QStringLiteral("2024-04-30")}).code, 1);
    // close-year without --yes is a usage error, status 2.
    EXPECT_EQ(cli.run({QStringLiteral("close-year")}).code, 2);
    // the closed month takes no more posted bills
    const auto late = cli.run({QStringLiteral("post"), cli.writeFile(QStringLiteral("late.json"), R"({"bills": [
        {"type": 112, "date": "2024-03-20", "partner": "K1", "lines": [{"goods": "G0", "qty": 1, "price": 9}]}]})")});
    EXPECT_EQ(late.code, 1);
    EXPECT_TRUE(late.err.contains(QStringLiteral("开单日期 2024-03-20 所在的月份（3月）已经结存，不能过账！"))) << late.err.toStdString();

    const QString before = balances();
    // Year closing must keep the balances and empty BillSale. The GoodsStock rows it leaves must
    // pass check unchanged.
    const auto year = cli.run({QStringLiteral("close-year"), QStringLiteral("--yes")});
    ASSERT_EQ(year.code, 0) << year.err.toStdString();
    EXPECT_EQ(balances(), before);
    EXPECT_EQ(cli.sql(QStringLiteral("SELECT COUNT(*) FROM BillSale")), QStringLiteral("0"));
    const QString ledger = cli.sql(QStringLiteral("SELECT group_concat(ID||':'||Number||'@'||Price) FROM GoodsStock"));
    // check runs between the two reads of GoodsStock, and the ledger string must be the same
    // afterwards.
    ASSERT_EQ(cli.run({QStringLiteral("check")}).code, 0);
    EXPECT_EQ(cli.sql(QStringLiteral("SELECT group_concat(ID||':'||Number||'@'||Price) FROM GoodsStock")), ledger);

    // With --backup, the backup is written first and its path, under Backup/SYSTEM, is printed.
    const auto reversed = cli.run({QStringLiteral("reverse-opening"), QStringLiteral("--yes"), QStringLiteral("--backup")});
    ASSERT_EQ(reversed.code, 0) << reversed.err.toStdString();
    EXPECT_TRUE(reversed.out.contains(QStringLiteral("/Backup/SYSTEM"))) << reversed.out.toStdString();
    EXPECT_EQ(cli.sql(QStringLiteral("SELECT COUNT(*) FROM GoodsStock")), QStringLiteral("0"));
    EXPECT_EQ(cli.sql(QStringLiteral("SELECT printf('%g',SUM(Number)) FROM Goods")), QStringLiteral("0"));
    // The balances are the openings the year closing recorded.
    EXPECT_EQ(balances(), before);
    // After the reversal the books are no longer started, so a second year closing is refused with
    // status 1.
    EXPECT_EQ(cli.run({QStringLiteral("close-year"), QStringLiteral("--yes")}).code, 1);
}

// Books not yet started are not reversed: the opening stock being entered stays.
TEST_F(CliPeriods, ReverseOpeningIsRefusedBeforeStart)
{
    // The reversal is refused with and without --backup. Each time GoodsStock0 keeps its 10
    // opening units, so neither run changed them.
    for (const QStringList& args : {QStringList{QStringLiteral("reverse-opening"), QStringLiteral("--yes")},
                                    QStringList{QStringLiteral("reverse-opening"), QStringLiteral("--yes"), QStringLiteral("--backup")}}) {
        const auto refused = cli.run(args);
        EXPECT_EQ(refused.code, 1) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("账套尚未启用，不能反开账！"))) << refused.err.toStdString();
        EXPECT_EQ(cli.sql(QStringLiteral("SELECT printf('%g',SUM(Number)) FROM GoodsStock0")), QStringLiteral("10"));
    }
}
}
