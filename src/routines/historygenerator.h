#pragma once
#include "app/result.h"
#include <QDate>
#include <QString>

// A synthetic, consistent history for trials, benchmarks and the demo account set: master data
// from the sample names, opening stock and balances, account start, then bills of every
// everyday kind posted one by one through SaveBill and CopyBill. The same options give the same
// books: every random choice comes from one seeded generator whose sequence the C++ standard
// fixes, and the dates and bill numbers follow the simulated calendar, not the real clock.
struct HistoryOptions {
    int goods = 50;
    int partners = 20;
    int bills = 1000; // bill headers written, drafts, orders and reversals included
    quint64 seed = 1;
    QDate firstDay = QDate(2020, 1, 1);
    int days = 0; // simulated days; 0: about fifty bills a day, at least a year
};

struct HistoryResult : Result {
    HistoryResult(Result r = Result::success()) : Result(std::move(r)) {}
    int bills = 0; // bill headers written
    int lines = 0; // bill lines written
    int days = 0;
};

// Fills the open account set, which must not be started yet and must hold no bills. Steps the
// progress bar (ShowProgress/StepProgress) while it runs. The program's clock is moved along
// the simulated days and set back at the end.
HistoryResult GenerateHistory(const HistoryOptions& options);
