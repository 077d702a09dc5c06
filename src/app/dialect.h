#pragma once
#include <QSqlDatabase>
#include <QStringList>

// What differs between the database engines the program speaks: the time of the server, the
// list of user tables, compaction and a consistent copy of a live database.
class Dialect {
public:
    virtual ~Dialect() = default;
    virtual QString nowQuery() const = 0; // a SELECT returning one column RetDate
    virtual QStringList tableNames(const QSqlDatabase& db) const = 0;
    virtual bool compact(QSqlDatabase& db) const = 0;
    // Writes a consistent copy of the open database to target (which must not exist).
    virtual bool backupTo(QSqlDatabase& db, const QString& target) const = 0;
};

const Dialect& DialectFor(const QSqlDatabase& db);

// The constructs of a statement that only one engine understands (Jet's IIF, Nz, #dates# and
// [brackets], SQLite's IFNULL, strftime, julianday, GROUP_CONCAT, typeless "==" and the like),
// outside quoted text. Shared statements, such as the report definitions, must have none.
QStringList NonPortableSql(const QString& sql);
