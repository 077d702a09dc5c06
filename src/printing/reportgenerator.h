#pragma once
#include "printing/printsource.h"
#include "printing/reportdata.h"
#include "printing/reportlayout.h"

// Turns a window into a report. With generate set the layout is built anew from the window: the
// company header (kind > 0), the window's labels and fields where they stand, the grid named
// "GridMain" as a table with its footer values as summary variables, and a page footer with the
// page number. Otherwise the loaded layout keeps its views and only the texts of the company
// header and of the views named after the window's controls, and the summary variables, are
// brought up to date.
void BuildReportLayout(ReportLayout& layout, bool generate, const PrintSource& source, int kind,
                       const CompanyInfo& company);

// The rows the report prints: the record set of "GridMain" when it is open.
ReportData CollectReportData(const PrintSource& source);

// The grid named "GridMain" with an open record set, or nullptr.
const PrintGrid* MainPrintGrid(const PrintSource& source);
