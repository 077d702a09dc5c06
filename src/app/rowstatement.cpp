/*
 * Builds the INSERT and UPDATE texts that write one row with '?' placeholders, and gives empty
 * text when the table or any column is not a plain identifier or the column list is empty.
 * IsPlainIdentifier is the one test; allPlain applies it to a table and its columns, and both
 * builders pass through allPlain before writing any text.
 */
#include "app/rowstatement.h"

bool IsPlainIdentifier(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    // isLetterOrNumber alone would accept non-ASCII letters, so the code point must also be below
    // 128; "Stock_2" passes, "2Stock" and "Stock-2" do not.
    for (const QChar c : name)
        if (!(c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetterOrNumber())))
            return false;
    return true;
}

namespace {
bool allPlain(const QString& table, const QStringList& columns)
{
    if (!IsPlainIdentifier(table) || columns.isEmpty())
        return false;
    for (const QString& c : columns)
        if (!IsPlainIdentifier(c))
            return false;
    return true;
}
}

QString InsertStatement(const QString& table, const QStringList& columns)
{
    if (!allPlain(table, columns))
        return QString();
    const QStringList marks(columns.size(), QStringLiteral("?"));
    // Table T with columns A,B gives "INSERT INTO T (A,B) VALUES (?,?)".
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

QString UpdateStatement(const QString& table, const QStringList& columns, const QString& keyColumn)
{
    if (!allPlain(table, columns) || !IsPlainIdentifier(keyColumn))
        return QString();
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral("=?");
    // Table T, columns A,B and key ID give "UPDATE T SET A=?,B=? WHERE ID=?", so the key value is
    // bound last.
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table, sets.join(QLatin1Char(',')), keyColumn);
}
