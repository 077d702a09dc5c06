// Every report of the catalogue on generated books, over the last year of the history and over
// all of it: the time from running the statement to the rows in the report's record set.
#include "support/benchbooks.h"
#include "support/benchtable.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "reports/reportcatalogue.h"
#include "reports/reportquery.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <string>

namespace {
// The history's last bill date: "the last year" ends there, whatever today's date.
QDate lastBillDate()
{
    return QDate::fromString(QueryScalar(AccountDb(), QStringLiteral("SELECT MAX(BillDate) FROM BillSale")).toString(),
                             Qt::ISODate);
}

// The bill count of the books now open. main registers every run of one size next to each other,
// so each size's copy is opened once and the following reports reuse it.
int openedBills = 0;

void RunOneReport(benchmark::State& state)
{
    const int bills = int(state.range(0));
    const int code = int(state.range(1));
    const bool allTime = state.range(2) != 0;
    if (openedBills != bills) {
        if (OpenBooksCopy(bills).isEmpty()) {
            state.SkipWithError("the generated books could not be opened");
            return;
        }
        openedBills = bills;
    }
    ReportFilter f = DefaultReportFilter();
    f.end = lastBillDate();
    // A last-year span starts one day after the same date a year before the end, so it covers one
    // year of days with both ends included.
    f.start = allTime ? QDate(2000, 1, 1) : f.end.addYears(-1).addDays(1);
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state) {
        RowSet rs;
        QElapsedTimer t;
        t.start();
        const Result r = RunReport(rs, *FindReport(code), f);
        const double elapsed = t.nsecsElapsed() / 1e6;
        // SetIterationTime takes seconds and elapsed is in milliseconds, hence the division; main
        // turns manual time on for these runs.
        state.SetIterationTime(elapsed / 1000.0);
        if (!r.ok()) {
            state.SkipWithError(rs.lastError().toUtf8().constData());
            return;
        }
        // Only the last iteration's row count is kept and reported.
        rows = rs.rowCount();
        ms.push_back(elapsed);
    }
    state.counters["rows"] = rows;
    state.counters["median_ms"] = Median(ms);
    // The target column holds a looser limit for all-time runs than for last-year runs.
    RecordFigure("report " + std::to_string(code) + (allTime ? ", all time" : ", last year") + " (" +
                     std::to_string(rows) + " rows)",
                 bills, Median(ms), "ms", allTime ? "< 3000 ms" : "< 1000 ms");
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // All cached books are made before any registration, so a long generation never falls inside a
    // measured run; if any size cannot be made, the program exits with 1.
    for (int bills : BenchSizes())
        if (CachedBooks(bills).isEmpty())
            return 1;
    for (int bills : BenchSizes())
        for (int allTime : {0, 1})
            for (int code : ReportCodes())
                benchmark::RegisterBenchmark("Report", RunOneReport)
                    ->Args({bills, code, allTime})
                    ->Iterations(3)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
    return RunBenchmarksWithTable(argc, argv, "Reports");
}
