/*
 * Copies record sets into report datasets, formats field values and expands bracket placeholders
 * in report texts. fromRowSet takes a snapshot of the rows, and ReportData keeps those snapshots
 * and finds them by name in any letter case, with or without a window prefix. SubstituteReportText
 * scans a text for brackets and hands each bracket to resolve. resolve looks the name up among
 * page numbers, variables, the clock and dataset fields, and formats field values with
 * FormatReportValue.
 */
#include "printing/reportdata.h"
#include "app/appstate.h"
#include "app/conversions.h"
#include "app/rowset.h"
#include <QDate>
#include <QDateTime>
#include <cmath>

ReportDataset ReportDataset::fromRowSet(const QString& name, const RowSet& rs)
{
    ReportDataset ds;
    ds.name = name;
    ds.fields = rs.fieldNames();
    // grids show RecNo as the row number; a printed 序号 column needs the same field
    const bool rowNumbers = !rs.hasField(QStringLiteral("RecNo"));
    const int own = ds.fields.size();
    if (rowNumbers)
        ds.fields.append(QStringLiteral("RecNo"));
    ds.rows.reserve(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r) {
        QVector<QVariant> row(ds.fields.size());
        // Only the record set's own columns are read by index; the appended RecNo slot is filled
        // separately.
        for (int c = 0; c < own; ++c)
            row[c] = rs.value(r, c);
        if (rowNumbers)
            row[own] = r + 1;
        ds.rows.append(row);
    }
    return ds;
}

int ReportDataset::fieldIndex(const QString& field) const
{
    // When two field names differ only in case, the first one wins.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportDataset::value(int row, const QString& field) const
{
    const int c = fieldIndex(field);
    // An unknown field or a row out of range gives an invalid QVariant, which FormatReportValue
    // prints as empty.
    if (row < 0 || row >= rows.size() || c < 0)
        return {};
    return rows[row].value(c);
}

void ReportData::addDataset(const ReportDataset& ds)
{
    // A dataset with the same name in any case is replaced in place, so the order stays the same.
    for (ReportDataset& d : datasets_)
        if (d.name.compare(ds.name, Qt::CaseInsensitive) == 0) {
            d = ds;
            return;
        }
    datasets_.append(ds);
}

const ReportDataset* ReportData::dataset(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const ReportDataset& d : datasets_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    // When no exact name matches, everything up to the first dot is stripped and the lookup
    // repeats, so "frmX.ADOQMain" finds "ADOQMain".
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        return dataset(name.mid(dot + 1));
    return nullptr;
}

int ReportData::rowCount(const QString& datasetName) const
{
    const ReportDataset* d = dataset(datasetName);
    return d ? d->rowCount() : 0;
}

QString FormatReportValue(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // N and P use the account set's formats through FormatFloat; true selects the quantity
        // format.
        if (format == QLatin1String("N") || format == QLatin1String("P"))
            return FormatFloat(d, format == QLatin1String("N"));
        const int dot = format.indexOf(QLatin1Char('.'));
        // The number of decimals is the number of characters after the dot: "0.00" has its dot at
        // 1 and size 4, so 3.14159 prints as "3.14", and "0" gives none.
        if (!format.isEmpty() && format.startsWith(QLatin1Char('0')))
            return QString::number(d, 'f', dot < 0 ? 0 : int(format.size() - dot - 1));
        // Whole values below 1e15 print without decimals, so 12.0 prints as "12".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        // Other values get six decimals with trailing zeros trimmed, so 1.25 gives "1.250000" and
        // then "1.25".
        QString s = QString::number(d, 'f', 6);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s;
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    default:
        return value.toString();
    }
}

namespace {
// The value a bracket names, or false when it names nothing known.
bool resolve(const QString& inner, const ReportTextContext& ctx, QString* out)
{
    // Names are tried in a fixed order: page number, page count, data variables, layout variables,
    // then DATE and TIME. A variable named DATE therefore overrides the clock.
    if (inner == QLatin1String("PAGE#")) {
        *out = QString::number(ctx.page);
        return true;
    }
    if (inner == QLatin1String("TOTALPAGES")) {
        *out = QString::number(ctx.pageCount);
        return true;
    }
    if (ctx.data && ctx.data->variables.contains(inner)) {
        *out = ctx.data->variables.value(inner);
        return true;
    }
    if (ctx.layoutVariables && ctx.layoutVariables->contains(inner)) {
        *out = ctx.layoutVariables->value(inner);
        return true;
    }
    if (inner == QLatin1String("DATE")) {
        *out = App().clock().date().toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    }
    if (inner == QLatin1String("TIME")) {
        *out = App().clock().time().toString(QStringLiteral("hh:mm"));
        return true;
    }
    // Dataset path and field: the field is the last segment, quoted or not.
    QString path;
    QString field;
    // For frmX.ADOQMain."Name", open is the opening quote, which must follow a dot. The field is
    // Name and the path frmX.ADOQMain, which ReportData::dataset then resolves by stripping the
    // prefix.
    if (inner.endsWith(QLatin1Char('"'))) {
        const int open = inner.lastIndexOf(QLatin1Char('"'), inner.size() - 2);
        if (open <= 0 || inner.at(open - 1) != QLatin1Char('.'))
            return false;
        field = inner.mid(open + 1, inner.size() - open - 2);
        path = inner.left(open - 1);
    } else {
        const int dot = inner.lastIndexOf(QLatin1Char('.'));
        // A name without a path, such as "abc" or ".x", is not a field reference.
        if (dot <= 0)
            return false;
        field = inner.mid(dot + 1);
        path = inner.left(dot);
    }
    const ReportDataset* ds = ctx.data ? ctx.data->dataset(path) : nullptr;
    if (!ds || ds->fieldIndex(field) < 0)
        return false;
    // A field of the band's own dataset prints the band's row; any other dataset its first row.
    const ReportDataset* own = ctx.data->dataset(ctx.dataset);
    // For example, a header band naming a detail dataset's field prints that dataset's row 0.
    const int row = (own == ds && ctx.row >= 0) ? ctx.row : 0;
    *out = FormatReportValue(ds->value(row, field), ctx.format);
    return true;
}
}

QString SubstituteReportText(const QString& text, const ReportTextContext& ctx)
{
    // Text without '[' is returned as it is.
    if (!text.contains(QLatin1Char('[')))
        return text;
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        const int close = text.indexOf(QLatin1Char(']'), open + 1);
        // A '[' with no closing ']' ends the scan, and the rest is copied verbatim.
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        QString value;
        // Brackets do not nest, so "[a[b]" looks up "a[b". On page 2, "第[PAGE#]页" becomes "第2页",
        // while an unknown "[x]" stays "[x]".
        if (resolve(text.mid(open + 1, close - open - 1), ctx, &value))
            out += value;
        else
            out += text.mid(open, close - open + 1);
        i = close + 1;
    }
    return out;
}
