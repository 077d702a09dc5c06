/*
 * Exercises the report preview and designer windows on a layout built in code, with the file and
 * list choosers replaced by fixed answers. sampleReport fills a layout with title, page header,
 * detail and page footer bands, and binds a row set of goods as dataset ADOQMain. The preview test
 * covers paging, zoom and PDF export, including an unwritable path. The designer tests cover
 * moving and resizing with the mouse, dragging between bands, band height, the property panel,
 * adding and deleting views, the save round trip through LoadReportLayout, and the close prompt.
 * TearDown clears both choosers before the base teardown.
 */
#include "app/apppath.h"
#include "app/listchoice.h"
#include "app/rowset.h"
#include "app/uiservices.h"
#include "printing/reportfile.h"
#include "printing/ui/reportdesigncanvas.h"
#include "printing/ui/reportdesigner.h"
#include "printing/ui/reportpreview.h"
#include "support/fixture.h"
#include "support/scopedenvironment.h"
#include "support/pdftext.h"
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// File chooser that answers every open and save with path_ and records the name proposed to
// saveFile. A test can check that proposal and change path_ between calls.
class FixedFileChooser : public FileChooser {
public:
    explicit FixedFileChooser(QString path) : path_(std::move(path)) {}
    QString openFile(const QString&, const QString&, const QString&) override { return path_; }
    QString saveFile(const QString&, const QString& suggested, const QString&) override
    {
        suggested_ = suggested;
        return path_;
    }
    QString path_;
    QString suggested_;
};

// List chooser that records the newline-separated item list it was offered and returns answer_.
// The tests use -1 as a cancel.
class FixedListChooser : public ListChooser {
public:
    explicit FixedListChooser(int answer) : answer_(answer) {}
    int choose(const QString&, const QString& items) override
    {
        items_ = items;
        return answer_;
    }
    int answer_;
    QString items_;
};

// A title, a page header of two cells and a detail band over rows of goods.
void sampleReport(int rows, ReportLayout& l, ReportData& data)
{
    // The layout name is used later as the suggested PDF name and, through the designer, as the
    // saved file name.
    l.name = QStringLiteral("商品清单");
    l.addStandardBands();
    l.band(QLatin1String(kBandReportTitle))->height = 40;
    ReportView t;
    t.name = QStringLiteral("lblTitle");
    t.text = QStringLiteral("商品清单");
    t.left = 300;
    t.width = 200;
    t.height = 30;
    l.band(QLatin1String(kBandReportTitle))->views.append(t);
    ReportBand* h = l.band(QLatin1String(kBandPageHeader));
    ReportBand* d = l.band(QLatin1String(kBandDetail));
    // Header and detail cells are 24 high, so each band is exactly as tall as its cells.
    h->height = d->height = 24;
    // The detail band repeats over this dataset. Body cells name their field as
    // [frmGoods.ADOQMain."Field"], matching this prefix.
    d->dataset = QStringLiteral("frmGoods.ADOQMain");
    const char* fields[] = {"GoodsCode", "GoodsName"};
    // Columns start at 20 and advance by 121, one more than the cell width. That puts GoodsCode at
    // 20 and GoodsName at 141, which the drag test's 141 + 30 relies on.
    double x = 20;
    for (const char* f : fields) {
        ReportView c;
        c.name = QStringLiteral("Header") + QLatin1String(f);
        c.text = QLatin1String(f);
        c.left = x;
        c.width = 120;
        c.height = 24;
        c.frame.setAll(true);
        h->views.append(c);
        // The same view is reused for the body cell with a new name and text. Position, size and
        // frame stay as in the header cell.
        c.name = QStringLiteral("Body") + QLatin1String(f);
        c.text = QStringLiteral("[frmGoods.ADOQMain.\"%1\"]").arg(QLatin1String(f));
        d->views.append(c);
        x += 121;
    }
    ReportBand* footer = l.band(QLatin1String(kBandPageFooter));
    footer->height = 20;
    ReportView pn;
    pn.name = QStringLiteral("PageNumber");
    // [PAGE#] is replaced by each page's number when rendered.
    pn.text = QStringLiteral("第 [PAGE#] 页");
    pn.width = 794;
    pn.height = 20;
    footer->views.append(pn);
    // Row i gets code SPi and a numbered name. Five rows fit on one page; a hundred make three in
    // the preview test.
    RowSet rs;
    rs.setFields({QStringLiteral("GoodsCode"), QStringLiteral("GoodsName")});
    for (int i = 1; i <= rows; ++i) {
        rs.append();
        rs.setValue(QStringLiteral("GoodsCode"), QStringLiteral("SP%1").arg(i));
        rs.setValue(QStringLiteral("GoodsName"), QStringLiteral("绿茶%1").arg(i));
        rs.post();
    }
    // Registered as ADOQMain so the detail band's dataset reference resolves to these rows.
    data.addDataset(ReportDataset::fromRowSet(QStringLiteral("ADOQMain"), rs));
}

// Rounds to an integer point because the QTest mouse functions take QPoint.
QPoint centre(const QRectF& r)
{
    return r.center().toPoint();
}
}

class ReportWindowsTest : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        // Each test installs its own choosers, so both are cleared here to keep them out of the
        // next test.
        SetFileChooser(nullptr);
        SetListChooser(nullptr);
        ProgramFolderTest::TearDown();
    }
};

TEST_F(ReportWindowsTest, PreviewPagesZoomsAndExportsPdf)
{
    ReportLayout l;
    ReportData data;
    sampleReport(100, l, data);
    // With 100 rows the preview paginates to three pages, as asserted next.
    ReportPreview preview(l, data);
    // The preview lives on the stack, so delete-on-close is turned off and the Escape close does
    // not free it.
    preview.setAttribute(Qt::WA_DeleteOnClose, false);
    preview.show();
    ASSERT_EQ(preview.pageCount(), 3);
    EXPECT_EQ(preview.currentPage(), 0);
    // PageDown moves one page forward, and PageUp one page back.
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.currentPage(), 1);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    QTest::keyClick(&preview, Qt::Key_PageDown); // past the end stays on the last page
    EXPECT_EQ(preview.currentPage(), 2);
    QTest::keyClick(&preview, Qt::Key_PageUp);
    EXPECT_EQ(preview.currentPage(), 1);
    auto* page = preview.pageView();
    ASSERT_TRUE(page);
    // Width at the initial zoom. At 2.0 it doubles, with 2 px allowed for rounding.
    const int width100 = page->width();
    preview.setZoom(2.0);
    EXPECT_NEAR(page->width(), width100 * 2, 2);

    const QString pdf = path(QStringLiteral("Save/清单.pdf"));
    auto chooser = std::make_unique<FixedFileChooser>(pdf);
    // Raw pointer kept before ownership moves into SetFileChooser, so the test can still read
    // suggested_ and change path_.
    FixedFileChooser* c = chooser.get();
    SetFileChooser(std::move(chooser));
    // Proposed in the user's documents, here a folder of the test's own.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Documents"))));
    {
        // Points the user's home at the test's home only inside this block. The proposal becomes
        // Documents/<layout name>.pdf there.
        ScopedEnvironment env;
        env.setUserHome(home());
        preview.exportPdf();
    }
    EXPECT_EQ(c->suggested_, path(QStringLiteral("Documents/商品清单.pdf")));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The exported PDF has the same three pages as the preview.
    EXPECT_EQ(PdfPageCount(f.readAll()), 3);

    // A file that cannot be written is reported, not passed over.
    c->path_ = path(QStringLiteral("no/such/folder/x.pdf"));
    preview.exportPdf();
    // The failure is reported through the prompter, with the path appended after the fixed prefix.
    EXPECT_TRUE(prompter().lastText().startsWith(QStringLiteral("无法写入文件：")));
    // Escape closes the preview window.
    QTest::keyClick(&preview, Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(ReportWindowsTest, DesignerMovesAndResizesViewsWithTheMouseAndSaves)
{
    ReportLayout l;
    ReportData data;
    sampleReport(5, l, data);
    // The name given here decides the saved file, Report/商品清单.Rep, which is reloaded at the end.
    ReportDesigner designer(l, data, QStringLiteral("商品清单"));
    designer.setAttribute(Qt::WA_DeleteOnClose, false);
    designer.show();
    // Waits for exposure so the canvas geometry is final before mouse events are sent to computed
    // positions.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    ReportDesignCanvas* canvas = designer.canvas();
    // The standard bands put the detail band at index 2. The title is 0 and the page footer is 3,
    // as the later checks use.
    const int detail = 2;
    ASSERT_EQ(designer.layout().bands[detail].name, QLatin1String(kBandDetail));

    // Drag BodyGoodsName 30 px right and 5 px down.
    const QRectF before = canvas->viewRect(detail, 1);
    const QPoint from = centre(before);
    // The press alone selects view 1 of the detail band, BodyGoodsName.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_EQ(canvas->selectedBand(), detail);
    EXPECT_EQ(canvas->selectedView(), 1);
    // The intermediate move makes this a real drag. The drop offset of (30, 5) maps one to one
    // onto layout units: left becomes 141 + 30 = 171 and top becomes 0 + 5 = 5.
    QTest::mouseMove(canvas, from + QPoint(10, 2));
    QTest::mouseMove(canvas, from + QPoint(30, 5));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, from + QPoint(30, 5));
    const ReportView& moved = designer.layout().bands[detail].views[1];
    EXPECT_EQ(moved.name, QStringLiteral("BodyGoodsName"));
    EXPECT_EQ(moved.left, 141 + 30);
    EXPECT_EQ(moved.top, 5);
    // With top 5 and height 24 the view needs 29, so the 24-high band must grow.
    EXPECT_GE(designer.layout().bands[detail].height, 29) << "the band grows to hold the view";
    EXPECT_TRUE(designer.isModified());

    // Resize it by its bottom-right handle: 40 wider, 6 taller.
    const QRectF box = canvas->viewRect(detail, 1);
    // Pressing on the bottom-right corner grabs the resize handle instead of moving the view.
    // Dragging (40, 6) gives width 120 + 40 = 160 and height 24 + 6 = 30.
    const QPoint handle = box.bottomRight().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, handle);
    QTest::mouseMove(canvas, handle + QPoint(40, 6));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, handle + QPoint(40, 6));
    EXPECT_EQ(designer.layout().bands[detail].views[1].width, 160);
    EXPECT_EQ(designer.layout().bands[detail].views[1].height, 30);

    // Arrow keys nudge, the property panel edits text and frame.
    QTest::keyClick(canvas, Qt::Key_Left);
    EXPECT_EQ(designer.layout().bands[detail].views[1].left, 170);
    auto* text = designer.textEdit();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("[frmGoods.ADOQMain.\"GoodsName\"]"));
    text->selectAll();
    text->insert(QStringLiteral("品名：[frmGoods.ADOQMain.\"GoodsName\"]")); // typed as a user would
    // frameBox(1) clears the top side of the frame, while the left side stays on, as the reload
    // checks.
    designer.frameBox(1)->setChecked(false);
    designer.boldBox()->setChecked(true);

    // Drag a view from the detail band up into the title band.
    const QRectF code = canvas->viewRect(detail, 0);
    const QRectF titleArea = canvas->bandRect(0);
    const QPoint start = centre(code);
    const QPoint target(start.x(), int(titleArea.top() + 10));
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(canvas, target);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, target);
    EXPECT_TRUE(designer.layout().bands[0].views.size() == 2);
    EXPECT_EQ(designer.layout().bands[0].views.last().name, QStringLiteral("BodyGoodsCode"));
    EXPECT_EQ(designer.layout().bands[detail].views.size(), 1);

    // Band height by dragging the band's lower edge.
    const QRectF footerArea = canvas->bandRect(3);
    // The press lands on the footer's lower edge, and a 15 px drag makes the footer 20 + 15 = 35
    // high.
    const QPoint edge(int(footerArea.left() + 400), int(footerArea.bottom()));
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, edge);
    QTest::mouseMove(canvas, edge + QPoint(0, 15));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, edge + QPoint(0, 15));
    EXPECT_EQ(designer.layout().bands[3].height, 35);

    // Saving writes the .Rep file and clears the modified flag.
    ASSERT_TRUE(designer.save());
    EXPECT_FALSE(designer.isModified());
    // Reloading from disk shows that every edit above was written, not only kept in memory.
    ReportLayout back;
    ASSERT_TRUE(LoadReportLayout(path(QStringLiteral("Report/商品清单.Rep")), back));
    const ReportView* v = back.findView(QStringLiteral("BodyGoodsName"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->left, 170);
    EXPECT_EQ(v->top, 5);
    EXPECT_EQ(v->width, 160);
    EXPECT_EQ(v->height, 30);
    EXPECT_EQ(v->text, QStringLiteral("品名：[frmGoods.ADOQMain.\"GoodsName\"]"));
    EXPECT_FALSE(v->frame.top);
    EXPECT_TRUE(v->frame.left);
    EXPECT_TRUE(v->font.bold);
    int band = -1;
    // The optional out-parameter receives the index of the band holding the view.
    ASSERT_TRUE(back.findView(QStringLiteral("BodyGoodsCode"), &band));
    EXPECT_EQ(back.bands[band].name, QLatin1String(kBandReportTitle));
    EXPECT_EQ(back.band(QLatin1String(kBandPageFooter))->height, 35);
}

TEST_F(ReportWindowsTest, DesignerAddsAndDeletesViewsAndChangesThePage)
{
    ReportLayout l;
    ReportData data;
    sampleReport(5, l, data);
    ReportDesigner designer(l, data, QStringLiteral("单据"));
    designer.setAttribute(Qt::WA_DeleteOnClose, false);
    designer.show();
    // New views go into the selected band. A text view starts with the text 文本 and a generated
    // name, which is kept for the last check.
    designer.canvas()->selectBand(0);
    designer.addTextView();
    EXPECT_EQ(designer.layout().bands[0].views.last().text, QStringLiteral("文本"));
    const QString memo = designer.layout().bands[0].views.last().name;

    // A field of the detail band's dataset, chosen from the list.
    auto chooser = std::make_unique<FixedListChooser>(1);
    FixedListChooser* c = chooser.get();
    SetListChooser(std::move(chooser));
    designer.canvas()->selectBand(2);
    designer.addFieldView();
    EXPECT_TRUE(c->items_.startsWith(QStringLiteral("GoodsCode\nGoodsName\n")));
    EXPECT_EQ(designer.layout().bands[2].views.last().text, QStringLiteral("[frmGoods.ADOQMain.\"GoodsName\"]"));
    c->answer_ = -1; // cancelled: nothing added
    const int count = designer.layout().bands[2].views.size();
    designer.addFieldView();
    EXPECT_EQ(designer.layout().bands[2].views.size(), count);

    // Delete removes the selected view from its band.
    designer.canvas()->select(2, 0);
    QTest::keyClick(designer.canvas(), Qt::Key_Delete);
    EXPECT_EQ(designer.layout().bands[2].views.size(), count - 1);

    // A double click on a view goes to its text.
    QApplication::setActiveWindow(&designer);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
    // Double-clicking the title label focuses the property panel's text edit and selects that
    // view.
    QTest::mouseDClick(designer.canvas(), Qt::LeftButton, Qt::NoModifier, centre(designer.canvas()->viewRect(0, 0)));
    EXPECT_EQ(QApplication::focusWidget(), designer.textEdit());
    EXPECT_EQ(designer.canvas()->selectedView(), 0);

    // Enter moves on to the next field of the property panel.
    designer.canvas()->select(0, 0);
    auto* left = designer.leftEdit();
    auto* top = designer.topEdit();
    left->setFocus();
    ASSERT_TRUE(left->hasFocus());
    // Return moves focus to the top field. That may be the editor itself or a child of it, such as
    // a spin box's inner line edit.
    QTest::keyClick(left, Qt::Key_Return);
    EXPECT_TRUE(top->hasFocus() || top->isAncestorOf(QApplication::focusWidget()));

    // The checkbox writes page.landscape straight into the layout.
    designer.landscapeBox()->setChecked(true);
    EXPECT_TRUE(designer.layout().page.landscape);

    // Closing with changes asks; "否" closes without saving.
    prompter().answers.push_back(IDNO);
    EXPECT_TRUE(designer.close());
    EXPECT_EQ(prompter().lastText(), QStringLiteral("报表格式已修改，是否保存？"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Report/单据.Rep"))));
    ReportLayout dummy;
    // The unsaved layout still holds the added text view in memory after the close.
    EXPECT_TRUE(designer.layout().findView(memo));
    (void)dummy;
}
