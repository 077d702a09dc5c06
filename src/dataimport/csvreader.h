#pragma once
#include "app/result.h"
#include "dataimport/sourcetable.h"

// Text tables: comma- or tab-separated, fields quoted with double quotes (which may hold the
// separator, line breaks and doubled quotes); lines end with LF, CR LF or CR alone. Every value
// is text; ="…" (a code written so that a spreadsheet keeps it as text) is read as the text
// inside. NUL characters are refused (no text of the books may hold one), and so is a quote
// that never closes (it would swallow every row after it).
//
// The encoding is the one given, or found from the bytes: a byte order mark (UTF-8, UTF-16),
// else UTF-8 when the bytes are valid UTF-8, else GB18030 (which covers GBK and GB2312). Bytes
// that are UTF-8 but for a stray few are refused with the line that holds them rather than read
// as GB18030, which would garble the whole file.

struct DecodedText {
    QString text;
    QString encoding; // the encoding read: "UTF-8", "UTF-16LE", "GB18030" …
};

// The text of a file's bytes by the rules above; encoding empty finds it.
ResultOf<DecodedText> DecodeTextFile(const QByteArray& bytes, const QString& encoding = QString());
ResultOf<SourceTable> ReadCsvFile(const QString& path, const SourceReadOptions& options = {});
// The rows of a text table already decoded.
ResultOf<SourceTable> ParseCsvText(const QString& text, const SourceReadOptions& options = {});
