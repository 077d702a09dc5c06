#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The schema lives once, in resources/schema.sql (account sets) and resources/registry.sql.
// Registers the compiled-in resources (schema, pictures); safe to call more than once.
void InitCoreResources();
QString AccountSchemaSql();
QString RegistrySchemaSql();
// The names of the account set's tables, in the schema's order.
QStringList AccountSetTableNames();
// Adds the indexes of the schema that an older account set lacks (those the schema creates
// IF NOT EXISTS).
bool AddMissingIndexes(QSqlDatabase db, QString* error = nullptr);
// Runs a script of ';'-terminated statements on db in one transaction.
bool RunSqlScript(QSqlDatabase db, const QString& script, QString* error = nullptr);
// Makes a new SQLite file at path holding the account set's tables, empty. Fails when the file exists.
bool CreateAccountSetFile(const QString& path, QString* error = nullptr);
// Makes the account set's tables, empty, in the open database db (a server database), in its
// engine's words. Refuses a database that already holds any of them.
bool CreateAccountSetIn(QSqlDatabase db, QString* error = nullptr);
bool CreateRegistryFile(const QString& path, QString* error = nullptr);
