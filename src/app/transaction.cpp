#include "app/transaction.h"
#include "app/connection.h"
#include "app/dialect.h"
#include "app/prompter.h"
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
bool runControl(QSqlDatabase db, const QString& sql, QString* error = nullptr)
{
    // A server prepares no COMMIT or ROLLBACK, and a failed PREPARE would abort the transaction.
    if (DialectFor(db).isServer()) {
        QSqlQuery q(db);
        const bool ran = q.exec(sql);
        if (!ran && error)
            *error = q.lastError().text();
        return ran;
    }
    bool ok = false;
    QSqlQuery& q = RunCachedSql(db, sql, {}, &ok);
    if (!ok && error)
        *error = q.lastError().text();
    q.finish();
    return ok;
}
}

bool BeginWrite(QSqlDatabase db, QString* error)
{
    const Dialect& dialect = DialectFor(db);
    QString why;
    // Each try waits up to the connection's busy or lock timeout for the other writer.
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        const QSqlError e = dialect.beginWrite(db);
        if (e.type() == QSqlError::NoError)
            return true;
        if (!dialect.isContention(e)) {
            why = e.text();
            break;
        }
        why = kOtherWriterMessage;
    }
    if (error)
        *error = why;
    return false;
}

Transaction::Transaction(QSqlDatabase db) : db_(db)
{
    active_ = BeginWrite(db_, &error_);
    if (active_)
        openOn().insert(db_.connectionName());
}

Transaction::~Transaction()
{
    if (active_)
        rollback();
}

bool Transaction::commit()
{
    if (!active_)
        return false;
    // A server answers COMMIT of a transaction that had a failed statement by rolling it back
    // without an error; asking first keeps that from passing as saved.
    if (DialectFor(db_).isServer()) {
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("SELECT 1"))) {
            error_ = q.lastError().text();
            rollback();
            return false;
        }
    }
    if (!runControl(db_, QStringLiteral("COMMIT"), &error_)) {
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

bool BeginTrans()
{
    if (BeginWrite(AccountDb()))
        return true;
    QSqlQuery(AccountDb()).exec(QStringLiteral("ROLLBACK"));
    ShowMsgBox(QStringLiteral("已回滚事务，请再试一次！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    return false;
}

bool CommitTrans()
{
    QSqlQuery q(AccountDb());
    return q.exec(QStringLiteral("COMMIT"));
}

bool RollbackTrans()
{
    QSqlQuery q(AccountDb());
    return q.exec(QStringLiteral("ROLLBACK"));
}
