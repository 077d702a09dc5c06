#pragma once
#include <QDate>
#include <QDateTime>

// Parts of the program's clock, and date steps, as the period and report code uses them.
enum class ClockField { Year = 0, Month = 1, Day = 2, Hour = 3, Minute = 4 };
int ClockPart(int field);                     // 0 year, 1 month, 2 day, 3 hour, 4 minute; other 0
QDateTime StepDate(const QDateTime& at, int kind); // +1 of: 0 month, 1 day, 2 hour, 3 minute; other: unchanged
QDate MonthStart();                           // first day of the clock's month
int ClockYear();
int ClockMonth();
