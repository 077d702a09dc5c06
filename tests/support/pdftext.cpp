/*
 * Reads back a small PDF by scanning its text rather than parsing it fully: readObjects splits the
 * file into each object's dictionary text and its decoded stream, and PdfText walks the page
 * tree's Kids, maps each page's font names to their ToUnicode tables, and replays the Tf, Tj and
 * ET operators of the page's content. Only references of the form "N 0 R" are followed; a missing
 * or inline key resolves to -1, whose lookups give empty data.
 */
#include "support/pdftext.h"
#include "printing/pdftextmap.h"
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>

namespace {
struct PdfObjects {
    QHash<int, QByteArray> dict;   // the text of each object before its stream
    QHash<int, QByteArray> stream; // decoded stream data
};

PdfObjects readObjects(const QByteArray& pdf)
{
    PdfObjects objs;
    // Object headers count only at the start of the file or of a line, and only with generation 0.
    static const QRegularExpression start(QStringLiteral("(?:^|\\n)(\\d+) 0 obj\\b"));
    // Latin-1 maps each byte to one character, so match offsets in this string index the same
    // bytes of pdf.
    const QString latin = QString::fromLatin1(pdf);
    auto it = start.globalMatch(latin);
    while (it.hasNext()) {
        const auto m = it.next();
        const int number = m.captured(1).toInt();
        const qsizetype body = m.capturedEnd(0);
        const qsizetype end = pdf.indexOf("endobj", body);
        if (end < 0)
            break;
        const QByteArray text = pdf.mid(body, end - body);
        const qsizetype s = text.indexOf("stream\n");
        const qsizetype e = text.lastIndexOf("endstream");
        if (s < 0 || e < s) {
            objs.dict.insert(number, text);
            continue;
        }
        objs.dict.insert(number, text.left(s));
        // Skips the 7 bytes of "stream\n"; the data runs up to the object's last endstream.
        QByteArray data = text.mid(s + 7, e - s - 7);
        if (text.left(s).contains("/FlateDecode")) {
            // qUncompress wants the expected size in front; it grows the buffer when short.
            QByteArray framed(4, '\0');
            // The size hint is eight times the compressed size plus 1024, so a 100-byte stream
            // gives 1824.
            qToBigEndian<quint32>(quint32(data.size() * 8 + 1024), framed.data());
            data = qUncompress(framed + data);
        }
        objs.stream.insert(number, data);
    }
    return objs;
}

int ref(const QByteArray& dict, const char* key)
{
    // Returns N of the first "/Key N 0 R", or -1 when the key is absent or is not an indirect
    // reference.
    const QRegularExpression re(QStringLiteral("/%1\\s+(\\d+) 0 R").arg(QLatin1String(key)));
    const auto m = re.match(QString::fromLatin1(dict));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The glyph to text map of one font's ToUnicode stream.
QHash<uint, QString> readCMap(const QByteArray& cmap)
{
    QHash<uint, QString> map;
    const QMap<uint, QString> parsed = ParseToUnicodeCMap(cmap);
    for (auto it = parsed.cbegin(); it != parsed.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}
}

int PdfPageCount(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    // The lookahead keeps /Type /Pages tree nodes out of the count, so only page leaves are
    // counted.
    return int(QString::fromLatin1(pdf).count(page));
}

QString PdfText(const QByteArray& pdf)
{
    const PdfObjects objs = readObjects(pdf);
    // Pages in order: the Kids of the page tree.
    QList<int> pages;
    for (auto it = objs.dict.cbegin(); it != objs.dict.cend(); ++it) {
        if (!it.value().contains("/Type /Pages"))
            continue;
        static const QRegularExpression kid(QStringLiteral("(\\d+) 0 R"));
        const QString d = QString::fromLatin1(it.value());
        const qsizetype kids = d.indexOf(QLatin1String("/Kids"));
        // Takes every reference between /Kids and the next ']' of this page-tree dictionary.
        auto k = kid.globalMatch(d.mid(kids, d.indexOf(QLatin1Char(']'), kids) - kids));
        while (k.hasNext())
            pages.append(k.next().captured(1).toInt());
    }
    QString out;
    static const QRegularExpression fontEntry(QStringLiteral("/(F\\d+)\\s+(\\d+) 0 R"));
    static const QRegularExpression token(QStringLiteral("(/F\\d+)\\s+[\\d.]+\\s+Tf|<([0-9A-Fa-f]*)>\\s*Tj|\\bBT\\b|\\bET\\b"));
    for (int p : pages) {
        const QByteArray page = objs.dict.value(p);
        const int resources = ref(page, "Resources");
        QHash<QString, QHash<uint, QString>> fonts;
        auto f = fontEntry.globalMatch(QString::fromLatin1(objs.dict.value(resources)));
        while (f.hasNext()) {
            const auto m = f.next();
            const int cmap = ref(objs.dict.value(m.captured(2).toInt()), "ToUnicode");
            fonts.insert(QLatin1Char('/') + m.captured(1), readCMap(objs.stream.value(cmap)));
        }
        const QString content = QString::fromLatin1(objs.stream.value(ref(page, "Contents")));
        QHash<uint, QString> current;
        auto t = token.globalMatch(content);
        while (t.hasNext()) {
            const auto m = t.next();
            if (!m.captured(1).isEmpty()) {
                // A font name not found in the page's resources gives an empty map, so its glyphs
                // read as U+FFFD.
                current = fonts.value(m.captured(1));
            } else if (m.captured(0) == QLatin1String("ET")) {
                out += QLatin1Char('\n');
            } else if (m.captured(0) != QLatin1String("BT")) {
                const QString hex = m.captured(2);
                // Each Tj string is read as 4-hex-digit glyph codes, so <00410042> looks up 0x0041
                // and then 0x0042; trailing digits short of four are dropped.
                for (int i = 0; i + 4 <= hex.size(); i += 4)
                    out += current.value(hex.mid(i, 4).toUInt(nullptr, 16), QString(QChar::ReplacementCharacter));
            }
        }
        out += QLatin1Char('\f');
    }
    return out;
}
