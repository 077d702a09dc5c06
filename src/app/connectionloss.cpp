/*
 * Records a lost server connection as a message kept in one shared state, tells an installed
 * listener once, and lets the user reconnect the account connection. NoteStatementFailure sets the
 * message, and IsConnectionLost and ConnectionLostMessage read it. OfferReconnect asks the user,
 * reconnects through ReconnectAccountDb and clears the message on every path after its first
 * check, so a later loss is reported again.
 */
#include "app/connectionloss.h"
#include "app/connection.h"
#include "app/dialect.h"
#include "app/prompter.h"
#include "app/serverconnection.h"
#include "app/transaction.h"

namespace {
struct LossState {
    QString message;
    std::function<void()> listener;
};

LossState& state()
{
    static LossState s;
    return s;
}
}

// Only server dialects can lose a connection; for files this returns false. It returns true for
// every failure judged a loss, but only a failure arriving while no message is set fills the
// message and calls the listener.
bool NoteStatementFailure(const QSqlDatabase& db, const QSqlError& error, bool writing)
{
    const Dialect& dialect = DialectFor(db);
    if (!dialect.isServer())
        return false;
    // The driver closes a connection the server ended; its statements then fail without a word.
    const bool lost = !db.isOpen() || dialect.isConnectionLost(error, db);
    if (!lost)
        return false;
    LossState& s = state();
    if (!s.message.isEmpty())
        return true;
    // Inside a write the server rolls the whole of it back: say that nothing was written.
    s.message = writing || InTransaction(db) ? kConnectionLostMessage : kConnectionLostReadMessage;
    if (s.listener)
        s.listener();
    return true;
}

bool IsConnectionLost()
{
    return !state().message.isEmpty();
}

QString ConnectionLostMessage()
{
    return state().message;
}

void ClearConnectionLost()
{
    state().message.clear();
}

void SetConnectionLostListener(std::function<void()> listener)
{
    state().listener = std::move(listener);
}

Result ReconnectAccountDb()
{
    const QString name = QLatin1String(kAccountConnection);
    const QString location = ServerLocationOf(name);
    if (location.isEmpty()) {
        ClearConnectionLost(); // a file has no connection to lose
        return Result::success();
    }
    QString error;
    if (!OpenServerConnection(name, location, &error))
        return Result::failure(error);
    ClearConnectionLost();
    return Result::success();
}

void OfferReconnect()
{
    if (!IsConnectionLost())
        return;
    const QString question = ConnectionLostMessage() + QStringLiteral("\n\n是否现在重新连接数据库服务器？");
    // Declining also clears the message, so the next failed statement reports the loss anew.
    if (ShowMsgBox(question, QStringLiteral("连接已断开"), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        ClearConnectionLost();
        return;
    }
    const Result r = ReconnectAccountDb();
    if (r)
        ShowMsgBox(QStringLiteral("已重新连接数据库服务器。未保存的单据请重新保存。"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    else {
        ClearConnectionLost();
        ShowMsgBox(r.message(), QStringLiteral("连接已断开"), MB_OK | MB_ICONERROR);
    }
}
