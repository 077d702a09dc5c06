#pragma once
#include <QSqlDatabase>
#include <QString>

// One write transaction. SQLite's BEGIN IMMEDIATE takes the write lock at once, so a
// GetMaxId()+1 or a bill serial read inside it cannot be taken by another instance. Rolls back
// on destruction unless commit() succeeded.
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
