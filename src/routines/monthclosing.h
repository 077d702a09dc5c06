#pragma once
#include <QDate>
#include <QString>
#include "app/result.h"

// Month closings: a snapshot of stock and of the period's receivable and payable changes, with
// every bill of the period stamped with the closing's id. Closings form a stack without gaps:
// each starts the day after the previous one ended, and only the latest can be undone.

struct MonthClosing {
    int id = 0; // 0: no closing yet
    QString period;
    QDate start;
    QDate end;
};

MonthClosing LatestMonthClosing();

// What the closing dialog proposes: the start (fixed once a closing exists), the end (the
// clock's date) and the name ("11月").
struct MonthClosingProposal {
    QDate start;
    QDate end;
    bool startFixed = false;
    QString name;
};
MonthClosingProposal ProposeMonthClosing();

// The checks of a closing, in order; the message of the first that fails.
Result CheckMonthClosing(const QDate& start, const QDate& end, const QString& name);
// Checks and, in one transaction, writes the closing; the new closing's id.
ResultOf<int> CloseMonth(const QDate& start, const QDate& end, const QString& name);

// Undoing the latest closing is allowed only in a month for which a closing was made.
Result CheckReopenMonth();
// Removes the latest closing and its snapshots and gives its bills back to the open period.
Result ReopenLatestMonth();
