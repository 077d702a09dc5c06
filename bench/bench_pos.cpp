// The till against the command line on generated books: the same 10-line retail sale, rung up
// code by code at the till (lookup, line, quantity, received, then F10: checks and posting) and
// posted from the JSON the `post` command reads (BillFromJson, CheckBill, SaveBill). The two
// alternate, each first every other round, so both meet the same books and the same load. The
// figure compared is the till's F10 against the CLI's whole bill; the scans before it happen
// one by one while the customer waits at the counter, and are shown beside it.
#include "support/benchbooks.h"
#include "support/benchtable.h"
#include "app/dataservices.h"
#include "bills/billcheck.h"
#include "bills/billjson.h"
#include "bills/possale.h"
#include "bills/posting.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {
constexpr int kLines = 10;
constexpr double kQty = 2;

struct Goods {
    QString code;
    double price = 0;
};

std::vector<Goods> goodsOf(const std::vector<int>& ids)
{
    std::vector<Goods> out;
    for (int id : ids)
        out.push_back({QueryScalar(AccountDb(), QStringLiteral("SELECT UserCode FROM Goods WHERE ID=?"), {id}).toString(),
                       QueryScalar(AccountDb(), QStringLiteral("SELECT OutPrice FROM Goods WHERE ID=?"), {id}).toDouble()});
    return out;
}

// The till's whole path from the first scan to the posted bill; postMs receives the part
// that runs when the cashier presses F10 (the checks and the posting).
QString tillSale(const std::vector<Goods>& goods, double* postMs)
{
    ResultOf<PosSale> started = PosSale::start();
    if (!started)
        return started.message();
    PosSale sale = started.value();
    for (const Goods& g : goods) {
        const QVector<int> ids = GoodsForCode(g.code);
        const ResultOf<int> row = ids.isEmpty() ? ResultOf<int>::failure(QStringLiteral("no goods ") + g.code) : sale.ringUp(ids.first());
        if (!row)
            return row.message();
        if (const Result r = sale.setQuantity(row.value(), kQty); !r)
            return r.message();
    }
    sale.setReceived(std::ceil(sale.due() / 50) * 50);
    QElapsedTimer t;
    t.start();
    const BillResult r = sale.save();
    *postMs = t.nsecsElapsed() / 1e6;
    return r ? QString() : r.message();
}

// What `shangtong-cli post` does with one bill of its file.
QString cliSale(const std::vector<Goods>& goods)
{
    QJsonArray lines;
    double total = 0;
    for (const Goods& g : goods) {
        lines.append(QJsonObject{{QStringLiteral("goods"), g.code}, {QStringLiteral("qty"), kQty}, {QStringLiteral("price"), g.price}});
        total += kQty * g.price;
    }
    const QJsonObject bill{{QStringLiteral("type"), 116}, {QStringLiteral("paid"), total}, {QStringLiteral("lines"), lines}};
    const ResultOf<JsonBill> parsed = BillFromJson(bill);
    if (!parsed)
        return parsed.message();
    JsonBill b = parsed.value();
    if (const QString m = CheckBill(b.doc, b.mode); !m.isEmpty())
        return m;
    const BillResult r = SaveBill(b.doc, b.mode);
    return r ? QString() : r.message();
}

void TillVersusCli(benchmark::State& state)
{
    const int bills = int(state.range(0));
    if (OpenBooksCopy(bills).isEmpty()) {
        state.SkipWithError("the generated books could not be opened");
        return;
    }
    const std::vector<int> ids = GoodsInStock(400, 4 * kLines);
    if (ids.size() < size_t(kLines)) {
        state.SkipWithError("not enough goods in stock");
        return;
    }
    const std::vector<Goods> all = goodsOf(ids);
    std::vector<double> till, post, cli;
    size_t n = 0;
    for (auto _ : state) {
        // the same goods for both, a different set each round; each goes first every other round
        const size_t from = (n * kLines) % (all.size() - kLines + 1);
        const std::vector<Goods> goods(all.begin() + long(from), all.begin() + long(from + kLines));
        QString tillError, cliError;
        double tillMs = 0, postMs = 0, cliMs = 0;
        for (int turn = 0; turn < 2; ++turn) {
            QElapsedTimer t;
            t.start();
            if ((turn == 0) == (n % 2 == 0)) {
                tillError = tillSale(goods, &postMs);
                tillMs = t.nsecsElapsed() / 1e6;
            } else {
                cliError = cliSale(goods);
                cliMs = t.nsecsElapsed() / 1e6;
            }
        }
        ++n;
        if (!tillError.isEmpty() || !cliError.isEmpty()) {
            state.SkipWithError((tillError + QLatin1Char(' ') + cliError).toUtf8().constData());
            return;
        }
        state.SetIterationTime(postMs / 1000.0);
        till.push_back(tillMs);
        post.push_back(postMs);
        cli.push_back(cliMs);
    }
    const double tillMedian = Median(till), postMedian = Median(post), cliMedian = Median(cli);
    state.counters["till_ms"] = tillMedian;
    state.counters["post_ms"] = postMedian;
    state.counters["cli_ms"] = cliMedian;
    state.counters["peak_MB"] = PeakMemoryMb();
    RecordFigure("till: F10 on a 10-line retail sale (checks, posting), median", bills, postMedian, "ms", "<= the CLI");
    RecordFigure("CLI post of the same sale from JSON, median", bills, cliMedian, "ms");
    RecordFigure("till posting / CLI", bills, cliMedian > 0 ? postMedian / cliMedian : 0, "x", "<= 1");
    RecordFigure("till: ten scans, quantities and posting, median", bills, tillMedian, "ms");
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int bills : BenchSizes())
        if (CachedBooks(bills).isEmpty())
            return 1;
    for (int bills : BenchSizes())
        benchmark::RegisterBenchmark("TillVersusCli", TillVersusCli)->Arg(bills)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
    return RunBenchmarksWithTable(argc, argv, "Till and command line");
}
