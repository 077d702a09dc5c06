/*
 * Computes what a grid column shows from a RowSet: the cell's value (row numbers, sign flips), its
 * text under the column's format, and the default columns parsed from comma lists. Format tokens
 * are resolved only when text is produced, through ResolveFormat and FormatDecimals.
 * FormatNumberText is shared with the footer code.
 */
#include "grid/gridcolumn.h"
#include "app/conversions.h"
#include "app/rowset.h"

// Needs both a type field and a field list. The field match ignores case, and the row's type is
// read from typeField as an int, so a null type reads as 0.
bool SignRule::negates(const RowSet& rs, int row, const QString& field) const
{
    if (isEmpty() || !fields.contains(field, Qt::CaseInsensitive))
        return false;
    return negativeTypes.contains(rs.value(row, typeField).toInt());
}

QString ResolveFormat(const QString& token)
{
    const QString t = token.trimmed();
    if (t.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
        return FloatFormat(true);
    if (t.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0)
        return FloatFormat(false);
    return t;
}

int FormatDecimals(const QString& format)
{
    const QString f = format.trimmed();
    if (f.isEmpty())
        return -1;
    // Only 0, # and , count as digits, and the part before the point must not be empty. "#,##0.00"
    // gives 2 and "0" gives 0, while ".00" and "0.0%" give -1.
    const int dot = f.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? f : f.left(dot);
    const QString frac = dot < 0 ? QString() : f.mid(dot + 1);
    auto digits = [](const QString& s) {
        for (QChar c : s)
            if (c != QLatin1Char('0') && c != QLatin1Char('#') && c != QLatin1Char(','))
                return false;
        return true;
    };
    if (whole.isEmpty() || !digits(whole) || !digits(frac))
        return -1;
    return frac.size();
}

QStringList SplitList(const QString& list)
{
    QStringList out;
    for (const QString& item : list.split(QLatin1Char(','))) {
        const QString t = item.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QVector<GridColumn> BuildColumnsFromLists(const QString& fields, const QString& captions,
                                              const QString& widths, const QString& formats,
                                              const QString& readOnly)
{
    QVector<GridColumn> cols;
    const QStringList f = SplitList(fields), c = SplitList(captions), w = SplitList(widths),
                      fm = SplitList(formats), ro = SplitList(readOnly);
    // No column is built without fields or captions. Because SplitList drops blank items, the
    // fields "A,,B" line B up with the second caption, not the third.
    if (f.isEmpty() || c.isEmpty())
        return cols;
    for (int k = 0; k < f.size(); ++k) {
        GridColumn s;
        s.field = f[k];
        // A caption is what makes a column visible, yet a format item "H" still hides it. Tokens
        // other than N, P and H are ignored, so literal formats cannot be set here.
        if (k < c.size()) {
            s.caption = c[k];
            s.visible = true;
        }
        if (k < w.size()) {
            // A width that is not a number, or is negative, keeps the default of 80.
            bool ok = false;
            const int width = w[k].toInt(&ok);
            if (ok && width >= 0)
                s.width = width;
        }
        if (k < fm.size()) {
            const QString token = fm[k].toUpper();
            if (token == QLatin1String("N") || token == QLatin1String("P"))
                s.format = token;
            else if (token == QLatin1String("H"))
                s.visible = false;
        }
        if (k < ro.size() && ro[k] == QLatin1String("1"))
            s.readOnly = true;
        cols << s;
    }
    return cols;
}

bool IsNumericValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        // A null QVariant of a numeric type is not treated as a number.
        return !v.isNull();
    default:
        return false;
    }
}

QVariant GridCellValue(const RowSet& rs, int row, const GridColumn& c, const SignRule& sign)
{
    // The 1-based row number is used only when the set has no RecNo field of its own.
    if (c.isRowNumber() && !rs.hasField(c.field))
        return row + 1;
    QVariant v = rs.value(row, c.field);
    if (IsNumericValue(v) && sign.negates(rs, row, c.field))
        v = -v.toDouble();
    return v;
}

QString FormatNumberText(double v, const QString& format)
{
    const int d = FormatDecimals(format);
    if (d < 0)
        return QString::number(v, 'g', 15);
    // With "0.00", -0.001 gives "-0.00", which the next step turns into "0.00"; -0.01 stays
    // "-0.01".
    QString s = QString::number(v, 'f', d);
    // "-0.00" is zero, not a negative amount
    if (s.startsWith(QLatin1Char('-')) && s.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty())
        s.remove(0, 1);
    return s;
}

QString GridCellText(const RowSet& rs, int row, const GridColumn& c, const SignRule& sign)
{
    const QVariant v = GridCellValue(rs, row, c, sign);
    if (v.isNull())
        return QString();
    const QString fmt = ResolveFormat(c.format);
    // Without a format, a double is printed with up to 15 significant digits; other values use
    // toString.
    if (IsNumericValue(v) && !fmt.isEmpty())
        return FormatNumberText(v.toDouble(), fmt);
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QString FieldKindName(const RowSet& rs, const QString& field)
{
    if (!rs.hasField(field))
        return QString();
    // The first non-null value decides the kind, so only leading nulls are skipped. Every numeric
    // type, doubles included, reports "Int", and any other type gives an empty string.
    for (int row = 0; row < rs.rowCount(); ++row) {
        const QVariant v = rs.value(row, field);
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::QString: return QStringLiteral("Str");
        case QMetaType::Bool: return QStringLiteral("Bool");
        case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime: return QStringLiteral("Date");
        default: return IsNumericValue(v) ? QStringLiteral("Int") : QString();
        }
    }
    return QStringLiteral("Unk");
}
