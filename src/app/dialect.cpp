#include "app/dialect.h"
#include <QFile>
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
    bool backupTo(QSqlDatabase&, const QString&) const override { return false; }
};
}

const Dialect& DialectFor(const QSqlDatabase& db)
{
    static SqliteDialect sqlite;
    static PostgresDialect postgres;
    return db.driverName() == QLatin1String("QPSQL") ? static_cast<const Dialect&>(postgres)
                                                     : static_cast<const Dialect&>(sqlite);
}
