/*
 * Rewrites a PDF so that each font's ToUnicode CMap maps glyphs to ideographs instead of radical
 * signs. MendPdfTextMaps splits the file into numbered objects with SplitPdf and collects the
 * objects named by /ToUnicode references. It inflates their streams when they are deflated and
 * hands each CMap to MendCMap, which parses it with ParseToUnicodeCMap and swaps radicals through
 * IdeographOfRadical. Mended streams are stored uncompressed, every object is written back in its
 * original order, and a new cross reference table is built from the new offsets. When splitting
 * fails or no map changes, the input comes back untouched.
 */
#include "printing/pdftextmap.h"
#include <QList>
#include <QRegularExpression>
#include <QtEndian>

namespace {
bool IsRadical(char32_t c)
{
    // The two radical blocks named in the header: the radicals supplement U+2E80–U+2EFF and the
    // Kangxi radicals U+2F00–U+2FDF.
    return (c >= 0x2E80 && c <= 0x2EFF) || (c >= 0x2F00 && c <= 0x2FDF);
}

QString HexToText(QStringView hex)
{
    QString out;
    // Reads the hex as four-digit UTF-16 code units, so "4E004E8C" gives two units. A trailing
    // group shorter than four digits is dropped, and surrogate pairs pass through as two units.
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        out += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return out;
}

QByteArray TextToHex(const QString& text)
{
    QByteArray out;
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out;
}

// One numbered object as SplitPdf cut it out; MendPdfTextMaps writes "stream\n", the data,
// "\nendstream\n" and "endobj\n" back around it.
struct PdfObject {
    int number = 0;
    QByteArray head;   // "N 0 obj" up to the stream or the end
    QByteArray stream; // raw stream bytes; empty without a stream
    bool hasStream = false;
};

// The objects in file order, the bytes before the first object and the trailer dictionary;
// false when the file is not laid out as plain numbered objects with a classic trailer.
bool SplitPdf(const QByteArray& pdf, QByteArray& header, QList<PdfObject>& objects, QByteArray& trailer)
{
    // Only headers at the start of the file or of a line, and only generation 0, are taken as
    // objects.
    static const QRegularExpression start(QStringLiteral("(?:^|\\n)(\\d+) 0 obj\\b"));
    // Latin-1 keeps one character per byte, so match positions in the string can be used directly
    // as byte offsets into pdf.
    const QString latin = QString::fromLatin1(pdf);
    auto it = start.globalMatch(latin);
    qsizetype lastEnd = -1;
    while (it.hasNext()) {
        const auto m = it.next();
        const qsizetype objStart = m.capturedStart(1);
        // lastEnd is the byte just past the previous object's endobj, so matches that fall inside
        // that object's data are skipped.
        if (objStart < lastEnd)
            continue; // the text "N 0 obj" inside a stream
        if (objects.isEmpty())
            header = pdf.left(objStart);
        PdfObject o;
        o.number = m.captured(1).toInt();
        const qsizetype body = m.capturedEnd(0);
        const qsizetype streamAt = pdf.indexOf("stream\n", body);
        const qsizetype endObj = pdf.indexOf("endobj", body);
        if (endObj < 0)
            return false;
        // The "stream\n" found belongs to this object only when it comes before this object's
        // endobj and no "endstream" lies between the header and it.
        if (streamAt >= 0 && streamAt < endObj && !pdf.mid(body, streamAt - body).contains("endstream")) {
            // the stream's own /Length says where it ends: binary data may hold "endobj"
            static const QRegularExpression length(QStringLiteral("/Length\\s+(\\d+)(?![\\d\\s]*R)"));
            const auto lm = length.match(QString::fromLatin1(pdf.mid(body, streamAt - body)));
            // The data begins right after the 7 bytes of "stream\n".
            const qsizetype dataAt = streamAt + 7;
            // an indirect length is written after the stream: its end is the first "endstream"
            const qsizetype dataEnd = lm.hasMatch() ? dataAt + lm.captured(1).toLongLong() : pdf.indexOf("\nendstream", dataAt);
            if (dataEnd < dataAt)
                return false;
            o.head = pdf.mid(objStart, streamAt - objStart);
            o.stream = pdf.mid(dataAt, dataEnd - dataAt);
            o.hasStream = true;
            // endobj is searched for only after the data, so bytes inside the stream cannot end
            // the object early.
            const qsizetype realEnd = pdf.indexOf("endobj", dataAt + o.stream.size());
            if (realEnd < 0)
                return false;
            // The 6 bytes of "endobj" are skipped, and the next header must start at or after this
            // point.
            lastEnd = realEnd + 6;
        } else {
            o.head = pdf.mid(objStart, endObj - objStart);
            lastEnd = endObj + 6;
        }
        objects.append(o);
    }
    // The trailer is the text from the last "trailer" up to the last "startxref". A file without
    // the trailer keyword, or with startxref before it, is refused.
    const qsizetype t = pdf.lastIndexOf("trailer");
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (objects.isEmpty() || t < 0 || sx < t)
        return false;
    trailer = pdf.mid(t, sx - t);
    return true;
}

QByteArray Inflate(const QByteArray& data)
{
    QByteArray framed(4, '\0');
    // qUncompress expects a four-byte big-endian expected size in front of the zlib data; sixteen
    // times the input size plus 4096 is written as that size.
    qToBigEndian<quint32>(quint32(data.size() * 16 + 4096), framed.data());
    return qUncompress(framed + data);
}

// A CMap written again with every mapping as a single entry, radicals replaced; empty when
// nothing changed.
QByteArray MendCMap(const QByteArray& cmap, const QHash<char32_t, char32_t>& shared)
{
    QMap<uint, QString> map = ParseToUnicodeCMap(cmap);
    bool changed = false;
    for (QString& text : map) {
        for (QChar& c : text) {
            if (!IsRadical(c.unicode()))
                continue;
            const char32_t ideograph = IdeographOfRadical(c.unicode(), shared);
            // Only an ideograph in the Basic Multilingual Plane can replace a radical, because one
            // UTF-16 unit is swapped for one unit in place.
            if (ideograph != 0 && ideograph <= 0xFFFF) {
                c = QChar(char16_t(ideograph));
                changed = true;
            }
        }
    }
    if (!changed)
        return {};
    // The rewritten region starts at whichever block keyword comes first.
    const qsizetype first = [&] {
        const qsizetype a = cmap.indexOf("beginbfchar"), b = cmap.indexOf("beginbfrange");
        return a < 0 ? b : (b < 0 ? a : qMin(a, b));
    }();
    // 9 and 10 are the lengths of "endbfchar" and "endbfrange", so last lies just past the final
    // block. A keyword that is absent gives -1 plus its length, which loses in qMax.
    const qsizetype last = qMax(cmap.lastIndexOf("endbfchar") + 9, cmap.lastIndexOf("endbfrange") + 10);
    if (first < 0 || last < first)
        return {};
    // the count before the first block belongs to it
    qsizetype headEnd = cmap.lastIndexOf('\n', first);
    // The cut starts at the beginning of the line holding the first keyword, so its count, as in
    // "2 beginbfchar", is dropped along with it.
    headEnd = headEnd < 0 ? first : headEnd + 1;
    QByteArray out = cmap.left(headEnd);
    QList<uint> glyphs = map.keys();
    // Entries go out sorted by glyph in blocks of at most 100, the CMap limit per block; for
    // example, 250 glyphs give blocks of 100, 100 and 50.
    for (qsizetype i = 0; i < glyphs.size(); i += 100) {
        const qsizetype n = qMin<qsizetype>(100, glyphs.size() - i);
        out += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype k = i; k < i + n; ++k)
            out += '<' + QByteArray::number(glyphs[k], 16).rightJustified(4, '0').toUpper() + "> <" + TextToHex(map.value(glyphs[k])) + ">\n";
        out += "endbfchar\n";
    }
    // Everything after the last block, such as the endcmap part, is kept as it was.
    out += cmap.mid(last);
    return out;
}
}

QMap<uint, QString> ParseToUnicodeCMap(const QByteArray& cmap)
{
    QMap<uint, QString> map;
    const QString text = QString::fromLatin1(cmap);
    // The backreference makes each block end with the keyword that opened it. Later entries for a
    // glyph overwrite earlier ones in the map.
    static const QRegularExpression block(QStringLiteral("beginbf(char|range)(.*?)endbf\\1"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression range(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(\\[[^\\]]*\\]|<[0-9A-Fa-f]*>)"));
    static const QRegularExpression single(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]*)>"));
    static const QRegularExpression item(QStringLiteral("<([0-9A-Fa-f]*)>"));
    auto blocks = block.globalMatch(text);
    while (blocks.hasNext()) {
        const auto b = blocks.next();
        const QString body = b.captured(2);
        if (b.captured(1) == QLatin1String("char")) {
            auto it = single.globalMatch(body);
            while (it.hasNext()) {
                const auto m = it.next();
                map.insert(m.captured(1).toUInt(nullptr, 16), HexToText(m.capturedView(2)));
            }
            continue;
        }
        auto it = range.globalMatch(body);
        while (it.hasNext()) {
            const auto m = it.next();
            const uint lo = m.captured(1).toUInt(nullptr, 16);
            const uint hi = m.captured(2).toUInt(nullptr, 16);
            const QString dst = m.captured(3);
            if (dst.startsWith(QLatin1Char('['))) {
                auto items = item.globalMatch(dst);
                // In the array form each glyph takes the next array item in turn; glyphs beyond
                // the end of the array stay unmapped.
                for (uint g = lo; g <= hi && items.hasNext(); ++g)
                    map.insert(g, HexToText(items.next().capturedView(1)));
                continue;
            }
            const QString base = HexToText(QStringView(dst).mid(1, dst.size() - 2));
            // Ranges spanning 0x10000 glyphs or more are skipped. Each glyph raises the last unit
            // of the base: <0003> <0005> <4E00> gives 3 → U+4E00, 4 → U+4E01 and 5 → U+4E02.
            for (uint g = lo; g <= hi && hi - lo < 0x10000; ++g) {
                QString t = base;
                if (!t.isEmpty())
                    t[t.size() - 1] = QChar(char16_t(t.back().unicode() + (g - lo)));
                map.insert(g, t);
            }
        }
    }
    return map;
}

char32_t IdeographOfRadical(char32_t radical, const QHash<char32_t, char32_t>& shared)
{
    if (!IsRadical(radical))
        return 0;
    // Kangxi radicals decompose to a single ideograph, for example U+2F00 to U+4E00. When there is
    // no decomposition, or it is not one non-radical character, the shared table is asked.
    const QString d = QChar::decomposition(radical);
    if (d.size() == 1 && !IsRadical(d.at(0).unicode()))
        return d.at(0).unicode();
    // 0 when neither source answers; MendCMap then leaves the radical as it is.
    return shared.value(radical, 0);
}

QByteArray MendPdfTextMaps(const QByteArray& pdf, const QHash<char32_t, char32_t>& shared)
{
    QByteArray header, trailer;
    QList<PdfObject> objects;
    if (!SplitPdf(pdf, header, objects, trailer))
        return pdf;
    // Only direct references with generation 0 are collected; one map referenced by several fonts
    // is listed once per reference.
    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode\\s+(\\d+) 0 R"));
    QList<int> maps;
    for (const PdfObject& o : objects) {
        auto it = toUnicode.globalMatch(QString::fromLatin1(o.head));
        while (it.hasNext())
            maps.append(it.next().captured(1).toInt());
    }
    bool changed = false;
    static const QRegularExpression lengthEntry(QStringLiteral("/Length\\s+\\d+(?:\\s+\\d+\\s+R)?"));
    static const QRegularExpression filterEntry(QStringLiteral("/Filter\\s*/FlateDecode"));
    for (PdfObject& o : objects) {
        if (!o.hasStream || !maps.contains(o.number))
            continue;
        // The whole stream is inflated whenever the header mentions /FlateDecode; otherwise the
        // raw bytes are parsed as they are.
        const bool deflated = o.head.contains("/FlateDecode");
        const QByteArray mended = MendCMap(deflated ? Inflate(o.stream) : o.stream, shared);
        if (mended.isEmpty())
            continue;
        QString head = QString::fromLatin1(o.head);
        // The mended stream is stored uncompressed, so the filter entry is removed and the length
        // becomes the new byte count, written directly even where it was an indirect reference.
        head.replace(filterEntry, QString());
        head.replace(lengthEntry, QStringLiteral("/Length %1").arg(mended.size()));
        o.head = head.toLatin1();
        o.stream = mended;
        changed = true;
    }
    if (!changed)
        return pdf;
    QByteArray out = header;
    QMap<int, qsizetype> offsets;
    for (const PdfObject& o : objects) {
        // Offsets are byte positions in the new file, counted from its very start, header
        // included.
        offsets.insert(o.number, out.size());
        out += o.head;
        if (o.hasStream)
            out += "stream\n" + o.stream + "\nendstream\n";
        out += "endobj\n";
    }
    // The table covers object numbers 0 through the highest number; numbers without an object are
    // written as free entries.
    const int size = offsets.isEmpty() ? 1 : offsets.lastKey() + 1;
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(size) + "\n";
    // Object 0 is the head of the free list, with generation 65535 as the PDF format requires.
    out += "0000000000 65535 f \n";
    for (int n = 1; n < size; ++n)
        out += offsets.contains(n) ? QByteArray::number(offsets.value(n)).rightJustified(10, '0') + " 00000 n \n"
                                   : QByteArray("0000000000 00000 f \n");
    // The trailer is copied unchanged, and startxref points at the new table.
    out += trailer + "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}
