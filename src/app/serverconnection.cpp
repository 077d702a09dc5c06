#include "app/serverconnection.h"
#include "app/connectionloss.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/runtimeparts.h"
#include "app/schema.h"
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Connection name to trimmed location text; an entry is written only after a successful open and
// removed at the start of every open attempt.
QHash<QString, QString>& openLocations()
{
    static QHash<QString, QString> locations;
    return locations;
}

// Given both for a password in the user part of the location and for a password query parameter.
const QString kNoPassword = QStringLiteral("服务器地址中不能含有密码，请用 PGPASSWORD 或 ~/.pgpass 提供密码");
}

bool IsServerLocation(const QString& text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

ServerLocation ServerLocationAt(const QString& location, QString* error)
{
    // Each refusal returns a default ServerLocation, whose valid flag is false; error is written
    // only when the caller passes one.
    auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return ServerLocation();
    };
    if (!IsServerLocation(location))
        return refuse(QStringLiteral("服务器地址应写作 postgresql://主机:端口/数据库"));
    const QUrl url(location.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return refuse(QStringLiteral("服务器地址有误：") + url.errorString());
    if (!url.password().isEmpty())
        return refuse(kNoPassword);
    ServerLocation s;
    s.host = url.host();
    // url.port(0) gives 0 when no port is written, and 0 leaves the driver's own port in place.
    s.port = qMax(0, url.port(0));
    // The path "/ledger" gives database "ledger"; a location without a path gives an empty name.
    s.database = url.path().mid(1);
    s.user = url.userName();
    // Only libpq's own keywords pass, each as one keyword=value pair of plain characters, so a
    // location cannot smuggle further options in.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:@-]+$"));
    static const QStringList allowed = {QStringLiteral("sslmode"), QStringLiteral("service"),
                                        QStringLiteral("connect_timeout"), QStringLiteral("application_name"),
                                        QStringLiteral("sslrootcert"), QStringLiteral("target_session_attrs")};
    QStringList options;
    bool service = false;
    // "?sslmode=require&statement_timeout=30" adds the option "sslmode=require" and sets a
    // 30-second statement timeout; statement_timeout never enters the options string.
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("password"))
            return refuse(kNoPassword);
        if (key == QLatin1String("statement_timeout")) {
            bool ok = false;
            s.statementTimeoutSeconds = value.toInt(&ok);
            if (!ok || s.statementTimeoutSeconds <= 0)
                return refuse(QStringLiteral("服务器地址中的 statement_timeout 应为正整数（秒）"));
            continue;
        }
        // A host parameter is taken only when the URL itself named no host, as in
        // "?host=/var/run/postgresql"; a second host parameter is not in the allowed list and is
        // refused.
        if (key == QLatin1String("host") && s.host.isEmpty() && plain.match(value).hasMatch()) {
            s.host = value;
            continue;
        }
        if (!allowed.contains(key) || !plain.match(value).hasMatch())
            return refuse(QStringLiteral("服务器地址中有不认识的参数：") + key);
        service = service || key == QLatin1String("service");
        options << key + QLatin1Char('=') + value;
    }
    // A service entry can supply the database, so only with one is an empty path accepted.
    if (s.database.isEmpty() && !service)
        return refuse(QStringLiteral("服务器地址中缺少数据库名称"));
    s.options = options.join(QLatin1Char(' '));
    s.valid = true;
    return s;
}

QString ServerConnectMessage(const QString& driverText)
{
    const QString t = driverText.toLower();
    if (t.contains(QLatin1String("password authentication failed")) || t.contains(QLatin1String("no password supplied")))
        return QStringLiteral("数据库服务器拒绝了用户名或密码。请检查 PGPASSWORD、~/.pgpass 或服务文件中的密码。");
    if (t.contains(QLatin1String("does not exist")))
        return QStringLiteral("数据库服务器上没有这个数据库或用户：") + driverText.trimmed();
    if (t.contains(QLatin1String("timeout expired")))
        return QStringLiteral("无法连接数据库服务器：服务器没有在限定时间内答复，请检查服务器是否在运行。");
    if (t.contains(QLatin1String("could not connect")) || t.contains(QLatin1String("connection refused")) ||
        t.contains(QLatin1String("could not translate host name")))
        return QStringLiteral("无法连接数据库服务器，请检查服务器地址和网络：") + driverText.trimmed();
    return QStringLiteral("无法打开服务器上的账套：") + driverText.trimmed();
}

bool OpenServerConnection(const QString& name, const QString& location, QString* error)
{
    // The earlier connection of this name and its recorded location are dropped first, so a failed
    // open leaves neither behind.
    CloseConnection(name);
    openLocations().remove(name);
    const ServerLocation s = ServerLocationAt(location, error);
    if (!s.valid)
        return false;
    if (const Result driver = RequirePart(QStringLiteral("QPSQL")); !driver) {
        if (error)
            *error = driver.message();
        return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(s.host);
        db.setDatabaseName(s.database);
        db.setUserName(s.user);
        if (s.port > 0)
            db.setPort(s.port);
        // A writer waits for another workstation's lock as long as SQLite's busy timeout, then
        // gives up with a message instead of hanging the window. A stopped or unreachable server
        // never hangs the program either: connecting gives up after connect_timeout (unless
        // the location names its own), a statement after the location's statement timeout.
        QStringList options{s.options};
        // The test is on the options text, so a location's own connect_timeout is kept and the
        // default is added only without one.
        if (!s.options.contains(QLatin1String("connect_timeout=")))
            options << QStringLiteral("connect_timeout=%1").arg(kServerConnectTimeoutSeconds);
        // Seconds become milliseconds: a 30-second timeout sends statement_timeout=30000;
        // lock_timeout=5000 is five seconds.
        options << QStringLiteral("options='-c lock_timeout=5000 -c statement_timeout=%1'").arg(s.statementTimeoutSeconds * 1000);
        db.setConnectOptions(options.join(QLatin1Char(' ')).trimmed());
        if (!db.open()) {
            if (error)
                *error = ServerConnectMessage(db.lastError().text());
            // The handle is emptied before CloseConnection so this scope no longer holds the
            // connection it closes.
            db = QSqlDatabase();
            CloseConnection(name);
            return false;
        }
        // Asks the server to send only warnings and worse; its result is not checked.
        QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));
    }
    openLocations().insert(name, location.trimmed());
    if (name == QLatin1String(kAccountConnection))
        ClearConnectionLost(); // the account set is connected afresh
    return true;
}

QString ServerLocationOf(const QString& name)
{
    // Still the server's while the driver holds it closed after the server ended it.
    if (!QSqlDatabase::contains(name) || QSqlDatabase::database(name, false).driverName() != QLatin1String("QPSQL"))
        return QString();
    return openLocations().value(name);
}

bool OpenAccountAt(const QString& fileOrLocation, QString* error)
{
    if (IsServerLocation(fileOrLocation))
        return OpenServerConnection(QLatin1String(kAccountConnection), fileOrLocation, error);
    return OpenAccountFile(fileOrLocation);
}

QStringList ForeignServerObjects(const QSqlDatabase& db)
{
    // Names are lowered because PostgreSQL folds unquoted names to lower case; each table's
    // tablename_id_seq sequence also counts as the set's own.
    QSet<QString> ours;
    for (const QString& t : AccountSetTableNames()) {
        ours.insert(t.toLower());
        ours.insert(t.toLower() + QStringLiteral("_id_seq"));
    }
    QStringList foreign;
    // A catalogue query that fails is reported as an entry of its own instead of being read as
    // finding nothing foreign.
    const auto collect = [&](const QString& sql, const QString& what) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            foreign << what + QStringLiteral("（无法列出：") + q.lastError().text() + QLatin1Char(')');
            return;
        }
        while (q.next())
            if (!ours.contains(q.value(0).toString().toLower()))
                foreign << what + QLatin1Char(' ') + q.value(0).toString();
    };
    // Leaves out the system schemas; the escaped underscore makes LIKE match a literal "pg_"
    // prefix, not any character.
    const QString user = QStringLiteral("n.nspname NOT IN ('pg_catalog','information_schema') AND n.nspname NOT LIKE 'pg\\_%'");
    // Kinds r, p, v, m, f and S are tables, partitioned tables, views, materialised views, foreign
    // tables and sequences.
    collect(QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid=c.relnamespace "
                           "WHERE c.relkind IN ('r','p','v','m','f','S') AND ") + user + QStringLiteral(" ORDER BY 1"),
            QStringLiteral("表或视图"));
    ours.insert(QStringLiteral("st_follow_counter")); // the counters' trigger function
    collect(QStringLiteral("SELECT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid=p.pronamespace WHERE ") + user
                + QStringLiteral(" ORDER BY 1"),
            QStringLiteral("函数"));
    // public is added only before the schema listing, so it counts as the set's own only among
    // schemas.
    ours.insert(QStringLiteral("public"));
    collect(QStringLiteral("SELECT n.nspname FROM pg_namespace n WHERE ") + user + QStringLiteral(" ORDER BY 1"),
            QStringLiteral("模式"));
    return foreign;
}
