// Opening a list of the bill query center: the sales group over the last year of the books and
// over all time, and a search by partner name over all time. The figure is the statement and
// the rows read into the list's record set, as the window opens it.
#include "support/benchbooks.h"
#include "support/benchtable.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/billcatalogue.h"
#include "bills/billquery.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {
enum Span { LastYear, AllTime, PartnerSearch };

void OpenSalesList(benchmark::State& state, Span span)
{
    const int bills = int(state.range(0));
    if (OpenBooksCopy(bills).isEmpty()) {
        state.SkipWithError("the generated books could not be opened");
        return;
    }
    BillListFilter f;
    f.code = Bill::AllSales;
    // the year up to the last bill of the books
    const QDate last = QDate::fromString(QueryScalar(AccountDb(), QStringLiteral("SELECT MAX(BillDate) FROM BillSale")).toString(), Qt::ISODate);
    if (span == LastYear) {
        f.from = last.addYears(-1).addDays(1);
        f.to = last;
    }
    if (span == PartnerSearch) {
        f.field = QStringLiteral("CName");
        f.text = QueryScalar(AccountDb(), QStringLiteral("SELECT C.UserName FROM Customer C WHERE Mode=61 ORDER BY ID LIMIT 1")).toString();
    }
    std::vector<double> s;
    double rows = 0;
    for (auto _ : state) {
        RowSet rs;
        QElapsedTimer t;
        t.start();
        const Result r = OpenBillList(rs, f);
        s.push_back(t.nsecsElapsed() / 1e9);
        state.SetIterationTime(s.back());
        if (!r) {
            state.SkipWithError("the list could not be read");
            return;
        }
        rows = rs.rowCount();
    }
    state.counters["rows"] = rows;
    state.counters["peak_MB"] = PeakMemoryMb();
    const char* what[] = {"sales group, last year, median", "sales group, all time, median",
                          "sales group, partner name, all time, median"};
    const char* target[] = {"< 0.3 s", "< 1 s", ""};
    RecordFigure(what[span], bills, Median(s), "s", bills >= 100000 ? target[span] : "");
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int bills : BenchSizes()) {
        benchmark::RegisterBenchmark("SalesLastYear", OpenSalesList, LastYear)->Arg(bills)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SalesAllTime", OpenSalesList, AllTime)->Arg(bills)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SalesByPartner", OpenSalesList, PartnerSearch)->Arg(bills)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    return RunBenchmarksWithTable(argc, argv, "Bill query center");
}
