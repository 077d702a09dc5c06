#pragma once
#include "app/result.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

// A server that went away in the middle of a command. The first failed statement that shows it
// marks the loss with the one message to give; what fails after it only follows from it (the
// "客户不存在" of a lookup that read nothing, a rolled-back save), so the command line says the
// marked message once and the desktop program offers to connect again.
inline const QString kConnectionLostReadMessage =
    QStringLiteral("与数据库服务器的连接已断开。请检查网络和服务器后重新连接。");

// Marks the loss when error on db means its connection is gone (a write's refusal names what
// was not written) and returns true; false for any other failure. Logs nothing.
bool NoteStatementFailure(const QSqlDatabase& db, const QSqlError& error, bool writing = false);
bool IsConnectionLost();
QString ConnectionLostMessage(); // empty while no loss is marked
void ClearConnectionLost();

// Called once each time a loss is first marked, from inside the failing call: a listener must not
// run statements there (the desktop program queues its question).
void SetConnectionLostListener(std::function<void()> listener);

// Connects the account set again as it was opened (a server location again; a file needs
// nothing) and clears the mark; the failure says why.
Result ReconnectAccountDb();

// Asks whether to connect again and does so, telling how it went; declined, the mark is cleared
// so that the next loss asks again.
void OfferReconnect();
