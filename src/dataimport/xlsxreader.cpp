/*
 * Reads .xlsx workbooks out of a ZipPackage. sheetsOf maps each sheet name to its XML part through
 * the workbook relationships. The shared-string list and the per-style date flags are built once,
 * before the sheet is read. The sheet part is then streamed: each row element starts a new row,
 * cells are placed by their reference (or after the previous cell), and each finished row goes to
 * SourceTableBuilder until it is full. Every part passes through ZipPackage's inflate limit.
 */
#include "dataimport/xlsxreader.h"
#include <QDate>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include "dataimport/zippackage.h"

namespace {
const QString kBadFile = QStringLiteral("不是有效的Excel工作簿：");

struct Sheet {
    QString name;
    QString target; // part name inside the package
};

// The sheets of the workbook with the part each lives in.
ResultOf<QVector<Sheet>> sheetsOf(const ZipPackage& z)
{
    // A missing part comes back as a null array, not a failure, and parses as having no entries.
    // Only a refused or unreadable part makes either read fail, and that result is passed on.
    const ResultOf<QByteArray> relsXml = z.part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    const ResultOf<QByteArray> wbXml = z.part(QStringLiteral("xl/workbook.xml"));
    if (!relsXml || !wbXml)
        return (relsXml ? wbXml : relsXml).result();
    QHash<QString, QString> targets;
    QXmlStreamReader rels(relsXml.value());
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")) {
            QString t = rels.attributes().value(QLatin1String("Target")).toString();
            // Relationship targets are relative to xl/ unless they start at the package root:
            // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
            // "xl/worksheets/sheet1.xml".
            t = t.startsWith(QLatin1Char('/')) ? t.mid(1) : QStringLiteral("xl/") + t;
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(), t);
        }
    }
    QVector<Sheet> sheets;
    QXmlStreamReader wb(wbXml.value());
    while (!wb.atEnd()) {
        wb.readNext();
        if (!wb.isStartElement() || wb.name() != QLatin1String("sheet"))
            continue;
        QString rid;
        for (const QXmlStreamAttribute& a : wb.attributes())
            if (a.name() == QLatin1String("id")) // r:id, whatever the prefix
                rid = a.value().toString();
        // A sheet whose id has no relationship gets an empty target; reading it then finds no part
        // and fails as an invalid workbook.
        sheets << Sheet{wb.attributes().value(QLatin1String("name")).toString(), targets.value(rid)};
    }
    return sheets;
}

// The text of a string item (<si> or <is>): its <t> runs, without phonetic guides.
QString itemText(QXmlStreamReader& x, QStringView end)
{
    QString text;
    // Depth of open rPh elements; t runs inside one are skipped. For example,
    // <si><r><t>ab</t></r><r><t>c</t></r></si> gives "abc".
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (x.name() == QLatin1String("t") && phonetic == 0)
                text += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetic;
            else if (x.name() == end)
                break;
        }
    }
    return text;
}

QStringList sharedStrings(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        // Every si is appended, empty or not, so a cell's shared-string number is its index into
        // this list.
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            out << itemText(x, u"si");
    }
    return out;
}

// Whether a number format code shows a date: it has d, m or y outside quotes and brackets
// (elapsed-time and colour codes sit in brackets).
bool isDateFormat(const QString& code)
{
    bool quoted = false, bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // A backslash escapes the next character, which is skipped unseen.
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        // "General" and "0.00" give false. "yyyy-mm-dd" gives true. In "[h]:mm", the h is inside
        // brackets, but the mm outside them makes it true.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('['))
            bracket = true;
        else if (!quoted && c == QLatin1Char(']'))
            bracket = false;
        else if (!quoted && !bracket && QStringLiteral("dDmMyY").contains(c))
            return true;
    }
    return false;
}

// For each cell style (the s attribute): whether it formats a date.
QVector<bool> dateStyles(const QByteArray& xml)
{
    // Built-in format ids treated as dates. Custom numFmt entries whose code reads as a date are
    // added to them.
    QSet<int> dateFormats{14, 15, 16, 17, 22, 27, 30, 36, 45, 46, 47, 50, 57};
    QVector<bool> styles;
    QXmlStreamReader x(xml);
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto a = x.attributes();
            // Each xf is tested against the format ids collected so far, so a date numFmt counts
            // only if it comes earlier in the part.
            if (x.name() == QLatin1String("numFmt") && isDateFormat(a.value(QLatin1String("formatCode")).toString()))
                dateFormats.insert(a.value(QLatin1String("numFmtId")).toInt());
            else if (x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (inCellXfs && x.name() == QLatin1String("xf"))
                styles << dateFormats.contains(a.value(QLatin1String("numFmtId")).toInt());
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    return styles;
}

// The 0-based column of a reference such as "AB12"; -1 without letters.
int columnOf(QStringView ref)
{
    int col = 0, letters = 0;
    for (QChar c : ref) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            break;
        // For "AB12": A gives 1, B gives 1×26+2 = 28, and the digit stops the loop, so the result
        // is 27. Lowercase letters or a leading digit give -1.
        col = col * 26 + (c.unicode() - 'A' + 1);
        ++letters;
    }
    return letters ? col - 1 : -1;
}

QVariant cellValue(const QString& type, const QString& raw, bool dateStyle, const QStringList& shared)
{
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int i = raw.toInt(&ok);
        // A shared-string number that is not an integer or is out of range yields null.
        return ok && i >= 0 && i < shared.size() ? QVariant(shared[i]) : QVariant();
    }
    // Formula strings, inline strings and error values stay text; an error such as "#DIV/0!" is
    // never parsed as a number.
    if (type == QLatin1String("str") || type == QLatin1String("inlineStr") || type == QLatin1String("e"))
        return raw;
    if (raw.isEmpty())
        return QVariant();
    bool ok = false;
    const double d = raw.toDouble(&ok);
    // Text that is not a number is kept as it is.
    if (!ok)
        return raw;
    // Booleans return 0/1 before the date test, so a boolean cell in a date style never becomes a
    // date.
    if (type == QLatin1String("b"))
        return d;
    if (dateStyle && d >= 1 && d < 2958466) // serial days from 1899-12-30 (the 1900 leap-year slip included)
        return QDate(1899, 12, 30).addDays(qint64(d));
    return d;
}
}

ResultOf<QStringList> XlsxSheetNames(const QString& path, qint64 unzipLimit)
{
    const ZipPackage z(path, unzipLimit);
    if (!z.isOpen())
        return ResultOf<QStringList>::failure(kBadFile + path);
    const ResultOf<QVector<Sheet>> sheets = sheetsOf(z);
    if (!sheets)
        return sheets.result();
    QStringList names;
    for (const Sheet& s : sheets.value())
        names << s.name;
    if (names.isEmpty())
        return ResultOf<QStringList>::failure(kBadFile + path);
    return names;
}

ResultOf<SourceTable> ReadXlsxSheet(const QString& path, const QString& sheet, const SourceReadOptions& options)
{
    const ZipPackage z(path, options.unzipLimit);
    if (!z.isOpen())
        return ResultOf<SourceTable>::failure(kBadFile + path);
    const ResultOf<QVector<Sheet>> sheets = sheetsOf(z);
    if (!sheets)
        return sheets.result();
    const Sheet* chosen = nullptr;
    for (const Sheet& s : sheets.value())
        if (sheet.isEmpty() || s.name == sheet) {
            chosen = &s;
            break;
        }
    if (!chosen)
        return ResultOf<SourceTable>::failure(QStringLiteral("工作簿中没有工作表：") + sheet);
    const ResultOf<QByteArray> xml = z.part(chosen->target);
    const ResultOf<QByteArray> strings = z.part(QStringLiteral("xl/sharedStrings.xml"));
    const ResultOf<QByteArray> styles = z.part(QStringLiteral("xl/styles.xml"));
    // A part that is too big or unreadable aborts the read. A missing sharedStrings or styles part
    // is a null array, giving no shared strings and no date styles.
    for (const ResultOf<QByteArray>* p : {&xml, &strings, &styles})
        if (!*p)
            return p->result();
    if (xml.value().isNull())
        return ResultOf<SourceTable>::failure(kBadFile + path);
    const QStringList shared = sharedStrings(strings.value());
    const QVector<bool> dates = dateStyles(styles.value());

    SourceTableBuilder builder(options);
    QXmlStreamReader x(xml.value());
    QVariantList row;
    int rowNumber = 0, nextColumn = 0;
    // Stops as soon as the builder is full, so a preview does not parse the rest of the sheet.
    while (!x.atEnd() && !builder.full()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")) {
            const int r = x.attributes().value(QLatin1String("r")).toInt();
            // A row without r is numbered one past the previous row, while a row with r keeps its
            // own number, so gaps in the sheet survive in the row numbers.
            rowNumber = r > 0 ? r : rowNumber + 1;
            row.clear();
            nextColumn = 0;
        } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
            const auto a = x.attributes();
            const int c = columnOf(a.value(QLatin1String("r")));
            // A cell without a reference goes in the column after the previous cell of the row.
            const int col = c >= 0 ? c : nextColumn;
            const QString type = a.value(QLatin1String("t")).toString();
            // A missing s reads as 0, so such cells use the first style.
            const int style = a.value(QLatin1String("s")).toInt();
            QString raw;
            bool inlineText = false, formula = false, value = false;
            // Consumes the cell's children up to </c>: v holds the stored or cached value, f marks
            // a formula, and is holds inline text.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    raw = x.readElementText();
                    value = true;
                } else if (x.isStartElement() && x.name() == QLatin1String("f")) {
                    formula = true;
                } else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    raw = itemText(x, u"is");
                    inlineText = true;
                } else if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
            }
            // The cell's children have already been consumed, so dropping an out-of-range column
            // keeps the reader in step and keeps a stray reference from growing the row without
            // bound.
            if (col > 16383)
                continue;
            // Pads with nulls, so skipped cells stay empty: A1 then C1 gives [A, null, C].
            while (row.size() <= col)
                row << QVariant();
            if (formula && !value && !inlineText)
                row[col] = QVariant::fromValue(UncomputedFormula{CellAddress(col, rowNumber)});
            else
                row[col] = cellValue(inlineText ? QStringLiteral("inlineStr") : type, raw,
                                     style >= 0 && style < dates.size() && dates[style], shared);
            nextColumn = col + 1;
        } else if (x.isEndElement() && x.name() == QLatin1String("row")) {
            // Rows go to the builder only at </row>, including rows with no cells.
            builder.add(row, rowNumber);
        }
    }
    // A parse error fails the read only when the builder did not already have all the rows it
    // wanted.
    if (x.hasError() && !builder.full())
        return ResultOf<SourceTable>::failure(kBadFile + path + QStringLiteral(" (") + x.errorString() + QLatin1Char(')'));
    return builder.take();
}
