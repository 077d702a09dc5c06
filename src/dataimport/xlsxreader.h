#pragma once
#include "app/result.h"
#include "dataimport/sourcetable.h"
#include "dataimport/zippackage.h"

// .xlsx workbooks: a zip of XML parts, read with libzip and QXmlStreamReader. Cells come as
// shared or inline strings, numbers, booleans (as 0/1) and dates (numbers in a date format,
// given as QDate); formulas give their cached value, and a formula without one (a file
// written by a script, never opened in a spreadsheet program) comes as UncomputedFormula.

// The sheet names in workbook order.
ResultOf<QStringList> XlsxSheetNames(const QString& path, qint64 unzipLimit = kDefaultUnzipLimit);
// The named sheet (the first when sheet is empty).
ResultOf<SourceTable> ReadXlsxSheet(const QString& path, const QString& sheet, const SourceReadOptions& options = {});
