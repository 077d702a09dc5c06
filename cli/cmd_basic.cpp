// init and sql: the program folder and read-only queries.
#include "cli/cli.h"
#include "app/apppath.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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

// Runs one statement read-only: a query-only connection refuses every write.
int runSql(CliContext& ctx)
{
    if (ctx.args.size() != 1)
        return CliUsage;
    QSqlDatabase db = AccountDb();
    QSqlQuery guard(db);
    guard.exec(QStringLiteral("PRAGMA query_only=ON"));
    QSqlQuery q(db);
    const bool ok = q.exec(ctx.args.first());
    guard.exec(QStringLiteral("PRAGMA query_only=OFF"));
    if (!ok) {
        ctx.err << q.lastError().text() << Qt::endl;
        return CliFailed;
    }
    const QSqlRecord rec = q.record();
    QStringList header;
    for (int i = 0; i < rec.count(); ++i)
        header << rec.fieldName(i);
    ctx.out << header.join(QLatin1Char('\t')) << '\n';
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i).toString();
        ctx.out << row.join(QLatin1Char('\t')) << '\n';
    }
    return CliOk;
}

CliRegistration init{{"init", "", false, runInit}};
CliRegistration sql{{"sql", "\"SELECT …\"", true, runSql}};
}
