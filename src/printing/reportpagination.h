#pragma once
#include "printing/reportlayout.h"
#include <QVector>

class ReportData;

// Where each band lands on each page. Positions are in layout pixels from the top of the
// printable area of the page (after the top margin, before scaling).
struct PlacedBand {
    int band = -1; // index into ReportLayout::bands
    int row = -1;  // master data rows: the dataset row printed
    double y = 0;
};

struct ReportPagePlan {
    QVector<PlacedBand> bands;
};

// The factor by which the content is drawn: below 1 when fitToWidth is on and the views reach
// past the printable width.
double ReportContentScale(const ReportLayout& layout);
// The printable area in layout pixels (after margins, divided by the content scale).
double ReportPrintableWidth(const ReportLayout& layout);
double ReportPrintableHeight(const ReportLayout& layout);

// Lays the bands out page by page: the report title once on the first page, the page header
// at the top of every page, one master data band per dataset row, the report summary after the
// last row, and the page footer at the bottom of every page. A band taller than a whole page
// is placed on a page of its own and cut there. Always at least one page.
QVector<ReportPagePlan> PaginateReport(const ReportLayout& layout, const ReportData& data);
