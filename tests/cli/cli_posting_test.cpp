/*
 * Drives the built command-line program through CliRunner to post bills against a freshly prepared
 * account set, then checks the results by SQL on its tables. The fixture's SetUp runs init, load
 * and start in that order, and every test begins from that state: one warehouse A, customer K1
 * owing 500, and 1000 units of G0 at 5. Tests write JSON input with file(), run commands with
 * cli() and read values with sql(), whose rows come back joined by newlines. An exit code of 0
 * means the input was accepted and 1 that it was refused, with the reason on stderr.
 */
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "support/clirunner.h"

// Posting through the command-line program as several users would: at the same time, again
// after a cut-off run, and the data check of the money afterwards.
namespace {
// Fixture shared by every posting test; gtest builds a new instance per test, so each test gets
// its own CliRunner, and SetUp runs init in it.
class CliPostingTest : public ::testing::Test {
protected:
    using Run = CliRunner::Run;
    void SetUp() override
    {
        // If the runner cannot find the program, the test fails here instead of being skipped.
        ASSERT_TRUE(runner.available());
        ASSERT_EQ(cli({QStringLiteral("init")}).code, 0);
        // The opening stock of 1000 at 5 is the base of the later sums: the oversell bound, the
        // 994 after skips and the ledger 1000 of the count all derive from it. start runs after
        // load, so this stock is in place before any bill is posted.
        const Run load = cli({QStringLiteral("load"), file("load.json", R"({
            "warehouses": [{"code": "A", "name": "一号仓", "default": true}],
            "customers": [{"code": "K1", "name": "华联超市", "initMoney": 500}],
            "goods": [{"code": "G0", "name": "苹果", "costMethod": 0, "inPrice": 5, "outPrice": 8}],
            "openingStock": [{"goods": "G0", "warehouse": "A", "qty": 1000, "price": 5}]})")});
        ASSERT_EQ(load.code, 0) << load.err.toStdString();
        ASSERT_EQ(cli({QStringLiteral("start")}).code, 0);
    }
    Run cli(const QStringList& args) { return runner.run(args); }
    QString file(const QString& name, const QByteArray& text) { return runner.writeFile(name, text); }
    // Queries wrap numbers in printf('%g', ...) so that a sum such as 1000.0 compares as the text
    // 1000, whatever the column's stored form.
    QString sql(const char* query) { return runner.sql(QString::fromUtf8(query)); }
    CliRunner runner;
};

// Six posters each sell 300 of 1000 in two lines of 150 at once; negative stock is not
// allowed, so at most three get through and the stock is what they left.
TEST_F(CliPostingTest, ParallelPostersNeverOversell)
{
    // QProcess is used directly instead of runner.run, because run waits for each command while
    // here all six must run at once. The program sits beside the test binary's folder.
    const QString program = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../shangtong-cli"));
    std::vector<std::unique_ptr<QProcess>> posters;
    for (int i = 0; i < 6; ++i) {
        // Each poster gets its own file. Two lines of 150 make 300 per bill, so six bills ask for
        // 1800 out of 1000.
        const QString path = file(QStringLiteral("sale%1.json").arg(i), R"({"bills": [{"type": 112, "partner": "K1",
            "lines": [{"goods": "G0", "qty": 150, "price": 10}, {"goods": "G0", "qty": 150, "price": 10}]}]})");
        auto p = std::make_unique<QProcess>();
        // All six are started before any is waited on, so their posts can overlap; --home gives
        // them the fixture's books.
        p->start(program, {QStringLiteral("--home"), runner.home(), QStringLiteral("post"), path});
        posters.push_back(std::move(p));
    }
    int posted = 0;
    for (auto& p : posters) {
        // Two minutes per poster; a hang fails the test instead of blocking the run.
        ASSERT_TRUE(p->waitForFinished(120000));
        // A refused poster must still say why on stderr.
        if (p->exitCode() == 0)
            ++posted;
        else
            EXPECT_FALSE(QString::fromUtf8(p->readAllStandardError()).isEmpty());
    }
    // With 1000 on hand and 300 per bill, 3×300=900 fits while 4×300=1200 does not, so at most
    // three succeed. The first to post finds the full stock, so at least one must.
    EXPECT_GE(posted, 1);
    EXPECT_LE(posted, 3);
    // The stock must match the successful posts exactly: for example, 3 posted leaves
    // 1000-900=100. This shows that no refused bill left a partial deduction of one of its 150
    // lines.
    EXPECT_EQ(sql("SELECT printf('%g',SUM(Number)) FROM GoodsStock"), QString::number(1000 - 300 * posted));
    // One BillSale row of mode 2 per successful poster, so no bill is lost or doubled.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM BillSale WHERE BillMode=2"), QString::number(posted));
    // check must then find nothing to correct; its output reports the number of corrected rows.
    const Run check = cli({QStringLiteral("check")});
    EXPECT_EQ(check.code, 0) << check.err.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("0 行已更正"))) << check.out.toStdString();
}

// A caller that numbers its own bills repeats a cut-off run with --skip-existing: the bills
// already in the books are reported and skipped, the rest are posted.
TEST_F(CliPostingTest, SkipExistingRepeatsARunWithoutPostingTwice)
{
    // XS-1 is posted alone first, as the part of an earlier run that got through.
    const QString first = file(QStringLiteral("first.json"), R"({"bills": [
        {"type": 112, "partner": "K1", "number": "XS-1", "lines": [{"goods": "G0", "qty": 1, "price": 10}]}]})");
    ASSERT_EQ(cli({QStringLiteral("post"), first}).code, 0);
    // The repeat holds XS-1 again, a new XS-2, and a third bill with no number, which the program
    // numbers itself.
    const QString again = file(QStringLiteral("again.json"), R"({"bills": [
        {"type": 112, "partner": "K1", "number": "XS-1", "lines": [{"goods": "G0", "qty": 1, "price": 10}]},
        {"type": 112, "partner": "K1", "number": "XS-2", "lines": [{"goods": "G0", "qty": 2, "price": 10}]},
        {"type": 112, "partner": "K1", "lines": [{"goods": "G0", "qty": 3, "price": 10}]}]})");
    const Run r = cli({QStringLiteral("post"), QStringLiteral("--skip-existing"), again});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // One output line per bill, in file order. The skipped bill is named by its number, XS-2's
    // line ends with its number, and the unnumbered bill's line is only counted.
    const QStringList printed = r.out.trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(printed.size(), 3) << r.out.toStdString();
    EXPECT_EQ(printed[0], QStringLiteral("112 skipped XS-1"));
    EXPECT_TRUE(printed[1].endsWith(QStringLiteral(" XS-2"))) << printed[1].toStdString();
    // XS-1 keeps its single total of 1×10 and XS-2 is 2×10=20, so the skip posted nothing more for
    // XS-1. LIKE 'XS-_' matches exactly one character after the dash.
    EXPECT_EQ(sql("SELECT BillCode||'='||printf('%g',BillTotal) FROM BillSale WHERE BillCode LIKE 'XS-_' ORDER BY BillCode"),
              QStringLiteral("XS-1=10\nXS-2=20"));
    // 1000 less 1 (first run), 2 (XS-2) and 3 (unnumbered) gives 994; posting XS-1 a second time
    // would have left 993.
    EXPECT_EQ(sql("SELECT printf('%g',SUM(Number)) FROM GoodsStock"), QStringLiteral("994"));

    // without it a taken number stops the run there, in the file as in the books
    const QString twice = file(QStringLiteral("twice.json"), R"({"bills": [
        {"type": 112, "partner": "K1", "number": "XS-3", "lines": [{"goods": "G0", "qty": 1, "price": 10}]},
        {"type": 112, "partner": "K1", "number": "XS-3", "lines": [{"goods": "G0", "qty": 1, "price": 10}]}]})");
    // Without --skip-existing, a duplicate number exits 1 and names the bill by its position in
    // the file, here 2.
    const Run stopped = cli({QStringLiteral("post"), twice});
    EXPECT_EQ(stopped.code, 1);
    EXPECT_EQ(stopped.err.trimmed(), QStringLiteral("bill 2: 销售单的单据编号 XS-3 已经使用！"));
    // Bill 1 stays posted: the run stops at the duplicate but does not undo the bills before it.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM BillSale WHERE BillCode='XS-3'"), QStringLiteral("1"));
}

// The data check reports partner and account balances that the posted bills do not explain,
// and leaves them as they are; a file whose root is no object is refused with a reason.
TEST_F(CliPostingTest, CheckReportsMoneyTheBillsDoNotExplain)
{
    // A sale of 1×10 with 4 paid moves K1's balance from 500 to 506, which the first check
    // accepts.
    ASSERT_EQ(cli({QStringLiteral("post"), file(QStringLiteral("sale.json"), R"({"bills": [
        {"type": 112, "partner": "K1", "paid": 4, "lines": [{"goods": "G0", "qty": 1, "price": 10}]}]})")}).code, 0);
    EXPECT_EQ(cli({QStringLiteral("check")}).code, 0);
    // Changes the stored balance directly on the account set, so the balance and the bills now
    // disagree by 4.
    ASSERT_TRUE(runner.execOnAccountSet(QStringLiteral("UPDATE Customer SET NowMoney=NowMoney+4 WHERE UserCode='K1'")));
    const Run check = cli({QStringLiteral("check")});
    // A disagreement exits 1, and the message shows both figures: 510 as stored against 506 from
    // the bills.
    EXPECT_EQ(check.code, 1);
    EXPECT_TRUE(check.err.contains(QStringLiteral("往来单位 K1 华联超市：应收应付 510.00，按单据应为 506.00"))) << check.err.toStdString();
    // The check reports but does not correct: the stored 510 is still there afterwards.
    EXPECT_EQ(sql("SELECT printf('%g',NowMoney) FROM Customer WHERE UserCode='K1'"), QStringLiteral("510"));

    // A file whose root is an array instead of an object exits 1, and the message says what the
    // root must be.
    const Run array = cli({QStringLiteral("post"), file(QStringLiteral("array.json"), "[{\"type\": 112}]")});
    EXPECT_EQ(array.code, 1);
    EXPECT_TRUE(array.err.contains(QStringLiteral("JSON 的根必须是对象"))) << array.err.toStdString();
}

// A count names what was found per goods; the ledger quantity and the difference are the
// program's. An assembly turns components into the product at their cost.
TEST_F(CliPostingTest, CountsAndProductionArePosted)
{
    // G9 is loaded after start with no opening stock, so the assembly below is its only source.
    ASSERT_EQ(cli({QStringLiteral("load"), file(QStringLiteral("more.json"), R"({
        "goods": [{"code": "G9", "name": "果篮", "costMethod": 0}]})")}).code, 0);
    // The count line gives only the counted 990. The 134 bill then makes 2 of G9 from 6 of G0 in
    // warehouse A.
    const Run r = cli({QStringLiteral("post"), file(QStringLiteral("count.json"), R"({"bills": [
        {"type": 130, "warehouse": "A", "lines": [{"goods": "G0", "counted": 990}]},
        {"type": 134, "warehouse": "A", "goods": "G9", "qty": 2, "work": "assembly", "lines": [{"goods": "G0", "qty": 6}]}]})")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The program fills in the ledger 1000 and the difference 990-1000=-10 from the counted figure
    // alone.
    EXPECT_EQ(sql("SELECT printf('%g',GoodsNum)||'/'||printf('%g',CheckNum)||'/'||printf('%g',ChangeNum) FROM CheckGoods"),
              QStringLiteral("1000/990/-10"));
    // After the count G0 stands at 990, and the assembly takes 6 to leave 984 at 5 each (4920). G9
    // gets 2 units carrying the 6×5=30 cost of their components.
    EXPECT_EQ(sql("SELECT G.UserCode||'='||printf('%g',SUM(S.Number))||'@'||printf('%g',SUM(S.Total)) FROM GoodsStock S JOIN Goods G ON "
                  "G.ID=S.GoodsID GROUP BY G.UserCode ORDER BY G.UserCode"),
              QStringLiteral("G0=984@4920\nG9=2@30"));
    // A count line without counted is refused, and the message names the goods code.
    const Run missing = cli({QStringLiteral("post"), file(QStringLiteral("bad.json"), R"({"bills": [
        {"type": 130, "warehouse": "A", "lines": [{"goods": "G0"}]}]})")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("盘点数量不能为空：G0"))) << missing.err.toStdString();
}

// A line's warehouse is taken as given: one unlike the bill's is refused where the kind keeps
// one warehouse, and nothing is posted.
TEST_F(CliPostingTest, LinesOfAnotherWarehouseAreRefused)
{
    // Loads a second warehouse B so that a line can name a warehouse other than the bill's A.
    ASSERT_EQ(cli({QStringLiteral("load"), file(QStringLiteral("more.json"), R"({
        "warehouses": [{"code": "B", "name": "二号仓"}]})")}).code, 0);
    // Each case puts a line in B on a bill for A. The message differs by kind, naming either the
    // count's warehouse or the bill's.
    const struct { const char* bill; const char* message; } cases[] = {
        {R"({"type": 130, "warehouse": "A", "lines": [{"goods": "G0", "warehouse": "B", "counted": 5}]})", "单据第1行仓库与盘点仓库不同"},
        {R"({"type": 125, "warehouse": "A", "lines": [{"goods": "G0", "warehouse": "B", "qty": 5, "price": 5}]})", "单据第1行仓库与单据仓库不同"},
    };
    for (const auto& c : cases) {
        // The bill text is wrapped in a bills array; each case writes the same file name.
        const Run r = cli({QStringLiteral("post"), file(QStringLiteral("bad.json"), QByteArray(R"({"bills": [)") + c.bill + "]}")});
        EXPECT_EQ(r.code, 1) << c.bill;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // Neither bill left rows in BillDepot or CheckGoods, so each refusal posted nothing.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM BillDepot"), QStringLiteral("0"));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM CheckGoods"), QStringLiteral("0"));
}
}

namespace {
// What load and post take is checked field by field with the editors' rules; a refused file
// changes nothing and the message names the field.
TEST_F(CliPostingTest, FieldsOutsideTheEditorsRulesAreRefusedByName)
{
    const struct {
        const char* command;
        const char* json;
        // said is the full stderr expected. A qty of 1e-12 is refused as zero, and a date with a
        // time part is refused both as the bill date and as a line's makeDate.
        const char* said;
    } cases[] = {
        {"load", R"({"goods": [{"code": "G9", "name": "箱装", "unit": "个", "unit2": "箱", "unitScale": 0}]})",
         "商品 G9 的 unitScale：辅助单位与基本单位比例，必须大于1"},
        {"load", R"({"goods": [{"code": "G9", "name": "箱装", "unit": "个", "unit2": "箱", "unitScale": -12}]})",
         "商品 G9 的 unitScale：辅助单位与基本单位比例，必须大于1"},
        {"load", R"({"goods": [{"code": "G9", "name": "箱装", "inPrice": -5}]})", "商品 G9：inPrice不能为负数"},
        {"load", R"({"goods": [{"code": "G9", "name": "箱装", "outPrice": -8}]})", "商品 G9：outPrice不能为负数"},
        {"load", R"({"goods": [{"code": "G9", "name": "箱装", "prices": [8, -1]}]})", "商品 G9：prices不能为负数"},
        {"load", R"({"settlements": [{"name": "倒数", "days": -30}]})", "结算方式 倒数 的 days 不能为负数"},
        {"post", R"({})", "bills 必须是单据的数组"},
        {"post", R"({"bill": [{"type": 112, "partner": "K1", "lines": [{"goods": "G0", "qty": 1, "price": 10}]}]})",
         "bills 必须是单据的数组"},
        {"post", R"({"bills": [{"type": 112, "partner": "K1", "lines": [{"goods": "G0", "qty": 1e-12, "price": 10}]}]})",
         "bill 1: 单据第1行数量不能为零"},
        {"post", R"({"bills": [{"type": 112, "partner": "K1", "date": "2024-03-15T10:00:00",
                    "lines": [{"goods": "G0", "qty": 1, "price": 10}]}]})", "bill 1: 日期不正确：2024-03-15T10:00:00"},
        {"post", R"({"bills": [{"type": 112, "partner": "K1", "lines": [{"goods": "G0", "qty": 1, "price": 10,
                    "makeDate": "2024-03-15T10:00"}]}]})", "bill 1: 单据第1行生产日期不正确：2024-03-15T10:00"},
        {"post", R"({"bills": [{"type": 102, "mode": "save", "partner": "K1", "lines": []}]})",
         "bill 1: mode save 只用于订单、报价单和生产配料单：采购单"},
        {"post", R"({"bills": [{"type": 154, "bank": "现金", "amount": 5}]})",
         "bill 1: fromBank 不能为空：银行存取款单须写明转入和转出的账户"},
    };
    // Snapshot of five row counts joined by '/'. One comparison at the end then shows that no
    // refused load or post added goods, base records or bills.
    const QString before = sql("SELECT (SELECT COUNT(*) FROM Goods)||'/'||(SELECT COUNT(*) FROM BaseInfo)||'/'||"
                               "(SELECT COUNT(*) FROM BillSale)||'/'||(SELECT COUNT(*) FROM BillStock)||'/'||(SELECT COUNT(*) FROM BillMoney)");
    for (const auto& c : cases) {
        const Run r = cli({QLatin1String(c.command), file(QStringLiteral("case.json"), c.json)});
        EXPECT_EQ(r.code, 1) << c.json;
        // The whole trimmed stderr must match, so any change of wording fails the case.
        EXPECT_EQ(r.err.trimmed().toStdString(), std::string(c.said)) << c.json;
    }
    EXPECT_EQ(sql("SELECT (SELECT COUNT(*) FROM Goods)||'/'||(SELECT COUNT(*) FROM BaseInfo)||'/'||"
                  "(SELECT COUNT(*) FROM BillSale)||'/'||(SELECT COUNT(*) FROM BillStock)||'/'||(SELECT COUNT(*) FROM BillMoney)"),
              before);
}
}
