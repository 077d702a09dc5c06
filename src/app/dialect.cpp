/*
 * Gives each connection its engine's SQL behaviour through two stateless shared dialects chosen by
 * driver name, and checks statement text for constructs only one engine understands. Every driver
 * other than QPSQL gets the SQLite dialect; the Postgres dialect inherits the SQLite table listing
 * and replaces the clock query, compaction and copying.
 */
#include "app/dialect.h"
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {
class SqliteDialect : public Dialect {
public:
    QString nowQuery() const override
    {
        return QStringLiteral("SELECT strftime('%Y-%m-%d %H:%M:%S','now','localtime') AS RetDate");
    }
    QStringList tableNames(const QSqlDatabase& db) const override
    {
        QStringList names = db.tables(QSql::Tables);
        // SQLite's own bookkeeping tables, such as sqlite_sequence, are not user tables.
        names.removeIf([](const QString& n) { return n.startsWith(QLatin1String("sqlite_")); });
        return names;
    }
    bool compact(QSqlDatabase& db) const override
    {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("VACUUM"));
    }
    bool backupTo(QSqlDatabase& db, const QString& target) const override
    {
        // An existing target is refused before anything runs, so it is never overwritten.
        if (QFile::exists(target))
            return false;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        q.addBindValue(target);
        return q.exec();
    }
};

class PostgresDialect : public SqliteDialect {
public:
    QString nowQuery() const override
    {
        return QStringLiteral("SELECT to_char(now(),'YYYY-MM-DD HH24:MI:SS') AS RetDate");
    }
    bool compact(QSqlDatabase& db) const override
    {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("VACUUM"));
    }
    // A server database cannot be copied this way; callers always get false.
    bool backupTo(QSqlDatabase&, const QString&) const override { return false; }
};
}

const Dialect& DialectFor(const QSqlDatabase& db)
{
    static SqliteDialect sqlite;
    static PostgresDialect postgres;
    // Any other driver name, also that of an invalid connection, gets the SQLite dialect.
    return db.driverName() == QLatin1String("QPSQL") ? static_cast<const Dialect&>(postgres)
                                                     : static_cast<const Dialect&>(sqlite);
}

QStringList NonPortableSql(const QString& sql)
{
    // The statement with its quoted texts blanked, so a name or a mark inside text counts not.
    QString bare;
    QChar quote;
    for (const QChar c : sql) {
        // Inside quotes every character, the closing quote included, becomes a space, so bare
        // keeps the statement's length; a doubled '' closes and reopens, so 'it''s' is blanked
        // whole.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            bare += QLatin1Char(' ');
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            bare += QLatin1Char(' ');
        } else {
            bare += c;
        }
    }
    static const char* const functions[] = {"IIF", "NZ", "ISNULL", "IFNULL", "STRFTIME", "JULIANDAY", "DATETIME",
                                            "GROUP_CONCAT", "TOTAL", "PRINTF", "INSTR", "DATEADD", "DATEDIFF",
                                            "FORMAT", "CSTR", "CDBL", "CINT", "MID", "LEN", "NOW", "DATE"};
    QStringList found;
    for (const char* f : functions) {
        // Whole words only, spaces allowed before the parenthesis: "NOW ()" counts, while "UPDATE
        // (" does not count as DATE.
        const QRegularExpression call(QStringLiteral("\\b%1\\s*\\(").arg(QLatin1String(f)),
                                      QRegularExpression::CaseInsensitiveOption);
        if (call.match(bare).hasMatch())
            found << QLatin1String(f);
    }
    // TOP counts only directly after SELECT.
    static const QRegularExpression top(QStringLiteral("\\bSELECT\\s+TOP\\b"), QRegularExpression::CaseInsensitiveOption);
    if (top.match(bare).hasMatch())
        found << QStringLiteral("TOP");
    // Marks are plain substrings of the bare text: "==" counts, a single "=" does not.
    for (const char* mark : {"#", "[", "]", "==", "`"})
        if (bare.contains(QLatin1String(mark)))
            found << QLatin1String(mark);
    // Each construct is named at most once: functions in table order, then TOP, then marks; empty
    // when the statement is portable.
    return found;
}
