// Posting on generated books: one 20-line sale (median latency, commit included), throughput
// over a batch of 1,000 bills, red reversal of one bill; and the time the books took to make.
#include "support/benchbooks.h"
#include "support/benchtable.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "bills/posting.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {
int customerId()
{
    return QueryScalar(AccountDb(), QStringLiteral("SELECT MIN(ID) FROM Customer WHERE Mode=61 AND UserCode LIKE 'K%'")).toInt();
}

int supplierId()
{
    return QueryScalar(AccountDb(), QStringLiteral("SELECT MIN(ID) FROM Customer WHERE Mode=62")).toInt();
}

BillDocument tradeBill(int type, int partner, const std::vector<int>& goods, size_t from, size_t count, double qty)
{
    BillDocument doc = NewBillDocument(type);
    doc.header.set(QStringLiteral("CustomerID"), partner);
    const int depot = ReadSysIni(QStringLiteral("DefDepot")).toInt();
    for (size_t i = 0; i < count; ++i) {
        const int g = goods[(from + i) % goods.size()];
        const double price = 10.0 + double(g % 7);
        BillRecord l;
        l.set(QStringLiteral("GoodsID"), g);
        l.set(QStringLiteral("DepotID"), depot);
        l.set(QStringLiteral("GoodsNum"), qty);
        l.set(QStringLiteral("Price"), price);
        l.set(QStringLiteral("Total"), qty * price);
        l.set(QStringLiteral("RpPrice"), price);
        l.set(QStringLiteral("RpTotal"), qty * price);
        l.set(QStringLiteral("Rebate"), 1.0);
        l.set(QStringLiteral("RebatePrice"), price);
        l.set(QStringLiteral("RebateTotal"), qty * price);
        doc.lines.append(l);
    }
    return doc;
}

bool open(benchmark::State& state, int bills)
{
    if (OpenBooksCopy(bills).isEmpty()) {
        state.SkipWithError("the generated books could not be opened");
        return false;
    }
    return true;
}

void SaveSale20(benchmark::State& state)
{
    const int bills = int(state.range(0));
    if (!open(state, bills))
        return;
    const std::vector<int> goods = GoodsInStock(200, 20);
    const int customer = customerId();
    std::vector<double> ms;
    for (auto _ : state) {
        BillDocument doc = tradeBill(112, customer, goods, 0, 20, 1);
        QElapsedTimer t;
        t.start();
        const BillResult r = SaveBill(doc, 2);
        const double elapsed = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(elapsed / 1000.0);
        if (!r.ok()) {
            state.SkipWithError(r.message().toUtf8().constData());
            return;
        }
        ms.push_back(elapsed);
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["peak_MB"] = PeakMemoryMb();
    RecordFigure("save+post one 20-line sale, median", bills, Median(ms), "ms", "< 10 ms");
}

void PostingThroughput(benchmark::State& state)
{
    const int bills = int(state.range(0));
    if (!open(state, bills))
        return;
    const std::vector<int> goods = GoodsInStock(200, 60);
    const int customer = customerId(), supplier = supplierId();
    double perSecond = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Purchases and sales of five lines in turn, as a day's entry goes.
        for (int i = 0; i < 1000; ++i) {
            BillDocument doc = i % 2 ? tradeBill(112, customer, goods, size_t(i) * 5, 5, 1)
                                     : tradeBill(102, supplier, goods, size_t(i) * 5, 5, 2);
            if (!SaveBill(doc, 2).ok()) {
                state.SkipWithError("a bill was refused");
                return;
            }
        }
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        perSecond = 1000 / s;
    }
    state.counters["bills_per_s"] = perSecond;
    state.counters["peak_MB"] = PeakMemoryMb();
    RecordFigure("posting throughput, batch of 1000", bills, perSecond, "bills/s");
}

void RedReversal(benchmark::State& state)
{
    const int bills = int(state.range(0));
    if (!open(state, bills))
        return;
    const std::vector<int> goods = GoodsInStock(200, 20);
    const int customer = customerId();
    std::vector<double> ms;
    for (auto _ : state) {
        BillDocument doc = tradeBill(112, customer, goods, ms.size(), 5, 1);
        const BillResult saved = SaveBill(doc, 2);
        QElapsedTimer t;
        t.start();
        const BillResult r = CopyBill(112, saved.billId, 5);
        const double elapsed = t.nsecsElapsed() / 1e6;
        state.SetIterationTime(elapsed / 1000.0);
        if (!saved.ok() || !r.ok()) {
            state.SkipWithError("the sale could not be posted or reversed");
            return;
        }
        ms.push_back(elapsed);
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["peak_MB"] = PeakMemoryMb();
    RecordFigure("red reversal of a 5-line sale, median", bills, Median(ms), "ms");
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int bills : BenchSizes()) {
        double seconds = 0;
        if (CachedBooks(bills, &seconds).isEmpty())
            return 1;
        RecordFigure("generating the books (when first made)", bills, seconds, "s", bills >= 100000 ? "< 180 s" : "");
    }
    for (int bills : BenchSizes()) {
        benchmark::RegisterBenchmark("SaveSale20", SaveSale20)->Arg(bills)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PostingThroughput", PostingThroughput)->Arg(bills)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RedReversal", RedReversal)->Arg(bills)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    return RunBenchmarksWithTable(argc, argv, "Posting");
}
