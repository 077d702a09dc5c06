#pragma once
#include <QDateTime>
#include <QString>

// Process-wide values that every part of the program reads: the open account set, the user
// logged in, the decimal settings and the program's clock.
struct ApplicationState {
    int CurrentAccountId = 0;
    QString CurrentAccountName = QStringLiteral("SYSTEM");
    int CurrentUserId = 0;
    QString CurrentUserName;
    bool CurrentUserIsAdmin = false;
    bool AccountStarted = false;
    int QtyDecimals = 0;
    int PriceDecimals = 2;
    bool UserStyleEnabled = false;
    bool OperationLogEnabled = false;
    QString LikeWildcard = QStringLiteral("%");
    QString DateDelimiter = QStringLiteral("'");
    bool RestartPending = false;

    // The program's "now": the database time read at login plus the time elapsed since on a
    // monotonic timer, so a suspended machine does not lose minutes.
    void setClock(const QDateTime& at);
    QDateTime clock() const;
    QString SystemClock() const; // "yyyy-MM-dd hh:mm"

private:
    QDateTime clockBase_;
    qint64 clockStartMs_ = -1;
};

ApplicationState& App();
