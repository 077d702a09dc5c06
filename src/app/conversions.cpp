/*
 * Turns typed or stored text into numbers, flags and dates with forgiving defaults, formats
 * figures and reads comma lists. FloatDecimals is the shared root of display precision:
 * FloatFormat, FormatFloat and MoneyTolerance all derive from the QtyDecimals or PriceDecimals
 * setting through it, so the zero tolerance always follows what is shown.
 */
#include "app/conversions.h"
#include "app/appstate.h"
#include <cmath>

double StrToFloatOrZero(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    if (ok)
        *ok = true;
    // Blank text leaves ok true: an empty field is a valid zero, not an error.
    if (t.isEmpty())
        return 0;
    bool good = false;
    const double v = t.toDouble(&good);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

int StrToIntOrZero(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    if (ok)
        *ok = true;
    if (t.isEmpty())
        return 0;
    bool good = false;
    int v = t.toInt(&good);
    // The fraction is dropped toward zero, so "2.7" gives 2 with ok true.
    if (!good) { // "3.0" from a numeric column
        const double d = t.toDouble(&good);
        v = good ? int(d) : 0;
    }
    if (ok)
        *ok = good;
    return v;
}

bool StrToBoolOrFalse(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other text is read as a number: "-1" (what BoolToStr writes for true) and "2" give true;
    // "0" and unreadable text give false.
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v != 0;
}

QString BoolToStr(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QDateTime StrToDateOrClock(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return App().clock();
    // Each format must match the whole text, so a time with hours and minutes but no seconds fails
    // the first and is taken by the second.
    for (const char* fmt : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(fmt));
        if (dt.isValid())
            return dt;
    }
    // Text matching no format gives an invalid QDateTime, not the clock; callers must check
    // isValid.
    return QDateTime();
}

int FloatDecimals(bool qty)
{
    const int d = qty ? App().QtyDecimals : App().PriceDecimals;
    // Only 0, 1, 3 and 4 are taken as set; any other setting, 5 for instance, falls back to 2.
    return (d == 0 || d == 1 || d == 3 || d == 4) ? d : 2;
}

QString FloatFormat(bool qty)
{
    const int d = FloatDecimals(qty);
    // With 3 decimals this gives "0.000".
    return d == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(d, QLatin1Char('0'));
}

QString FormatFloat(double value, bool qty)
{
    return QString::number(value, 'f', FloatDecimals(qty));
}

namespace {
QStringList nonBlankItems(const QString& list)
{
    QStringList out;
    // Only the blank test trims; kept items keep their spaces. "a,,b" gives two items, and item 2
    // is "b".
    for (const QString& item : list.split(QLatin1Char(',')))
        if (!item.trimmed().isEmpty())
            out << item;
    return out;
}
}

int CountListItems(const QString& list)
{
    return nonBlankItems(list).size();
}

QString GetListItem(const QString& list, int n)
{
    const QStringList items = nonBlankItems(list);
    return (n >= 1 && n <= items.size()) ? items[n - 1] : QString();
}

quint32 AlternateRowColor(int recordNumber)
{
    return (recordNumber % 2 != 0) ? 0xFFFFFFFFu : 0xFFC0DCC0u;
}

double MoneyTolerance()
{
    // With 2 decimals this is 0.005, so 0.004 counts as zero.
    return 0.5 * std::pow(10.0, -FloatDecimals(false));
}

bool MoneyIsZero(double v)
{
    return std::fabs(v) < MoneyTolerance();
}

QString FigureRefusal(double v, bool mayBeNegative)
{
    // Range is tested first, so -1e13 is refused as "超出范围", not as negative.
    if (!FigureInRange(v))
        return QStringLiteral("超出范围");
    if (!mayBeNegative && v < 0)
        return QStringLiteral("不能为负数");
    return QString();
}
