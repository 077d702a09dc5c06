/*
 * Renders a table report with ReportRenderer and checks two outputs: a PDF read back as text
 * through PdfText and PdfPageCount, and preview images checked pixel by pixel. tableReport builds
 * a centred title, three 151 px columns with green-filled headers, field-bound detail views and a
 * footer with page numbers, over a dataset of numbered goods. pageCount, exportPdf and pageImage
 * all work from the layout and data given to the renderer.
 */
#include "app/rowset.h"
#include "printing/reportfile.h"
#include "printing/ui/reportrenderer.h"
#include "support/pdftext.h"
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A generated-style table report over rows goods lines.
struct TableReport {
    ReportLayout layout;
    ReportData data;
};

// Row i (1-based) holds a code padded to four digits, the name 红茶i号 and Qty 1.5 × i.
TableReport tableReport(int rows)
{
    TableReport t;
    ReportLayout& l = t.layout;
    l.name = QStringLiteral("商品清单");
    l.addStandardBands();
    ReportBand* title = l.band(QLatin1String(kBandReportTitle));
    ReportView name;
    name.name = QStringLiteral("TiTtleCommanyName");
    name.text = QStringLiteral("柏川商贸有限公司");
    name.width = 794;
    name.height = 30;
    name.font.size = 20;
    name.font.bold = true;
    name.align = ReportAlign::Center;
    title->views.append(name);
    title->height = 40;
    ReportBand* header = l.band(QLatin1String(kBandPageHeader));
    ReportBand* detail = l.band(QLatin1String(kBandDetail));
    header->height = detail->height = 24;
    detail->dataset = QStringLiteral("frmGoods.ADOQMain");
    const char* fields[][2] = {{"GoodsCode", "编号"}, {"GoodsName", "商品名称"}, {"Qty", "数量"}};
    // The columns start at x = 20, 171 and 322.
    double x = 20;
    for (auto& f : fields) {
        ReportView h;
        h.name = QStringLiteral("Header") + QLatin1String(f[0]);
        h.text = QString::fromUtf8(f[1]);
        h.left = x;
        h.width = 151;
        h.height = 24;
        h.frame.setAll(true);
        h.fill = 0xFFC0DCC0;
        header->views.append(h);
        // The body view copies the header's geometry and frame, then takes a field reference and
        // no fill.
        ReportView b = h;
        b.name = QStringLiteral("Body") + QLatin1String(f[0]);
        b.text = QStringLiteral("[frmGoods.ADOQMain.\"%1\"]").arg(QLatin1String(f[0]));
        b.fill = 0;
        detail->views.append(b);
        x += 151;
    }
    ReportBand* footer = l.band(QLatin1String(kBandPageFooter));
    ReportView page;
    page.name = QStringLiteral("PageNumber");
    // [PAGE#] and [TOTALPAGES] are filled in for each page.
    page.text = QStringLiteral("第 [PAGE#] 页  共 [TOTALPAGES] 页");
    page.width = 794;
    page.height = 20;
    page.align = ReportAlign::Center;
    footer->views.append(page);
    footer->height = 20;

    RowSet rs;
    rs.setFields({QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"), QStringLiteral("Qty")});
    for (int i = 1; i <= rows; ++i) {
        rs.append();
        // Pads the number to four digits, e.g. SP0007.
        rs.setValue(QStringLiteral("GoodsCode"), QStringLiteral("SP%1").arg(i, 4, 10, QLatin1Char('0')));
        rs.setValue(QStringLiteral("GoodsName"), QStringLiteral("红茶%1号").arg(i));
        rs.setValue(QStringLiteral("Qty"), i * 1.5);
        rs.post();
    }
    t.data.addDataset(ReportDataset::fromRowSet(QStringLiteral("ADOQMain"), rs));
    return t;
}
}

TEST(ReportRender, CopiedPdfTextReadsAsPrintedNotAsRadicalSigns)
{
    // ideographs whose glyphs the CJK fonts share with a Kangxi radical or a radical of the
    // supplement block
    const QString names = QStringLiteral("长门一人大金马页见贝车风飞鱼鸟言日月水火");
    TableReport t = tableReport(1);
    RowSet rs;
    rs.setFields({QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"), QStringLiteral("Qty")});
    rs.append();
    rs.setValue(QStringLiteral("GoodsCode"), QStringLiteral("A"));
    rs.setValue(QStringLiteral("GoodsName"), names);
    rs.setValue(QStringLiteral("Qty"), 1);
    rs.post();
    // Replaces the data with a single row holding these names.
    t.data = ReportData();
    t.data.addDataset(ReportDataset::fromRowSet(QStringLiteral("ADOQMain"), rs));
    ReportRenderer renderer(t.layout, t.data);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("names.pdf"));
    ASSERT_TRUE(renderer.exportPdf(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // The file must still parse as a one-page PDF.
    EXPECT_EQ(PdfPageCount(pdf), 1) << "the mended file still reads as a PDF";
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(names)) << qPrintable(text);
    // U+2E80 to U+2FDF covers the CJK Radicals Supplement and Kangxi Radicals blocks; no character
    // from them may appear in the copied text.
    for (const QChar c : text)
        EXPECT_FALSE(c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) << "radical sign U+" << std::hex << int(c.unicode());
}

TEST(ReportRender, ThreePageTableToPdf)
{
    // Page 1 holds 40 rows under the 40 px title, later pages 41 each: 100 rows make 3 pages.
    const TableReport t = tableReport(100);
    ReportRenderer renderer(t.layout, t.data);
    // 40 + 41 = 81 rows fill pages 1 and 2, leaving 19 for page 3.
    ASSERT_EQ(renderer.pageCount(), 3);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    ASSERT_TRUE(renderer.exportPdf(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_EQ(PdfPageCount(pdf), 3);
    // Blanks are compared away.
    const QString text = PdfText(pdf).remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    // Form feeds separate the pages in the extracted text.
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (const char* expected : {"柏川商贸有限公司", "商品名称", "红茶1号", "红茶41号", "红茶100号"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(pages[p].contains(QRegularExpression(QStringLiteral("第%1页共3页").arg(p + 1)))) << p;
    EXPECT_TRUE(pages[0].contains(QStringLiteral("柏川商贸有限公司")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("柏川商贸有限公司"))) << "the title prints once";
    // Row 41 opens page 2 on its own line.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("\n红茶41号\n")));
    // Looks for the text CJK in the raw PDF bytes.
    EXPECT_TRUE(pdf.contains("CJK")) << "Chinese text drawn with an embedded CJK font";
    // The column titles are repeated on every page.
    EXPECT_EQ(text.count(QStringLiteral("商品名称")), 3);
    // One match per row, so no row prints twice.
    EXPECT_EQ(text.count(QStringLiteral("红茶")), 100);
}

TEST(ReportRender, PreviewImagesShowTheSamePages)
{
    const TableReport t = tableReport(100);
    ReportRenderer renderer(t.layout, t.data);
    // The top margin in report pixels, where the first band starts.
    const double top = MmToReportPx(t.layout.page.marginTopMm);
    for (double zoom : {1.0, 2.0}) {
        // Index 1 is the second page.
        const QImage page2 = renderer.pageImage(1, zoom);
        EXPECT_NEAR(page2.width(), 794 * zoom, 1);
        // Page 2 starts with the column titles on their green fill; the title band is not repeated.
        EXPECT_EQ(page2.pixel(int(30 * zoom), int((top + 3) * zoom)), 0xFFC0DCC0u) << zoom;
        const QImage page1 = renderer.pageImage(0, zoom);
        // On page 1 the same spot falls in the unfilled title band.
        EXPECT_EQ(page1.pixel(int(30 * zoom), int((top + 3) * zoom)), 0xFFFFFFFFu) << zoom;
        // The header starts under the 40 px title, so 43 px down hits its fill.
        EXPECT_EQ(page1.pixel(int(30 * zoom), int((top + 43) * zoom)), 0xFFC0DCC0u) << zoom;
    }
}
