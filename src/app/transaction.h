#pragma once
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include "app/result.h"

// Why a write could not be made, in the program's words. Every routine that writes gives the
// same answer for the same cause.
inline const QString kOtherWriterMessage =
    QStringLiteral("另一工作站正在记账、结账或恢复账套，请稍后再试。本次没有写入任何数据。");
inline const QString kConnectionLostMessage =
    QStringLiteral("与数据库服务器的连接已断开，本次没有写入任何数据。请检查网络和服务器后重新登录。");
inline const QString kServerTimeoutMessage =
    QStringLiteral("数据库服务器没有在限定时间内答复，本次没有写入任何数据。请稍后再试。");
inline const QString kDiskFullMessage = QStringLiteral("磁盘空间已满，本次没有写入任何数据。请腾出空间后再试。");
inline const QString kReadOnlyMessage = QStringLiteral("账套文件是只读的，本次没有写入任何数据。");
inline const QString kRolledBackMessage = QStringLiteral("已回滚事务，请再试一次！");
inline constexpr int kWriteAttempts = 3;

// The refusal for a failed statement or transaction control on db: one of the messages above,
// kRolledBackMessage when the cause is none of them.
Result WriteRefusal(const QSqlError& error, QSqlDatabase db);

// Opens a write transaction holding the database's one writer lock (BEGIN IMMEDIATE on
// SQLite, an advisory lock on a server), trying kWriteAttempts times while another
// workstation holds it; then the refusal (kOtherWriterMessage), with the driver's own text
// in *error when asked.
Result BeginWrite(QSqlDatabase db, QString* error = nullptr);

// One write transaction. The writer lock is taken at once, so a GetMaxId()+1 or a bill serial
// read inside it cannot be taken by another instance or workstation, and month closing,
// restore or reset never interleave with a posting. Rolls back on destruction unless commit()
// succeeded.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return active_; }
    bool commit();
    void rollback();
    // The driver's text of the last failure (the SQL console shows it as it is).
    QString error() const { return error_; }
    // Why the transaction could not be opened or committed, ready to return to the caller:
    // another workstation, the server gone, the disk full, else kRolledBackMessage.
    const Result& refusal() const { return refusal_; }
    // What a routine refused after its own step failed tells the user: the cause above when
    // there is one, else the routine's own fallback.
    QString failureMessage(const QString& fallback) const
    {
        return refusal_.ok() || refusal_.message() == kRolledBackMessage ? fallback : refusal_.message();
    }

private:
    void fail(const QSqlError& e);
    QSqlDatabase db_;
    bool active_ = false;
    QString error_;
    Result refusal_;
};

// Whether a Transaction object is open on the connection (routines that may run inside a
// caller's transaction join it instead of starting their own).
bool InTransaction(QSqlDatabase db);
