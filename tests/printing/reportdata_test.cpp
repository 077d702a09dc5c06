/*
 * Covers text substitution, value formatting and pagination of report layouts. goodsData fills one
 * dataset named ADOQMain, tableLayout gives the standard bands fixed heights, and count tallies
 * how often a band index is placed in a page plan. The substitution cases all run against one
 * ReportTextContext whose dataset, row and page numbers are set before the loop. The pagination
 * tests check row order, band positions and how many rows each page takes.
 */
#include "app/rowset.h"
#include "printing/reportdata.h"
#include "printing/reportpagination.h"
#include <QDate>
#include <gtest/gtest.h>

namespace {
// Row i (0-based) holds 商品{i+1}, Qty i + 1 and Price 2.5 × (i + 1), so row 1 prints price 5.
ReportData goodsData(int rows)
{
    RowSet rs;
    rs.setFields({QStringLiteral("GoodsName"), QStringLiteral("Qty"), QStringLiteral("Price")});
    for (int i = 0; i < rows; ++i) {
        rs.append();
        rs.setValue(QStringLiteral("GoodsName"), QStringLiteral("商品%1").arg(i + 1));
        rs.setValue(QStringLiteral("Qty"), double(i + 1));
        rs.setValue(QStringLiteral("Price"), 2.5 * (i + 1));
        rs.post();
    }
    ReportData data;
    // Registered under the bare name; fields are found whether the text writes frmSale.ADOQMain or
    // ADOQMain.
    data.addDataset(ReportDataset::fromRowSet(QStringLiteral("ADOQMain"), rs));
    return data;
}
}

TEST(ReportText, FieldsVariablesAndPageNumbersAreReplaced)
{
    ReportData data = goodsData(3);
    data.variables.insert(QStringLiteral("SummaryQty"), QStringLiteral("6"));
    // The layout keeps a stale SummaryQty, plus a name with a leading space and an empty value.
    QMap<QString, QString> layoutVars{{QStringLiteral("SummaryQty"), QStringLiteral("stale")},
                                      {QStringLiteral(" cate1"), QString()},
                                      {QStringLiteral("Title"), QStringLiteral("对账单")}};
    ReportTextContext ctx;
    ctx.data = &data;
    ctx.layoutVariables = &layoutVars;
    // Fields of this dataset read ctx.row; fields outside it read the first row.
    ctx.dataset = QStringLiteral("frmSale.ADOQMain");
    // Row 1 is the second record, hence 商品2.
    ctx.row = 1;
    ctx.page = 2;
    ctx.pageCount = 5;
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[frmSale.ADOQMain.\"GoodsName\"]", "商品2"},
        {"[ADOQMain.\"GoodsName\"]", "商品2"},
        {"[ADOQMain.goodsname]", "商品2"},
        {"单价：[frmSale.ADOQMain.\"Price\"]元", "单价：5元"},
        {"[SummaryQty]", "6"},   // the window's value wins over the one stored in the layout
        {"[Title]", "对账单"},
        {"[ cate1]", ""},
        {"第[PAGE#]页/共[TOTALPAGES]页", "第2页/共5页"},
        {"[Unknown]", "[Unknown]"},                 // names nothing: printed as written
        {"[frmSale.ADOQMain.\"NoSuchField\"]", "[frmSale.ADOQMain.\"NoSuchField\"]"},
        {"[Other.\"GoodsName\"]", "[Other.\"GoodsName\"]"},
        {"a [ b", "a [ b"},
        {"no brackets", "no brackets"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubstituteReportText(QString::fromUtf8(c.text), ctx), QString::fromUtf8(c.expected)) << c.text;

    // Outside the band's dataset a field prints the first row.
    ctx.dataset.clear();
    EXPECT_EQ(SubstituteReportText(QStringLiteral("[ADOQMain.\"GoodsName\"]"), ctx), QStringLiteral("商品1"));
}

TEST(ReportText, ValuesAreFormatted)
{
    EXPECT_EQ(FormatReportValue(2.5, QString()), QStringLiteral("2.5"));
    EXPECT_EQ(FormatReportValue(3.0, QString()), QStringLiteral("3"));
    // 0.1 + 0.2 is not exactly 0.3 in binary, yet the unformatted output still shows 0.3.
    EXPECT_EQ(FormatReportValue(0.1 + 0.2, QString()), QStringLiteral("0.3"));
    EXPECT_EQ(FormatReportValue(2.5, QStringLiteral("0.00")), QStringLiteral("2.50"));
    // With format "0", 2.5 rounds up to 3.
    EXPECT_EQ(FormatReportValue(2.5, QStringLiteral("0")), QStringLiteral("3"));
    EXPECT_EQ(FormatReportValue(QDate(2026, 3, 4), QString()), QStringLiteral("2026-03-04"));
    EXPECT_EQ(FormatReportValue(QVariant(), QString()), QString());
    // A number format leaves text unchanged.
    EXPECT_EQ(FormatReportValue(QStringLiteral("文本"), QStringLiteral("0.00")), QStringLiteral("文本"));
}

namespace {
// A table report: title 50, page header 24, rows of 24, summary 24, footer 20, on A4 portrait
// with 10 mm margins: 1123 - 76 = 1047 px printable height.
ReportLayout tableLayout(double titleHeight = 50)
{
    ReportLayout l;
    l.addStandardBands();
    l.band(QLatin1String(kBandReportTitle))->height = titleHeight;
    l.band(QLatin1String(kBandPageHeader))->height = 24;
    ReportBand* d = l.band(QLatin1String(kBandDetail));
    d->height = 24;
    // Named with a window prefix; it resolves to the dataset stored as ADOQMain.
    d->dataset = QStringLiteral("frm.ADOQMain");
    l.band(QLatin1String(kBandReportSummary))->height = 24;
    l.band(QLatin1String(kBandPageFooter))->height = 20;
    return l;
}

// Adds one for each placed band whose index equals band.
int count(const ReportPagePlan& p, int band)
{
    int n = 0;
    for (const PlacedBand& b : p.bands)
        n += b.band == band;
    return n;
}
}

TEST(ReportPagination, RowsFlowOverPagesWithHeaderAndFooterOnEach)
{
    const ReportLayout l = tableLayout();
    // These indices follow the band order that addStandardBands creates.
    const int title = 0, header = 1, detail = 2, footer = 3, summary = 4;
    const double height = ReportPrintableHeight(l);
    const int rows = 100;
    const QVector<ReportPagePlan> pages = PaginateReport(l, goodsData(rows));
    // Page 1: 1047 - 20 footer = 1027 body; 50 title + 24 header leave 953 -> 39 rows.
    // Following pages: 1027 - 24 -> 41 rows each: 39 + 41 = 80, the last 20 rows on page 3.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(count(pages[0], detail), 39);
    EXPECT_EQ(count(pages[1], detail), 41);
    EXPECT_EQ(count(pages[2], detail), 20);
    int next = 0;
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(count(pages[p], title), p == 0 ? 1 : 0);
        EXPECT_EQ(count(pages[p], header), 1) << p;
        EXPECT_EQ(count(pages[p], footer), 1) << p;
        EXPECT_EQ(count(pages[p], summary), p == 2 ? 1 : 0) << p;
        for (const PlacedBand& b : pages[p].bands) {
            // No band may run past the printable height; the 1e-9 absorbs rounding.
            EXPECT_LE(b.y + l.bands[b.band].height, height + 1e-9) << "band past the page end";
            if (b.band == detail) {
                // Detail rows must appear in order, with none skipped or repeated.
                EXPECT_EQ(b.row, next++) << "rows in order, none lost or repeated";
            }
            if (b.band == header) {
                // Page 1 puts the header under the 50 px title; later pages start with it.
                EXPECT_EQ(b.y, p == 0 ? 50 : 0);
            }
            if (b.band == footer) {
                // The footer is pinned to the bottom of the printable area.
                EXPECT_DOUBLE_EQ(b.y, height - 20);
            }
        }
    }
    EXPECT_EQ(next, rows);
}

TEST(ReportPagination, SummaryThatDoesNotFitGoesToANewPage)
{
    const ReportLayout l = tableLayout();
    // 39 rows fill page 1 exactly, so the summary opens page 2 (under its page header).
    const QVector<ReportPagePlan> pages = PaginateReport(l, goodsData(39));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(count(pages[1], 4), 1);
    EXPECT_EQ(count(pages[1], 1), 1);
    // Page 2 carries only the header, summary and footer.
    EXPECT_EQ(count(pages[1], 2), 0);
}

TEST(ReportPagination, EdgeCases)
{
    // No rows: one page with title, header, summary and footer.
    QVector<ReportPagePlan> pages = PaginateReport(tableLayout(), goodsData(0));
    ASSERT_EQ(pages.size(), 1);
    // Title, header, summary and footer, with no detail band.
    EXPECT_EQ(pages[0].bands.size(), 4);
    // A detail band without a known dataset prints no rows.
    ReportLayout l = tableLayout();
    l.band(QLatin1String(kBandDetail))->dataset = QStringLiteral("frm.Unknown");
    // Counts the detail bands on the first page.
    EXPECT_EQ(count(PaginateReport(l, goodsData(10))[0], 2), 0);
    // A title taller than a page does not loop forever: rows still all print.
    pages = PaginateReport(tableLayout(5000), goodsData(10));
    int rows = 0;
    for (const ReportPagePlan& p : pages)
        rows += count(p, 2);
    EXPECT_EQ(rows, 10);
    // Bounds the page count, so a runaway loop would fail the test.
    EXPECT_LE(pages.size(), 3);
}

TEST(ReportPagination, WideContentIsScaledToThePageWidth)
{
    ReportLayout l = tableLayout();
    ReportView v;
    v.left = 20;
    // Right edge 20 + 1580 = 1600, so the scale is 794 / 1600 ≈ 0.496.
    v.width = 1580; // 1600 px wide on a 794 px page
    l.band(QLatin1String(kBandDetail))->views.append(v);
    EXPECT_NEAR(ReportContentScale(l), 794.0 / 1600.0, 0.01);
    // Scaled rows take less room: more of them fit on a page.
    EXPECT_GT(PaginateReport(l, goodsData(200))[0].bands.size(), PaginateReport(tableLayout(), goodsData(200))[0].bands.size());
    // With fitting turned off, the content keeps its size.
    l.page.fitToWidth = false;
    EXPECT_EQ(ReportContentScale(l), 1.0);
}
