#include "app/connection.h"
#include "app/statementcache.h"
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>
#include <sqlite3.h>

ConnectionSpec AccountFileConnection(const QString& file)
{
    ConnectionSpec s;
    if (file.isEmpty())
        return s;
    s.kind = ConnectionSpec::SqliteFile;
    s.file = file;
    return s;
}

ConnectionSpec ServerConnection(const QString& server, const QString& database, const QString& user,
                                const QString& password)
{
    ConnectionSpec s;
    if (server.isEmpty())
        return s;
    s.kind = ConnectionSpec::PostgresServer;
    s.server = server;
    s.database = database;
    s.user = user;
    s.password = password;
    return s;
}

ConnectionSpec SpreadsheetConnection(const QString& file)
{
    ConnectionSpec s;
    if (file.isEmpty())
        return s;
    s.kind = ConnectionSpec::Spreadsheet;
    s.file = file.trimmed();
    return s;
}

QSqlDatabase AccountDb()
{
    return QSqlDatabase::database(QLatin1String(kAccountConnection), false);
}

QSqlDatabase RegistryDb()
{
    return QSqlDatabase::database(QLatin1String(kRegistryConnection), false);
}

void CloseConnection(const QString& name)
{
    if (!QSqlDatabase::contains(name))
        return;
    ClearStatementCache(name);
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool IsConnected(const QString& name)
{
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

bool OpenConnection(const QString& name, const ConnectionSpec& spec)
{
    CloseConnection(name);
    if (spec.kind == ConnectionSpec::SqliteFile) {
        if (!QFileInfo::exists(spec.file))
            return false;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(spec.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            return false;
        QSqlQuery q(db);
        // A file that is not a database opens without complaint; the first read tells.
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
            !q.exec(QStringLiteral("PRAGMA foreign_keys=OFF")) ||
            !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            db.close();
            return false;
        }
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        WaitBrieflyForTheWriter(db);
        // Years of bills make a file of a hundred MB and more; SQLite's default 2 MB page cache
        // then rereads index pages from the system on every posting. Filled only as pages are read.
        q.exec(QStringLiteral("PRAGMA cache_size=-32000"));
        return true;
    }
    if (spec.kind == ConnectionSpec::PostgresServer) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(spec.server);
        db.setDatabaseName(spec.database);
        db.setUserName(spec.user);
        db.setPassword(spec.password);
        return db.open();
    }
    return false;
}

bool OpenReadOnlyConnection(const QString& name, const QString& file)
{
    CloseConnection(name);
    if (!QFileInfo(file).isFile())
        return false;
    // A URI so that mode=ro holds; a file on a read-only medium whose WAL index cannot be
    // made is read as immutable (a backup nobody writes to).
    const QString uri = QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded());
    for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(uri + QLatin1String(mode));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
            if (db.open() && QSqlQuery(db).exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                return true;
        }
        CloseConnection(name);
    }
    return false;
}

namespace {
// SQLite's own busy handler backs off up to 100 ms between tries, so a lock freed a moment
// after a try stays unused that long while several writers wait: four posters on one file then
// write fewer bills than one. Looking again every millisecond costs the waiter almost nothing
// and hands the lock on at once; it gives up after the same five seconds.
int retryEveryMillisecond(void*, int tries)
{
    constexpr int kTries = 5000;
    if (tries >= kTries)
        return 0;
    sqlite3_sleep(1);
    return 1;
}
}

void WaitBrieflyForTheWriter(const QSqlDatabase& db)
{
    if (sqlite3* h = SqliteHandle(db))
        sqlite3_busy_handler(h, &retryEveryMillisecond, nullptr);
}

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QSQLITE") || !db.isOpen())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}
