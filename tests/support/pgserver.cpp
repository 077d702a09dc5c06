/*
 * Gives each test a PostgreSQL database of its own. CREATE and DROP DATABASE run on one admin
 * connection to the maintenance database, which is opened on first use and then kept open. A
 * ScratchDatabase records its name only after the server has made the database. Its location is
 * the admin location with the URL path replaced by that name.
 */
#include "support/pgserver.h"
#include "app/connection.h"
#include "app/serverconnection.h"
#include "app/schema.h"
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace {
const QString kAdminConnection = QStringLiteral("pg-test-admin");

// Runs one statement on the maintenance database (outside any transaction, as CREATE and
// DROP DATABASE need).
bool onAdmin(const QString& sql, QString* error)
{
    QString why;
    // Reuses the admin connection once it is open; error is filled only on failure and only when
    // given.
    bool ok = IsConnected(kAdminConnection) || OpenServerConnection(kAdminConnection, PgAdminLocation(), &why);
    if (ok) {
        QSqlQuery q(QSqlDatabase::database(kAdminConnection, false));
        ok = q.exec(sql);
        if (!ok)
            why = q.lastError().text();
    }
    if (!ok && error)
        *error = why;
    return ok;
}

QString withDatabase(const QString& location, const QString& database)
{
    QUrl url(location);
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}
}

bool PgServerAvailable()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return false;
    return !qEnvironmentVariableIsEmpty("SHANGTONG_PG_URL") || !qEnvironmentVariableIsEmpty("PGHOST") ||
           !qEnvironmentVariableIsEmpty("PGSERVICE");
}

QString PgAdminLocation()
{
    const QString url = qEnvironmentVariable("SHANGTONG_PG_URL");
    if (!url.isEmpty())
        return url;
    const QString db = qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres"));
    return QStringLiteral("postgresql:///") + db;
}

bool TestsRunOnServer()
{
    return qEnvironmentVariable("SHANGTONG_TEST_ENGINE") == QLatin1String("postgres");
}

ScratchDatabase::~ScratchDatabase()
{
    drop();
}

QString ScratchDatabase::location() const
{
    return withDatabase(PgAdminLocation(), name_);
}

bool ScratchDatabase::create(QString* error)
{
    // Drops any database this object made earlier, so one object owns at most one database.
    drop();
    // Lower case and plain, so the name needs no quoting; unique across parallel test processes.
    const QString name = QStringLiteral("st_test_%1_%2")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    if (!onAdmin(QStringLiteral("CREATE DATABASE %1").arg(name), error))
        return false;
    // Set only after CREATE succeeds, so a failed create leaves nothing for drop or the destructor
    // to remove.
    name_ = name;
    return true;
}

bool ScratchDatabase::createAccountSet(QString* error)
{
    if (!create(error))
        return false;
    const QString conn = QStringLiteral("pg-test-schema");
    QString why;
    bool ok = OpenServerConnection(conn, location(), &why) &&
              CreateAccountSetIn(QSqlDatabase::database(conn, false), &why);
    // Closed whether or not the tables were made, so this helper's connection does not stay open
    // on the scratch database.
    CloseConnection(conn);
    if (!ok && error)
        *error = why;
    return ok;
}

void ScratchDatabase::drop()
{
    if (name_.isEmpty())
        return;
    // The result is ignored and the name is cleared either way; FORCE ends other sessions still
    // connected to the database.
    onAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_), nullptr);
    name_.clear();
}
