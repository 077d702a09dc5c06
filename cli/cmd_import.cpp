// import: goods, customers or suppliers from a spreadsheet, a text table or another account set,
// through the same routine as the import dialog.
#include "cli/cli.h"
#include "dataimport/dataimport.h"
#include "dataimport/importsource.h"

namespace {
// mapped records that --map was given at all, because "--map ,," leaves pairs empty and must still
// select explicit mapping instead of automatic matching.
struct ImportArgs {
    QString sheet;
    QStringList pairs;
    bool mapped = false;
    ImportOptions options;
    SourceReadOptions read;
};

// The options after TARGET FILE; false on wrong usage.
bool parseArgs(const QStringList& args, ImportArgs& a)
{
    // Parsing starts at index 2 because args[0] is the target and args[1] is the file.
    for (int i = 2; i < args.size(); ++i) {
        const QString& arg = args[i];
        // A value option matches only when a value follows it; "--sheet" given last falls through
        // to the final branch and fails.
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--sheet") && hasValue) {
            a.sheet = args[++i];
        } else if (arg == QLatin1String("--map") && hasValue) {
            // --map may be repeated and its pairs accumulate; "--map A=name,,B=code --map C=unit"
            // gives three pairs, because SkipEmptyParts drops the empty piece.
            a.pairs << args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
            a.mapped = true;
        } else if (arg == QLatin1String("--header-row") && hasValue) {
            bool ok = false;
            // Rows are counted from 1; leaving headerRow at 0 lets runImport tell later whether
            // the reader chose the header row itself.
            a.read.headerRow = args[++i].toInt(&ok);
            if (!ok || a.read.headerRow < 1)
                return false;
        } else if (arg == QLatin1String("--encoding") && hasValue) {
            a.read.encoding = args[++i];
        } else if (arg == QLatin1String("--update")) {
            a.options.existing = ExistingCode::Update;
        } else if (arg == QLatin1String("--create-lookups")) {
            a.options.createLookups = true;
        } else {
            return false;
        }
    }
    return true;
}

// The refused rows: one line per missing name of basic data with the rows giving it, one
// line per row refused for anything else.
void printRefused(CliContext& ctx, const ImportOutcome& o)
{
    // This first pass prints only refusals not caused by a missing lookup; those are grouped by
    // MissingLookups, so each missing name gets one line listing its rows.
    for (const RefusedRow& r : o.refused)
        if (r.missingLookup.isEmpty())
            ctx.err << QStringLiteral("第%1行：%2").arg(r.row).arg(r.reason) << Qt::endl;
    for (const MissingLookup& m : MissingLookups(o))
        ctx.err << QStringLiteral("%1「%2」不存在（%3 行）；加 --create-lookups 可自动增加").arg(m.kind, m.value).arg(m.rows)
                << Qt::endl;
    // The summary goes to standard error here because the command is failing.
    ctx.err << ImportSummary(o) << Qt::endl;
}

int runImport(CliContext& ctx)
{
    if (ctx.args.size() < 2)
        return CliUsage;
    const ResultOf<ImportTarget> target = ImportTargetNamed(ctx.args[0]);
    if (!target) {
        ctx.err << target.message() << Qt::endl;
        return CliUsage;
    }
    // The file's type is checked only after the options parse, so a bad option reports usage
    // before an unrecognised file is reported.
    const ImportSource source = ImportSourceForFile(ctx.args[1]);
    ImportArgs a;
    if (!parseArgs(ctx.args, a))
        return CliUsage;
    if (source.isEmpty()) {
        ctx.err << QStringLiteral("不能识别的文件类型：") << ctx.args[1] << Qt::endl;
        return CliFailed;
    }
    if (a.sheet.isEmpty()) {
        // A workbook's first sheet; another account set's list of the same kind.
        const ResultOf<QStringList> tables = SourceTableNames(source);
        if (!tables) {
            ctx.err << tables.message() << Qt::endl;
            return CliFailed;
        }
        const QString own = ImportTargetCaption(target.value());
        // A table named like the target's caption wins; otherwise the first table is used, and an
        // empty list yields an empty name that ReadSourceTable then deals with.
        a.sheet = tables.value().contains(own) ? own : tables.value().value(0);
    }
    const ResultOf<SourceTable> table = ReadSourceTable(source, a.sheet, a.read);
    if (!table) {
        ctx.err << table.message() << Qt::endl;
        return CliFailed;
    }
    const SourceTable& t = table.value();
    // The encoding is reported only for sources that have one, and the hint to use --encoding
    // appears only when it was detected automatically.
    if (!t.encoding.isEmpty())
        ctx.out << QStringLiteral("文件编码：%1%2").arg(t.encoding, a.read.encoding.isEmpty() ? QStringLiteral("（自动识别，可用 --encoding 指定）") : QString())
                << Qt::endl;
    // The chosen header row is reported only when it is not the first row and --header-row was not
    // given.
    if (t.headerRow > 1 && a.read.headerRow == 0)
        ctx.out << QStringLiteral("标题行：第%1行（可用 --header-row 指定）").arg(t.headerRow) << Qt::endl;
    // Explicit pairs are checked against the columns; automatic matching cannot fail, so its list
    // is wrapped to share the ResultOf type.
    const ResultOf<QStringList> matched = a.mapped ? MatchedFromPairs(target.value(), t.columns, a.pairs)
                                                   : ResultOf<QStringList>(AutoMatchColumns(target.value(), t.columns));
    if (!matched) {
        ctx.err << matched.message() << Qt::endl;
        return CliFailed;
    }
    // Turns the matched field names into source column indices for ImportRows.
    const ResultOf<QVector<int>> mapping = MatchedColumns(target.value(), t.columns, matched.value());
    if (!mapping) {
        ctx.err << mapping.message() << Qt::endl;
        return CliFailed;
    }
    const ResultOf<ImportOutcome> outcome = ImportRows(target.value(), t, mapping.value(), a.options);
    if (!outcome) {
        ctx.err << outcome.message() << Qt::endl;
        return CliFailed;
    }
    // Any refused row fails the command, with refusals and summary on standard error; the summary
    // goes to standard output only when no row was refused.
    if (!outcome.value().refused.isEmpty()) {
        printRefused(ctx, outcome.value());
        return CliFailed;
    }
    ctx.out << ImportSummary(outcome.value()) << Qt::endl;
    return CliOk;
}

CliRegistration importCommand{
    {"import",
     "goods|customers|suppliers FILE [--sheet NAME] [--map SOURCE=FIELD,...] [--header-row N] [--encoding NAME] "
     "[--update] [--create-lookups]",
     true, runImport}};
}
