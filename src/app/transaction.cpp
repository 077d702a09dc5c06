#include "app/transaction.h"
#include "app/connection.h"
#include "app/prompter.h"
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

Transaction::Transaction(QSqlDatabase db) : db_(db)
{
    QSqlQuery q(db_);
    const bool sqlite = db_.driverName() == QLatin1String("QSQLITE");
    active_ = q.exec(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    if (!active_)
        error_ = q.lastError().text();
    else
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
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("COMMIT"))) {
        error_ = q.lastError().text();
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
    QSqlQuery q(db_);
    q.exec(QStringLiteral("ROLLBACK"));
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
