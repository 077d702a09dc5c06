#pragma once
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

// The text a PDF gives back when it is copied or searched comes from each font's ToUnicode map
// (glyph -> characters). Qt writes that map from the font's character map and, where two code
// points share one glyph, keeps the lowest: in the CJK fonts the Kangxi radicals (U+2F00…) and
// the radical supplement (U+2E80…) share their glyphs with everyday ideographs, so "一", "人"
// or "长" came back as the radical signs "⼀", "⼈", "⻓". These routines mend the maps after
// writing, so the copied text is the text that was printed.

// Glyph -> text of one ToUnicode CMap stream (every bfchar and bfrange block).
QMap<uint, QString> ParseToUnicodeCMap(const QByteArray& cmap);

// The ideograph a radical sign stands for: its Unicode compatibility decomposition (Kangxi
// radicals), else the entry of `shared` (radical -> ideograph with the same glyph in the fonts
// used), else 0.
char32_t IdeographOfRadical(char32_t radical, const QHash<char32_t, char32_t>& shared = {});

// The PDF with every ToUnicode map's radical signs replaced by their ideographs and its cross
// reference table rebuilt; the input unchanged when no map holds a radical or the file is not
// laid out as QPdfWriter writes it.
QByteArray MendPdfTextMaps(const QByteArray& pdf, const QHash<char32_t, char32_t>& shared = {});
