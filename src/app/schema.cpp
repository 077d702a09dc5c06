/*
 * Reads the account-set and registry schema scripts from compiled-in resources and runs them on a
 * database: into a new SQLite file, into an open server database, or only the schema's index
 * statements on an existing set. RunSqlScript is the shared runner: it drops comment lines, splits
 * the text at semicolons outside $$ bodies and runs every statement in one transaction. The
 * resources must be registered before any read, so readResource calls InitCoreResources each time;
 * the static flag makes later calls do nothing.
 */
#include "app/schema.h"
#include "app/dialect.h"
#include "app/transaction.h"
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {
QString readResource(const QString& name)
{
    InitCoreResources();
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool createFile(const QString& path, const QString& script, QString* error)
{
    // readResource gives empty text when the resource cannot be opened, so an unreadable schema
    // makes no file.
    if (script.trimmed().isEmpty()) {
        if (error)
            *error = QStringLiteral("schema missing");
        return false;
    }
    if (QFile::exists(path)) {
        if (error)
            *error = QStringLiteral("file exists");
        return false;
    }
    // A fresh UUID name keeps this temporary connection from taking the place of any connection
    // already registered under a name.
    const QString conn = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        if (db.open()) {
            ok = RunSqlScript(db, script, error);
            db.close();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    // A failed run leaves no partial file; the path did not exist beforehand, so nothing already
    // there is removed.
    if (!ok)
        QFile::remove(path);
    return ok;
}
}

void InitCoreResources()
{
    // The resources sit in a static library, whose initialiser the linker may drop otherwise.
    static const bool done = [] { Q_INIT_RESOURCE(resources); return true; }();
    (void)done;
}

QString AccountSchemaSql()
{
    return readResource(QStringLiteral(":/schema.sql"));
}

QStringList AccountSetTableNames()
{
    static const QStringList tables = [] {
        QStringList names;
        // Captures the name after CREATE TABLE, with or without IF NOT EXISTS, past one opening
        // quote, bracket or backtick: CREATE TABLE IF NOT EXISTS "Stock" gives Stock. The list is
        // built once and kept.
        static const QRegularExpression create(QStringLiteral(R"(CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?["\[`]?(\w+))"),
                                               QRegularExpression::CaseInsensitiveOption);
        for (auto it = create.globalMatch(AccountSchemaSql()); it.hasNext();)
            names << it.next().captured(1);
        return names;
    }();
    return tables;
}

QString RegistrySchemaSql()
{
    return readResource(QStringLiteral(":/registry.sql"));
}

bool RunSqlScript(QSqlDatabase db, const QString& script, QString* error)
{
    QString body;
    // Only whole lines that start with -- are dropped; a -- after code on the same line stays in
    // the statement.
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.startsWith(QLatin1String("--")))
            body += line + QLatin1Char('\n');
    }
    Transaction tx(db);
    if (!tx.isActive()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // Statements end at ';' outside a $$-quoted function body.
    QStringList statements{QString()};
    bool inBody = false;
    // Each "$$" flips inBody, so in "... AS $$ BEGIN x; END $$; SELECT 1;" the first ';' stays
    // inside the function text and two statements result. The empty piece after the final ';' is
    // skipped below.
    for (int i = 0; i < body.size(); ++i) {
        if (body.mid(i, 2) == QLatin1String("$$"))
            inBody = !inBody;
        if (body[i] == QLatin1Char(';') && !inBody)
            statements << QString();
        else
            statements.last() += body[i];
    }
    for (const QString& stmt : statements) {
        if (stmt.trimmed().isEmpty())
            continue;
        QSqlQuery q(db);
        if (!q.exec(stmt)) {
            // The error names the first 80 characters of the failing statement, and the
            // transaction is not committed.
            if (error)
                *error = q.lastError().text() + QStringLiteral(": ") + stmt.trimmed().left(80);
            return false;
        }
    }
    return tx.commit();
}

bool AddMissingIndexes(QSqlDatabase db, QString* error)
{
    static const QString script = [] {
        QString out;
        // Only CREATE INDEX IF NOT EXISTS statements are collected, so running them on a set that
        // already has some indexes creates just the missing ones; a schema with none gives empty
        // text, counted as success.
        static const QRegularExpression added(QStringLiteral(R"(CREATE\s+INDEX\s+IF\s+NOT\s+EXISTS\s[^;]*;)"),
                                              QRegularExpression::CaseInsensitiveOption);
        for (auto it = added.globalMatch(AccountSchemaSql()); it.hasNext();)
            out += it.next().captured(0) + QLatin1Char('\n');
        return out;
    }();
    return script.isEmpty() || RunSqlScript(db, DialectFor(db).schemaScript(script), error);
}

bool CreateAccountSetIn(QSqlDatabase db, QString* error)
{
    // Names are compared without regard to case, since a server may report them in another case
    // than the schema writes them.
    const QStringList present = DialectFor(db).tableNames(db);
    for (const QString& table : AccountSetTableNames())
        if (present.contains(table, Qt::CaseInsensitive)) {
            if (error)
                *error = QStringLiteral("数据库中已有账套的表（%1），不能在其上新建账套").arg(table);
            return false;
        }
    return RunSqlScript(db, DialectFor(db).schemaScript(AccountSchemaSql()), error);
}

bool CreateAccountSetFile(const QString& path, QString* error)
{
    return createFile(path, AccountSchemaSql(), error);
}

bool CreateRegistryFile(const QString& path, QString* error)
{
    return createFile(path, RegistrySchemaSql(), error);
}
