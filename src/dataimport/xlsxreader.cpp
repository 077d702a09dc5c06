#include "dataimport/xlsxreader.h"
#include <QDate>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <zip.h>
#include <memory>

namespace {
const QString kBadFile = QStringLiteral("不是有效的Excel工作簿：");

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

Zip openZip(const QString& path)
{
    int err = 0;
    return Zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err));
}

// One part of the package; null when it is missing.
QByteArray part(zip_t* z, const QString& name)
{
    const QByteArray n = name.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(z, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return QByteArray();
    zip_file_t* f = zip_fopen(z, n.constData(), 0);
    if (!f)
        return QByteArray();
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (got < 0)
        return QByteArray();
    data.resize(qsizetype(got));
    if (data.isNull())
        data = QByteArray("");
    return data;
}

struct Sheet {
    QString name;
    QString target; // part name inside the package
};

// The sheets of the workbook with the part each lives in.
QVector<Sheet> sheetsOf(zip_t* z)
{
    QHash<QString, QString> targets;
    QXmlStreamReader rels(part(z, QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == QLatin1String("Relationship")) {
            QString t = rels.attributes().value(QLatin1String("Target")).toString();
            t = t.startsWith(QLatin1Char('/')) ? t.mid(1) : QStringLiteral("xl/") + t;
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(), t);
        }
    }
    QVector<Sheet> sheets;
    QXmlStreamReader wb(part(z, QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd()) {
        wb.readNext();
        if (!wb.isStartElement() || wb.name() != QLatin1String("sheet"))
            continue;
        QString rid;
        for (const QXmlStreamAttribute& a : wb.attributes())
            if (a.name() == QLatin1String("id")) // r:id, whatever the prefix
                rid = a.value().toString();
        sheets << Sheet{wb.attributes().value(QLatin1String("name")).toString(), targets.value(rid)};
    }
    return sheets;
}

// The text of a string item (<si> or <is>): its <t> runs, without phonetic guides.
QString itemText(QXmlStreamReader& x, QStringView end)
{
    QString text;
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

QStringList sharedStrings(zip_t* z)
{
    QStringList out;
    QXmlStreamReader x(part(z, QStringLiteral("xl/sharedStrings.xml")));
    while (!x.atEnd()) {
        x.readNext();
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
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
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
QVector<bool> dateStyles(zip_t* z)
{
    QSet<int> dateFormats{14, 15, 16, 17, 22, 27, 30, 36, 45, 46, 47, 50, 57};
    QVector<bool> styles;
    QXmlStreamReader x(part(z, QStringLiteral("xl/styles.xml")));
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto a = x.attributes();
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
        return ok && i >= 0 && i < shared.size() ? QVariant(shared[i]) : QVariant();
    }
    if (type == QLatin1String("str") || type == QLatin1String("inlineStr") || type == QLatin1String("e"))
        return raw;
    if (raw.isEmpty())
        return QVariant();
    bool ok = false;
    const double d = raw.toDouble(&ok);
    if (!ok)
        return raw;
    if (type == QLatin1String("b"))
        return d;
    if (dateStyle && d >= 1 && d < 2958466) // serial days from 1899-12-30 (the 1900 leap-year slip included)
        return QDate(1899, 12, 30).addDays(qint64(d));
    return d;
}
}

ResultOf<QStringList> XlsxSheetNames(const QString& path)
{
    const Zip z = openZip(path);
    if (!z)
        return ResultOf<QStringList>::failure(kBadFile + path);
    QStringList names;
    for (const Sheet& s : sheetsOf(z.get()))
        names << s.name;
    if (names.isEmpty())
        return ResultOf<QStringList>::failure(kBadFile + path);
    return names;
}

ResultOf<SourceTable> ReadXlsxSheet(const QString& path, const QString& sheet, int maxRows)
{
    const Zip z = openZip(path);
    if (!z)
        return ResultOf<SourceTable>::failure(kBadFile + path);
    const QVector<Sheet> sheets = sheetsOf(z.get());
    const Sheet* chosen = nullptr;
    for (const Sheet& s : sheets)
        if (sheet.isEmpty() || s.name == sheet) {
            chosen = &s;
            break;
        }
    if (!chosen)
        return ResultOf<SourceTable>::failure(QStringLiteral("工作簿中没有工作表：") + sheet);
    const QByteArray xml = part(z.get(), chosen->target);
    if (xml.isNull())
        return ResultOf<SourceTable>::failure(kBadFile + path);
    const QStringList shared = sharedStrings(z.get());
    const QVector<bool> dates = dateStyles(z.get());

    SourceTableBuilder builder(maxRows);
    QXmlStreamReader x(xml);
    QVariantList row;
    int rowNumber = 0, nextColumn = 0;
    while (!x.atEnd() && !builder.full()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")) {
            const int r = x.attributes().value(QLatin1String("r")).toInt();
            rowNumber = r > 0 ? r : rowNumber + 1;
            row.clear();
            nextColumn = 0;
        } else if (x.isStartElement() && x.name() == QLatin1String("c")) {
            const auto a = x.attributes();
            const int c = columnOf(a.value(QLatin1String("r")));
            const int col = c >= 0 ? c : nextColumn;
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString raw;
            bool inlineText = false;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v"))
                    raw = x.readElementText();
                else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    raw = itemText(x, u"is");
                    inlineText = true;
                } else if (x.isEndElement() && x.name() == QLatin1String("c"))
                    break;
            }
            if (col > 16383)
                continue;
            while (row.size() <= col)
                row << QVariant();
            row[col] = cellValue(inlineText ? QStringLiteral("inlineStr") : type, raw,
                                 style >= 0 && style < dates.size() && dates[style], shared);
            nextColumn = col + 1;
        } else if (x.isEndElement() && x.name() == QLatin1String("row")) {
            builder.add(row, rowNumber);
        }
    }
    if (x.hasError() && !builder.full())
        return ResultOf<SourceTable>::failure(kBadFile + path + QStringLiteral(" (") + x.errorString() + QLatin1Char(')'));
    return builder.take();
}
