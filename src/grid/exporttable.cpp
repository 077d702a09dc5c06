/*
 * Builds an ExportTable from a RowSet and the grid's columns, keeping only visible columns in grid
 * order with their titles and decimal counts. Each row's cells come from GridCellValue; a footer
 * row is added only when some visible column has a footer. Cells can then be read as display text,
 * rounded to the column's decimals, or as stored text carrying the value's full precision.
 */
#include "grid/exporttable.h"
#include "app/rowset.h"
#include "app/uiservices.h"
#include <QLocale>
#include <cmath>

namespace {
QString valueText(const QVariant& v, int decimals)
{
    if (v.isNull())
        return QString();
    if (IsNumericValue(v)) {
        // A negative count (no decimals known) gives the plain value with up to 15 significant
        // digits; otherwise a mask such as "0.00" for 2 decimals, or "0" for 0.
        if (decimals < 0)
            return QString::number(v.toDouble(), 'g', 15);
        return FormatNumberText(v.toDouble(), decimals == 0 ? QStringLiteral("0")
                                                            : QStringLiteral("0.") + QString(decimals, QLatin1Char('0')));
    }
    return v.toString();
}

// Up to 15 significant digits (what a double holds; drops the tail of 0.1 + 0.2), never
// with an exponent.
QString storedValueText(const QVariant& v)
{
    if (!IsNumericValue(v))
        return v.isNull() ? QString() : v.toString();
    const double d = v.toDouble();
    const double a = std::fabs(d);
    // Inside this range 'g' with 15 digits never chooses an exponent, and 0.1 + 0.2 gives "0.3".
    // Outside it the value is written in fixed notation, so 1e20 gives "100000000000000000000".
    if (a == 0 || (a >= 1e-4 && a < 1e15))
        return QString::number(d, 'g', 15);
    return QString::number(d, 'f', QLocale::FloatingPointShortest);
}
}

QString ExportTable::storedText(int row, int column) const
{
    // An out-of-range row or column yields a null value and so empty text.
    return storedValueText(rows.value(row).value(column));
}

QString ExportTable::footerStoredText(int column) const
{
    return storedValueText(footer.value(column));
}

QString ExportTable::cellText(int row, int column) const
{
    return valueText(rows.value(row).value(column), decimals.value(column, -1));
}

QString ExportTable::footerText(int column) const
{
    const QVariant v = footer.value(column);
    // Count footers are shown as whole numbers, whatever the column's decimals.
    if (footerKinds.value(column) == FooterKind::Count)
        return valueText(v, 0);
    return valueText(v, decimals.value(column, -1));
}

ExportTable BuildExportTable(const QString& name, const RowSet& rs, const QVector<GridColumn>& columns,
                             const QVector<FooterDef>& footers, const SignRule& sign)
{
    ExportTable t;
    t.name = name;
    QVector<int> shown;
    // shown maps each export column to its grid column index; footers are looked up by grid index,
    // not export position.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].visible)
            shown << i;
    for (int i : shown) {
        t.titles << columns[i].title();
        t.decimals << FormatDecimals(ResolveFormat(columns[i].format));
    }
    t.rows.reserve(rs.rowCount());
    // Progress appears only for more than 5000 rows, and is advanced every 1000 rows.
    const bool long_ = rs.rowCount() > 5000; // a long list shows how far it got
    if (long_)
        ShowProgress(QStringLiteral("正在导出数据..."), rs.rowCount());
    for (int row = 0; row < rs.rowCount(); ++row) {
        if (long_ && row % 1000 == 0)
            StepProgress(row);
        QVector<QVariant> r;
        r.reserve(shown.size());
        for (int i : shown)
            r << GridCellValue(rs, row, columns[i], sign);
        t.rows << r;
    }
    if (long_)
        HideProgress();
    bool anyFooter = false;
    for (int i : shown)
        anyFooter = anyFooter || footers.value(i).kind != FooterKind::None;
    // When any footer exists, every visible column gets a footer value and kind, so the footer
    // lines up with the titles.
    if (anyFooter) {
        for (int i : shown) {
            const FooterDef f = footers.value(i);
            t.footer << FooterValue(rs, columns[i], f, sign);
            t.footerKinds << f.kind;
        }
    }
    return t;
}
