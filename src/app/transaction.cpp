#include "app/transaction.h"
#include "app/connection.h"
#include "app/connectionloss.h"
#include "app/dialect.h"
#include "app/statementcache.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>

namespace {
// Connections on which a Transaction object is open (their names).
QSet<QString>& openOn()
{
    static QSet<QString> s;
    return s;
}
}

bool InTransaction(QSqlDatabase db)
{
    return openOn().contains(db.connectionName());
}

namespace {
// COMMIT and ROLLBACK run for every bill: kept prepared on the SQLite connections that keep
// statements. The error text, when there is one.
bool runControl(QSqlDatabase db, const QString& sql, QSqlError* error = nullptr)
{
    // A server prepares no COMMIT or ROLLBACK, and a failed PREPARE would abort the transaction.
    if (DialectFor(db).isServer()) {
        QSqlQuery q(db);
        const bool ran = q.exec(sql);
        if (!ran && error)
            *error = q.lastError();
        return ran;
    }
    bool ok = false;
    QSqlQuery& q = RunCachedSql(db, sql, {}, &ok);
    if (!ok && error)
        *error = q.lastError();
    q.finish();
    return ok;
}
}

Result WriteRefusal(const QSqlError& e, QSqlDatabase db)
{
    const Dialect& dialect = DialectFor(db);
    if (dialect.isContention(e))
        return Result::failure(kOtherWriterMessage);
    if (dialect.isConnectionLost(e, db))
        return Result::failure(kConnectionLostMessage);
    const QString code = e.nativeErrorCode();
    const QString text = e.text().toLower();
    // query_canceled: the statement timeout ran out.
    if (code == QLatin1String("57014") || text.contains(QLatin1String("statement timeout")))
        return Result::failure(kServerTimeoutMessage);
    // SQLite's SQLITE_FULL (13) and SQLITE_READONLY (8) with their extended codes; a server's
    // disk_full (53100) and read_only_sql_transaction (25006).
    bool numeric = false;
    const int n = code.toInt(&numeric);
    if ((numeric && !dialect.isServer() && (n & 0xff) == 13) || code == QLatin1String("53100")
        || text.contains(QLatin1String("database or disk is full")) || text.contains(QLatin1String("no space left")))
        return Result::failure(kDiskFullMessage);
    if ((numeric && !dialect.isServer() && (n & 0xff) == 8) || code == QLatin1String("25006")
        || text.contains(QLatin1String("readonly database")))
        return Result::failure(kReadOnlyMessage);
    return Result::failure(kRolledBackMessage);
}

Result BeginWrite(QSqlDatabase db, QString* error)
{
    const Dialect& dialect = DialectFor(db);
    QSqlError last;
    // Each try waits up to the connection's busy or lock timeout for the other writer.
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        last = dialect.beginWrite(db);
        if (last.type() == QSqlError::NoError)
            return Result::success();
        if (!dialect.isContention(last))
            break;
    }
    NoteStatementFailure(db, last, true);
    const Result refusal = WriteRefusal(last, db);
    if (error)
        *error = refusal.message() == kOtherWriterMessage ? kOtherWriterMessage : last.text();
    return refusal;
}

Transaction::Transaction(QSqlDatabase db) : db_(db)
{
    refusal_ = BeginWrite(db_, &error_);
    active_ = refusal_.ok();
    if (active_)
        openOn().insert(db_.connectionName());
}

Transaction::~Transaction()
{
    if (active_)
        rollback();
}

void Transaction::fail(const QSqlError& e)
{
    error_ = e.text();
    NoteStatementFailure(db_, e, true);
    refusal_ = WriteRefusal(e, db_);
}

bool Transaction::commit()
{
    if (!active_) {
        if (refusal_.ok())
            refusal_ = Result::failure(kRolledBackMessage);
        return false;
    }
    // A server answers COMMIT of a transaction that had a failed statement by rolling it back
    // without an error; asking first keeps that from passing as saved.
    if (DialectFor(db_).isServer()) {
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("SELECT 1"))) {
            fail(q.lastError());
            rollback();
            return false;
        }
    }
    QSqlError e;
    if (!runControl(db_, QStringLiteral("COMMIT"), &e)) {
        fail(e);
        rollback();
        return false;
    }
    active_ = false;
    openOn().remove(db_.connectionName());
    return true;
}

void Transaction::rollback()
{
    if (!active_)
        return;
    runControl(db_, QStringLiteral("ROLLBACK"));
    active_ = false;
    openOn().remove(db_.connectionName());
}
