// Importing 10,000 goods from an .xlsx workbook written by the program's own grid export:
// reading the sheet, and the whole import (read, checks, writes in one transaction).
#include "support/benchbooks.h"
#include "support/benchtable.h"
#include "app/dataservices.h"
#include "dataimport/dataimport.h"
#include "dataimport/importsource.h"
#include "grid/exporttable.h"
#include "grid/exportwriters.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Both the rows written and the count each round must read back and add; the figure names carry
// 10,000 as fixed text.
constexpr int kGoods = 10000;

// The workbook: code, Chinese name, spec, unit, barcode, two prices.
QString writeWorkbook(const QString& dir)
{
    // Names cycle every five rows and take the row number as a suffix, so no two rows share a
    // name.
    const QString names[] = {QStringLiteral("苹果"), QStringLiteral("矿泉水"), QStringLiteral("笔记本"), QStringLiteral("洗衣粉"),
                             QStringLiteral("方便面")};
    ExportTable t;
    t.name = QStringLiteral("商品资料");
    t.titles = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("规格"), QStringLiteral("计量单位"),
                QStringLiteral("条形码"), QStringLiteral("参考进价"), QStringLiteral("参考售价")};
    t.decimals = {-1, -1, -1, -1, -1, 2, 2};
    // Row 7 becomes code IMP00007, name 笔记本7, spec 107g, unit 个, barcode 69 followed by
    // 00000000007, purchase price 8 and sale price 9.5.
    for (int i = 0; i < kGoods; ++i)
        t.rows.append({QStringLiteral("IMP%1").arg(i, 5, 10, QLatin1Char('0')), names[i % 5] + QString::number(i),
                       QStringLiteral("%1g").arg(100 + i % 50), i % 2 ? QStringLiteral("个") : QStringLiteral("箱"),
                       QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), 1.0 + i % 97, 2.5 + i % 89});
    const QString path = dir + QStringLiteral("/goods.xlsx");
    QString error;
    // An empty path means the export failed; ImportGoods checks for it.
    return WriteXlsxExport(t, path, &error) ? path : QString();
}

// range(0) picks the books and range(1) chooses read only or the whole import; the workbook is
// written once per run into a temporary folder that goes away with dir.
void ImportGoods(benchmark::State& state)
{
    const int bills = int(state.range(0));
    const bool readOnly = state.range(1) != 0;
    QTemporaryDir dir;
    const QString file = writeWorkbook(dir.path());
    if (file.isEmpty() || OpenBooksCopy(bills).isEmpty()) {
        state.SkipWithError("the workbook or the generated books could not be made");
        return;
    }
    const ImportSource source = ImportSourceForFile(file);
    std::vector<double> s;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const ResultOf<SourceTable> table = ReadSourceTable(source, QString());
        // A read counts only when every written row comes back.
        bool ok = table && table.value().rowCount() == kGoods;
        if (ok && !readOnly) {
            const QStringList matched = AutoMatchColumns(ImportTarget::Goods, table.value().columns);
            const ResultOf<QVector<int>> mapping = MatchedColumns(ImportTarget::Goods, table.value().columns, matched);
            ImportOptions options;
            options.createLookups = true;
            // A failed column match is passed on as the outcome's failure, so the same ok check
            // covers it.
            const ResultOf<ImportOutcome> r = mapping ? ImportRows(ImportTarget::Goods, table.value(), mapping.value(), options)
                                                      : ResultOf<ImportOutcome>(mapping.result());
            // Succeeds only when every row was added as new goods.
            ok = r && r.value().added == kGoods;
        }
        s.push_back(t.nsecsElapsed() / 1e9);
        state.SetIterationTime(s.back());
        if (!ok) {
            state.SkipWithError("the import failed");
            return;
        }
        // Removes the goods just imported outside the timed span, so each round imports into books
        // without the previous round's IMP codes.
        if (!readOnly) {
            state.PauseTiming();
            ExecSQL(QStringLiteral("DELETE FROM Goods WHERE UserCode LIKE 'IMP%'"));
            state.ResumeTiming();
        }
    }
    state.counters["peak_MB"] = PeakMemoryMb();
    RecordFigure(readOnly ? "read 10,000 goods from .xlsx, median" : "import 10,000 goods from .xlsx, median", bills,
                 Median(s), "s", readOnly ? "" : "< 5 s");
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (int bills : BenchSizes()) {
        // The second argument 1 measures reading the sheet only; 0 measures the whole import.
        benchmark::RegisterBenchmark("ReadXlsx10kGoods", ImportGoods)->Args({bills, 1})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("ImportXlsx10kGoods", ImportGoods)->Args({bills, 0})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    return RunBenchmarksWithTable(argc, argv, "Data import");
}
