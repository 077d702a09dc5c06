/*
 * Drives the command-line program through a CliRunner on a fresh program folder to test three
 * commands: the bill list (bills), export of bills to an exchange file, and import back into the
 * same or another account set. The fixture's SetUp initialises the folder, loads one warehouse,
 * two customers and one goods item with 100 in opening stock, starts the books and posts three
 * bills: two posted for K1 and one draft for K2. Every test relies on exactly these three bills.
 * listed() reduces a bills run to "type number" pairs, so each filter case compares as a short
 * list. An export writes a .mb file plus a companion whose name adds an "l", and the tests check
 * both.
 */
#include "support/clirunner.h"
#include <QFile>
#include <gtest/gtest.h>

// bills, export-bills and import-bills: the bill query center's list and exchange files from
// the command line.
namespace {
class CliBillQueryTest : public ::testing::Test {
protected:
    using Run = CliRunner::Run;
    // Every ASSERT here is fatal to the test, so no test body runs on books that were not set up
    // completely.
    void SetUp() override
    {
        ASSERT_TRUE(runner.available());
        ASSERT_EQ(cli({QStringLiteral("init")}).code, 0);
        // Opening stock is 100 of G0 at 5; the stock sum checked after import is derived from this
        // figure.
        const Run load = cli({QStringLiteral("load"), runner.writeFile(QStringLiteral("load.json"), R"({
            "warehouses": [{"code": "A", "name": "一号仓", "default": true}],
            "customers": [{"code": "K1", "name": "华联超市"}, {"code": "K2", "name": "永辉超市"}],
            "goods": [{"code": "G0", "name": "苹果", "costMethod": 0, "inPrice": 5, "outPrice": 8}],
            "openingStock": [{"goods": "G0", "warehouse": "A", "qty": 100, "price": 5}]})")});
        // The program's stderr is shown on failure, so a refused load explains itself.
        ASSERT_EQ(load.code, 0) << load.err.toStdString();
        ASSERT_EQ(cli({QStringLiteral("start")}).code, 0);
        // Bill order and dates matter to the filter cases: XS-1 on 03-01, the return XST-1 on
        // 03-02 (both K1), and the draft XS-2 on 04-01 for K2.
        const Run post = cli({QStringLiteral("post"), runner.writeFile(QStringLiteral("bills.json"), R"({"bills": [
            {"type": 112, "mode": "post", "date": "2024-03-01", "partner": "K1", "number": "XS-1",
             "lines": [{"goods": "G0", "qty": 3, "price": 10}]},
            {"type": 115, "mode": "post", "date": "2024-03-02", "partner": "K1", "number": "XST-1",
             "lines": [{"goods": "G0", "qty": 1, "price": 10}]},
            {"type": 112, "mode": "draft", "date": "2024-04-01", "partner": "K2", "number": "XS-2",
             "lines": [{"goods": "G0", "qty": 2, "price": 10}]}]})")});
        ASSERT_EQ(post.code, 0) << post.err.toStdString();
    }
    // All commands run on the default account set unless the arguments carry --account.
    Run cli(const QStringList& args) { return runner.run(args); }
    // The bills command's lines, type and number only.
    QStringList listed(QStringList args)
    {
        // Callers pass only the filters; the command name is put in front here.
        args.prepend(QStringLiteral("bills"));
        const Run r = cli(args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QStringList out;
        // SkipEmptyParts drops the empty piece after the final newline, so an empty listing yields
        // an empty list rather than one blank entry.
        for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            // QStringList::value returns an empty string for a missing column, so a short line
            // gives a short entry instead of an out-of-range access.
            out << f.value(0) + QLatin1Char(' ') + f.value(2);
        }
        return out;
    }
    CliRunner runner;
};

TEST_F(CliBillQueryTest, ListsAsTheQueryCenterDoes)
{
    const Run all = cli({QStringLiteral("bills")});
    ASSERT_EQ(all.code, 0) << all.err.toStdString();
    const QStringList lines = all.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The plain listing includes the draft, so all three bills appear.
    ASSERT_EQ(lines.size(), 3);
    const QStringList first = lines[0].split(QLatin1Char('\t'));
    // Each line has seven tab-separated columns; column 0 is the type and column 2 the number,
    // which listed() relies on.
    ASSERT_EQ(first.size(), 7);
    EXPECT_EQ(first[0], QStringLiteral("112"));
    EXPECT_EQ(first[2], QStringLiteral("XS-1"));
    EXPECT_EQ(first[3], QStringLiteral("2024-03-01"));
    EXPECT_EQ(first[4], QStringLiteral("华联超市"));
    // 3 × 10 on XS-1 prints with two decimals as 30.00.
    EXPECT_EQ(first[5], QStringLiteral("30.00"));
    EXPECT_EQ(first[6], QStringLiteral("2"));
    // The return's 1 × 10 is listed with a minus sign.
    EXPECT_EQ(lines[1].split(QLatin1Char('\t')).value(5), QStringLiteral("-10.00")); // a return

    // The from/to case shows that both bounds are inclusive: 03-02 keeps XST-1 and 04-01 keeps
    // XS-2, while XS-1 on 03-01 falls outside. --partner takes the customer code, and a type with
    // no bills gives an empty list, not an error.
    const struct { QStringList args; QStringList expected; } cases[] = {
        {{QStringLiteral("--type"), QStringLiteral("115")}, {QStringLiteral("115 XST-1")}},
        {{QStringLiteral("--from"), QStringLiteral("2024-03-02"), QStringLiteral("--to"), QStringLiteral("2024-04-01")},
         {QStringLiteral("115 XST-1"), QStringLiteral("112 XS-2")}},
        {{QStringLiteral("--partner"), QStringLiteral("K2")}, {QStringLiteral("112 XS-2")}},
        {{QStringLiteral("--drafts")}, {QStringLiteral("112 XS-2")}},
        {{QStringLiteral("--type"), QStringLiteral("102")}, {}},
    };
    // The failure message names the arguments of the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(listed(c.args), c.expected) << c.args.join(QLatin1Char(' ')).toStdString();

    // CSV output has the same seven columns as the tab listing, separated by commas and ended with
    // CRLF.
    const Run csv = cli({QStringLiteral("bills"), QStringLiteral("--type"), QStringLiteral("115"), QStringLiteral("--csv")});
    // (decoding the output as UTF-8 drops its byte order mark)
    EXPECT_EQ(csv.out, QStringLiteral("115,2,XST-1,2024-03-02,华联超市,-10.00,2\r\n"));

    // A date the program cannot read exits with 2. A well-formed but unknown type exits with 1.
    EXPECT_EQ(cli({QStringLiteral("bills"), QStringLiteral("--from"), QStringLiteral("March")}).code, 2);
    EXPECT_EQ(cli({QStringLiteral("bills"), QStringLiteral("--type"), QStringLiteral("999")}).code, 1);
}

TEST_F(CliBillQueryTest, ExportsWithRemovalAndImportsBack)
{
    const QString file = runner.home() + QStringLiteral("/Save/sales.mb");
    // Type 112 matches both XS-1 (posted) and XS-2 (draft), so two bills are exported but --remove
    // deletes only one.
    const Run exported = cli({QStringLiteral("export-bills"), file, QStringLiteral("--type"), QStringLiteral("112"), QStringLiteral("--remove")});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.contains(QStringLiteral("单据导出成功：2"))) << exported.out.toStdString();
    EXPECT_TRUE(exported.out.contains(QStringLiteral("已删除：1"))) << exported.out.toStdString();
    EXPECT_FALSE(exported.err.isEmpty()); // the posted sale is kept, and said so
    // The companion file sits next to the export under the same name plus "l", here sales.mbl.
    EXPECT_TRUE(QFile::exists(file + QLatin1Char('l')));
    // After the removal only the posted sale is still listed.
    EXPECT_EQ(listed({QStringLiteral("--type"), QStringLiteral("112")}), QStringList{QStringLiteral("112 XS-1")});

    // the posted sale kept its number here, so the file comes back whole or not at all
    const Run taken = cli({QStringLiteral("import-bills"), file});
    // XS-1's number still exists here, so the import fails with 1.
    EXPECT_EQ(taken.code, 1);
    // The clashing bill is reported on a line of its own, as its kind followed by its number.
    EXPECT_TRUE(taken.err.contains(QStringLiteral("\n销售单 XS-1\n"))) << taken.err.toStdString();
    // XS-2 did not come back either: the refusal covers the whole file, not only the clashing
    // bill.
    EXPECT_EQ(listed({QStringLiteral("--drafts")}), QStringList{});

    // other books take it, matching by code; what they lack is listed, or made when asked
    ASSERT_EQ(cli({QStringLiteral("create-account"), QStringLiteral("分店")}).code, 0);
    // --account comes before the command name and points every later step at the new set.
    const QStringList other{QStringLiteral("--account"), QStringLiteral("分店"), QStringLiteral("import-bills"), file};
    // The new set has none of the source's master data. Each missing customer, goods item and
    // warehouse is reported on its own line with its code and name.
    const Run missing = cli(other);
    EXPECT_EQ(missing.code, 1);
    for (const char* line : {"\n客户 K1 华联超市", "\n客户 K2 永辉超市", "\n商品 G0 苹果", "\n仓库 A 一号仓"})
        EXPECT_TRUE(missing.err.contains(QString::fromUtf8(line))) << missing.err.toStdString();
    // Adding --create-missing to the same command creates those records, and both bills are
    // imported.
    const Run imported = cli(other + QStringList{QStringLiteral("--create-missing")});
    ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.contains(QStringLiteral("单据导入成功：2"))) << imported.out.toStdString();
    const Run there = cli({QStringLiteral("--account"), QStringLiteral("分店"), QStringLiteral("bills"), QStringLiteral("--drafts")});
    // Each imported bill shows its partner's name once, so the two counts together must be 2.
    EXPECT_EQ(there.out.count(QStringLiteral("华联超市")) + there.out.count(QStringLiteral("永辉超市")), 2) << there.out.toStdString();
    // Without --account this reads the source books: 100 opening − 3 sold on XS-1 + 1 returned on
    // XST-1 = 98. The draft never moved stock.
    EXPECT_EQ(runner.sql(QStringLiteral("SELECT printf('%g',SUM(Number)) FROM GoodsStock")), QStringLiteral("98"));

    // A file that does not exist is refused with 1.
    EXPECT_EQ(cli({QStringLiteral("import-bills"), runner.home() + QStringLiteral("/Save/none.mb")}).code, 1);
}

// The program's own files are never an export's target, and an existing file only with
// --overwrite; a refused export leaves every file as it was and writes no line file.
TEST_F(CliBillQueryTest, ExportRefusesProgramFilesAndExistingFiles)
{
    const QString home = runner.home();
    const QString other = runner.writeFile(QStringLiteral("notes.txt"), "keep me");
    const QString linesTaken = home + QStringLiteral("/Save/half.mb");
    // Only the companion half.mbl is created, empty; half.mb itself does not exist. The case below
    // shows that an existing companion alone is enough to refuse.
    QFile(linesTaken + QLatin1Char('l')).open(QIODevice::WriteOnly);
    // Each target is paired with the message its refusal must contain: either the program's
    // database files, or a file that already exists.
    const struct { QString target; QString said; } cases[] = {
        {home + QStringLiteral("/Logindb.DAT"), QStringLiteral("程序的数据库文件")},
        {home + QStringLiteral("/SYSTEM.DAT"), QStringLiteral("程序的数据库文件")},
        {home + QStringLiteral("/Data/SYSTEM.DAT"), QStringLiteral("程序的数据库文件")},
        {home + QStringLiteral("/Data/new.mb"), QStringLiteral("程序的数据库文件")},
        {other, QStringLiteral("文件已存在")},
        {linesTaken, QStringLiteral("文件已存在")},
    };
    for (const auto& c : cases) {
        // A missing file reads as "(none)", so comparing before and after also checks that a
        // refused export did not create the target.
        const auto bytes = [](const QString& f) { QFile in(f); return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(none)"); };
        const QByteArray before = bytes(c.target);
        const Run r = cli({QStringLiteral("export-bills"), c.target});
        EXPECT_EQ(r.code, 1) << c.target.toStdString();
        EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("单据导出成功"))) << c.target.toStdString();
        EXPECT_EQ(bytes(c.target), before) << c.target.toStdString();
        // The companion of linesTaken was made by this test, so it is the one target whose
        // companion is expected to exist.
        if (c.target != linesTaken) {
            EXPECT_FALSE(QFile::exists(c.target + QLatin1Char('l'))) << c.target.toStdString();
        }
    }
    // The refused exports onto database files left the books readable.
    EXPECT_EQ(cli({QStringLiteral("bills")}).code, 0); // the books are still there

    const Run replaced = cli({QStringLiteral("export-bills"), other, QStringLiteral("--overwrite")});
    ASSERT_EQ(replaced.code, 0) << replaced.err.toStdString();
    // --overwrite replaces an ordinary file, but it never permits a program database file.
    EXPECT_EQ(cli({QStringLiteral("export-bills"), home + QStringLiteral("/SYSTEM.DAT"), QStringLiteral("--overwrite")}).code, 1);

    // a bare name is an exchange in the Save folder
    const Run named = cli({QStringLiteral("export-bills"), QStringLiteral("march"), QStringLiteral("--type"), QStringLiteral("115")});
    ASSERT_EQ(named.code, 0) << named.err.toStdString();
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/Save/march.mb")));
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/Save/march.mbl")));
    // Import resolves the same bare name to the same Save file.
    const Run back = cli({QStringLiteral("import-bills"), QStringLiteral("march")});
    EXPECT_EQ(back.code, 1); // found, and refused: its number is still in these books
    EXPECT_TRUE(back.err.contains(QStringLiteral("XST-1"))) << back.err.toStdString();
}
}

namespace {
// A file that is no exchange file (text, or the program's own account set) is said to be so, in
// one line, with nothing of the database's words.
TEST_F(CliBillQueryTest, ImportOfAFileThatIsNoExchangeFileSaysSoInOneLine)
{
    const QString text = runner.writeFile(QStringLiteral("notes.mb"), "hello");
    runner.writeFile(QStringLiteral("notes.mbl"), "hello");
    const QString books = runner.home() + QStringLiteral("/Data/SYSTEM.DAT");
    // Copying SYSTEM.DAT to SYSTEM.DATl gives this file a companion too, just as the text file has
    // one, so for both the refusal comes from their content.
    QFile::copy(books, books + QStringLiteral("l"));
    for (const QString& file : {text, books}) {
        const Run r = cli({QStringLiteral("import-bills"), file});
        EXPECT_EQ(r.code, 1);
        // The whole of stderr, trimmed, is one line: the format message followed by the file path.
        EXPECT_EQ(r.err.trimmed(), QStringLiteral("单据文件格式不正确：") + file) << r.err.toStdString();
    }
}
}

namespace {
// Generated books moved whole into a new account set: master data imported by code (suppliers
// before customers, so every internal ID differs), then every bill: each bill's partner, goods,
// warehouses, quantities, prices and totals are those of the source, compared by code.
TEST(CliBillExchange, EveryBillOfGeneratedBooksArrivesByCode)
{
    CliRunner runner;
    ASSERT_TRUE(runner.available());
    ASSERT_EQ(runner.run({QStringLiteral("init")}).code, 0);
    // A fixed seed makes the generated books the same on every run.
    const CliRunner::Run gen = runner.run({QStringLiteral("gen"), QStringLiteral("--goods"), QStringLiteral("12"), QStringLiteral("--partners"),
                                          QStringLiteral("8"), QStringLiteral("--bills"), QStringLiteral("150"), QStringLiteral("--seed"),
                                          QStringLiteral("3")});
    ASSERT_EQ(gen.code, 0) << gen.err.toStdString();
    // The wide date range takes in every generated bill, written to Save/all.mb.
    const CliRunner::Run out = runner.run({QStringLiteral("export-bills"), QStringLiteral("all"), QStringLiteral("--from"),
                                          QStringLiteral("2000-01-01"), QStringLiteral("--to"), QStringLiteral("2099-12-31")});
    ASSERT_EQ(out.code, 0) << out.err.toStdString();
    ASSERT_EQ(runner.run({QStringLiteral("create-account"), QStringLiteral("新店")}).code, 0);
    const QStringList target{QStringLiteral("--account"), QStringLiteral("新店")};
    const QString source = runner.home() + QStringLiteral("/Data/SYSTEM.DAT");
    // Master data is copied first, from the source database file, by kind: suppliers, then
    // customers, then goods, with --create-lookups. The bills imported next must find their
    // partners and goods by code.
    for (const char* kind : {"suppliers", "customers", "goods"}) {
        const CliRunner::Run r = runner.run(target + QStringList{QStringLiteral("import"), QLatin1String(kind), source, QStringLiteral("--create-lookups")});
        ASSERT_EQ(r.code, 0) << kind << r.err.toStdString();
    }
    const CliRunner::Run in = runner.run(target + QStringList{QStringLiteral("import-bills"), QStringLiteral("all"), QStringLiteral("--create-missing")});
    ASSERT_EQ(in.code, 0) << in.err.toStdString();

    // Rows are compared by user code rather than ID, and sorted by type, number, goods code and
    // quantity, so the internal IDs have no effect on the order. The depot join is LEFT because a
    // line may have no depot. Rows with BillMode 5 are left out.
    const auto rows = [&](const QStringList& account, const char* head, const char* lines) {
        const QString sql = QStringLiteral(
            "SELECT M.BillType, M.BillCode, C.UserCode, G.UserCode, D.UserCode, L.GoodsNum, L.Price, L.Total, M.BillTotal "
            "FROM %1 M JOIN Customer C ON C.ID = M.CustomerID JOIN %2 L ON L.BillID = M.ID JOIN Goods G ON G.ID = L.GoodsID "
            "LEFT JOIN Depot D ON D.ID = L.DepotID WHERE M.BillMode <> 5 ORDER BY M.BillType, M.BillCode, G.UserCode, L.GoodsNum")
                                .arg(QLatin1String(head), QLatin1String(lines));
        // An empty account list runs the query on the default (source) set.
        const CliRunner::Run r = runner.run(account + QStringList{QStringLiteral("sql"), sql});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return r.out;
    };
    for (const auto& [head, lines] : {std::pair{"BillSale", "BillSaleList"}, std::pair{"BillStock", "BillStockList"}}) {
        const QString before = rows({}, head, lines), after = rows(target, head, lines);
        // More than 50 rows guards against two empty results comparing equal.
        EXPECT_GT(before.count(QLatin1Char('\n')), 50) << head;
        EXPECT_EQ(after.toStdString(), before.toStdString()) << head;
    }
}
}
