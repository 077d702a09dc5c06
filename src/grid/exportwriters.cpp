/*
 * Turns an ExportTable into a file in one of five formats. The text, CSV and HTML writers use
 * storedText, so numbers keep their full precision. RTF uses the rounded cellText and footerText,
 * as the grid shows them. XLSX writes the raw values with per-column number formats, so cells stay
 * numeric. All but XLSX build the whole document as one QString and hand its bytes to writeBytes
 * in one call; XLSX goes through libxlsxwriter. Every writer emits the title row, then each row in
 * table order, then the footer row only when the table has one.
 */
#include "grid/exportwriters.h"
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>
#include <xlsxwriter.h>

namespace {
// Replaces the file at path with data. A failed open, a short write or a failed flush all count as
// failure, and the device's reason is copied into error when error is given.
bool writeBytes(const QString& path, const QByteArray& data, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size() || !f.flush()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

// Goes by the stored value, not its text, so a numeric code stored as a string counts as text.
// value(col) past the row's end yields an invalid QVariant, which is not numeric.
bool isNumberCell(const ExportTable& t, int row, int col)
{
    return IsNumericValue(t.rows[row].value(col));
}
}

bool WriteTextExport(const ExportTable& t, const QString& path, QString* error)
{
    QString out;
    // A tab or line break inside a value would start a new column or record, so each becomes a
    // space and CR is dropped; a title "Unit<tab>Price" is written as "Unit Price".
    auto clean = [](QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r')); };
    QStringList line;
    for (const QString& title : t.titles)
        line << clean(title);
    out += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int r = 0; r < t.rows.size(); ++r) {
        line.clear();
        for (int c = 0; c < t.columnCount(); ++c)
            line << clean(t.storedText(r, c));
        out += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    // The footer line is written only when the grid has one, so a table without a footer ends with
    // its last data row.
    if (!t.footer.isEmpty()) {
        line.clear();
        for (int c = 0; c < t.columnCount(); ++c)
            line << clean(t.footerStoredText(c));
        out += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return writeBytes(path, out.toUtf8(), error);
}

bool LooksLikeNumber(const QString& text)
{
    // Matches an optional sign, then digits with an optional point or a leading point, then an
    // optional exponent and an optional trailing percent, with blanks allowed at both ends.
    // "000001", " .5", "1e5" and "12%" match; "1,000" and "-" do not.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?%?\\s*$"));
    return number.match(text).hasMatch();
}

QString CsvField(const QString& text, bool isNumber)
{
    QString s = text;
    // Only text gets the apostrophe. A numeric value such as -5 starts with '-' but is written as
    // it is, so it stays a number.
    if (!isNumber && !s.isEmpty()) {
        const QChar c = s.front();
        if (c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
            c == QLatin1Char('\t') || c == QLatin1Char('\r'))
            s.prepend(QLatin1Char('\''));
    }
    // Quoting is decided after the apostrophe, so "=A1" becomes '=A1 and needs no quotes. The text
    // a,b is written inside quotes, and any quote inside a field is doubled.
    const bool quote = s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n')) ||
                       s.contains(QLatin1Char('\r')) || (!s.isEmpty() && (s.front().isSpace() || s.back().isSpace()));
    if (!quote)
        return s;
    s.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

namespace {
// A cell of a CSV meant for a spreadsheet: text that it would read as a number (a code such as
// 000001) is written ="000001", a text formula that shows the code as it is.
QString spreadsheetField(const QString& text, bool isNumber)
{
    // The wrapped text is passed as a number so its leading '=' gets no apostrophe. Its quotes
    // then force quoting, so 000001 ends up in the file as "=""000001""", which a CSV reader turns
    // back into ="000001".
    if (!isNumber && LooksLikeNumber(text))
        return CsvField(QStringLiteral("=\"") + text + QLatin1Char('"'), true);
    return CsvField(text, isNumber);
}
}

bool WriteCsvExport(const ExportTable& t, const QString& path, QString* error)
{
    QString out;
    QStringList line;
    for (const QString& title : t.titles)
        line << spreadsheetField(title, false);
    // Records end with CRLF, and the bytes start with the UTF-8 byte order mark. Titles go through
    // the same text rule as the cells.
    out += line.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (int r = 0; r < t.rows.size(); ++r) {
        line.clear();
        for (int c = 0; c < t.columnCount(); ++c)
            line << spreadsheetField(t.storedText(r, c), isNumberCell(t, r, c));
        out += line.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    if (!t.footer.isEmpty()) {
        line.clear();
        for (int c = 0; c < t.columnCount(); ++c)
            line << spreadsheetField(t.footerStoredText(c), IsNumericValue(t.footer.value(c)));
        out += line.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return writeBytes(path, QByteArray("\xEF\xBB\xBF") + out.toUtf8(), error);
}

bool WriteHtmlExport(const ExportTable& t, const QString& path, QString* error)
{
    QString out;
    // The window's caption and every title and cell go through toHtmlEscaped, so <, & and quotes
    // in the data cannot break the markup.
    out += QLatin1String("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + t.name.toHtmlEscaped() +
           QLatin1String("</title></head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<thead><tr>");
    for (const QString& title : t.titles)
        out += QLatin1String("<th>") + title.toHtmlEscaped() + QLatin1String("</th>");
    out += QLatin1String("</tr></thead>\n<tbody>\n");
    for (int r = 0; r < t.rows.size(); ++r) {
        out += QLatin1String("<tr>");
        // Numeric values are right-aligned. Text that looks like a number gets the
        // mso-number-format text style, so a spreadsheet that opens the HTML keeps a code like
        // 000001 as text. All other text gets a plain cell.
        for (int c = 0; c < t.columnCount(); ++c)
            out += (isNumberCell(t, r, c)                      ? QLatin1String("<td align=\"right\">")
                    : LooksLikeNumber(t.storedText(r, c)) ? QLatin1String("<td style=\"mso-number-format:'\\@'\">")
                                                           : QLatin1String("<td>")) +
                   t.storedText(r, c).toHtmlEscaped() + QLatin1String("</td>");
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</tbody>\n");
    // The footer goes in a tfoot, and every cell in it is bold, numbers included.
    if (!t.footer.isEmpty()) {
        out += QLatin1String("<tfoot><tr>");
        for (int c = 0; c < t.columnCount(); ++c)
            out += QLatin1String("<td><b>") + t.footerStoredText(c).toHtmlEscaped() + QLatin1String("</b></td>");
        out += QLatin1String("</tr></tfoot>\n");
    }
    out += QLatin1String("</table>\n</body></html>\n");
    return writeBytes(path, out.toUtf8(), error);
}

QString RtfEscape(const QString& text)
{
    QString out;
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}')
            out += QLatin1Char('\\') + QString(ch);
        else if (u == '\n')
            out += QLatin1String("\\line ");
        else if (u == '\r' || u == '\t')
            out += QLatin1Char(' ');
        else if (u < 0x20)
            continue;
        else if (u < 0x80)
            out += ch;
        else // RTF takes a signed 16-bit number; surrogate halves go one by one
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
    }
    return out;
}

bool WriteRtfExport(const ExportTable& t, const QString& path, QString* error)
{
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\uc1\\f0\\fs20\n");
    // Writes one table row. The cell definitions come first, each with single borders on all four
    // sides and a right edge at (c+1)*1600 twips; with three cells the edges are at 1600, 3200 and
    // 4800. Then come the texts, each closed by \cell, and finally \row. When bold is set, each
    // text is wrapped in a \b group.
    auto row = [&](const QStringList& cells, bool bold) {
        out += QLatin1String("\\trowd\\trgaph60");
        for (int c = 0; c < cells.size(); ++c)
            out += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg((c + 1) * 1600);
        out += QLatin1String("\n\\pard\\intbl");
        for (const QString& cell : cells)
            out += (bold ? QLatin1String("{\\b ") : QLatin1String("{")) + RtfEscape(cell) + QLatin1String("}\\cell ");
        out += QLatin1String("\\row\n");
    };
    // The title row and the footer are bold. Data rows use cellText, the rounded text the grid
    // shows, unlike the text, CSV and HTML writers.
    row(t.titles, true);
    for (int r = 0; r < t.rows.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columnCount(); ++c)
            cells << t.cellText(r, c);
        row(cells, false);
    }
    if (!t.footer.isEmpty()) {
        QStringList cells;
        for (int c = 0; c < t.columnCount(); ++c)
            cells << t.footerText(c);
        row(cells, true);
    }
    out += QLatin1String("\\pard\n}\n");
    return writeBytes(path, out.toLatin1(), error); // all beyond ASCII is escaped above
}

bool WriteXlsxExport(const ExportTable& t, const QString& path, QString* error)
{
    // The file itself is written by workbook_close at the end, whose error code decides the
    // result.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb) {
        if (error)
            *error = QStringLiteral("无法创建文件 %1").arg(path);
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    QHash<int, lxw_format*> numberFormats, boldNumberFormats;
    // Formats are cached by decimals, one cache for plain cells and one for bold, so each distinct
    // precision adds a single format to the workbook: 3 decimals gives "0.000", 0 gives "0". A
    // negative count means no number format, which leaves the bold format or none.
    auto numberFormat = [&](int decimals, bool isBold) -> lxw_format* {
        if (decimals < 0)
            return isBold ? bold : nullptr;
        auto& cache = isBold ? boldNumberFormats : numberFormats;
        if (!cache.contains(decimals)) {
            lxw_format* f = workbook_add_format(wb);
            const QByteArray fmt = decimals == 0 ? QByteArray("0") : QByteArray("0.") + QByteArray(decimals, '0');
            format_set_num_format(f, fmt.constData());
            if (isBold)
                format_set_bold(f);
            cache.insert(decimals, f);
        }
        return cache.value(decimals);
    };
    // A null value leaves the cell empty. Numbers are written as numbers with the column's format,
    // and anything else is written as its string form.
    auto put = [&](int r, int c, const QVariant& v, int decimals, bool isBold) {
        if (v.isNull())
            return;
        if (IsNumericValue(v))
            worksheet_write_number(ws, r, c, v.toDouble(), numberFormat(decimals, isBold));
        else
            worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), isBold ? bold : nullptr);
    };
    // Row 0 holds the bold titles. The width is twice the title's length plus 2, with a minimum of
    // 8: a two-character title gives 8 and "Description" gives 24.
    for (int c = 0; c < t.columnCount(); ++c) {
        worksheet_write_string(ws, 0, c, t.titles[c].toUtf8().constData(), bold);
        worksheet_set_column(ws, c, c, qMax(8, int(t.titles[c].size()) * 2 + 2), nullptr);
    }
    // Data row r goes to sheet row r+1, below the titles. decimals.value(c, -1) gives no number
    // format for a column without an entry.
    for (int r = 0; r < t.rows.size(); ++r)
        for (int c = 0; c < t.columnCount(); ++c)
            put(r + 1, c, t.rows[r].value(c), t.decimals.value(c, -1), false);
    // The footer takes the row after the last data row. A Count footer always gets 0 decimals,
    // whatever the column's format.
    if (!t.footer.isEmpty()) {
        const int r = t.rows.size() + 1;
        for (int c = 0; c < t.columnCount(); ++c)
            put(r, c, t.footer.value(c), t.footerKinds.value(c) == FooterKind::Count ? 0 : t.decimals.value(c, -1), true);
    }
    // Closing writes the file and frees the workbook, so its result decides success; lxw_strerror
    // gives the library's message.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}
