/*
 * Renders a report's visible rows as text for scripts. The columns are the definition's fields
 * without RecNo, headed by their shown names; each cell goes through field(), which formats
 * numbers with plainNumber and then quotes the result for CSV or escapes it for tab-separated
 * output. With totals, a final line carries the sums of the definition's footer fields.
 */
#include "reports/reporttext.h"
#include "accounts/readonlyquery.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "grid/gridcolumn.h"
#include "reports/reportdefinition.h"
#include <cmath>

namespace {
QString plainNumber(double v)
{
    // Whole values below 1e15 print as integers, so 12.0 gives "12".
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    // enough digits for any amount the program keeps, without the noise of binary fractions
    QString s = QString::number(v, 'f', 8);
    // Example: 0.1 + 0.2 gives "0.30000000", trimmed to "0.3". With 8 decimals a '.' is always
    // present, so the loop never reaches integer digits.
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A tiny negative such as -1e-9 trims to "-0" and is shown as "0".
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString csvField(const QString& text)
{
    // Only text holding a comma, quote, CR or LF is quoted; inner quotes are doubled, so He said
    // "hi" becomes "He said ""hi""".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString field(const QVariant& v, bool csv)
{
    // NULL prints as empty text, never as 0.
    if (v.isNull())
        return QString();
    const QString text = IsNumericValue(v) ? plainNumber(v.toDouble()) : v.toString();
    return csv ? csvField(text) : EscapeQueryField(text);
}
}

QString FormatReportTable(const ReportDefinition& d, const RowSet& rs, bool csv, bool totals)
{
    QStringList fields;
    for (const QString& f : SplitList(d.fields))
        if (f.compare(QLatin1String("RecNo"), Qt::CaseInsensitive) != 0)
            fields << f;
    const QChar sep = csv ? QLatin1Char(',') : QLatin1Char('\t');
    const QString eol = csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const auto text = [csv](const QString& t) { return csv ? csvField(t) : EscapeQueryField(t); };
    // The CSV text starts with U+FEFF, which becomes the byte-order mark when the text is written
    // as UTF-8.
    QString out = csv ? QString(QChar(0xFEFF)) : QString();
    QStringList header;
    for (const QString& f : fields)
        header << text(d.shownNames.value(f, f));
    out += header.join(sep) + eol;
    const QStringList sums = SplitList(d.sums);
    QList<double> sum(fields.size(), 0.0);
    for (int r = 0; r < rs.rowCount(); ++r) {
        QStringList line;
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = rs.value(r, fields[c]);
            line << field(v, csv);
            // Every numeric column is summed while totals is set, but only the footer fields are
            // printed.
            if (totals && !v.isNull() && IsNumericValue(v))
                sum[c] += v.toDouble();
        }
        out += line.join(sep) + eol;
    }
    if (totals) {
        QStringList line;
        bool labelled = false;
        for (int c = 0; c < fields.size(); ++c) {
            if (sums.contains(fields[c], Qt::CaseInsensitive)) {
                line << plainNumber(sum[c]);
            } else {
                // Only the first non-sum column gets the label, and the rest stay empty; when
                // every column is summed the line has no label.
                line << (labelled ? QString() : text(QStringLiteral("合计")));
                labelled = true;
            }
        }
        out += line.join(sep) + eol;
    }
    return out;
}

int WarehouseIdByCode(const QString& code)
{
    // The code must match exactly, with no trimming; no match gives NULL, and toInt turns that
    // into 0.
    return QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM Depot WHERE UserCode = ?"), {code}).toInt();
}
