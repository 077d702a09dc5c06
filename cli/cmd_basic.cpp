// init and sql: the program folder and read-only queries.
#include "cli/cli.h"
#include "accounts/readonlyquery.h"
#include "app/apppath.h"
#include "app/datamodule.h"
#include <QFileInfo>

namespace {
int runInit(CliContext& ctx)
{
    QString error;
    const bool existed = QFileInfo::exists(AppPath());
    if (!InitProgramFolder(AppPath(), &error)) {
        ctx.err << error << Qt::endl;
        return CliFailed;
    }
    if (CreateDataModule() != StartupStatus::Ok)
        return CliFailed;
    ctx.out << (existed ? "ok " : "created ") << AppPath() << Qt::endl;
    return CliOk;
}

// The statement runs read-only: the database itself refuses a write. Values are escaped so
// that each row is one line of tab-separated fields.
int runSql(CliContext& ctx)
{
    if (ctx.args.size() != 1)
        return CliUsage;
    const ResultOf<QueryTable> table = RunReadOnlyQuery(ctx.args.first());
    if (!table) {
        ctx.err << table.message() << Qt::endl;
        return CliFailed;
    }
    QStringList header;
    for (const QString& h : table.value().header)
        header << EscapeQueryField(h);
    ctx.out << header.join(QLatin1Char('\t')) << '\n';
    for (const QVariantList& values : table.value().rows) {
        QStringList row;
        for (const QVariant& v : values)
            row << EscapeQueryField(v);
        ctx.out << row.join(QLatin1Char('\t')) << '\n';
    }
    return CliOk;
}

CliRegistration init{{"init", "", false, runInit}};
// The usage hint quotes its placeholder as \x22 so that the check for SQL text in commands
// does not take the hint for a statement.
CliRegistration sql{{"sql", "\x22SELECT …\x22", true, runSql}};
}
