/*
 * Runs the built command-line program as a child process on a program folder inside its own
 * temporary directory, passing the password through the environment and collecting exit code,
 * standard output and standard error. run() is start() followed by finish() with a two-minute
 * bound, while start() alone lets several runs overlap. execOnAccountSet bypasses the program and
 * opens the folder's SYSTEM.DAT directly with SQLite.
 */
#include "support/clirunner.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>

CliRunner::CliRunner()
    : program_(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../shangtong-cli"))),
      home_(dir_.path() + QStringLiteral("/home"))
{
}

bool CliRunner::available() const
{
    return dir_.isValid() && QFileInfo(program_).isExecutable();
}

std::unique_ptr<QProcess> CliRunner::start(QStringList args, const QString& password) const
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SHANGTONG_PASSWORD"), password);
    p->setProcessEnvironment(env);
    // Prepending in this order yields "--home <home> <args...>", so each run works on this
    // runner's folder.
    args.prepend(home_);
    args.prepend(QStringLiteral("--home"));
    p->start(program_, args);
    return p;
}

CliRunner::Run CliRunner::finish(QProcess& p, int timeoutMs)
{
    // On timeout the process is killed and given five seconds to exit; the default Run then
    // reports code -1 with no output.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

CliRunner::Run CliRunner::run(QStringList args, const QString& password) const
{
    const std::unique_ptr<QProcess> p = start(std::move(args), password);
    return finish(*p, 120000);
}

QString CliRunner::sql(const QString& query) const
{
    const Run r = run({QStringLiteral("sql"), query});
    // The first output line is the header and is dropped; a nonzero exit returns a "<failed: ...>"
    // text holding the error output instead of rows.
    return r.code == 0 ? r.out.section(QLatin1Char('\n'), 1).trimmed() : QStringLiteral("<failed: ") + r.err + QLatin1Char('>');
}

QString CliRunner::writeFile(const QString& name, const QByteArray& text) const
{
    const QString path = dir_.path() + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

bool CliRunner::execOnAccountSet(const QString& sql) const
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("direct"));
        db.setDatabaseName(home_ + QStringLiteral("/Data/SYSTEM.DAT"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    return ok;
}
