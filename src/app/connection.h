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
    QString server;   // PostgreSQL host; empty: libpq's PGHOST or the local socket
    QString database; // PostgreSQL database
    QString user;
    QString password; // only for a one-off server connection; never stored nor logged
    int port = 0;     // 0: libpq's PGPORT or 5432
    QString options;  // further libpq keywords ("sslmode=require service=shop"), blank-separated
    bool isEmpty() const { return kind == None; }
};

ConnectionSpec AccountFileConnection(const QString& file);
ConnectionSpec ServerConnection(const QString& server, const QString& database,
                                const QString& user, const QString& password);
ConnectionSpec SpreadsheetConnection(const QString& file); // blanks around the name are removed

// Server account sets are registered by a location such as postgresql://host:5432/books or
// postgresql:///books?service=shop. A location never holds a password: libpq takes it from
// PGPASSWORD, ~/.pgpass or a service file, as PostgreSQL users expect.
bool IsServerLocation(const QString& text);
// The connection a location names; an empty description (and the reason) for a malformed one
// or one that carries a password.
ConnectionSpec ServerConnectionAt(const QString& location, QString* error = nullptr);
// The message for a server that refused the connection: the user can tell a wrong password
// from a missing server or database.
QString ServerConnectMessage(const QString& driverText);

// The two connections of the data module.
inline constexpr const char* kAccountConnection = "account";
inline constexpr const char* kRegistryConnection = "registry";

QSqlDatabase AccountDb();
QSqlDatabase RegistryDb();

// Opens (or reopens) the named connection on an SQLite file with the program's pragmas:
// WAL journal, foreign keys off, 5 s busy timeout; or on a PostgreSQL server with the same
// 5 s lock timeout. False when the file or server cannot be opened.
// On a server, the connection's failure text is left in error.
bool OpenConnection(const QString& connectionName, const ConnectionSpec& spec, QString* error = nullptr);
void CloseConnection(const QString& connectionName);
bool IsConnected(const QString& connectionName);

// Opens the named connection on an SQLite file for reading only (no journal switch, nothing
// written, not even on a read-only medium). False when the file cannot be opened or read.
bool OpenReadOnlyConnection(const QString& connectionName, const QString& file);

// The SQLite handle behind a QSQLITE connection; null for any other driver or a closed one.
sqlite3* SqliteHandle(const QSqlDatabase& db);
