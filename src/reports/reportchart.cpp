/*
 * Turns a report's result into chart data. ChartBars ranks rows by a value column, and ChartLine
 * fills a dense series per day or per month. BuildReportChart combines the two, running the
 * definition's trend statement over the filter's dates to get the line.
 */
#include "reports/reportchart.h"
#include "app/rowset.h"
#include "reports/reportdefinition.h"
#include "reports/reportquery.h"
#include <QMap>
#include <algorithm>

namespace {
QDate periodOf(const QDate& day, bool monthly)
{
    return monthly ? QDate(day.year(), day.month(), 1) : day;
}

QDate nextPeriod(const QDate& p, bool monthly)
{
    return monthly ? p.addMonths(1) : p.addDays(1);
}

// The caption of a field in the definition's lists, else the field itself.
QString captionOf(const ReportDefinition& d, const QString& field)
{
    // Fields and captions are matched by position in their comma lists, ignoring case and
    // surrounding spaces. A field with no caption at its position returns its own name.
    const QStringList fields = d.fields.split(QLatin1Char(','));
    const QStringList captions = d.captions.split(QLatin1Char(','));
    for (int i = 0; i < fields.size() && i < captions.size(); ++i)
        if (fields[i].trimmed().compare(field, Qt::CaseInsensitive) == 0)
            return captions[i].trimmed();
    return field;
}
}

QList<ChartBar> ChartBars(const RowSet& rs, const QString& labelField, const QString& valueField, int count)
{
    QList<ChartBar> all;
    // A missing label or value field yields no bars rather than a failure.
    if (!rs.hasField(labelField) || !rs.hasField(valueField))
        return all;
    for (int r = 0; r < rs.rowCount(); ++r) {
        QString label = rs.value(r, labelField).toString().trimmed();
        all.append({label.isEmpty() ? QStringLiteral("(空)") : label, rs.value(r, valueField).toDouble()});
    }
    // stable_sort keeps rows with equal values in their grid order.
    std::stable_sort(all.begin(), all.end(), [](const ChartBar& a, const ChartBar& b) { return a.value > b.value; });
    // A count of zero or less keeps every row. For example, 12 rows with a count of 10 give the
    // ten largest plus an eleventh bar holding the sum of the last two.
    if (count <= 0 || all.size() <= count)
        return all;
    ChartBar rest{QStringLiteral("其他"), 0};
    for (int i = count; i < all.size(); ++i)
        rest.value += all[i].value;
    all = all.mid(0, count);
    all.append(rest);
    return all;
}

QList<ChartPoint> ChartLine(const QList<ChartPoint>& days, const QDate& start, const QDate& end, bool monthly)
{
    QList<ChartPoint> out;
    if (!start.isValid() || !end.isValid() || end < start)
        return out;
    QMap<QDate, double> sums;
    for (const ChartPoint& p : days)
        if (p.period.isValid() && p.period >= start && p.period <= end)
            sums[periodOf(p.period, monthly)] += p.value;
    // The walk starts at the period that contains start, so monthly periods begin on the 1st even
    // when start falls mid-month. A range from mid-January to early March therefore yields three
    // points.
    for (QDate p = periodOf(start, monthly); p <= end; p = nextPeriod(p, monthly))
        out.append({p, sums.value(p, 0.0)});
    return out;
}

ResultOf<ReportChartData> BuildReportChart(const ReportDefinition& d, const RowSet& rs, const ReportFilter& filter)
{
    ReportChartData out;
    out.title = d.title();
    out.valueTitle = captionOf(d, d.chart.value);
    out.bars = ChartBars(rs, d.chart.label, d.chart.value);
    if (d.chart.trend.isEmpty())
        return out;
    // The trend runs as a minimal definition that holds only the code and the trend statement.
    ReportDefinition trend;
    trend.code = d.code;
    trend.statement = d.chart.trend;
    RowSet days;
    ReportFilter dates = filter;
    dates.id = -1;
    // A failed trend refuses the whole chart, bars included.
    if (const Result r = RunReport(days, trend, dates); !r)
        return ResultOf<ReportChartData>::failure(r.message());
    QList<ChartPoint> points;
    // The trend's rows must supply Day and Amount. Only the first ten characters of Day are parsed
    // as an ISO date, so a timestamp text still reads as its day; unparsable text becomes an
    // invalid date that ChartLine drops.
    for (int r = 0; r < days.rowCount(); ++r)
        points.append({QDate::fromString(days.value(r, QStringLiteral("Day")).toString().left(10), Qt::ISODate),
                       days.value(r, QStringLiteral("Amount")).toDouble()});
    // For example, a 90-day range exceeds kChartDailyDays and is drawn per month, while a range of
    // 62 days or fewer stays daily.
    out.monthly = filter.start.daysTo(filter.end) > kChartDailyDays;
    out.line = ChartLine(points, filter.start, filter.end, out.monthly);
    return out;
}
