/*
 * Builds a grid's footer definitions from comma lists and computes each footer's value and display
 * text over a RowSet. FooterValue reads the cells through GridCellValue, so sums follow the same
 * sign rule and row numbers as the cells. FooterText formats the result with the column's resolved
 * format, the same way cell text is formatted.
 */
#include "grid/gridfooter.h"
#include "app/rowset.h"

QString FooterTotalLabel()
{
    return QStringLiteral("合   计");
}

namespace {
FooterKind kindFromToken(const QString& token)
{
    // Tokens compare without case; any unknown or blank token falls back to a sum.
    const QString t = token.trimmed();
    if (t.compare(QLatin1String("fvtStaticText"), Qt::CaseInsensitive) == 0)
        return FooterKind::StaticText;
    if (t.compare(QLatin1String("fvtCount"), Qt::CaseInsensitive) == 0)
        return FooterKind::Count;
    if (t.compare(QLatin1String("fvtAvg"), Qt::CaseInsensitive) == 0)
        return FooterKind::Average;
    return FooterKind::Sum;
}
}

QVector<FooterDef> BuildFootersFromLists(const QVector<GridColumn>& columns, const QString& fields,
                                          const QString& kinds)
{
    // Starts with one None footer per column, so a column whose field is never named has no
    // footer.
    QVector<FooterDef> out(columns.size());
    // Kind items are consumed by position, blank ones included.
    const QStringList kindItems = kinds.split(QLatin1Char(','));
    int next = 0;
    for (const QString& f : SplitList(fields)) {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].field.compare(f, Qt::CaseInsensitive) != 0)
                continue;
            // Every matching column takes one kind item, so a field shown twice uses two items.
            // Fields "Qty,Amt" with kinds "fvtCount,,fvtAvg" give Qty a count and Amt a sum, from
            // the blank second item.
            const QString token = next < kindItems.size() && !kinds.isEmpty() ? kindItems[next] : QString();
            ++next;
            out[i].kind = kindFromToken(token);
            if (out[i].kind == FooterKind::StaticText)
                out[i].text = FooterTotalLabel();
        }
    }
    return out;
}

QVariant FooterValue(const RowSet& rs, const GridColumn& column, const FooterDef& footer, const SignRule& sign)
{
    switch (footer.kind) {
    case FooterKind::None: return QVariant();
    case FooterKind::StaticText: return footer.text;
    default: break;
    }
    double sum = 0;
    int count = 0;
    for (int row = 0; row < rs.rowCount(); ++row) {
        const QVariant v = GridCellValue(rs, row, column, sign);
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            continue;
        ++count;
        sum += v.toDouble();
    }
    if (footer.kind == FooterKind::Count)
        return count;
    // The values 2, 4 and a null give count 2 and average 3. With no counted value the average is
    // null, so its footer cell stays blank.
    if (footer.kind == FooterKind::Average)
        return count ? QVariant(sum / count) : QVariant();
    return sum;
}

QString FooterText(const RowSet& rs, const GridColumn& column, const FooterDef& footer, const SignRule& sign)
{
    const QVariant v = FooterValue(rs, column, footer, sign);
    if (v.isNull())
        return QString();
    // Counts are shown as whole numbers, whatever the column's format; sums and averages go
    // through the column's resolved format.
    if (footer.kind == FooterKind::Count)
        return QString::number(v.toInt());
    if (footer.kind == FooterKind::StaticText)
        return v.toString();
    return FormatNumberText(v.toDouble(), ResolveFormat(column.format));
}
