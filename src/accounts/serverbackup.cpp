/*
 * Backs up, checks and restores server account sets by running pg_dump and pg_restore as child
 * processes. Every run goes through runTool. It refuses a tool that is not installed, passes the
 * location as libpq environment variables built by environmentFor, and kills a tool that has not
 * finished in thirty minutes. Dump and restore first parse the location with specOf. Restore
 * checks the archive with pg_restore --list before the database is touched. Tool errors are
 * reworded by ServerConnectMessage, except a missing tool's message, which is passed on as it
 * stands.
 */
#include "accounts/serverbackup.h"
#include "app/serverconnection.h"
#include "app/runtimeparts.h"
#include "app/schema.h"
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
// 30 × 60 × 1000 = 1,800,000 ms.
constexpr int kToolTimeoutMs = 30 * 60 * 1000;

// libpq's environment for the location: each part a variable of its own, so no value is ever
// read as an option or a connection string.
QProcessEnvironment environmentFor(const ServerLocation& spec)
{
    // Starts from the system environment, so PGPASSWORD and other variables already set reach the
    // tool.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Empty values are skipped, so a variable already in the environment keeps its value.
    auto set = [&env](const char* name, const QString& value) {
        if (!value.isEmpty())
            env.insert(QLatin1String(name), value);
    };
    set("PGHOST", spec.host);
    set("PGPORT", spec.port > 0 ? QString::number(spec.port) : QString());
    set("PGDATABASE", spec.database);
    set("PGUSER", spec.user);
    // Only these option keys are passed on; any other key in the options is ignored.
    static const QHash<QString, const char*> variables = {{QStringLiteral("sslmode"), "PGSSLMODE"},
                                                          {QStringLiteral("service"), "PGSERVICE"},
                                                          {QStringLiteral("connect_timeout"), "PGCONNECT_TIMEOUT"},
                                                          {QStringLiteral("application_name"), "PGAPPNAME"},
                                                          {QStringLiteral("sslrootcert"), "PGSSLROOTCERT"},
                                                          {QStringLiteral("target_session_attrs"), "PGTARGETSESSIONATTRS"}};
    // Options are space-separated key=value pairs. section(1) keeps everything after the first
    // '=', so "application_name=a=b" gives "a=b".
    for (const QString& option : spec.options.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = option.section(QLatin1Char('='), 0, 0);
        if (const char* variable = variables.value(key))
            set(variable, option.section(QLatin1Char('='), 1));
    }
    // A restore that would wait on a workstation's locks gives up as a posting would.
    env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=5000"));
    return env;
}

struct ToolRun {
    bool ok = false;
    bool missing = false; // not installed: error names the package, said as it stands
    QString output;
    QString error;
};

ToolRun runTool(const QString& tool, const QStringList& args, const ServerLocation& spec)
{
    ToolRun r;
    if (const Result present = RequirePart(tool); !present) {
        r.missing = true;
        r.error = present.message();
        return r;
    }
    // Searched on PATH; RequirePart above has already vouched that the tool is present.
    const QString program = QStandardPaths::findExecutable(tool);
    QProcess p;
    p.setProcessEnvironment(environmentFor(spec));
    p.start(program, args);
    // A tool that fails to start and one that overruns are both killed and reported the same way.
    if (!p.waitForStarted() || !p.waitForFinished(kToolTimeoutMs)) {
        p.kill();
        // Gives the killed process up to 5 s to end before the QProcess object goes away.
        p.waitForFinished(5000);
        r.error = tool + QStringLiteral(" 没有完成");
        return r;
    }
    r.output = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    // A crash or a non-zero exit code is a failure, though output and error text are still kept.
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

// A value in a libpq connection string: quoted, with quote and backslash escaped.
QString quotedConnValue(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// pg_restore needs a connection string to write to a database at all; the rest of the
// location reaches it through the environment.
QString restoreTarget(const ServerLocation& spec)
{
    // Without a database name, the location's options serve as the connection string.
    return spec.database.isEmpty() ? spec.options : QStringLiteral("dbname=") + quotedConnValue(spec.database);
}

ResultOf<ServerLocation> specOf(const QString& location)
{
    QString why;
    const ServerLocation spec = ServerLocationAt(location, &why);
    if (!spec.valid)
        return ResultOf<ServerLocation>::failure(why);
    return spec;
}
}

bool IsServerBackupFile(const QString& file)
{
    QFile f(file);
    // Custom-format archives start with "PGDMP"; an unreadable or shorter file gives false.
    return f.open(QIODevice::ReadOnly) && f.read(5) == "PGDMP";
}

Result DumpServerAccountSet(const QString& location, const QString& target)
{
    const ResultOf<ServerLocation> spec = specOf(location);
    if (!spec)
        return spec.result();
    // Refusing an existing target means a failed dump never deletes a file that was already there.
    if (QFile::exists(target))
        return Result::failure(QStringLiteral("文件已存在：") + target);
    const ToolRun r = runTool(QStringLiteral("pg_dump"),
                              {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                               QStringLiteral("--file"), target},
                              spec.value());
    if (!r.ok) {
        QFile::remove(target);
        return Result::failure(r.missing ? r.error : ServerConnectMessage(r.error));
    }
    return Result::success();
}

Result CheckServerBackupFile(const QString& file)
{
    const QString notAccountSet = QStringLiteral("所选文件不是账套备份");
    if (!IsServerBackupFile(file))
        return Result::failure(notAccountSet);
    // An empty location: --list reads only the archive and needs no connection.
    const ToolRun r = runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), QStringLiteral("--"), file}, ServerLocation());
    if (!r.ok)
        return Result::failure(r.missing ? r.error : notAccountSet + QStringLiteral("：") + r.error);
    // Lines such as "215; 1259 16390 TABLE public goods postgres".
    static const QRegularExpression table(QStringLiteral("\\bTABLE \\S+ (\\S+)"));
    QStringList present;
    for (auto it = table.globalMatch(r.output); it.hasNext();)
        present << it.next().captured(1);
    // Every table the account set needs must be listed; the first missing one is named. The
    // comparison ignores case.
    for (const QString& t : AccountSetTableNames())
        if (!present.contains(t, Qt::CaseInsensitive))
            return Result::failure(notAccountSet + QStringLiteral("（缺少数据表 ") + t + QStringLiteral("）"));
    return Result::success();
}

Result RestoreServerAccountSet(const QString& backup, const QString& location)
{
    const ResultOf<ServerLocation> spec = specOf(location);
    if (!spec)
        return spec.result();
    // The archive is checked before anything on the server changes.
    if (const Result checked = CheckServerBackupFile(backup); !checked)
        return checked;
    // "--" ends the options, so no file name is read as one.
    const ToolRun r = runTool(QStringLiteral("pg_restore"),
                              {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--single-transaction"),
                               QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                               QStringLiteral("--dbname"), restoreTarget(spec.value()),
                               QStringLiteral("--"), backup},
                              spec.value());
    // A "lock timeout" comes from the PGOPTIONS lock_timeout. Under --single-transaction the
    // restore is rolled back, so the message can say nothing changed.
    if (!r.ok)
        return Result::failure(r.missing ? r.error
                               : r.error.contains(QLatin1String("lock timeout"), Qt::CaseInsensitive)
                                   ? QStringLiteral("另一工作站正在使用账套，请稍后再试。账套没有任何改变。")
                                   : ServerConnectMessage(r.error));
    return Result::success();
}
