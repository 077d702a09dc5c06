// The till's receipt on roll paper: it fits the paper's printable width unscaled, prints on one
// page however long the sale, and says what the sale was.
#include "app/dataservices.h"
#include "bills/possale.h"
#include "bills/receiptlayout.h"
#include "printing/reportpagination.h"
#include "support/booksfixture.h"

namespace {
// Builds a receipt with the given number of lines, all with the same figures, for sizing the
// layout only: total and total quantity are both set to the line count, so the sums do not match
// the lines.
Receipt receiptOf(int lines)
{
    Receipt r;
    r.shop = QStringLiteral("好邻居便利店");
    for (int i = 0; i < lines; ++i)
        r.lines.append({QStringLiteral("商品%1").arg(i + 1), 1, 2.5, 2.5});
    r.total = r.totalQuantity = lines;
    return r;
}

// Every text the layout prints, its fields and variables filled in from data.
QStringList printedTexts(const ReportLayout& layout, const ReportData& data)
{
    QStringList out;
    for (const ReportBand& b : layout.bands) {
        // A band with no dataset prints once, and a band bound to a dataset prints once for each
        // of its rows, so a line band gives one set of texts per receipt line.
        const int rows = b.dataset.isEmpty() ? 1 : data.rowCount(b.dataset);
        for (int row = 0; row < rows; ++row)
            for (const ReportView& v : b.views) {
                ReportTextContext ctx;
                ctx.data = &data;
                ctx.layoutVariables = &layout.variables;
                ctx.dataset = b.dataset;
                ctx.row = row;
                ctx.format = v.format;
                // Views with empty text are skipped, so only what is printed as text is collected.
                if (!v.text.isEmpty())
                    out << SubstituteReportText(v.text, ctx);
            }
    }
    return out;
}

TEST(ReceiptLayout, FitsItsPaperAndPrintsOnOnePageHoweverLong)
{
    // Each roll width is tried with 1, 12 and 60 lines. The page must keep the paper's width, stay
    // portrait, print unscaled within the printable width, and grow taller as the sale grows, so
    // that pagination always gives a single page.
    for (const int paper : {58, 80}) {
        SCOPED_TRACE(paper);
        // Reset for each paper, so heights are compared only between line counts on the same
        // width.
        double lastHeight = 0;
        for (const int lines : {1, 12, 60}) {
            const ReportLayout layout = ReceiptLayout(paper, lines);
            EXPECT_DOUBLE_EQ(layout.page.widthMm, paper);
            EXPECT_FALSE(layout.page.landscape);
            // printed at its size: roll printers do not shrink text to fit
            EXPECT_DOUBLE_EQ(ReportContentScale(layout), 1.0);
            EXPECT_LE(layout.contentWidth(), ReportPrintableWidth(layout));
            EXPECT_GT(layout.page.heightMm, lastHeight);
            lastHeight = layout.page.heightMm;
            EXPECT_EQ(PaginateReport(layout, ReceiptData(receiptOf(lines))).size(), 1) << lines << " lines";
        }
    }
    // any other width is the common 80 mm roll
    EXPECT_DOUBLE_EQ(ReceiptLayout(0, 1).page.widthMm, 80);
    // The 58 mm roll lays out narrower content than the 80 mm roll, rather than the same content
    // scaled down.
    EXPECT_LT(ReceiptLayout(58, 3).contentWidth(), ReceiptLayout(80, 3).contentWidth());
}

class ReceiptOfSale : public BooksTest {};

TEST_F(ReceiptOfSale, SaysWhatWasSoldReceivedAndGivenBack)
{
    start();
    // The company row is replaced so that the shop name on the receipt is known.
    ExecSQL(QStringLiteral("DELETE FROM Company"));
    ExecSQL(QStringLiteral("INSERT INTO Company (UserName) VALUES ('好邻居便利店')"));
    // Apples sell at 12.5, so two of them make 25.00. With bananas at 8.00 the sale is 33.00, and
    // 50 received leaves 17.00 to give back. These are the figures looked for in the printed
    // texts.
    ExecSQL(QStringLiteral("UPDATE Goods SET OutPrice=12.5 WHERE ID=?"), {goodsAvg});
    ResultOf<PosSale> started = PosSale::start();
    ASSERT_TRUE(started.ok());
    PosSale sale = started.value();
    ASSERT_TRUE(sale.ringUp(goodsAvg).ok());
    ASSERT_TRUE(sale.ringUp(goodsAvg).ok());
    ASSERT_TRUE(sale.ringUp(goodsFifo).ok()); // 8.00
    sale.setReceived(50);
    const BillResult saved = sale.save();
    ASSERT_TRUE(saved.ok()) << saved.message().toStdString();

    const Receipt r = ReceiptOf(sale);
    EXPECT_EQ(r.shop, QStringLiteral("好邻居便利店"));
    EXPECT_EQ(r.billCode, saved.billCode);
    EXPECT_EQ(r.account, QStringLiteral("现金"));
    // Ringing up the same goods twice gives one line of quantity 2, so three ring-ups make two
    // lines.
    ASSERT_EQ(r.lines.size(), 2);
    EXPECT_DOUBLE_EQ(r.lines[0].quantity, 2);
    const QStringList texts = printedTexts(ReceiptLayout(58, int(r.lines.size())), ReceiptData(r));
    for (const QString& expected : {QStringLiteral("好邻居便利店"), QStringLiteral("单号：") + saved.billCode, QStringLiteral("苹果"),
                                    QStringLiteral("25.00"), QStringLiteral("香蕉"), QStringLiteral("￥33.00"), QStringLiteral("50.00"),
                                    QStringLiteral("17.00")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " not in " << texts.join(QLatin1Char('|')).toStdString();
    for (const QString& t : texts)
        EXPECT_FALSE(t.contains(QLatin1Char('['))) << t.toStdString(); // every field and variable filled
}
}
