/*
 * Works out how a report's bands spread over pages. The content scale shrinks a layout wider than
 * the printable width when fit-to-width is on, and the printable width and height are divided by
 * that scale, so pagination works in unscaled layout pixels. PaginateReport sorts band indices by
 * kind and puts the title and the first page header on page one. It then places one master data
 * band per dataset row, then the summaries, starting a new page with its headers whenever the next
 * band would pass the body limit. Each page is closed with its footers.
 */
#include "printing/reportpagination.h"
#include "printing/reportdata.h"
#include <algorithm>

// Example: a printable width of 700 px and content of 800 px give 0.875, while content of 700.6 px
// stays at 1.0 because of the one-pixel allowance. A content or printable width of zero or less
// also gives 1.
double ReportContentScale(const ReportLayout& layout)
{
    const ReportPage& p = layout.page;
    const double printable = p.widthPx() - MmToReportPx(p.marginLeftMm + p.marginRightMm);
    const double content = layout.contentWidth();
    // Views spanning the page are a whole number of pixels wide: half a pixel over is no reason to scale.
    if (!p.fitToWidth || content <= printable + 1 || content <= 0 || printable <= 0)
        return 1.0;
    return printable / content;
}

// Dividing by the scale widens the area in layout pixels: 700 px printable at scale 0.875 holds
// 800 px of content. The result is never below 1.
double ReportPrintableWidth(const ReportLayout& layout)
{
    const ReportPage& p = layout.page;
    return std::max(1.0, (p.widthPx() - MmToReportPx(p.marginLeftMm + p.marginRightMm)) / ReportContentScale(layout));
}

// Divided by the same scale as the width, so a shrunk layout also fits more rows on each page.
double ReportPrintableHeight(const ReportLayout& layout)
{
    const ReportPage& p = layout.page;
    return std::max(1.0, (p.heightPx() - MmToReportPx(p.marginTopMm + p.marginBottomMm)) / ReportContentScale(layout));
}

QVector<ReportPagePlan> PaginateReport(const ReportLayout& layout, const ReportData& data)
{
    const double pageHeight = ReportPrintableHeight(layout);
    QVector<int> titles, headers, details, footers, summaries;
    for (int i = 0; i < layout.bands.size(); ++i) {
        switch (layout.bands[i].kind) {
        case ReportBandKind::ReportTitle: titles.append(i); break;
        case ReportBandKind::PageHeader: headers.append(i); break;
        case ReportBandKind::MasterData: details.append(i); break;
        case ReportBandKind::PageFooter: footers.append(i); break;
        case ReportBandKind::ReportSummary: summaries.append(i); break;
        }
    }
    double footerHeight = 0;
    for (int i : footers)
        footerHeight += layout.bands[i].height;
    // Body space of a page; a footer that would leave no room is drawn over the body instead.
    const double limit = footerHeight < pageHeight ? pageHeight - footerHeight : pageHeight;

    QVector<ReportPagePlan> pages;
    double y = 0;
    bool pageHasBody = false;

    // Stacks the footers upward from the page bottom, and clamps them at 0 when they are taller
    // than the page. It works on pages.last(), so it must run before a new page is appended and
    // once more at the end.
    auto finishPage = [&]() {
        double fy = pageHeight - footerHeight;
        for (int i : footers) {
            if (layout.bands[i].height > 0)
                pages.last().bands.append({i, -1, std::max(0.0, fy)});
            fy += layout.bands[i].height;
        }
    };
    auto startPage = [&]() {
        if (!pages.isEmpty())
            finishPage();
        pages.append(ReportPagePlan());
        y = 0;
        pageHasBody = false;
        for (int i : headers) {
            const double h = layout.bands[i].height;
            if (h <= 0)
                continue;
            pages.last().bands.append({i, -1, y});
            y += h;
        }
    };
    // A band that doesn't fit moves to a new page only if the current page already has a body
    // band. Otherwise it is placed anyway, so a band taller than the body space gets a page of its
    // own rather than leaving an empty page before it.
    auto place = [&](int band, int row) {
        const double h = layout.bands[band].height;
        if (h <= 0)
            return;
        if (y + h > limit && pageHasBody)
            startPage();
        pages.last().bands.append({band, row, y});
        y += h;
        pageHasBody = true;
    };

    // The first page is built here rather than by startPage, so the title sits above the header.
    // The title sets pageHasBody, so the first row moves to page two if it doesn't fit under the
    // title.
    pages.append(ReportPagePlan());
    // The title comes before the first page header.
    for (int i : titles) {
        const double h = layout.bands[i].height;
        if (h > 0) {
            pages.last().bands.append({i, -1, y});
            y += h;
            pageHasBody = true;
        }
    }
    for (int i : headers) {
        const double h = layout.bands[i].height;
        if (h > 0) {
            pages.last().bands.append({i, -1, y});
            y += h;
        }
    }
    for (int i : details) {
        const int rows = data.rowCount(layout.bands[i].dataset);
        for (int r = 0; r < rows; ++r)
            place(i, r);
    }
    for (int i : summaries)
        place(i, -1);
    finishPage();
    return pages;
}
