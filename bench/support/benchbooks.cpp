/*
 * Builds generated books for the benchmarks once, caches them, and hands out working copies.
 * CachedBooks fills one program folder per bill count through the history generator and then
 * writes a marker file; only a folder with its marker counts as complete. OpenBooksCopy copies
 * that folder's three data files into a fresh temporary folder held by workDir and logs in there,
 * so only one copy is open at a time. GoodsInStock and TimeBillPostings work on whichever account
 * set is open at the moment they are called, and PeakMemoryMb supplies the memory column of the
 * figures table.
 */
#include "benchbooks.h"
#include "accounts/login.h"
#include "app/accountinit.h"
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/datamodule.h"
#include "app/settings.h"
#include "routines/historygenerator.h"
#include "bills/posting.h"
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {
QString cacheRoot()
{
    const QString env = qEnvironmentVariable("SHANGTONG_BENCH_CACHE");
    // By default the cache sits in bench-cache next to the executable.
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/bench-cache") : env;
}

bool openAndLogin(const QString& folder)
{
    SetAppPath(folder);
    if (CreateDataModule() != StartupStatus::Ok)
        return false;
    int admin = 0;
    for (const LoginUser& u : EnsureLoginUsers())
        if (u.code == QLatin1String("0000"))
            admin = u.id;
    return TryLogin(admin, QString()) == LoginResult::Ok && InitAccountSet(App().CurrentUserId);
}

std::unique_ptr<QTemporaryDir>& workDir()
{
    // The one live working copy. Assigning a new QTemporaryDir destroys the previous one, which
    // removes that earlier copy's folder.
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
}

std::vector<int> BenchSizes()
{
    const QString env = qEnvironmentVariable("SHANGTONG_BENCH_SIZES");
    std::vector<int> sizes;
    for (const QString& s : env.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (s.trimmed().toInt() > 0)
            sizes.push_back(s.trimmed().toInt());
    if (sizes.empty())
        sizes = {10000, 100000};
    return sizes;
}

QString CachedBooks(int bills, double* generateSeconds)
{
    const QString folder = cacheRoot() + QStringLiteral("/books-%1").arg(bills);
    const QString marker = folder + QStringLiteral("/generated.txt");
    QFile m(marker);
    // A missing marker means the folder was never finished, so whatever it holds is wiped and
    // generated again.
    if (!m.open(QIODevice::ReadOnly)) {
        QDir(folder).removeRecursively();
        QDir().mkpath(cacheRoot());
        QString error;
        if (!InitProgramFolder(folder, &error) || !openAndLogin(folder)) {
            std::fprintf(stderr, "cannot make %s: %s\n", qPrintable(folder), qPrintable(error));
            return QString();
        }
        HistoryOptions o;
        o.bills = bills;
        // Books of 100000 bills or more get larger goods and partner lists than smaller ones.
        o.goods = bills >= 100000 ? 1000 : 300;
        o.partners = bills >= 100000 ? 400 : 150;
        o.seed = 1;
        std::fprintf(stderr, "generating %d bills into %s ...\n", bills, qPrintable(folder));
        QElapsedTimer t;
        t.start();
        const HistoryResult r = GenerateHistory(o);
        const double seconds = t.elapsed() / 1000.0;
        // The connections are closed once generation is over, so later copies are made from files
        // no connection holds open.
        CloseConnection(QLatin1String(kAccountConnection));
        CloseConnection(QLatin1String(kRegistryConnection));
        if (!r.ok()) {
            std::fprintf(stderr, "generation failed: %s\n", qPrintable(r.message()));
            return QString();
        }
        QFile out(marker);
        if (out.open(QIODevice::WriteOnly))
            out.write(QStringLiteral("%1 %2 %3 %4\n").arg(seconds).arg(r.bills).arg(r.lines).arg(PeakMemoryMb()).toUtf8());
        out.close();
        // The marker is opened again to read back the figures; if it was never written, this fails
        // and the cache counts as unusable.
        if (!m.open(QIODevice::ReadOnly))
            return QString();
    }
    const QList<QByteArray> parts = m.readAll().trimmed().split(' ');
    if (generateSeconds)
        *generateSeconds = parts.value(0).toDouble();
    return folder;
}

QString OpenBooksCopy(int bills)
{
    const QString cached = CachedBooks(bills);
    if (cached.isEmpty())
        return QString();
    // The old copy's connections are closed before the assignment below deletes its folder.
    CloseConnection(QLatin1String(kAccountConnection));
    CloseConnection(QLatin1String(kRegistryConnection));
    workDir() = std::make_unique<QTemporaryDir>();
    const QString work = workDir()->path() + QStringLiteral("/home");
    for (const char* sub : {"", "/Data", "/Backup", "/Save", "/Report", "/Documents", "/Html"})
        QDir().mkpath(work + QLatin1String(sub));
    // Only these three data files are copied; the other subfolders are created empty.
    for (const char* f : {"/Logindb.DAT", "/SYSTEM.DAT", "/Data/SYSTEM.DAT"})
        if (!QFile::copy(cached + QLatin1String(f), work + QLatin1String(f)))
            return QString();
    return openAndLogin(work) ? work : QString();
}

std::vector<int> GoodsInStock(double minStock, int count)
{
    std::vector<int> ids;
    QSqlQuery q = RunSql(AccountDb(),
                         QStringLiteral("SELECT GoodsID FROM GoodsStock WHERE DepotID=? GROUP BY GoodsID HAVING SUM(Number)>=? "
                                        "ORDER BY GoodsID LIMIT ?"),
                         {ReadSysIni(QStringLiteral("DefDepot")).toInt(), minStock, count});
    while (q.next())
        ids.push_back(q.value(0).toInt());
    return ids;
}

double PeakMemoryMb()
{
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    return u.ru_maxrss / 1024.0;
}

std::vector<double> TimeBillPostings(benchmark::State& state, const std::function<BillDocument()>& makeBill)
{
    std::vector<double> ms;
    for (auto _ : state) {
        BillDocument doc = makeBill();
        QElapsedTimer t;
        t.start();
        // Only SaveBill is timed; building the bill happens before the timer starts.
        const BillResult r = SaveBill(doc, BillPosted);
        const double elapsed = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(elapsed / 1000.0);
        if (!r.ok()) {
            state.SkipWithError(r.message().toUtf8().constData());
            // break rather than return, so the timings of the iterations that succeeded are still
            // returned.
            break;
        }
        ms.push_back(elapsed);
    }
    return ms;
}
