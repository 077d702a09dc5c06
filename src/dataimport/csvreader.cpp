#include "dataimport/csvreader.h"
#include <QFile>
#include <QStringDecoder>

namespace {
// The line (1-based) of a byte offset; CR LF, LF and CR each end a line.
int lineAt(const QByteArray& bytes, qsizetype offset)
{
    int line = 1;
    for (qsizetype i = 0; i < offset && i < bytes.size(); ++i)
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    return line;
}

// The length of the valid UTF-8 sequence at i, 0 when the byte there starts none.
int utf8Sequence(const QByteArray& b, qsizetype i)
{
    const auto u = [&](qsizetype k) { return k < b.size() ? uchar(b[k]) : 0; };
    const auto cont = [&](qsizetype k) { return (u(k) & 0xC0) == 0x80; };
    const uchar c = u(i);
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (c == 0xE0)
        return u(i + 1) >= 0xA0 && u(i + 1) <= 0xBF && cont(i + 2) ? 3 : 0;
    if (c >= 0xE1 && c <= 0xEF)
        return cont(i + 1) && cont(i + 2) && !(c == 0xED && u(i + 1) > 0x9F) ? 3 : 0;
    if (c >= 0xF0 && c <= 0xF4)
        return cont(i + 1) && cont(i + 2) && cont(i + 3) && !(c == 0xF0 && u(i + 1) < 0x90) &&
                       !(c == 0xF4 && u(i + 1) > 0x8F)
                   ? 4
                   : 0;
    return 0;
}

struct Utf8Scan {
    qsizetype firstBad = -1;
    int bad = 0;        // bytes that start no valid sequence
    int multibyte = 0;  // valid sequences of three or four bytes (Chinese text in UTF-8)
};

Utf8Scan scanUtf8(const QByteArray& b)
{
    Utf8Scan s;
    for (qsizetype i = 0; i < b.size();) {
        const int n = utf8Sequence(b, i);
        if (n == 0) {
            if (s.firstBad < 0)
                s.firstBad = i;
            ++s.bad;
            ++i;
            continue;
        }
        if (n >= 3)
            ++s.multibyte;
        i += n;
    }
    return s;
}

ResultOf<DecodedText> decodeAs(const QByteArray& bytes, const QString& encoding)
{
    const QString name = encoding.trimmed().toUpper();
    if (name == QLatin1String("UTF-8") || name == QLatin1String("UTF8")) {
        const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        const Utf8Scan s = scanUtf8(body);
        if (s.firstBad >= 0)
            return ResultOf<DecodedText>::failure(
                QStringLiteral("第%1行有不是UTF-8编码的字节，文件不能按UTF-8读取。").arg(lineAt(body, s.firstBad)));
        return DecodedText{QString::fromUtf8(body), QStringLiteral("UTF-8")};
    }
    QStringDecoder d(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!d.isValid())
        return ResultOf<DecodedText>::failure(QStringLiteral("不能识别的编码：%1（可用 UTF-8、GB18030、GBK、Big5、UTF-16LE 等）").arg(encoding));
    const QString text = d.decode(bytes);
    if (d.hasError()) {
        // The decoder marks what it could not read with U+FFFD: name that line.
        const QStringView before = QStringView(text).left(qMax<qsizetype>(0, text.indexOf(QChar(0xFFFD))));
        const QString lines = before.toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return ResultOf<DecodedText>::failure(QStringLiteral("第%1行有不是%2编码的字节，文件不能按%2读取。")
                                                  .arg(lines.count(QLatin1Char('\n')) + 1)
                                                  .arg(name));
    }
    return DecodedText{text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text, name};
}
}

ResultOf<DecodedText> DecodeTextFile(const QByteArray& bytes, const QString& encoding)
{
    if (!encoding.trimmed().isEmpty())
        return decodeAs(bytes, encoding);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeAs(bytes, QStringLiteral("UTF-8"));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return decodeAs(bytes, bytes.startsWith("\xFF\xFE") ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE"));
    const Utf8Scan s = scanUtf8(bytes);
    if (s.firstBad < 0)
        return DecodedText{QString::fromUtf8(bytes), QStringLiteral("UTF-8")};
    // Text in GB18030 holds few byte runs that pass as UTF-8 by chance; many of them beside a
    // few bad bytes is a UTF-8 file with a flaw, which read as GB18030 would be garbled whole.
    if (s.multibyte >= 4 * s.bad)
        return ResultOf<DecodedText>::failure(
            QStringLiteral("文件是UTF-8编码，但第%1行有不是UTF-8的字节。请改正该行，或指定文件的编码后再导入。")
                .arg(lineAt(bytes, s.firstBad)));
    if (!QStringDecoder("GB18030").isValid())
        return ResultOf<DecodedText>::failure(QStringLiteral("本系统不能读取GB18030编码的文件，请将文件另存为UTF-8编码。"));
    return decodeAs(bytes, QStringLiteral("GB18030"));
}

ResultOf<SourceTable> ParseCsvText(const QString& text, const SourceReadOptions& options)
{
    // Tab-separated when the first line has tabs but no commas.
    qsizetype lineEnd = 0;
    while (lineEnd < text.size() && text[lineEnd] != QLatin1Char('\n') && text[lineEnd] != QLatin1Char('\r'))
        ++lineEnd;
    const QStringView first = QStringView(text).left(lineEnd);
    const QChar sep = first.contains(QLatin1Char('\t')) && !first.contains(QLatin1Char(',')) ? QLatin1Char('\t')
                                                                                            : QLatin1Char(',');
    SourceTableBuilder builder(options);
    QVariantList row;
    QString field;
    bool quoted = false, wasQuoted = false;
    int record = 1; // rows are counted as records, the first being row 1
    const auto endField = [&] {
        // ="000001" is how a code is written so that a spreadsheet keeps it as text.
        if (field.size() >= 3 && field.startsWith(QLatin1String("=\"")) && field.endsWith(QLatin1Char('"')) &&
            field.count(QLatin1Char('"')) == 2)
            field = field.mid(2, field.size() - 3);
        row << (wasQuoted ? field : field.trimmed());
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        endField();
        if (!(row.size() == 1 && row[0].toString().isEmpty()))
            builder.add(row, record);
        row.clear();
        ++record;
    };
    for (qsizetype i = 0; i < text.size() && !builder.full(); ++i) {
        QChar c = text[i];
        if (c.isNull())
            return ResultOf<SourceTable>::failure(
                QStringLiteral("第%1行含有NUL字符（空字节），文件可能已损坏或不是文本表格，不能导入。").arg(record));
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            c = QLatin1Char('\n'); // CR LF and a lone CR end a line as LF does
        }
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c; // a line break inside quotes stays in the row, as a spreadsheet shows it
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            quoted = wasQuoted = true;
            field.clear();
        } else if (c == sep) {
            endField();
        } else if (c == QLatin1Char('\n')) {
            endRow();
        } else {
            field += c;
        }
    }
    if (quoted && !builder.full())
        return ResultOf<SourceTable>::failure(
            QStringLiteral("第%1行的引号（\"）没有结束，其后的行都会被读进这一格，不能导入。请在该行补上结束的引号。").arg(record));
    if (!builder.full() && (!field.isEmpty() || !row.isEmpty() || wasQuoted))
        endRow();
    return builder.take();
}

ResultOf<SourceTable> ReadCsvFile(const QString& path, const SourceReadOptions& options)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ResultOf<SourceTable>::failure(QStringLiteral("无法读取文件：") + path);
    const ResultOf<DecodedText> text = DecodeTextFile(f.readAll(), options.encoding);
    if (!text)
        return text.result();
    ResultOf<SourceTable> table = ParseCsvText(text.value().text, options);
    if (!table)
        return table;
    SourceTable t = table.value();
    t.encoding = text.value().encoding;
    return t;
}
