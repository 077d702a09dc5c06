#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Server account sets are registered by a location such as postgresql://host:5432/books or
// postgresql:///books?service=shop. A location never holds a password: libpq takes it from
// PGPASSWORD, ~/.pgpass or a service file, as PostgreSQL users expect.
bool IsServerLocation(const QString& text);

// The parts of a location; valid is false (and error says why) for a malformed location or
// one that carries a password.
struct ServerLocation {
    bool valid = false;
    QString host;     // empty: libpq's PGHOST or the local socket
    int port = 0;     // 0: libpq's PGPORT or 5432
    QString database; // empty only with a service
    QString user;     // empty: libpq's PGUSER or the login name
    QString options;  // further libpq keywords ("sslmode=require service=shop"), blank-separated
    // How long a statement may run before the server cancels it (?statement_timeout=SECONDS).
    int statementTimeoutSeconds = 60;
};
// How long connecting waits for the server unless the location names its own connect_timeout.
inline constexpr int kServerConnectTimeoutSeconds = 10;
ServerLocation ServerLocationAt(const QString& location, QString* error = nullptr);

// What a server database holds that is not this program's books: tables and views of other
// names, sequences that are no table's counter, functions, and schemas besides public. New books
// are made only in a database where this is empty.
QStringList ForeignServerObjects(const QSqlDatabase& db);

// Opens (or reopens) the named connection on the server at location, with a 5 s lock timeout
// (as SQLite's busy timeout), a connect timeout and the location's statement timeout. False with the message for the user in error: a wrong password
// is told from a missing server or database.
bool OpenServerConnection(const QString& connectionName, const QString& location, QString* error = nullptr);
// The location the named connection was opened on by OpenServerConnection (also once the server
// ended it); empty otherwise.
QString ServerLocationOf(const QString& connectionName);
QString ServerConnectMessage(const QString& driverText);

// Points the account connection at a file (OpenAccountFile) or at a server location; a
// server's refusal is told in error.
bool OpenAccountAt(const QString& fileOrLocation, QString* error = nullptr);
