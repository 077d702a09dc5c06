/*
 * Turns names into search codes and short names. letterTable maps each listed character to its
 * initial letter or to a blank. PinYinInitials keeps ASCII as is and passes every other character
 * through that table. ShortNameOf counts bytes the way GBK stores them.
 */
#include "masterdata/pinyin.h"
#include "masterdata/pinyintable.h"
#include <QHash>

namespace {
const QHash<char16_t, char>& letterTable()
{
    // Built once, on the first call. The symbols are inserted after the hanzi, so a character in
    // both lists maps to a blank.
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        t.reserve(7500);
        for (int i = 0; i < kPinYinLetterRunCount; ++i)
            for (const char16_t* c = kPinYinLetterRuns[i].hanzi; *c; ++c)
                t.insert(*c, kPinYinLetterRuns[i].letter);
        for (const char16_t* c = kGb2312Symbols; *c; ++c)
            t.insert(*c, ' ');
        return t;
    }();
    return table;
}
}

QString PinYinInitials(const QString& text)
{
    const QHash<char16_t, char>& table = letterTable();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            out += c;
            continue;
        }
        const auto it = table.constFind(c.unicode());
        out += it == table.cend() ? c : QChar::fromLatin1(*it);
    }
    return out;
}

QString ShortNameOf(const QString& text)
{
    QString out;
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A surrogate pair is one character of four bytes in GB18030; take it whole or not at all.
        const int width = c.unicode() < 128 ? 1 : (c.isHighSurrogate() && i + 1 < text.size() ? 4 : 2);
        // The loop stops at the first character that does not fit instead of skipping it, so the
        // result is always a prefix.
        if (bytes + width > 8)
            break;
        bytes += width;
        out += c;
        if (width == 4)
            out += text.at(++i);
    }
    return out;
}
