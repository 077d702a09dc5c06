// The data check (stock rebuild) over the whole history and the recomputation of goods totals.
#include "support/benchbooks.h"
#include "support/benchtable.h"
#include "app/dataservices.h"
#include "app/transaction.h"
#include "bills/stockledger.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {
void DataCheck(benchmark::State& state)
{
    const int bills = int(state.range(0));
    if (OpenBooksCopy(bills).isEmpty()) {
        state.SkipWithError("the generated books could not be opened");
        return;
    }
    const double lines = QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM StockMove")).toDouble();
    std::vector<double> s;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const StockCheckResult r = RebuildStock();
        s.push_back(t.nsecsElapsed() / 1e9);
        state.SetIterationTime(s.back());
        if (!r.ok() || r.corrected != 0) {
            state.SkipWithError("the data check failed or corrected rows");
            return;
        }
    }
    state.counters["journal_rows"] = lines;
    state.counters["peak_MB"] = PeakMemoryMb();
    RecordFigure("data check (stock rebuild), median", bills, Median(s), "s", bills >= 100000 ? "< 10 s" : "");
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
        const bool ok = RecalcGoodsTotals() && tx.commit();
        ms.push_back(t.nsecsElapsed() / 1e6);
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
        benchmark::RegisterBenchmark("RecalcGoodsTotals", RecalcTotals)->Arg(bills)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    return RunBenchmarksWithTable(argc, argv, "Data check");
}
