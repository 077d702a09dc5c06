/*
 * Reads single parts of App().clock() and steps a time by one unit. The codes of the two differ:
 * ClockPart's 0 is the year, StepDate's 0 a month.
 */
#include "app/clock.h"
#include "app/appstate.h"

int ClockPart(int field)
{
    const QDateTime now = App().clock();
    switch (field) {
    case 0: return now.date().year();
    case 1: return now.date().month();
    case 2: return now.date().day();
    case 3: return now.time().hour();
    case 4: return now.time().minute();
    default: return 0;
    }
}

QDateTime StepDate(const QDateTime& at, int kind)
{
    switch (kind) {
    // QDateTime::addMonths keeps the day where it can and clamps it to the last day of a shorter
    // month.
    case 0: return at.addMonths(1);
    case 1: return at.addDays(1);
    case 2: return at.addSecs(3600);
    case 3: return at.addSecs(60);
    default: return at;
    }
}

QDate MonthStart()
{
    const QDate d = App().clock().date();
    // Day 1 exists in every month, so this date is always valid.
    return QDate(d.year(), d.month(), 1);
}

int ClockYear()
{
    return ClockPart(0);
}

int ClockMonth()
{
    return ClockPart(1);
}
