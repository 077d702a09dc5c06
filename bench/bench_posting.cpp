// Posting on generated books: one 20-line sale (median latency, commit included), throughput
// over a batch of 1,000 bills, red reversal of one bill; and the time the books took to make.
#include "support/benchbooks.h"
#include "support/benchtable.h"
#include "support/salelimit.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "bills/posting.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <QSqlQuery>
#include <cstdio>
#include <ctime>

namespace {
int customerId()
{
    // The smallest ID among Mode=61 rows whose code starts with K; with no such row the NULL comes
    // back as 0.
    return QueryScalar(AccountDb(), QStringLiteral("SELECT MIN(ID) FROM Customer WHERE Mode=61 AND UserCode LIKE 'K%'")).toInt();
}

int supplierId()
{
    return QueryScalar(AccountDb(), QStringLiteral("SELECT MIN(ID) FROM Customer WHERE Mode=62")).toInt();
}

// Goods of a cost method in the main warehouse with at least minStock on hand.
std::vector<int> goodsOfMethod(const QString& methods, double minStock, int count)
{
    // methods is pasted into the IN list, so it must be a comma-separated list such as \"1,2\";
    // quantities are summed per goods in the default warehouse, ascending by ID and capped at
    // count.
    std::vector<int> ids;
    QSqlQuery q = RunSql(AccountDb(),
                         QStringLiteral("SELECT S.GoodsID FROM GoodsStock S JOIN Goods G ON G.ID=S.GoodsID WHERE S.DepotID=? AND "
                                        "G.ConstMode IN (%1) GROUP BY S.GoodsID HAVING SUM(S.Number)>=? ORDER BY S.GoodsID LIMIT ?")
                             .arg(methods),
                         {ReadSysIni(QStringLiteral("DefDepot")).toInt(), minStock, count});
    while (q.next())
        ids.push_back(q.value(0).toInt());
    return ids;
}

double cpuMs()
{
    // The CPU time of the whole process in milliseconds, so waiting on the disk is left out where
    // wall-clock time includes it.
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// goods must not be empty, since the index wraps modulo its size; goods 23 gets price 10 + 23 % 7
// = 12, and at quantity 2 every total field is 24.
BillDocument tradeBill(int type, int partner, const std::vector<int>& goods, size_t from, size_t count, double qty)
{
    BillDocument doc = NewBillDocument(ToBillType(type));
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
    // A false return has already set the skip error, so callers just return.
    return true;
}

void SaveSale20(benchmark::State& state)
{
    const int bills = int(state.range(0));
    if (!open(state, bills))
        return;
    const std::vector<int> goods = GoodsInStock(200, 20);
    const int customer = customerId();
    // The lambda builds a fresh bill for each posting; error_occurred catches a refusal inside
    // TimeBillPostings.
    const std::vector<double> ms = TimeBillPostings(state, [&] { return tradeBill(112, customer, goods, 0, 20, 1); });
    if (state.error_occurred())
        return;
    state.counters["median_ms"] = Median(ms);
    state.counters["peak_MB"] = PeakMemoryMb();
    RecordFigure("save+post one 20-line sale, median", bills, Median(ms), "ms", "< 10 ms");
}

// The same 20-line sale of average-cost goods through the SQLite floor (support/salelimit.h)
// and through SaveBill, on the same file in the same process: first the floor's sales, then
// ours, each on a connection whose cache no other connection's writes keep spoiling (in turns,
// each write of the other connection makes SQLite drop the cache of this one).
void SaleAtTheFloor(benchmark::State& state)
{
    const int bills = int(state.range(0));
    if (!open(state, bills))
        return;
    // A shop restocks what runs low, so the books hold little of each goods: buy what both
    // runs of sales will take first (an average-cost receipt adds no ledger row).
    const std::vector<int> goods = goodsOfMethod(QStringLiteral("0"), 1, 20);
    const int customer = customerId();
    // With 200 iterations this buys 401 of each goods: one for the first sale below and one for
    // each of the 200 floor sales and 200 SaveBill sales.
    BillDocument stock = tradeBill(102, supplierId(), goods, 0, goods.size(), 2.0 * double(state.max_iterations) + 1);
    BillDocument first = tradeBill(112, customer, goods, 0, 20, 1);
    // The receipt is saved before the first sale; that sale's bill id is what the floor opens
    // with, and any earlier failure becomes a failure with an empty message.
    const BillResult templ = goods.size() == 20 && SaveBill(stock, 2).ok() ? SaveBill(first, 2) : BillResult(Result::failure(QString()));
    SaleLimit limit;
    // An empty string means the floor is ready; anything else is the reason to skip.
    const QString error = goods.size() == 20 && templ.ok() ? limit.open(AccountDb().databaseName(), templ.billId)
                                                          : QStringLiteral("no 20 average-cost goods with stock");
    if (!error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    std::vector<double> ours, floor, oursCpu, floorCpu;
    QElapsedTimer t;
    // All floor sales run first, outside the state loop, so their times never become iteration
    // times and feed only the ratios.
    for (int i = 0; i < int(state.max_iterations); ++i) {
        const double c = cpuMs();
        t.start();
        if (!limit.post()) {
            state.SkipWithError("the floor program failed");
            return;
        }
        floor.push_back(t.nsecsElapsed() / 1e6);
        floorCpu.push_back(cpuMs() - c);
    }
    for (auto _ : state) {
        // The bill is built before the timer starts, so only SaveBill is measured.
        BillDocument doc = tradeBill(112, customer, goods, 0, 20, 1);
        const double c = cpuMs();
        t.start();
        const BillResult r = SaveBill(doc, 2);
        ours.push_back(t.nsecsElapsed() / 1e6);
        oursCpu.push_back(cpuMs() - c);
        state.SetIterationTime(ours.back() / 1000.0);
        if (!r.ok()) {
            state.SkipWithError(r.message().toUtf8().constData());
            return;
        }
    }
    const double ratio = Median(ours) / Median(floor), cpuRatio = Median(oursCpu) / Median(floorCpu);
    state.counters["floor_ms"] = Median(floor);
    state.counters["ours_ms"] = Median(ours);
    state.counters["ratio"] = ratio;
    state.counters["cpu_ratio"] = cpuRatio;
    RecordFigure("20-line sale (average cost): SQLite floor, median", bills, Median(floor), "ms");
    RecordFigure("20-line sale (average cost): SaveBill, median", bills, Median(ours), "ms");
    RecordFigure("SaveBill / floor, wall clock", bills, ratio, "x", "<= 1.5");
    RecordFigure("SaveBill / floor, CPU", bills, cpuRatio, "x", "<= 1.5");
}

// A 20-line sale of batch (FIFO/LIFO) goods as their ledger grows: purchases of named batches
// that sales of the same batch empty again, until each goods has rows ledger rows in the
// warehouse; then the median time of a sale that names no batch. It should not grow with the
// rows the goods ever had.
void BatchSaleByHistory(benchmark::State& state)
{
    // range(0) is a ledger row count, not a bill count; the books are always the smallest
    // benchmark size.
    const int rows = int(state.range(0));
    if (!open(state, BenchSizes().front()))
        return;
    const std::vector<int> goods = goodsOfMethod(QStringLiteral("1,2"), 100, 20);
    const int customer = customerId(), supplier = supplierId();
    if (goods.size() != 20) {
        state.SkipWithError("no 20 batch goods with stock");
        return;
    }
    const int depot = ReadSysIni(QStringLiteral("DefDepot")).toInt();
    // The smallest count of ledger rows in the default warehouse across the 20 goods; the loop
    // starts from a count far above any real one.
    auto fewestRows = [&] {
        int fewest = 1 << 30;
        for (int g : goods)
            fewest = std::min(fewest, QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM GoodsStock WHERE GoodsID=? AND DepotID=?"),
                                                  {g, depot}).toInt());
        return fewest;
    };
    // Posts only the rounds still missing: with 3 rows already and a target of 50, it posts 47
    // pairs named H3 to H49.
    for (int round = fewestRows(); round < rows; ++round) {
        const QString batch = QStringLiteral("H%1").arg(round);
        BillDocument in = tradeBill(102, supplier, goods, 0, 20, 5);
        BillDocument out = tradeBill(112, customer, goods, 0, 20, 5);
        for (BillRecord& l : in.lines)
            l.set(QStringLiteral("Batch"), batch);
        for (BillRecord& l : out.lines)
            l.set(QStringLiteral("Batch"), batch);
        // The 102 bill is saved before the 112 bill of the same batch, so the batch has stock when
        // the second one takes it.
        if (!SaveBill(in, 2).ok() || !SaveBill(out, 2).ok()) {
            state.SkipWithError("the history could not be posted");
            return;
        }
    }
    std::vector<double> ms, cpu;
    for (auto _ : state) {
        // The measured sale sets no Batch on its lines.
        BillDocument doc = tradeBill(112, customer, goods, 0, 20, 1);
        QElapsedTimer t;
        const double c = cpuMs();
        t.start();
        const BillResult r = SaveBill(doc, 2);
        ms.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpuMs() - c);
        state.SetIterationTime(ms.back() / 1000.0);
        if (!r.ok()) {
            state.SkipWithError(r.message().toUtf8().constData());
            return;
        }
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["cpu_ms"] = Median(cpu);
    // Counted again after the measured sales, so it shows what the goods held by the end.
    state.counters["rows_per_goods"] = fewestRows();
    // Labelled with the smallest size, since those are the books this benchmark opens.
    RecordFigure(QStringLiteral("20-line sale of batch goods, %1 ledger rows each, median").arg(rows).toStdString(),
                 BenchSizes().front(), Median(ms), "ms");
    RecordFigure(QStringLiteral("the same, CPU, median").toStdString(), BenchSizes().front(), Median(cpu), "ms");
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
            // Even i is a 102 bill from the supplier at quantity 2, odd i a 112 bill to the
            // customer at quantity 1; line starts walk the goods list, so with 60 goods i = 13
            // starts at 65 % 60 = 5; building each bill is inside the timed span.
            BillDocument doc = i % 2 ? tradeBill(112, customer, goods, size_t(i) * 5, 5, 1)
                                     : tradeBill(102, supplier, goods, size_t(i) * 5, 5, 2);
            if (!SaveBill(doc, 2).ok()) {
                state.SkipWithError("a bill was refused");
                return;
            }
        }
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        // Taken from the last iteration only; the benchmark is registered with one.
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
        // Using ms.size() as the start moves the lines on by one goods each round.
        BillDocument doc = tradeBill(112, customer, goods, ms.size(), 5, 1);
        const BillResult saved = SaveBill(doc, 2);
        QElapsedTimer t;
        t.start();
        // Only CopyBill is timed; both results are checked after the timer has been read.
        const BillResult r = CopyBill(Bill::Sale, saved.billId, 5);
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
        // Makes every size's books before any benchmark is registered and stops the program if one
        // cannot be made; seconds is recorded as the time to make them.
        if (CachedBooks(bills, &seconds).isEmpty())
            return 1;
        RecordFigure("generating the books (when first made)", bills, seconds, "s", bills >= 100000 ? "< 180 s" : "");
    }
    for (int bills : BenchSizes()) {
        benchmark::RegisterBenchmark("SaveSale20", SaveSale20)->Arg(bills)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("SaleAtTheFloor", SaleAtTheFloor)->Arg(bills)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PostingThroughput", PostingThroughput)->Arg(bills)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("RedReversal", RedReversal)->Arg(bills)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    // Registered once for each ledger size, apart from the bill sizes above.
    for (int rows : {50, 500})
        benchmark::RegisterBenchmark("BatchSaleByHistory", BatchSaleByHistory)->Arg(rows)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
    return RunBenchmarksWithTable(argc, argv, "Posting");
}
