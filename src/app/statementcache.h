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

// Forgets (finalises) the kept statements of a connection.
void ClearStatementCache(const QString& connectionName);
