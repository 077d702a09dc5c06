#include "app/connection.h"
#include "app/statementcache.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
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

bool IsServerLocation(const QString& text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

ConnectionSpec ServerConnectionAt(const QString& location, QString* error)
{
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return ConnectionSpec();
    };
    if (!IsServerLocation(location))
        return refuse(QStringLiteral("服务器地址应写作 postgresql://主机:端口/数据库"));
    const QUrl url(location.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return refuse(QStringLiteral("服务器地址有误：") + url.errorString());
    if (!url.password().isEmpty())
        return refuse(QStringLiteral("服务器地址中不能含有密码，请用 PGPASSWORD 或 ~/.pgpass 提供密码"));
    ConnectionSpec s;
    s.kind = ConnectionSpec::PostgresServer;
    s.server = url.host();
    s.port = qMax(0, url.port(0));
    s.database = url.path().mid(1);
    s.user = url.userName();
    // Only libpq's own keywords pass, each as one keyword=value pair of plain characters, so a
    // location cannot smuggle further options in.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@-]+$"));
    QStringList options;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("password"))
            return refuse(QStringLiteral("服务器地址中不能含有密码，请用 PGPASSWORD 或 ~/.pgpass 提供密码"));
        if (key == QLatin1String("host") && s.server.isEmpty() && plain.match(value).hasMatch()) {
            s.server = value;
            continue;
        }
        static const QStringList allowed = {QStringLiteral("sslmode"), QStringLiteral("service"),
                                            QStringLiteral("connect_timeout"), QStringLiteral("application_name"),
                                            QStringLiteral("sslrootcert"), QStringLiteral("target_session_attrs")};
        if (!allowed.contains(key) || !plain.match(value).hasMatch())
            return refuse(QStringLiteral("服务器地址中有不认识的参数：") + key);
        options << key + QLatin1Char('=') + value;
    }
    if (s.database.isEmpty() && !options.join(QLatin1Char(' ')).contains(QLatin1String("service=")))
        return refuse(QStringLiteral("服务器地址中缺少数据库名称"));
    s.options = options.join(QLatin1Char(' '));
    return s;
}

QString ServerConnectMessage(const QString& driverText)
{
    const QString t = driverText.toLower();
    if (t.contains(QLatin1String("password authentication failed")) || t.contains(QLatin1String("no password supplied")))
        return QStringLiteral("数据库服务器拒绝了用户名或密码。请检查 PGPASSWORD、~/.pgpass 或服务文件中的密码。");
    if (t.contains(QLatin1String("does not exist")))
        return QStringLiteral("数据库服务器上没有这个数据库或用户：") + driverText.trimmed();
    if (t.contains(QLatin1String("could not connect")) || t.contains(QLatin1String("connection refused")) ||
        t.contains(QLatin1String("could not translate host name")))
        return QStringLiteral("无法连接数据库服务器，请检查服务器地址和网络：") + driverText.trimmed();
    return QStringLiteral("无法打开服务器上的账套：") + driverText.trimmed();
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

bool OpenConnection(const QString& name, const ConnectionSpec& spec, QString* error)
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
        if (spec.port > 0)
            db.setPort(spec.port);
        // A writer waits for another workstation's lock as long as SQLite's busy timeout, then
        // gives up with a message instead of hanging the window.
        db.setConnectOptions((spec.options + QStringLiteral(" options='-c lock_timeout=5000'")).trimmed());
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
            return false;
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET client_min_messages TO warning"));
        return true;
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

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    if (db.driverName() != QLatin1String("QSQLITE") || !db.isOpen())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.data());
}
