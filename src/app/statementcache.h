#pragma once
#include "app/dataservices.h"

// Prepared statements kept per connection and SQL text. Preparing a statement costs SQLite
// more than running it, and posting runs the same few statements for every line of every
// bill, so the data services' one-shot helpers (ExecSQLOn, ExecSQLCount, QueryScalar,
// GetFieldValue...) run through here. Only the account and registry connections keep
// statements; CloseConnection forgets them before the connection goes.

// Runs sql on the kept statement (prepared on first use). The caller reads what it needs at
// once and calls finish() before the same text can run again; a query whose rows are read
// while other code runs belongs to RunSql.
QSqlQuery& RunCachedSql(QSqlDatabase db, const QString& sql, const SqlParams& params = {}, bool* ok = nullptr);

// Runs a statement that returns no rows on the kept statement: the rows it changed, -1 on
// failure; lastId (when given) receives the row id of the connection's last insert. On SQLite
// it binds and runs through the C API, with the values stored exactly as the Qt path stores them.
int RunCachedWrite(QSqlDatabase db, const QString& sql, const SqlParams& params = {}, qint64* lastId = nullptr);

struct sqlite3_stmt;

// The rows of a kept statement, read at once (see RunKeptQuery). On SQLite it steps the C API
// statement and turns only the columns asked for into values, as Qt's driver turns them: 64-bit
// integers, doubles, text, and NULL as a null string. Moves only; finishing (or going out of
// scope) frees the statement for its next run.
class KeptQuery {
public:
    KeptQuery(KeptQuery&& other) noexcept;
    KeptQuery& operator=(KeptQuery&&) = delete;
    ~KeptQuery() { finish(); }
    bool next();
    QVariant value(int column) const;
    // By column name as Qt's record finds it: letter case ignored, "table.column" allowed.
    QVariant value(const QString& name) const;
    void finish();

private:
    friend KeptQuery RunKeptQuery(QSqlDatabase, const QString&, const SqlParams&, bool*);
    KeptQuery() = default;
    sqlite3_stmt* native_ = nullptr;
    QSqlQuery* qt_ = nullptr;
    int state_ = 0; // native: 1 a row waits from the first step, 2 on a row, 3 done
};

// Runs sql on the kept statement like RunCachedSql (ok tells whether it ran; its first row is
// already fetched, so an UPDATE ... RETURNING has done its work), for a caller that reads
// columns by position.
KeptQuery RunKeptQuery(QSqlDatabase db, const QString& sql, const SqlParams& params = {}, bool* ok = nullptr);

// Forgets (finalises) the kept statements of a connection.
void ClearStatementCache(const QString& connectionName);

// The texts of the statements a connection keeps now (for checking that every one of them
// also prepares on the other engine).
QStringList KeptStatements(const QString& connectionName);
