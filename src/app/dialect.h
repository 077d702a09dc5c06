#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

// What differs between the database engines the program speaks: the time of the server, the
// list of user tables, the schema's column types, the write lock, compaction and a consistent
// copy of a live database.
class Dialect {
public:
    virtual ~Dialect() = default;
    virtual bool isServer() const = 0;
    virtual QString nowQuery() const = 0; // a SELECT returning one column RetDate
    // The schema script (written for SQLite, resources/schema.sql) in this engine's words:
    // counters, floating-point and binary types, case-blind keys.
    virtual QString schemaScript(const QString& script) const = 0;
    // Opens a write transaction holding the one writer lock of the database, so that
    // GetMaxId()+1, bill serials and read-modify-write of balances cannot interleave with
    // another workstation's. Waits as long as the connection's lock timeout. The error is
    // of type NoError when the transaction is open.
    virtual QSqlError beginWrite(QSqlDatabase& db) const = 0;
    // Whether a failed statement or BEGIN lost a race with another workstation (busy,
    // lock timeout, serialization failure, deadlock, a duplicate key taken meanwhile), so
    // that running the whole transaction again can succeed.
    virtual bool isContention(const QSqlError& error) const = 0;
    // Whether a failed statement failed because the connection to the server is gone (a file
    // connection never is).
    virtual bool isConnectionLost(const QSqlError& error, const QSqlDatabase& db) const = 0;
    virtual QStringList tableNames(const QSqlDatabase& db) const = 0;
    // The columns of one of the program's tables (named in the schema's spelling).
    virtual QSqlRecord tableRecord(const QSqlDatabase& db, const QString& table) const = 0;
    // A column-like expression that lists a table without a key in the order its rows were
    // written (SQLite's rowid; a server's physical order, which an update may change).
    virtual QString insertionOrder() const = 0;
    // The operator that matches a LIKE pattern without regard to the case of Latin letters,
    // as SQLite's LIKE does (a server's LIKE minds the case).
    virtual QString caseBlindLike() const = 0;
    // expr as compared without regard to letter case: SQLite's keys such as SysIni.sName are
    // declared NOCASE, a server compares the lower-case forms.
    virtual QString caseBlind(const QString& expr) const = 0;
    virtual bool compact(QSqlDatabase& db) const = 0;
    // Writes a consistent copy of the open database to target (which must not exist).
    virtual bool backupTo(QSqlDatabase& db, const QString& target) const = 0;
};

const Dialect& DialectFor(const QSqlDatabase& db);

// The constructs of a statement that only one engine understands (Jet's IIF, Nz, #dates# and
// [brackets], SQLite's IFNULL, strftime, julianday, GROUP_CONCAT, typeless "==" and the like),
// outside quoted text. Shared statements, such as the report definitions, must have none.
QStringList NonPortableSql(const QString& sql);
