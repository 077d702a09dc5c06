#pragma once
#include "grid/exporttable.h"

// The file kinds of the "导出数据" dialog, in the order it lists them. The Excel entry writes an
// .xlsx workbook directly; no spreadsheet program is needed.
enum class ExportFormat { Excel, Html, Text, Csv, Rtf };

QList<ExportFormat> ExportFormats();
QString ExportFormatTitle(ExportFormat f); // "Excel 文件", "Html  文件", ...
QString ExportExtension(ExportFormat f);   // "xlsx", "htm", "txt", "csv", "rtf"
// The save dialog's filter, Excel first.
QString ExportFileFilter();

// path with the format's extension appended unless its real suffix already is that extension
// (any letter case; .html counts for HTML). A bare name is placed in the user's save folder.
QString WithExportExtension(const QString& path, ExportFormat f);
// The path the dialog proposes: <name>.xlsx in the user's documents (UserSaveFolder); a name that cannot
// be a file name becomes "导出数据".
QString DefaultExportPath(const QString& name);

// Writes the table in the format to path (no questions asked). The file is written beside the
// target first and moved over it only when complete, so a failed write keeps an older file.
bool WriteExportFile(const ExportTable& t, ExportFormat f, const QString& path, QString* error);

enum class ExportOutcome { Written, Cancelled, Failed };
// The dialog's OK: blank path does nothing; the extension is applied; an existing file is
// replaced only when the user confirms (for every format, before anything is written); the
// folder is created when missing. writtenPath receives the final path.
ExportOutcome ExportToFile(const ExportTable& t, ExportFormat f, const QString& typedPath, QString* writtenPath,
                           QString* error);
