#pragma once
#include "app/result.h"
#include "dataimport/sourcetable.h"

// Text tables: comma- or tab-separated, fields quoted with double quotes (which may hold the
// separator, line breaks and doubled quotes). The encoding is found from the bytes: a byte
// order mark (UTF-8, UTF-16), else UTF-8 when the bytes are valid UTF-8, else GB18030 (which
// covers GBK and GB2312). Every value is text.

// The text of a file's bytes by the rule above; an empty optional-like failure when GB18030
// cannot be decoded on this system.
ResultOf<QString> DecodeTextFile(const QByteArray& bytes);
ResultOf<SourceTable> ReadCsvFile(const QString& path, int maxRows = -1);
// The rows of a text table already decoded.
SourceTable ParseCsvText(const QString& text, int maxRows = -1);
