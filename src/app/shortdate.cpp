/*
 * Keeps the process's date format in one static, initially yyyy-MM-dd; a blank setting leaves it
 * unchanged, and both conversions use it.
 */
#include "app/shortdate.h"

namespace {
QString& format()
{
    static QString f = QStringLiteral("yyyy-MM-dd");
    return f;
}
}

void SetSystemShortDate(const QString& f)
{
    if (!f.trimmed().isEmpty())
        format() = f;
}

QString SystemShortDate()
{
    return format();
}

QString DateToText(const QDate& date)
{
    return date.toString(format());
}

QDate TextToDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), format());
}
