#pragma once
#include "grid/exporttable.h"

// Writers of an exported grid. Each writes the titles, the rows and the footer to path and
// returns false with a reason in error when the file cannot be written.
bool WriteTextExport(const ExportTable& t, const QString& path, QString* error);  // tab-separated, UTF-8
bool WriteCsvExport(const ExportTable& t, const QString& path, QString* error);   // UTF-8 with BOM
bool WriteHtmlExport(const ExportTable& t, const QString& path, QString* error);
bool WriteRtfExport(const ExportTable& t, const QString& path, QString* error);
bool WriteXlsxExport(const ExportTable& t, const QString& path, QString* error);

// One CSV field: quoted when it holds a comma, quote, line break or edge blank; text that a
// spreadsheet would run as a formula (leading = + - @, tab, CR) gets a leading apostrophe.
// WriteCsvExport, whose files are meant for spreadsheets, also writes text that a spreadsheet
// would read as a number (a code such as 000001) as ="000001", which it shows as that text.
QString CsvField(const QString& text, bool isNumber);
// Whether a spreadsheet would take the text for a number (and drop leading zeros).
bool LooksLikeNumber(const QString& text);
// Text for an RTF body: control characters escaped, everything beyond ASCII as \uN?.
QString RtfEscape(const QString& text);
