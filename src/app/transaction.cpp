#include "app/transaction.h"
#include "app/connection.h"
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
// BEGIN, COMMIT and ROLLBACK run for every bill: kept prepared on the connections that keep
// statements. The error text, when there is one.
bool runControl(QSqlDatabase db, const QString& sql, QString* error = nullptr)
{
    bool ok = false;
    QSqlQuery& q = RunCachedSql(db, sql, {}, &ok);
    if (!ok && error)
        *error = q.lastError().text();
    q.finish();
    return ok;
}

QString beginSql(const QSqlDatabase& db)
{
    return db.driverName() == QLatin1String("QSQLITE") ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}
}

Transaction::Transaction(QSqlDatabase db) : db_(db)
{
    active_ = runControl(db_, beginSql(db_), &error_);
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
    QSqlQuery q(AccountDb());
    const bool sqlite = AccountDb().driverName() == QLatin1String("QSQLITE");
    if (q.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
        return true;
    q.exec(QStringLiteral("ROLLBACK"));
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
