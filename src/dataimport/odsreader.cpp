/*
 * Reads OpenDocument spreadsheets by taking content.xml from a ZipPackage, under the given inflate
 * cap, and walking it with a stream reader. walkSheets stops at each table element and hands it to
 * a callback: OdsSheetNames only collects the names, while ReadOdsSheet reads the named sheet, or
 * the first one when none is named, into a SourceTableBuilder. Repeated rows and cells are
 * expanded up to a 1048576 by 16384 grid. Blank cells at a row's end are not stored.
 */
#include "dataimport/odsreader.h"
#include <QDate>
#include <QXmlStreamReader>

namespace {
const QString kBadFile = QStringLiteral("不是有效的ODS电子表格：");
// Repeat counts are expanded only up to these caps, so a row or cell repeated to the sheet's edge
// cannot produce millions of entries.
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;

// The attribute is matched by its local name only, so office:value-type is found as value-type. An
// absent attribute gives an empty view.
QStringView attr(const QXmlStreamReader& x, QLatin1String name)
{
    for (const QXmlStreamAttribute& a : x.attributes())
        if (a.name() == name)
            return a.value();
    return {};
}

// A missing, zero, negative or non-numeric count counts as 1.
int repeat(const QXmlStreamReader& x, QLatin1String name)
{
    const int n = attr(x, name).toInt();
    return n > 1 ? n : 1;
}

// The text of the element the reader stands on: paragraphs one per line, text:s spaces,
// text:tab and text:line-break kept, spans and links read through.
QString paragraphText(QXmlStreamReader& x)
{
    QString text;
    // depth starts at 1 for the cell itself, and the loop stops at the cell's end tag, leaving the
    // reader there. The first text:p adds nothing and each later one starts a new line, so the
    // paragraphs "a" and "b" give "a\nb". A text:s with c="3" adds three spaces, and one without c
    // adds one.
    int depth = 1, paragraphs = 0;
    while (!x.atEnd() && depth > 0) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            const QStringView n = x.name();
            if (n == QLatin1String("p") && paragraphs++ > 0)
                text += QLatin1Char('\n');
            else if (n == QLatin1String("s"))
                text += QString(repeat(x, QLatin1String("c")), QLatin1Char(' '));
            else if (n == QLatin1String("tab"))
                text += QLatin1Char('\t');
            else if (n == QLatin1String("line-break"))
                text += QLatin1Char('\n');
            else if (n == QLatin1String("annotation"))
                x.skipCurrentElement(), --depth; // a comment is not the cell's text
        } else if (x.isEndElement()) {
            --depth;
        } else if (x.isCharacters()) {
            text += x.text();
        }
    }
    return text;
}

// For numbers and dates the typed value wins over the displayed text, and the text is kept when
// the value does not parse. A boolean becomes 1 or 0. A cell with no value type but a formula has
// no result and becomes UncomputedFormula. A cell with neither a type nor text is blank.
// paragraphText runs before any return, so the reader always ends at the cell's end.
QVariant cellValue(QXmlStreamReader& x, int column, int row)
{
    const QString type = attr(x, QLatin1String("value-type")).toString();
    const bool formula = !attr(x, QLatin1String("formula")).isEmpty();
    const QString value = attr(x, QLatin1String("value")).toString();
    const QString date = attr(x, QLatin1String("date-value")).toString();
    const QString boolean = attr(x, QLatin1String("boolean-value")).toString();
    const QString stringValue = attr(x, QLatin1String("string-value")).toString();
    QString text = paragraphText(x);
    // The string-value attribute stands in when the cell has no paragraphs.
    if (text.isEmpty())
        text = stringValue;
    if (type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency")) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? QVariant(d) : QVariant(text);
    }
    if (type == QLatin1String("date")) {
        // date-value may carry a time after "T", so only its first ten characters are parsed.
        const QDate d = QDate::fromString(date.left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant(text);
    }
    if (type == QLatin1String("boolean"))
        return double(boolean == QLatin1String("true") ? 1 : 0);
    if (type.isEmpty() && formula)
        return QVariant::fromValue(UncomputedFormula{CellAddress(column, row)});
    if (type.isEmpty() && text.isEmpty())
        return QVariant();
    return text;
}

// Reads the table the reader stands on into the builder.
void readTable(QXmlStreamReader& x, SourceTableBuilder& builder)
{
    // rowNumber is the 1-based number of the last row added or passed over, so the numbers the
    // builder gets stay those of the sheet even past empty rows.
    int rowNumber = 0;
    while (!x.atEnd() && !builder.full()) {
        x.readNext();
        if (x.isEndElement() && x.name() == QLatin1String("table"))
            return;
        if (!x.isStartElement() || x.name() != QLatin1String("table-row"))
            continue;
        // One row element can stand for several identical rows. The count is applied once the row
        // has been read.
        const int rows = repeat(x, QLatin1String("number-rows-repeated"));
        QVariantList row;
        int column = 0, pendingBlanks = 0;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == QLatin1String("table-row"))
                break;
            if (!x.isStartElement())
                continue;
            const bool cell = x.name() == QLatin1String("table-cell");
            // Anything in a row other than a cell or a covered cell is skipped whole.
            if (!cell && x.name() != QLatin1String("covered-table-cell")) {
                x.skipCurrentElement();
                continue;
            }
            const int n = repeat(x, QLatin1String("number-columns-repeated"));
            // A covered cell, one hidden under a merged cell, is skipped and counts as blank.
            const QVariant v = cell ? cellValue(x, column, rowNumber + 1) : (x.skipCurrentElement(), QVariant());
            // Blanks are counted and written out only when a later value follows them. Example:
            // cells [blank×2, 5, blank×1000] store [empty, empty, 5].
            if (IsBlankCell(v)) {
                pendingBlanks += n; // trailing blanks repeated to the sheet's edge are never stored
            } else {
                for (; pendingBlanks > 0 && row.size() < kMaxColumns; --pendingBlanks)
                    row << QVariant();
                for (int i = 0; i < n && row.size() < kMaxColumns; ++i)
                    row << v;
            }
            column += n;
        }
        // An all-blank row never reaches the builder, but it still advances rowNumber, capped at
        // kMaxRows. Three repeated empty rows make the next row number 4.
        if (row.isEmpty()) {
            rowNumber = qMin(kMaxRows, rowNumber + rows);
            continue;
        }
        // Each repetition is added under its own row number. A false from add ends the copies, and
        // the outer loop also stops once the builder is full.
        for (int i = 0; i < rows && rowNumber < kMaxRows; ++i)
            if (!builder.add(row, ++rowNumber))
                break;
    }
}

// Walks content.xml; calls found(name) at each sheet, which reads it and returns true to stop.
template <class Found>
QString walkSheets(const QByteArray& xml, Found found)
{
    // A callback that returns false must consume the table element so that the walk goes on after
    // it. Returning true ends the walk with an empty error.
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("table") &&
            found(attr(x, QLatin1String("name")).toString(), x))
            return QString();
    }
    // The reader's error text, empty when the document parsed to its end.
    return x.hasError() ? x.errorString() : QString();
}

// A package that did not open, or whose content.xml comes back as null data, is refused as not an
// ODS file. A failed read of the part is passed on as its own failure.
ResultOf<QByteArray> content(const ZipPackage& z, const QString& path)
{
    if (!z.isOpen())
        return ResultOf<QByteArray>::failure(kBadFile + path);
    const ResultOf<QByteArray> xml = z.part(QStringLiteral("content.xml"));
    if (xml && xml.value().isNull())
        return ResultOf<QByteArray>::failure(kBadFile + path);
    return xml;
}
}

ResultOf<QStringList> OdsSheetNames(const QString& path, qint64 unzipLimit)
{
    const ZipPackage z(path, unzipLimit);
    const ResultOf<QByteArray> xml = content(z, path);
    if (!xml)
        return xml.result();
    QStringList names;
    const QString error = walkSheets(xml.value(), [&](const QString& name, QXmlStreamReader& x) {
        names << name;
        x.skipCurrentElement();
        return false;
    });
    // A parse error, or a document with no sheet at all, is refused as not an ODS file.
    if (!error.isEmpty() || names.isEmpty())
        return ResultOf<QStringList>::failure(kBadFile + path);
    return names;
}

ResultOf<SourceTable> ReadOdsSheet(const QString& path, const QString& sheet, const SourceReadOptions& options)
{
    const ZipPackage z(path, options.unzipLimit);
    const ResultOf<QByteArray> xml = content(z, path);
    if (!xml)
        return xml.result();
    SourceTableBuilder builder(options);
    bool found = false;
    const QString error = walkSheets(xml.value(), [&](const QString& name, QXmlStreamReader& x) {
        // With an empty sheet name, the first table is read.
        if (!sheet.isEmpty() && name != sheet) {
            x.skipCurrentElement();
            return false;
        }
        found = true;
        readTable(x, builder);
        return true;
    });
    // When no sheet matched, a clean parse means the name is wrong and a parse error means the
    // file is bad.
    if (!found)
        return ResultOf<SourceTable>::failure(error.isEmpty() ? QStringLiteral("工作簿中没有工作表：") + sheet
                                                              : kBadFile + path);
    if (!error.isEmpty())
        return ResultOf<SourceTable>::failure(kBadFile + path + QStringLiteral(" (") + error + QLatin1Char(')'));
    return builder.take();
}
