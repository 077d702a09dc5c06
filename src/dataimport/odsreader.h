#pragma once
#include "app/result.h"
#include "dataimport/sourcetable.h"
#include "dataimport/zippackage.h"

// .ods spreadsheets (LibreOffice, OpenDocument): a zip whose content.xml holds every sheet,
// read with the same package reader as .xlsx. Numbers, percentages and currency come from
// office:value, dates from office:date-value (as QDate), booleans as 0/1, text from the
// cell's paragraphs (text:p, one per line). Repeated rows and cells
// (number-rows-repeated, number-columns-repeated) are expanded, blank ones only counted.
// A formula without a result comes as UncomputedFormula.

ResultOf<QStringList> OdsSheetNames(const QString& path, qint64 unzipLimit = kDefaultUnzipLimit);
// The named sheet (the first when sheet is empty).
ResultOf<SourceTable> ReadOdsSheet(const QString& path, const QString& sheet, const SourceReadOptions& options = {});
