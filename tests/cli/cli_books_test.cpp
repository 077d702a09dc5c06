/*
 * Runs one bookkeeping scenario through the command-line program's init, load, start, post,
 * reverse, copy and check commands, and checks the balances, stock and costs that result through
 * SQL. kLoad supplies master data and opening balances, and kPost supplies seven bills. The test
 * first shows that posting is refused before start, then posts, reverses the purchase and copies
 * the sale. CliBooksTest is CliProgramTest under another name; it provides runner, cli, file and
 * sql.
 */
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/clirunner.h"

// The command-line program on a fresh program folder: the same scenario as the posting tests,
// through init, load, start, post, reverse, copy and check, with the same figures.
namespace {
using CliBooksTest = CliProgramTest;

// Opening figures used in the arithmetic below: cash 1000, the other bank 2000, K1 owing 500, S1
// owed 300, G0 10 @ 5.
const char* kLoad = R"({
 "settlements": [{"name": "月结", "days": 30}],
 "banks": [{"name": "现金", "balance": 1000}, {"name": "工行基本户", "bank": "工商银行", "account": "6222", "balance": 2000}],
 "warehouses": [{"code": "A", "name": "一号仓", "default": true}, {"code": "B", "name": "二号仓"}],
 "subjects": [{"code": "F01", "name": "房租", "kind": "expense"}],
 "customers": [{"code": "K1", "name": "华联超市", "initMoney": 500, "settlement": "月结"}],
 "suppliers": [{"code": "S1", "name": "青果批发", "initMoney": 300}],
 "goods": [{"code": "G0", "name": "苹果", "costMethod": 0, "inPrice": 5, "outPrice": 8},
           {"code": "G1", "name": "香蕉", "costMethod": 1, "inPrice": 4, "outPrice": 7}],
 "openingStock": [{"goods": "G0", "warehouse": "A", "qty": 10, "price": 5},
                  {"goods": "G1", "warehouse": "A", "qty": 5, "price": 4, "batch": "P1"}]})";

// Seven bills in this order, the last a draft. The settlement takes 40 from XS-1 and 100 from the
// opening balance, 140 in all.
const char* kPost = R"({"bills": [
  {"type": 102, "partner": "S1", "bank": "现金", "paid": 30, "number": "JH-1",
   "lines": [{"goods": "G0", "warehouse": "A", "qty": 10, "price": 8}, {"goods": "G1", "qty": 5, "price": 6, "batch": "B1"}]},
  {"type": 112, "partner": "K1", "paid": 20, "number": "XS-1", "lines": [{"goods": "G0", "qty": 5, "price": 12}]},
  {"type": 131, "warehouse": "B", "fromWarehouse": "A", "lines": [{"goods": "G0", "qty": 5}]},
  {"type": 113, "partner": "K1", "settle": [{"bill": "XS-1", "amount": 40}, {"bill": "opening", "amount": 100}]},
  {"type": 152, "bank": "工行基本户", "lines": [{"subject": "F01", "amount": 200}]},
  {"type": 154, "bank": "工行基本户", "fromBank": "现金", "amount": 500},
  {"type": 112, "mode": "draft", "partner": "K1", "lines": [{"goods": "G0", "qty": 1}]}]})";

TEST_F(CliBooksTest, ScenarioGivesTheCoreFigures)
{
    ASSERT_TRUE(runner.available());
    ASSERT_EQ(cli({QStringLiteral("init")}).code, 0);
    const Run load = cli({QStringLiteral("load"), file("load.json", kLoad)});
    ASSERT_EQ(load.code, 0) << load.err.toStdString();
    // Before start, post refuses with the not-yet-started message and exit code 1.
    const Run early = cli({QStringLiteral("post"), file("post.json", kPost)});
    EXPECT_EQ(early.code, 1);
    EXPECT_TRUE(early.err.contains(QStringLiteral("账套尚未启用"))) << early.err.toStdString();
    ASSERT_EQ(cli({QStringLiteral("start")}).code, 0);
    // Starting books that are already started fails.
    EXPECT_EQ(cli({QStringLiteral("start")}).code, 1);
    const Run post = cli({QStringLiteral("post"), file("post.json", kPost)});
    ASSERT_EQ(post.code, 0) << post.err.toStdString();
    const QStringList printed = post.out.trimmed().split(QLatin1Char('\n'));
    // One printed line per bill, draft included. The middle column is the value that reverse and
    // copy take after the type.
    ASSERT_EQ(printed.size(), 7);
    EXPECT_EQ(printed[0], QStringLiteral("102 1 JH-1"));
    EXPECT_EQ(printed[1], QStringLiteral("112 1 XS-1"));

    // Bank: 1000 - 30 + 20 + 140 - 500 and 2000 - 200 + 500; partners: 500 + 60 - 20 - 140 and 300 + 110 - 30.
    EXPECT_EQ(sql("SELECT Name1||'='||printf('%g',sValues) FROM BaseInfo WHERE Mode=36 ORDER BY ID"), QStringLiteral("现金=630\n工行基本户=2300"));
    EXPECT_EQ(sql("SELECT UserCode||'='||printf('%g',NowMoney) FROM Customer WHERE DefPos=0 ORDER BY UserCode"), QStringLiteral("K1=400\nS1=380"));
    // XS-1 totals 5 × 12 = 60: 20 paid with the bill plus 40 settled later.
    EXPECT_EQ(sql("SELECT Finished FROM BillSale WHERE BillCode='XS-1' AND BillMode=2"), QStringLiteral("1"));
    // Average 10 @ 5 + 10 @ 8 = 20 @ 6.5; 5 sold, 5 moved to B at that cost.
    EXPECT_EQ(sql("SELECT D.UserCode||':'||printf('%g@%g',S.Number,S.Price) FROM GoodsStock S JOIN Depot D ON D.ID=S.DepotID "
                  "JOIN Goods G ON G.ID=S.GoodsID WHERE G.UserCode='G0' ORDER BY D.UserCode"),
              QStringLiteral("A:10@6.5\nB:5@6.5"));
    // The sale line carries the moving-average cost 6.5 at the time of sale.
    EXPECT_EQ(sql("SELECT printf('%g',ConstPrice) FROM BillSaleList WHERE BillMode=2"), QStringLiteral("6.5"));

    // A refused bill stops the run with its position and the program's message.
    const Run refused = cli({QStringLiteral("post"), file("bad.json", R"({"bills": [
        {"type": 112, "partner": "K1", "mode": "draft", "lines": [{"goods": "G0", "qty": 1}]},
        {"type": 112, "partner": "K1", "lines": [{"goods": "G0", "qty": 99, "price": 1}]}]})")});
    // The second bill asks for 99 of G0 while far fewer are in stock, so the run stops. The
    // message gives its position ("bill 2", counted from 1) and the first line at fault.
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("bill 2: 单据第1行库存不足：现有 "))) << refused.err.toStdString();

    const Run reverse = cli({QStringLiteral("reverse"), QStringLiteral("102"), QStringLiteral("1")});
    ASSERT_EQ(reverse.code, 0) << reverse.err.toStdString();
    EXPECT_EQ(reverse.out.trimmed(), QStringLiteral("102 2 JH-1"));
    // A bill that has already been reversed cannot be reversed again.
    EXPECT_EQ(cli({QStringLiteral("reverse"), QStringLiteral("102"), QStringLiteral("1")}).code, 1);
    // Reversing the purchase returns its 30 payment: 630 + 30 = 660.
    EXPECT_EQ(sql("SELECT printf('%g',sValues) FROM BaseInfo WHERE Mode=36 AND Name1='现金'"), QStringLiteral("660"));
    // JH-1 added 80 + 30 = 110 to S1 with 30 paid, so reversing it removes the net 80: 380 − 80 =
    // 300.
    EXPECT_EQ(sql("SELECT printf('%g',NowMoney) FROM Customer WHERE UserCode='S1'"), QStringLiteral("300"));
    // Warehouse A held 10 of G0 after the sale and the move. Taking the 10 purchased back out
    // leaves 0.
    EXPECT_EQ(sql("SELECT printf('%g@%g',S.Number,S.Price) FROM GoodsStock S JOIN Depot D ON D.ID=S.DepotID "
                  "JOIN Goods G ON G.ID=S.GoodsID WHERE G.UserCode='G0' AND D.UserCode='A'"), QStringLiteral("0@5"));

    const Run copy = cli({QStringLiteral("copy"), QStringLiteral("112"), QStringLiteral("1")});
    ASSERT_EQ(copy.code, 0);
    EXPECT_TRUE(copy.out.startsWith(QStringLiteral("112 "))) << copy.out.toStdString();
    const Run check = cli({QStringLiteral("check")});
    ASSERT_EQ(check.code, 0) << check.err.toStdString();
    // Check reports how many rows it corrected; the expected count here is zero.
    EXPECT_TRUE(check.out.contains(QStringLiteral("0 行已更正"))) << check.out.toStdString();
    // A bill number that is not numeric is a usage failure with code 2.
    EXPECT_EQ(cli({QStringLiteral("reverse"), QStringLiteral("x")}).code, 2);
}
}
