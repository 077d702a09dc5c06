// The data check (stock rebuild) over the whole history and the recomputation of goods totals.
#include "support/benchbooks.h"
#include "support/benchtable.h"
#include "app/dataservices.h"
#include "app/transaction.h"
#include "bills/stockledger.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <vector>

namespace {
void DataCheck(benchmark::State& state)
{
    const int bills = int(state.range(0));
    if (OpenBooksCopy(bills).isEmpty()) {
        state.SkipWithError("the generated books could not be opened");
        return;
    }
    // Counted once, before any rebuild runs, and reported as journal_rows so each figure carries
    // the size of the history it replayed.
    const double lines = QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM StockMove")).toDouble();
    std::vector<double> s;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const StockCheckResult r = RebuildStock();
        s.push_back(t.nsecsElapsed() / 1e9);
        state.SetIterationTime(s.back());
        // A rebuild that corrects any row ends the run with an error, so the median only ever
        // stands for rebuilds that found nothing to change on these books.
        if (!r.ok() || r.corrected != 0) {
            state.SkipWithError("the data check failed or corrected rows");
            return;
        }
    }
    state.counters["journal_rows"] = lines;
    state.counters["peak_MB"] = PeakMemoryMb();
    // The target is attached only at 100,000 bills or more; smaller sizes record the median with
    // an empty target.
    RecordFigure("data check (stock rebuild), median", bills, Median(s), "s", bills >= 100000 ? "< 10 s" : "");
}

// The floor under the data check: the reads its replay cannot do without (the opening stock,
// every journal row's row id, quantity, value and price, the live rows) on the SQLite C API,
// summed into a vector by row id, on the same file with the program's PRAGMAs.
double minimalScan(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    // A negative cache_size is a size in KiB in SQLite, so this asks for about 32,000 KiB of page
    // cache.
    sqlite3_exec(db, "PRAGMA cache_size=-32000", nullptr, nullptr, nullptr);
    QElapsedTimer t;
    t.start();
    // One slot per goods row id: n is the quantity, t the value, p the price.
    struct Want { double n = 0, t = 0, p = 0; };
    std::vector<Want> rows;
    // With journal set, each row adds its quantity and value and overwrites the price, so after
    // ORDER BY ID the last row's price is kept; without it, the row sets the opening values and
    // derives the value from them.
    auto scan = [&](const char* sql, bool journal) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const sqlite3_int64 id = sqlite3_column_int64(s, 0);
            // Non-positive ids are dropped, so slot 0 is never written.
            if (id <= 0)
                continue;
            // Grows to twice the id, so ids that keep rising cause few resizes: id 1000 in a
            // vector of 600 grows it to 2000, and the new slots start at zero.
            if (size_t(id) >= rows.size())
                rows.resize(size_t(id) * 2);
            Want& w = rows[size_t(id)];
            if (journal) {
                w.n += sqlite3_column_double(s, 1);
                w.t += sqlite3_column_double(s, 2);
                w.p = sqlite3_column_double(s, 3);
            } else {
                w.n = sqlite3_column_double(s, 1);
                w.p = sqlite3_column_double(s, 2);
                // An opening of 4 at 2.5 starts the value at 10.
                w.t = w.n * w.p;
            }
        }
        sqlite3_finalize(s);
    };
    // The opening rows must run first: they assign where the journal adds, so the other order
    // would wipe the journal's sums.
    scan("SELECT ID,Number,Price FROM GoodsStock0", false);
    scan("SELECT RowID,Number,Total,Price FROM StockMove ORDER BY ID", true);
    double differ = 0;
    sqlite3_stmt* s = nullptr;
    // Only the quantity is compared with the live rows, and ids past the end of the vector are not
    // counted as differences.
    sqlite3_prepare_v2(db, "SELECT ID,Number,Price,Total FROM GoodsStock ORDER BY ID", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(s, 0);
        if (id > 0 && size_t(id) < rows.size() && rows[size_t(id)].n != sqlite3_column_double(s, 1))
            ++differ;
    }
    sqlite3_finalize(s);
    const double seconds = t.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    // Keeps the comparison loop from being dropped as dead work, since differ is otherwise unused.
    benchmark::DoNotOptimize(differ);
    return seconds;
}

// Each round runs the minimal scan and then RebuildStock on the same file; only RebuildStock's
// time becomes the iteration time, and the floor is kept in its own vector for the ratio.
void DataCheckFloor(benchmark::State& state)
{
    const int bills = int(state.range(0));
    if (OpenBooksCopy(bills).isEmpty()) {
        state.SkipWithError("the generated books could not be opened");
        return;
    }
    const QString file = AccountDb().databaseName();
    std::vector<double> floor, ours;
    for (auto _ : state) {
        floor.push_back(minimalScan(file));
        QElapsedTimer t;
        t.start();
        const StockCheckResult r = RebuildStock();
        ours.push_back(t.nsecsElapsed() / 1e9);
        state.SetIterationTime(ours.back());
        if (!r.ok() || r.corrected != 0 || floor.back() < 0) {
            state.SkipWithError("the data check or its floor failed");
            return;
        }
    }
    state.counters["floor_s"] = Median(floor);
    // A rebuild median of 3 s over a floor median of 1.5 s gives 2, exactly the \"<= 2\" target.
    state.counters["ratio"] = Median(ours) / Median(floor);
    RecordFigure("data check: minimal scan (C API), median", bills, Median(floor), "s");
    RecordFigure("data check / minimal scan", bills, Median(ours) / Median(floor), "x", "<= 2");
}

void RecalcTotals(benchmark::State& state)
{
    const int bills = int(state.range(0));
    if (OpenBooksCopy(bills).isEmpty()) {
        state.SkipWithError("the generated books could not be opened");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        Transaction tx(AccountDb());
        // The commit is part of the timed work; when RecalcGoodsTotals fails, the && means commit
        // is never called.
        const bool ok = RecalcGoodsTotals() && tx.commit();
        ms.push_back(t.nsecsElapsed() / 1e6);
        // Manual time is given in seconds, so the milliseconds kept for the figure are divided by
        // 1000.
        state.SetIterationTime(ms.back() / 1000.0);
        if (!ok) {
            state.SkipWithError("recomputing the goods totals failed");
            return;
        }
    }
    state.counters["peak_MB"] = PeakMemoryMb();
    RecordFigure("recompute goods totals, median", bills, Median(ms), "ms");
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int bills : BenchSizes()) {
        benchmark::RegisterBenchmark("DataCheck", DataCheck)->Arg(bills)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("DataCheckFloor", DataCheckFloor)->Arg(bills)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RecalcGoodsTotals", RecalcTotals)->Arg(bills)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    return RunBenchmarksWithTable(argc, argv, "Data check");
}
