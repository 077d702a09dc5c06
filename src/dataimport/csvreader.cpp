#include "dataimport/csvreader.h"
#include <QFile>
#include <QStringDecoder>

ResultOf<QString> DecodeTextFile(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return QString(d.decode(bytes.mid(2)));
    }
    {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    QStringDecoder gb("GB18030");
    if (!gb.isValid())
        return ResultOf<QString>::failure(QStringLiteral("本系统不能读取GB18030编码的文件，请将文件另存为UTF-8编码。"));
    return QString(gb.decode(bytes));
}

SourceTable ParseCsvText(const QString& text, int maxRows)
{
    // Tab-separated when the first line has tabs but no commas.
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QStringView first = QStringView(text).left(lineEnd < 0 ? text.size() : lineEnd);
    const QChar sep = first.contains(QLatin1Char('\t')) && !first.contains(QLatin1Char(',')) ? QLatin1Char('\t')
                                                                                            : QLatin1Char(',');
    SourceTableBuilder builder(maxRows);
    QVariantList row;
    QString field;
    bool quoted = false, wasQuoted = false;
    int line = 1, rowStart = 1; // rows are counted as records, the header being row 1
    const auto endField = [&] {
        row << (wasQuoted ? field : field.trimmed());
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        endField();
        if (!(row.size() == 1 && row[0].toString().isEmpty()))
            builder.add(row, rowStart);
        row.clear();
        rowStart = line;
    };
    for (qsizetype i = 0; i < text.size() && !builder.full(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c != QLatin1Char('\r')) {
                field += c; // a line break inside quotes stays in the row, as a spreadsheet shows it
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            quoted = wasQuoted = true;
            field.clear();
        } else if (c == sep) {
            endField();
        } else if (c == QLatin1Char('\n')) {
            ++line;
            endRow();
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    if (!builder.full() && (!field.isEmpty() || !row.isEmpty() || wasQuoted))
        endRow();
    return builder.take();
}

ResultOf<SourceTable> ReadCsvFile(const QString& path, int maxRows)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ResultOf<SourceTable>::failure(QStringLiteral("无法读取文件：") + path);
    const ResultOf<QString> text = DecodeTextFile(f.readAll());
    if (!text)
        return text.result();
    return ParseCsvText(text.value(), maxRows);
}
