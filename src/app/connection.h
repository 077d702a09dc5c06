#pragma once
#include <QSqlDatabase>
#include <QString>

struct sqlite3;

// A description of where a database lives. Builders give an empty description when the file
// or server name is empty, so a caller can tell "nothing chosen" from a real source.
struct ConnectionSpec {
    enum Kind { None, SqliteFile, PostgresServer, Spreadsheet };
    Kind kind = None;
    QString file;     // SQLite file or spreadsheet file
    QString server;   // PostgreSQL host
    QString database; // PostgreSQL database
    QString user;
    QString password; // only for server connections; never logged
    bool isEmpty() const { return kind == None; }
};

ConnectionSpec AccountFileConnection(const QString& file);
ConnectionSpec ServerConnection(const QString& server, const QString& database,
                                const QString& user, const QString& password);
ConnectionSpec SpreadsheetConnection(const QString& file); // blanks around the name are removed

// The two connections of the data module.
inline constexpr const char* kAccountConnection = "account";
inline constexpr const char* kRegistryConnection = "registry";

QSqlDatabase AccountDb();
QSqlDatabase RegistryDb();

// Opens (or reopens) the named connection on an SQLite file with the program's pragmas:
// WAL journal, foreign keys off, 5 s busy timeout. False when the file cannot be opened.
bool OpenConnection(const QString& connectionName, const ConnectionSpec& spec);
void CloseConnection(const QString& connectionName);
bool IsConnected(const QString& connectionName);

// Opens the named connection on an SQLite file for reading only (no journal switch, nothing
// written, not even on a read-only medium). False when the file cannot be opened or read.
bool OpenReadOnlyConnection(const QString& connectionName, const QString& file);

// On an SQLite connection, waits for another writer's lock by looking again every millisecond
// (up to five seconds) instead of SQLite's growing back-off.
void WaitBrieflyForTheWriter(const QSqlDatabase& db);

// The SQLite handle behind a QSQLITE connection; null for any other driver or a closed one.
sqlite3* SqliteHandle(const QSqlDatabase& db);
