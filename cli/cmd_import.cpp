// import: goods, customers or suppliers from a spreadsheet, a text table or another account set,
// through the same routine as the import dialog.
#include "cli/cli.h"
#include "dataimport/dataimport.h"
#include "dataimport/importsource.h"

namespace {
int runImport(CliContext& ctx)
{
    if (ctx.args.size() < 2)
        return CliUsage;
    const ResultOf<ImportTarget> target = ImportTargetNamed(ctx.args[0]);
    if (!target) {
        ctx.err << target.message() << Qt::endl;
        return CliUsage;
    }
    const ImportSource source = ImportSourceForFile(ctx.args[1]);
    QString sheet;
    QStringList pairs;
    bool mapped = false;
    ImportOptions options;
    for (int i = 2; i < ctx.args.size(); ++i) {
        const QString& a = ctx.args[i];
        const bool hasValue = i + 1 < ctx.args.size();
        if (a == QLatin1String("--sheet") && hasValue) {
            sheet = ctx.args[++i];
        } else if (a == QLatin1String("--map") && hasValue) {
            pairs << ctx.args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
            mapped = true;
        } else if (a == QLatin1String("--update")) {
            options.existing = ExistingCode::Update;
        } else if (a == QLatin1String("--create-lookups")) {
            options.createLookups = true;
        } else {
            return CliUsage;
        }
    }
    if (source.isEmpty()) {
        ctx.err << QStringLiteral("不能识别的文件类型：") << ctx.args[1] << Qt::endl;
        return CliFailed;
    }
    if (sheet.isEmpty()) {
        // A workbook's first sheet; another account set's list of the same kind.
        const ResultOf<QStringList> tables = SourceTableNames(source);
        if (!tables) {
            ctx.err << tables.message() << Qt::endl;
            return CliFailed;
        }
        const QString own = ImportTargetCaption(target.value());
        sheet = tables.value().contains(own) ? own : tables.value().value(0);
    }
    const ResultOf<SourceTable> table = ReadSourceTable(source, sheet);
    if (!table) {
        ctx.err << table.message() << Qt::endl;
        return CliFailed;
    }
    const ResultOf<QStringList> matched = mapped ? MatchedFromPairs(target.value(), table.value().columns, pairs)
                                                 : ResultOf<QStringList>(AutoMatchColumns(target.value(), table.value().columns));
    if (!matched) {
        ctx.err << matched.message() << Qt::endl;
        return CliFailed;
    }
    const ResultOf<QVector<int>> mapping = MatchedColumns(target.value(), table.value().columns, matched.value());
    if (!mapping) {
        ctx.err << mapping.message() << Qt::endl;
        return CliFailed;
    }
    const ResultOf<ImportOutcome> outcome = ImportRows(target.value(), table.value(), mapping.value(), options);
    if (!outcome) {
        ctx.err << outcome.message() << Qt::endl;
        return CliFailed;
    }
    if (!outcome.value().refused.isEmpty()) {
        for (const RefusedRow& r : outcome.value().refused)
            ctx.err << QStringLiteral("第%1行：%2").arg(r.row).arg(r.reason) << Qt::endl;
        ctx.err << ImportSummary(outcome.value()) << Qt::endl;
        return CliFailed;
    }
    ctx.out << outcome.value().added << Qt::endl;
    return CliOk;
}

CliRegistration importCommand{
    {"import", "goods|customers|suppliers FILE [--sheet NAME] [--map SOURCE=FIELD,...] [--update] [--create-lookups]",
     true, runImport}};
}
