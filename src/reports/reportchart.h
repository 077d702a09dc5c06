#pragma once
#include "app/result.h"
#include <QDate>
#include <QList>
#include <QString>

class RowSet;
struct ReportDefinition;
struct ReportFilter;

// What the chart view of a report draws: a bar for each of the top rows of the result, and for
// reports over a date range a line of the amount per day (per month over longer ranges).
struct ChartBar {
    QString label;
    double value = 0;
};
struct ChartPoint {
    QDate period; // the day, or the first day of the month
    double value = 0;
};
struct ReportChartData {
    QString title;      // the report's caption
    QString valueTitle; // the caption of the value column
    QList<ChartBar> bars;
    QList<ChartPoint> line;
    bool monthly = false;
};

// How many rows get a bar; the rest are summed into one bar "其他".
inline constexpr int kChartBars = 10;
// Ranges longer than this many days are drawn per month.
inline constexpr int kChartDailyDays = 62;

// The bars of the rows the grid shows (its filter applies), largest value first; rows past
// the first kChartBars are summed into a last bar "其他". A blank label reads "(空)".
QList<ChartBar> ChartBars(const RowSet& rs, const QString& labelField, const QString& valueField,
                          int count = kChartBars);

// Adds up day amounts per day or per month over start..end, every period of the range present
// (0 where nothing happened), so the line shows quiet days as quiet.
QList<ChartPoint> ChartLine(const QList<ChartPoint>& days, const QDate& start, const QDate& end, bool monthly);

// The chart of a report's current result: bars from rs, and the line from the definition's
// trend statement over the filter's dates. Refused when the trend statement fails.
ResultOf<ReportChartData> BuildReportChart(const ReportDefinition& d, const RowSet& rs, const ReportFilter& filter);
