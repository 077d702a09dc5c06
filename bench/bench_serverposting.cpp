// One 20-line sale posted on a file and on a local PostgreSQL server, side by side, on the same
// small books made through the program's own routines. The server is the one named by
// SHANGTONG_PG_URL or libpq's PGHOST (for instance under pg_virtualenv); without one only the
// file is measured.
#include "support/benchbooks.h"
#include "support/benchtable.h"
#include "accounts/login.h"
#include "app/accountinit.h"
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/schema.h"
#include "app/serverconnection.h"
#include "app/settings.h"
#include "bills/posting.h"
#include "masterdata/masterdataload.h"
#include "routines/accountstart.h"
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
// Number of goods made for each set of books, also reported in the table's bills column.
constexpr int kGoods = 200;
// A separate connection to the administrative database, used only to create and drop the benchmark
// database.
const QString kAdminConnection = QStringLiteral("bench-admin");

// The server is measured only when Qt's PostgreSQL driver is available and at least one of the two
// variables is set.
bool serverNamed()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")) &&
           (!qEnvironmentVariableIsEmpty("SHANGTONG_PG_URL") || !qEnvironmentVariableIsEmpty("PGHOST"));
}

QString adminLocation()
{
    const QString url = qEnvironmentVariable("SHANGTONG_PG_URL");
    // Without SHANGTONG_PG_URL the URL has no host and names PGDATABASE's database, or postgres
    // when that is unset.
    return url.isEmpty() ? QStringLiteral("postgresql:///") + qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres")) : url;
}

QString benchDatabase()
{
    // The process ID in the name keeps two benchmark programs running at once from sharing a
    // database.
    return QStringLiteral("st_bench_%1").arg(QCoreApplication::applicationPid());
}

bool onAdmin(const QString& sql)
{
    // The admin connection is opened on first use and kept open until main closes it after the
    // run.
    if (!IsConnected(kAdminConnection) && !OpenServerConnection(kAdminConnection, adminLocation()))
        return false;
    return QSqlQuery(QSqlDatabase::database(kAdminConnection, false)).exec(sql);
}

QString serverLocation()
{
    QUrl url(adminLocation());
    // Same server and credentials as the admin location; only the path changes to the benchmark
    // database.
    url.setPath(QLatin1Char('/') + benchDatabase());
    return url.toString();
}

// A program folder logged in as the administrator, its account set on the file or on a fresh
// server database, holding kGoods goods with opening stock, started.
bool makeBooks(QTemporaryDir& dir, bool server)
{
    const QString folder = dir.path() + QStringLiteral("/home");
    SetAppPath(folder);
    if (!InitProgramFolder(folder) || CreateDataModule() != StartupStatus::Ok)
        return false;
    if (server) {
        QString why;
        // Its result is ignored: this only removes a leftover database of the same name, and FORCE
        // ends any sessions still attached to it.
        onAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(benchDatabase()));
        if (!onAdmin(QStringLiteral("CREATE DATABASE %1").arg(benchDatabase())) ||
            !OpenAccountAt(serverLocation(), &why) || !CreateAccountSetIn(AccountDb(), &why)) {
            std::fprintf(stderr, "server books: %s\n", qPrintable(why));
            return false;
        }
    }
    int admin = 0;
    // The administrator is the login user with code 0000; if none has it, admin stays 0 and
    // TryLogin decides.
    for (const LoginUser& u : EnsureLoginUsers())
        if (u.code == QLatin1String("0000"))
            admin = u.id;
    if (TryLogin(admin, QString()) != LoginResult::Ok || !InitAccountSet(App().CurrentUserId))
        return false;
    QJsonArray goods, opening;
    for (int g = 0; g < kGoods; ++g) {
        // Codes run G0000 to G0199, zero-padded to four digits.
        const QString code = QStringLiteral("G%1").arg(g, 4, 10, QLatin1Char('0'));
        // costMethod cycles through 0, 1 and 2 across consecutive goods.
        goods.append(QJsonObject{{"code", code}, {"name", QStringLiteral("商品") + code}, {"costMethod", g % 3},
                                 {"inPrice", 5}, {"outPrice", 9}});
        // Every bill takes 1 of 20 different goods, so an opening quantity of 100000 leaves ample
        // stock across all 200 iterations.
        opening.append(QJsonObject{{"goods", code}, {"warehouse", "A"}, {"qty", 100000}, {"price", 5}});
    }
    const QJsonObject load{{"warehouses", QJsonArray{QJsonObject{{"code", "A"}, {"name", "一号仓"}, {"default", true}}}},
                           {"customers", QJsonArray{QJsonObject{{"code", "K1"}, {"name", "华联超市"}}}},
                           {"goods", goods},
                           {"openingStock", opening}};
    return LoadMasterData(load).ok() && StartAccount().ok();
}

BillDocument sale20(int round)
{
    BillDocument doc = NewBillDocument(Bill::Sale);
    QSqlQuery q(AccountDb());
    q.exec(QStringLiteral("SELECT ID FROM Customer WHERE UserCode='K1'"));
    // The customer's ID, or 0 when no customer K1 exists.
    doc.header.set(QStringLiteral("CustomerID"), q.next() ? q.value(0).toInt() : 0);
    const int depot = ReadSysIni(QStringLiteral("DefDepot")).toInt();
    QSqlQuery ids(AccountDb());
    ids.exec(QStringLiteral("SELECT ID FROM Goods ORDER BY ID"));
    std::vector<int> goods;
    while (ids.next())
        goods.push_back(ids.value(0).toInt());
    for (int i = 0; i < 20 && !goods.empty(); ++i) {
        // Each round shifts the 20-goods window by 7 and wraps at the end of the list. Round 0
        // takes goods 0 to 19 and round 1 takes 7 to 26; with 200 goods, round 27 starts at 189
        // and its last line takes (189+19) % 200 = 8.
        const int g = goods[size_t(round * 7 + i) % goods.size()];
        BillRecord l;
        l.set(QStringLiteral("GoodsID"), g);
        l.set(QStringLiteral("DepotID"), depot);
        l.set(QStringLiteral("GoodsNum"), 1.0);
        // With a quantity of 1, every price and total is 9, so each line's totals equal its
        // prices.
        for (const char* f : {"Price", "Total", "RpPrice", "RpTotal", "RebatePrice", "RebateTotal"})
            l.set(QLatin1String(f), 9.0);
        l.set(QStringLiteral("Rebate"), 1.0);
        doc.lines.append(l);
    }
    return doc;
}

void SaveSale20(benchmark::State& state, bool server)
{
    QTemporaryDir dir;
    if (!makeBooks(dir, server)) {
        state.SkipWithError("the books could not be made");
        return;
    }
    int round = 0;
    // round is captured by reference and advanced on every bill, so each iteration posts a
    // different set of goods.
    const std::vector<double> ms = TimeBillPostings(state, [&] { return sale20(round++); });
    // Both connections are closed before the server database is dropped and before dir's
    // destructor removes the folder.
    CloseConnection(QLatin1String(kAccountConnection));
    CloseConnection(QLatin1String(kRegistryConnection));
    if (server)
        onAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(benchDatabase()));
    state.counters["median_ms"] = Median(ms);
    RecordFigure(server ? "save+post one 20-line sale on a local server, median" : "save+post one 20-line sale on a file, median",
                 kGoods, Median(ms), "ms", server ? "< 10 ms" : "");
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The file run is always registered, with a fixed 200 iterations timed by TimeBillPostings.
    benchmark::RegisterBenchmark("SaveSale20/file", SaveSale20, false)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
    if (serverNamed())
        benchmark::RegisterBenchmark("SaveSale20/server", SaveSale20, true)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
    else
        std::fprintf(stderr, "no PostgreSQL server named (SHANGTONG_PG_URL or PGHOST): the file alone is measured\n");
    const int rc = RunBenchmarksWithTable(argc, argv, "Posting on a file and on a server");
    // onAdmin leaves this connection open, so it is closed only after every benchmark has
    // finished.
    CloseConnection(kAdminConnection);
    return rc;
}
