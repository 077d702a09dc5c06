#pragma once
#include "app/result.h"
#include "dataimport/sourcetable.h"

// .xls workbooks (BIFF, the older Excel format), read with freexl. Text, numbers and dates
// (given as QDate) as the cells hold them.
ResultOf<QStringList> XlsSheetNames(const QString& path);
ResultOf<SourceTable> ReadXlsSheet(const QString& path, const QString& sheet, const SourceReadOptions& options = {});
