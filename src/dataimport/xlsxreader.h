#pragma once
#include "app/result.h"
#include "dataimport/sourcetable.h"

// .xlsx workbooks: a zip of XML parts, read with libzip and QXmlStreamReader. Cells come as
// shared or inline strings, numbers, booleans (as 0/1) and dates (numbers in a date format,
// given as QDate); formulas give their cached value.

// The sheet names in workbook order.
ResultOf<QStringList> XlsxSheetNames(const QString& path);
// The named sheet (the first when sheet is empty); at most maxRows data rows (< 0: all).
ResultOf<SourceTable> ReadXlsxSheet(const QString& path, const QString& sheet, int maxRows = -1);
