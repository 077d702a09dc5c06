#pragma once
#include <QSqlDatabase>
#include <QString>

// The message when another workstation held the write lock through every try.
inline const QString kOtherWriterMessage =
    QStringLiteral("另一工作站正在记账、结账或恢复账套，请稍后再试。本次没有写入任何数据。");
inline constexpr int kWriteAttempts = 3;

// Opens a write transaction holding the database's one writer lock (BEGIN IMMEDIATE on
// SQLite, an advisory lock on a server), trying kWriteAttempts times while another
// workstation holds it; then false with kOtherWriterMessage.
bool BeginWrite(QSqlDatabase db, QString* error = nullptr);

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
    QString error() const { return error_; }
    // What a refused routine tells the user: kOtherWriterMessage when another workstation held
    // the write lock, else its own fallback.
    QString failureMessage(const QString& fallback) const { return error_ == kOtherWriterMessage ? error_ : fallback; }

private:
    QSqlDatabase db_;
    bool active_ = false;
    QString error_;
};

// Whether a Transaction object is open on the connection (routines that may run inside a
// caller's transaction join it instead of starting their own).
bool InTransaction(QSqlDatabase db);

// The classic three calls on the account connection, for code written in that style.
bool BeginTrans();
bool CommitTrans();
bool RollbackTrans();
