// Several workstations at once, on one file and on one server database: four posters repeat
// no bill number and leave every stock figure, bank balance and balance owed as the bills say;
// first logins, repeated runs of one file and month closings each happen once.
#include "app/connection.h"
#include "app/serverconnection.h"
#include "app/transaction.h"
#include "support/clirunner.h"
#include "support/pgserver.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <map>

namespace {
// Each parameterised test runs once on an account-set file and once on a server database.
enum class Engine { File, Server };

// 4 posters × 250 bills = 1000 bills, half of them sales.
constexpr int kPosters = 4;
constexpr int kBillsEach = 250;
constexpr int kGoods = 10;
constexpr double kOpeningQty = 10000, kCost = 5, kBankOpening = 1000;

// What the bills say, added up as they are generated.
struct Expected {
    // Net change in quantity per goods index, on top of kOpeningQty.
    std::map<int, double> qty; // by goods index
    double bank[2] = {kBankOpening, kBankOpening};
    // Unpaid totals, accumulated over all posters.
    double customerOwes = 0, supplierOwed = 0;
};

// Poster p's bills: sales and purchases by turns over the same ten goods and two accounts.
// Purchases at the opening cost keep the moving average at kCost, so stock values are known.
QByteArray postersBills(int p, Expected& e)
{
    // Even i is a sale at 9, odd i a purchase at kCost. Each poster therefore writes 125 of each
    // kind, and 500 of each overall.
    QJsonArray bills;
    for (int i = 0; i < kBillsEach; ++i) {
        const bool sale = i % 2 == 0;
        // g1 and g2 differ for every i: they are equal only when 2i + 1 is a multiple of 10, and
        // an odd number never is.
        const int g1 = (i + p) % kGoods, g2 = (i * 3 + p + 1) % kGoods;
        const double q1 = 1 + (i % 3), q2 = 1 + (p % 2);
        const double price = sale ? 9 : kCost;
        const double total = (q1 + q2) * price;
        // Two bills in every four pay half. Example for p = 0, i = 0: sale of G0 × 1 and G1 × 1 at
        // 9, total 18, paid 9 into the first bank.
        const double paid = (i % 4 < 2) ? total / 2 : 0;
        // The bank alternates every two bills, and the poster index shifts the pattern.
        const int bank = (i / 2 + p) % 2;
        QJsonArray lines;
        lines.append(QJsonObject{{"goods", QStringLiteral("G%1").arg(g1)}, {"qty", q1}, {"price", price}});
        lines.append(QJsonObject{{"goods", QStringLiteral("G%1").arg(g2)}, {"qty", q2}, {"price", price}});
        bills.append(QJsonObject{{"type", sale ? 112 : 102},
                                 {"partner", sale ? "K1" : "S1"},
                                 {"paid", paid},
                                 {"bank", bank == 0 ? "甲行" : "乙行"},
                                 {"lines", lines}});
        // A sale takes goods out and money in, so bank -= sign * paid adds the payment. A purchase
        // does the reverse.
        const double sign = sale ? -1 : 1;
        e.qty[g1] += sign * q1;
        e.qty[g2] += sign * q2;
        e.bank[bank] -= sign * paid;
        (sale ? e.customerOwes : e.supplierOwed) += total - paid;
    }
    // Compact JSON keeps each poster's file small.
    return QJsonDocument(QJsonObject{{"bills", bills}}).toJson(QJsonDocument::Compact);
}

// A program folder with an account set on the engine, not yet logged into.
class CliEngineTest : public ::testing::TestWithParam<Engine> {
protected:
    // The file engine uses the default account set and leaves account empty. The server engine
    // needs PostgreSQL and a scratch database, then creates the set 门店 on it and names it in every
    // call.
    void SetUp() override
    {
        if (!runner.available())
            GTEST_SKIP() << "shangtong-cli is not built";
        if (GetParam() == Engine::Server) {
            SKIP_WITHOUT_PG();
            QString why;
            ASSERT_TRUE(scratch.create(&why)) << why.toStdString();
        }
        ASSERT_EQ(runner.run({QStringLiteral("init")}).code, 0);
        if (GetParam() == Engine::Server) {
            const auto made = runner.run({QStringLiteral("create-account"), QStringLiteral("门店"), QStringLiteral("--server"),
                                          scratch.location()});
            ASSERT_EQ(made.code, 0) << made.err.toStdString();
            account = {QStringLiteral("--account"), QStringLiteral("门店")};
        }
    }
    void TearDown() override { CloseConnection(kVerify); }

    // The account arguments go first, so every command lands on the engine's set.
    CliRunner::Run cli(QStringList args) { return runner.run(account + args); }
    // n runs of the same command at once; every run's result.
    std::vector<CliRunner::Run> atOnce(int n, const QStringList& args)
    {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < n; ++i)
            runs.push_back(runner.start(account + args));
        std::vector<CliRunner::Run> out;
        for (auto& p : runs)
            out.push_back(CliRunner::finish(*p, 900000));
        return out;
    }
    // The books as another program reads them.
    QSqlDatabase books()
    {
        if (!IsConnected(kVerify)) {
            EXPECT_TRUE(GetParam() == Engine::Server
                            ? OpenServerConnection(kVerify, scratch.location())
                            : OpenConnection(kVerify, AccountFileConnection(runner.home() + QStringLiteral("/Data/SYSTEM.DAT"))));
        }
        return QSqlDatabase::database(kVerify, false);
    }
    // Parameters bind by position. The query must yield a row, and its first column is read as a
    // double.
    double number(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery q(books());
        q.prepare(sql);
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, params[i]);
        EXPECT_TRUE(q.exec() && q.next()) << sql.toStdString();
        return q.value(0).toDouble();
    }

    static inline const QString kVerify = QStringLiteral("concurrency-verify");
    CliRunner runner;
    ScratchDatabase scratch;
    QStringList account;
};

// The same books loaded and started: ten goods in stock, a customer, a supplier, two banks.
class CliConcurrencyTest : public CliEngineTest {
protected:
    void SetUp() override
    {
        CliEngineTest::SetUp();
        // gtest does not stop after a base-class failure or skip in SetUp, so the loading steps
        // are skipped explicitly.
        if (IsSkipped() || HasFatalFailure())
            return;
        QJsonArray goods, opening;
        for (int g = 0; g < kGoods; ++g) {
            goods.append(QJsonObject{{"code", QStringLiteral("G%1").arg(g)}, {"name", QStringLiteral("商品%1").arg(g)},
                                     {"costMethod", 0}, {"inPrice", kCost}, {"outPrice", 9}});
            opening.append(QJsonObject{{"goods", QStringLiteral("G%1").arg(g)}, {"warehouse", "A"}, {"qty", kOpeningQty},
                                       {"price", kCost}});
        }
        const QJsonObject load{{"banks", QJsonArray{QJsonObject{{"name", "甲行"}, {"balance", kBankOpening}},
                                                    QJsonObject{{"name", "乙行"}, {"balance", kBankOpening}}}},
                               {"warehouses", QJsonArray{QJsonObject{{"code", "A"}, {"name", "一号仓"}, {"default", true}}}},
                               {"customers", QJsonArray{QJsonObject{{"code", "K1"}, {"name", "华联超市"}}}},
                               {"suppliers", QJsonArray{QJsonObject{{"code", "S1"}, {"name", "青果批发"}}}},
                               {"goods", goods},
                               {"openingStock", opening}};
        const auto loaded = cli({QStringLiteral("load"),
                                 runner.writeFile(QStringLiteral("load.json"), QJsonDocument(load).toJson())});
        ASSERT_EQ(loaded.code, 0) << loaded.err.toStdString();
        const auto started = cli({QStringLiteral("start")});
        ASSERT_EQ(started.code, 0) << started.err.toStdString();
    }
};

TEST_P(CliConcurrencyTest, FourPostersKeepEveryNumberAndFigure)
{
    Expected e;
    std::vector<std::unique_ptr<QProcess>> posters;
    // Every poster's file is written and its process started before any is awaited. e accumulates
    // the figures of all four posters.
    for (int p = 0; p < kPosters; ++p) {
        const QString file = runner.writeFile(QStringLiteral("bills%1.json").arg(p), postersBills(p, e));
        posters.push_back(runner.start(account + QStringList{QStringLiteral("post"), file}));
    }
    for (auto& p : posters) {
        const CliRunner::Run r = CliRunner::finish(*p, 900000);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // One printed line per saved bill.
        EXPECT_EQ(r.out.count(QLatin1Char('\n')), kBillsEach);
    }

    for (const char* table : {"BillSale", "BillStock"}) {
        const QString t = QLatin1String(table);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillMode=2").arg(t)), kPosters * kBillsEach / 2) << table;
        // No bill type and number pair occurs more than once, across all concurrent posters.
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM (SELECT BillType,BillCode FROM %1 GROUP BY BillType,BillCode "
                                        "HAVING COUNT(*)>1) d").arg(t)),
                  0)
            << "a bill number was issued twice in " << table;
    }
    for (int g = 0; g < kGoods; ++g) {
        const QString code = QStringLiteral("G%1").arg(g);
        const double qty = kOpeningQty + e.qty[g];
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Number FROM Goods WHERE UserCode=?"), {code}), qty) << g;
        // Purchases at kCost keep the average at 5, so the stock value is quantity × 5.
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Total FROM Goods WHERE UserCode=?"), {code}), qty * kCost) << g;
        // The per-warehouse rows add up to the goods total.
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SUM(s.Number) FROM GoodsStock s JOIN Goods g ON g.ID=s.GoodsID "
                                               "WHERE g.UserCode=?"), {code}),
                         qty)
            << g;
    }
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT sValues FROM BaseInfo WHERE Name1=? AND Mode=36"), {QStringLiteral("甲行")}), e.bank[0]);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT sValues FROM BaseInfo WHERE Name1=? AND Mode=36"), {QStringLiteral("乙行")}), e.bank[1]);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT NowMoney FROM Customer WHERE UserCode='K1'")), e.customerOwes);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT NowMoney FROM Customer WHERE UserCode='S1'")), e.supplierOwed);
    CloseConnection(kVerify);

    const CliRunner::Run check = cli({QStringLiteral("check")});
    EXPECT_EQ(check.code, 0) << check.err.toStdString();
    // The full-width comma before the 0 makes the check fail on counts such as 10 or 20, which
    // also end in "0 行已更正".
    EXPECT_TRUE(check.out.contains(QStringLiteral("，0 行已更正"))) << check.out.toStdString();
}

// Eight workstations log in to a new set at once: one administrator, one row per option.
TEST_P(CliEngineTest, FirstLoginsAtOnceSeedTheSetOnce)
{
    // CliEngineTest has not been loaded or started, so each of these loads of an empty file is a
    // first login to a new set.
    const QString empty = runner.writeFile(QStringLiteral("nothing.json"), "{}");
    for (const CliRunner::Run& r : atOnce(8, {QStringLiteral("load"), empty}))
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM Person WHERE Admin=1")), 1);
    EXPECT_GT(number(QStringLiteral("SELECT COUNT(*) FROM SysIni WHERE Mode=6")), 0);
    // Option names must not repeat within a mode, compared case-insensitively.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM (SELECT LOWER(sName),Mode FROM SysIni GROUP BY LOWER(sName),Mode "
                                    "HAVING COUNT(*)>1) d")),
              0);
}

// One file of numbered bills run from two workstations with --skip-existing: each number once.
TEST_P(CliConcurrencyTest, TwoRunsOfOneFileSaveEachNumberOnce)
{
    // Numbers XS-000 to XS-059, zero-padded to three digits.
    QJsonArray bills;
    for (int i = 0; i < 60; ++i)
        bills.append(QJsonObject{{"type", 112}, {"partner", "K1"}, {"number", QStringLiteral("XS-%1").arg(i, 3, 10, QLatin1Char('0'))},
                                 {"lines", QJsonArray{QJsonObject{{"goods", "G1"}, {"qty", 1}, {"price", 9}}}}});
    const QString file =
        runner.writeFile(QStringLiteral("numbered.json"), QJsonDocument(QJsonObject{{"bills", bills}}).toJson(QJsonDocument::Compact));
    // Both runs succeed: each skips the numbers the other has already saved.
    for (const CliRunner::Run& r : atOnce(2, {QStringLiteral("post"), QStringLiteral("--skip-existing"), file}))
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM BillSale WHERE BillType=112")), 60);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(DISTINCT BillCode) FROM BillSale WHERE BillType=112")), 60);
    // Stock fell by exactly 60, so no bill was saved twice.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Number FROM Goods WHERE UserCode='G1'")), kOpeningQty - 60);
}

// Four workstations close the same month at once: it is closed once.
TEST_P(CliConcurrencyTest, AMonthClosedFromFourWorkstationsIsClosedOnce)
{
    const QJsonObject sale{{"type", 112}, {"partner", "K1"},
                           {"lines", QJsonArray{QJsonObject{{"goods", "G1"}, {"qty", 1}, {"price", 9}}}}};
    const auto posted = cli({QStringLiteral("post"), runner.writeFile(QStringLiteral("one-sale.json"),
                                                                       QJsonDocument(QJsonObject{{"bills", QJsonArray{sale}}}).toJson())});
    ASSERT_EQ(posted.code, 0) << posted.err.toStdString();
    const auto runs = atOnce(4, {QStringLiteral("close-month"), QStringLiteral("--name"), QStringLiteral("一月"), QStringLiteral("--from"),
                                 QStringLiteral("2024-01-01"), QStringLiteral("--to"), QStringLiteral("2024-01-31")});
    int closed = 0;
    // Exactly one of the four closings may succeed, and it leaves one row.
    for (const CliRunner::Run& r : runs)
        closed += r.code == 0 ? 1 : 0;
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM MonthOfMaster")), 1);
}

// The server ends the connection in the middle of a save (a trigger that terminates its own
// backend): the command says so once, in the program's words, writes nothing, and the next
// command connects afresh.
TEST_P(CliConcurrencyTest, AServerGoneMidPostSaysSoOnceAndTheNextCommandWorks)
{
    if (GetParam() == Engine::File)
        GTEST_SKIP() << "a file has no connection to lose";
    QSqlQuery ddl(books());
    // The trigger ends its own server session on every insert into billsale, cutting the
    // connection in the middle of a post.
    ASSERT_TRUE(ddl.exec(QStringLiteral("CREATE FUNCTION cut_me() RETURNS trigger AS $$ BEGIN "
                                        "PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$ LANGUAGE plpgsql")));
    ASSERT_TRUE(ddl.exec(QStringLiteral("CREATE TRIGGER cut_me BEFORE INSERT ON billsale FOR EACH ROW EXECUTE FUNCTION cut_me()")));
    const QJsonObject sale{{"type", 112}, {"partner", "K1"}, {"lines", QJsonArray{QJsonObject{{"goods", "G1"}, {"qty", 1}, {"price", 9}}}}};
    const QString file = runner.writeFile(QStringLiteral("one-sale.json"), QJsonDocument(QJsonObject{{"bills", QJsonArray{sale}}}).toJson());

    const CliRunner::Run cut = cli({QStringLiteral("post"), file});
    EXPECT_EQ(cut.code, 1);
    // stderr holds only the connection-lost message, once.
    EXPECT_EQ(cut.err.trimmed(), kConnectionLostMessage) << cut.err.toStdString();
    EXPECT_TRUE(cut.out.trimmed().isEmpty()) << cut.out.toStdString();
    // The cut post left no sale behind.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM BillSale")), 0);

    ASSERT_TRUE(ddl.exec(QStringLiteral("DROP TRIGGER cut_me ON billsale")));
    // The next command must reconnect, and it saves the bill.
    const CliRunner::Run again = cli({QStringLiteral("post"), file});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM BillSale")), 1);
}

// Each write routine run from two workstations at once: what may happen once happens once, what
// may happen twice keeps its numbers apart, and the data check finds the books as posting left
// them.
TEST_P(CliConcurrencyTest, EachWriteFromTwoWorkstationsAtOnce)
{
    const QJsonObject sale{{"type", 112}, {"partner", "K1"}, {"lines", QJsonArray{QJsonObject{{"goods", "G2"}, {"qty", 1}, {"price", 9}}}}};
    const auto one = [&](const QString& name, const QJsonArray& bills) {
        return runner.writeFile(name, QJsonDocument(QJsonObject{{"bills", bills}}).toJson());
    };
    const CliRunner::Run first = cli({QStringLiteral("post"), one(QStringLiteral("first.json"), QJsonArray{sale})});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    // The second space-separated field of post's output is the value that reverse and copy take.
    const QString saleId = first.out.section(QLatin1Char(' '), 1, 1);
    QJsonArray twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(sale);
    const QString newCustomer = runner.writeFile(QStringLiteral("k9.json"),
                                                 R"({"customers": [{"code": "K9", "name": "新客户"}]})");
    struct Case {
        const char* what;
        QStringList args;
        int succeed;       // runs that must succeed
        const char* count; // a count that tells the routine ran as often as it may
        double expected;
    };
    // The cases run in order on the same books. The post case expects 41 distinct numbers: 1 from
    // the first sale + 2 runs × 20. The reverse case allows one of its two runs to succeed, the
    // copy case both, and loading K9 twice leaves one customer.
    const Case cases[] = {
        {"post", {QStringLiteral("post"), one(QStringLiteral("twenty.json"), twenty)}, 2,
         "SELECT COUNT(DISTINCT BillCode) FROM BillSale WHERE BillType=112 AND BillMode=2", 41},
        {"reverse", {QStringLiteral("reverse"), QStringLiteral("112"), saleId}, 1, "SELECT COUNT(*) FROM BillSale WHERE BillMode=5", 1},
        // a copy keeps its source's number
        {"copy", {QStringLiteral("copy"), QStringLiteral("112"), saleId}, 2, "SELECT COUNT(*) FROM BillSale WHERE BillMode=3", 2},
        {"load", {QStringLiteral("load"), newCustomer}, 2, "SELECT COUNT(*) FROM Customer WHERE UserCode='K9'", 1},
    };
    for (const Case& c : cases) {
        int ok = 0;
        for (const CliRunner::Run& r : atOnce(2, c.args))
            ok += r.code == 0 ? 1 : 0;
        EXPECT_EQ(ok, c.succeed) << c.what;
        EXPECT_EQ(number(QString::fromLatin1(c.count)), c.expected) << c.what;
        // The verification connection is closed before the program's check runs, and reopens for
        // the next case.
        CloseConnection(kVerify);
        const CliRunner::Run check = cli({QStringLiteral("check")});
        EXPECT_EQ(check.code, 0) << c.what << ": " << check.err.toStdString();
        EXPECT_TRUE(check.out.contains(QStringLiteral("，0 行已更正"))) << c.what << ": " << check.out.toStdString();
    }
}

// The name generator labels the instances "File" and "Server" instead of numbers.
INSTANTIATE_TEST_SUITE_P(Engines, CliEngineTest, ::testing::Values(Engine::File, Engine::Server),
                         [](const auto& info) { return info.param == Engine::File ? "File" : "Server"; });
INSTANTIATE_TEST_SUITE_P(Engines, CliConcurrencyTest, ::testing::Values(Engine::File, Engine::Server),
                         [](const auto& info) { return info.param == Engine::File ? "File" : "Server"; });
}
