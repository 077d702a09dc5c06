/*
 * Tests how a window description (a PrintSource of controls and grids) becomes a report layout.
 * PrepareReport generates a layout, or loads it from Report/<name>.Rep, and fills its data.
 * PrintReportSource also checks the print right and hands the result to the output set by
 * SetReportOutput, here a RecordingOutput that appends each call to calls. SetUp provides one
 * Company row, a five-row record set named ADOQMain, controls at known positions and one grid
 * named GridMain, so the tests can check positions, bands, file handling, menu tags, rights, the
 * design choice, orientation and scaling.
 */
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/listchoice.h"
#include "app/rowset.h"
#include "printing/printreport.h"
#include "printing/reportfile.h"
#include "printing/reportpagination.h"
#include "support/fixture.h"
#include <QFile>
#include <gtest/gtest.h>
#include "support/recordingoutput.h"

namespace {
using OutputCall = RecordingOutput::Call;

// Stands in for the list dialog: each call records "caption|items" and returns the fixed answer,
// where -1 acts as a cancel.
class ScriptedListChooser : public ListChooser {
public:
    explicit ScriptedListChooser(int answer, QStringList* asked) : answer_(answer), asked_(asked) {}
    int choose(const QString& caption, const QString& items) override
    {
        asked_->append(caption + QLatin1Char('|') + items);
        return answer_;
    }

private:
    int answer_;
    QStringList* asked_;
};

// Builds a control with a default size of 100 × 21.
PrintControl control(const QString& name, PrintControl::Kind kind, const QString& text, int left, int top,
                     int width = 100, int height = 21)
{
    PrintControl c;
    c.name = name;
    c.kind = kind;
    c.text = text;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    return c;
}

// Builds a grid column; an empty footer means the summary cell stays blank.
PrintColumn column(const QString& field, const QString& title, int width, bool visible = true,
                   const QString& footer = QString())
{
    PrintColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.visible = visible;
    c.footer = footer;
    return c;
}
}

class PrintReportTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Every output call from here is recorded into calls, so tests can see what was previewed,
        // printed or designed.
        SetReportOutput(std::make_unique<RecordingOutput>(&calls));
        // Clears Company first, so the single row inserted next is the one the company header
        // reads its name, address, phone and fax from.
        ExecSQL(QStringLiteral("DELETE FROM Company"));
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Company (ID, UserName, Address, Tel, Fax) VALUES (1,?,?,?,?)"),
                            {QStringLiteral("柏川贸易"), QStringLiteral("杭州市"), QStringLiteral("0571-1"),
                             QStringLiteral("0571-2")}));
        // The object name matches the grid's datasetName; in the layout the data is named
        // window.dataset, here frmBillQuery.ADOQMain.
        rows.setObjectName(QStringLiteral("ADOQMain"));
        rows.setFields({QStringLiteral("BillCode"), QStringLiteral("GoodsName"), QStringLiteral("Memo"),
                        QStringLiteral("Qty")});
        // Five rows with Qty 0 to 4; Memo is left empty.
        for (int i = 0; i < 5; ++i) {
            rows.append();
            rows.setValue(QStringLiteral("BillCode"), QStringLiteral("XS-%1").arg(i));
            rows.setValue(QStringLiteral("GoodsName"), QStringLiteral("商品%1").arg(i));
            rows.setValue(QStringLiteral("Qty"), double(i));
            rows.post();
        }
        source.windowName = QStringLiteral("frmBillQuery");
        source.caption = QStringLiteral("单据查询");
        // lblTitle carries the caption text. lblQuery and edtQuery are filter controls, which are
        // not printed. lblAtGrid is level with the grid's top of 80, and the three labels at 400
        // and 430 lie below the grid.
        source.controls = {
            control(QStringLiteral("lblTitle"), PrintControl::Label, QStringLiteral("单据查询"), 200, 10, 120, 25),
            control(QStringLiteral("lblDate"), PrintControl::Label, QStringLiteral("日期："), 10, 40, 40),
            control(QStringLiteral("edtDate"), PrintControl::TextField, QStringLiteral("2026-12-01"), 50, 40),
            control(QStringLiteral("lblQuery"), PrintControl::Label, QStringLiteral("过滤："), 10, 60, 40),
            control(QStringLiteral("edtQuery"), PrintControl::TextField, QStringLiteral("abc"), 50, 60),
            control(QStringLiteral("lblAtGrid"), PrintControl::Label, QStringLiteral("在表格顶上"), 300, 80),
            control(QStringLiteral("lblMaker"), PrintControl::Label, QStringLiteral("制单人：张三"), 10, 400),
            control(QStringLiteral("lblCheck"), PrintControl::Label, QStringLiteral("审核人：李四"), 200, 400),
            control(QStringLiteral("lblMemo"), PrintControl::Label, QStringLiteral("备注：无"), 10, 430),
        };
        PrintControl hidden = control(QStringLiteral("edtHidden"), PrintControl::TextField, QStringLiteral("x"), 10, 50);
        // A control on a hidden parent is not printed even though it sits among the others.
        hidden.parentHidden = true;
        source.controls.append(hidden);
        PrintGrid grid;
        grid.name = QStringLiteral("GridMain");
        grid.top = 80;
        grid.datasetName = QStringLiteral("ADOQMain");
        grid.dataset = &rows;
        // The grid colour becomes the fill of the generated header cells.
        grid.color = 0xFFC0DCC0;
        // Memo is hidden and the fourth column has no field, so neither takes any room. Qty's
        // footer "10" becomes a summary variable.
        grid.columns = {column(QStringLiteral("BillCode"), QStringLiteral("单号"), 80),
                        column(QStringLiteral("Memo"), QStringLiteral("备注"), 50, false),
                        column(QStringLiteral("GoodsName"), QStringLiteral("商品"), 120),
                        column(QString(), QStringLiteral("无字段"), 30),
                        column(QStringLiteral("Qty"), QStringLiteral("数量"), 60, true, QStringLiteral("10"))};
        grid.columns[4].align = ReportAlign::Right;
        source.grids = {grid};
    }
    void TearDown() override
    {
        // Clears the recording output and any list chooser, so the next test starts without them.
        SetReportOutput(nullptr);
        SetListChooser(nullptr);
        ProgramFolderTest::TearDown();
    }
    // The layout file for a report name, under Report/ in the program folder.
    QString repFile(const QString& name) { return path(QStringLiteral("Report/") + name + QStringLiteral(".Rep")); }
    // Requires at least one recorded call.
    const ReportLayout& lastLayout() { return calls.back().layout; }

    std::vector<OutputCall> calls;
    RowSet rows;
    PrintSource source;
};

TEST_F(PrintReportTest, FirstPrintWritesTheLayoutAndTheSecondLoadsIt)
{
    // The first print of a report name generates its layout and writes it to the file.
    ASSERT_TRUE(PrintReportSource(101, source, 1, source.caption, PrintModePreview));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, QStringLiteral("preview"));
    ASSERT_TRUE(QFile::exists(repFile(QStringLiteral("单据查询"))));

    // A user moves a view in the file; the next print must use the file, not generate anew.
    ReportLayout stored;
    ASSERT_TRUE(LoadReportLayout(repFile(QStringLiteral("单据查询")), stored));
    stored.findView(QStringLiteral("lblDate"))->left = 333;
    stored.variables[QStringLiteral("SummaryQty")] = QStringLiteral("999");
    ASSERT_TRUE(SaveReportLayout(repFile(QStringLiteral("单据查询")), stored));

    // The window's date text and Qty footer change before the second run, to show which values
    // come from the file and which from the window.
    source.controls[2].text = QStringLiteral("2026-12-31");
    source.grids[0].columns[4].footer.clear();
    PreparedReport second;
    ASSERT_TRUE(PrepareReport(101, source, 1, source.caption, PrintModePrint, second));
    // The file now exists, so it is loaded: nothing is generated and nothing is saved.
    EXPECT_FALSE(second.generated);
    EXPECT_FALSE(second.saved);
    EXPECT_EQ(second.layout.findView(QStringLiteral("lblDate"))->left, 333);
    // Texts follow the window; a footer that is empty now does not print the stored value.
    EXPECT_EQ(second.layout.findView(QStringLiteral("edtDate"))->text, QStringLiteral("2026-12-31"));
    EXPECT_EQ(second.layout.variables.value(QStringLiteral("SummaryQty")), QString());
    // The company name is filled from the Company table again, not kept from the file.
    EXPECT_EQ(second.layout.findView(QStringLiteral("TiTtleCommanyName"))->text, QStringLiteral("柏川贸易"));
    // Row counts are looked up by the full window.dataset name.
    EXPECT_EQ(second.data.rowCount(QStringLiteral("frmBillQuery.ADOQMain")), 5);
}

// Codes 200, 301 and 500 always generate a layout and never save one; the codes just outside them,
// 199 and 501, do write a file.
TEST_F(PrintReportTest, ReportCenterCodesNeverWriteALayout)
{
    for (int code : {200, 301, 500}) {
        PreparedReport r;
        ASSERT_TRUE(PrepareReport(code, source, 1, QStringLiteral("报表%1").arg(code), PrintModePreview, r));
        EXPECT_TRUE(r.generated);
        EXPECT_FALSE(r.saved);
        EXPECT_FALSE(QFile::exists(repFile(QStringLiteral("报表%1").arg(code)))) << code;
    }
    for (int code : {199, 501}) {
        PreparedReport r;
        ASSERT_TRUE(PrepareReport(code, source, 1, QStringLiteral("报表%1").arg(code), PrintModePreview, r));
        EXPECT_TRUE(QFile::exists(repFile(QStringLiteral("报表%1").arg(code)))) << code;
    }
}

TEST_F(PrintReportTest, GeneratedTableCellsFollowTheVisibleColumns)
{
    PreparedReport r;
    ASSERT_TRUE(PrepareReport(101, source, 1, source.caption, PrintModePreview, r));
    const ReportLayout& l = r.layout;
    const ReportBand* header = l.band(QLatin1String(kBandPageHeader));
    const ReportBand* body = l.band(QLatin1String(kBandDetail));
    const ReportBand* summary = l.band(QLatin1String(kBandReportSummary));
    // x = 20, then + width + 1 per printed column; the hidden Memo and the column without a
    // field take no place.
    const struct {
        const char* field;
        double left;
        double width;
        const char* title;
    } cells[] = {{"BillCode", 20, 81, "单号"}, {"GoodsName", 101, 121, "商品"}, {"Qty", 222, 61, "数量"}};
    // Exactly three cells per band, one for each printed column.
    ASSERT_EQ(header->views.size(), 3);
    ASSERT_EQ(body->views.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString field = QString::fromUtf8(cells[i].field);
        const ReportView& h = header->views[i];
        const ReportView& b = body->views[i];
        EXPECT_EQ(h.name, QStringLiteral("Header") + field);
        EXPECT_EQ(b.name, QStringLiteral("Body") + field);
        EXPECT_EQ(h.left, cells[i].left);
        EXPECT_EQ(b.left, cells[i].left);
        EXPECT_EQ(h.width, cells[i].width);
        EXPECT_EQ(h.height, 24);
        EXPECT_EQ(h.text, QString::fromUtf8(cells[i].title));
        EXPECT_TRUE(h.frame.left && h.frame.top && h.frame.right && h.frame.bottom);
        EXPECT_EQ(h.fill, 0xFFC0DCC0u);
        // A body cell's text refers to its field as [window.dataset."field"].
        EXPECT_EQ(b.text, QStringLiteral("[frmBillQuery.ADOQMain.\"%1\"]").arg(field));
        const ReportView* s = l.findView(QStringLiteral("Summary") + field);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->left, cells[i].left);
    }
    EXPECT_FALSE(l.findView(QStringLiteral("HeaderMemo")));
    // The third body cell is Qty, which takes the right alignment set on its column.
    EXPECT_EQ(body->views[2].align, ReportAlign::Right);
    EXPECT_EQ(body->dataset, QStringLiteral("frmBillQuery.ADOQMain"));
    // The footer value of Qty becomes a variable the summary cell shows; the others stay blank.
    EXPECT_EQ(l.findView(QStringLiteral("SummaryQty"))->text, QStringLiteral("[SummaryQty]"));
    EXPECT_EQ(l.variables.value(QStringLiteral("SummaryQty")), QStringLiteral("10"));
    EXPECT_EQ(l.findView(QStringLiteral("SummaryBillCode"))->text, QString());
    EXPECT_FALSE(l.variables.contains(QStringLiteral("SummaryBillCode")));
    // The layout also always carries a variable named " cate1".
    EXPECT_TRUE(l.variables.contains(QStringLiteral(" cate1")));
    // Bands: page header 20 below the title band, detail 20 below the page header, 24 high each.
    const ReportBand* title = l.band(QLatin1String(kBandReportTitle));
    // A page-header band's top is the title band's bottom plus 20; the detail band starts 24 + 20
    // lower.
    EXPECT_EQ(header->top, title->top + title->height + 20);
    EXPECT_EQ(body->top, header->top + 24 + 20);
    EXPECT_EQ(header->height, 24);
    EXPECT_EQ(body->height, 24);
    EXPECT_GE(summary->height, 24);
    // The columns end near 20 + 81 + 121 + 61 = 283, well inside the 794-wide portrait page, so
    // the page stays portrait.
    EXPECT_FALSE(l.page.landscape);
}

TEST_F(PrintReportTest, GeneratedHeaderAndControlsStandWhereTheWindowHasThem)
{
    PreparedReport r;
    ASSERT_TRUE(PrepareReport(101, source, 1, source.caption, PrintModePreview, r));
    const ReportLayout& l = r.layout;
    int band = -1;
    const ReportView* name = l.findView(QStringLiteral("TiTtleCommanyName"), &band);
    ASSERT_TRUE(name);
    EXPECT_EQ(l.bands[band].name, QLatin1String(kBandReportTitle));
    EXPECT_EQ(name->text, QStringLiteral("柏川贸易"));
    EXPECT_EQ(name->font.size, 20);
    EXPECT_TRUE(name->font.bold);
    // The company name spans the whole portrait page, 794 wide, centred.
    EXPECT_EQ(name->width, 794);
    EXPECT_EQ(name->height, 30);
    EXPECT_EQ(name->align, ReportAlign::Center);
    const ReportView* address = l.findView(QStringLiteral("TiTtleCommanyAddress"));
    ASSERT_TRUE(address);
    // The address line is built from the Company row's address, phone and fax, and sits directly
    // under the name.
    EXPECT_EQ(address->text, QStringLiteral("  地址：杭州市     电话：0571-1  传真：0571-2"));
    EXPECT_EQ(address->top, name->bottom());

    // The label carrying the window's caption spans the page, centred.
    const ReportView* caption = l.findView(QStringLiteral("lblTitle"));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->left, 0);
    EXPECT_EQ(caption->width, 794);
    EXPECT_EQ(caption->align, ReportAlign::Center);
    // Others keep their size and go 20 to the right. Down the page they would go 40 (the title
    // band is at 20), but the caption label at 10 would then cover the address line: all move
    // down until it starts under the address.
    EXPECT_EQ(caption->top, address->bottom());
    const ReportView* date = l.findView(QStringLiteral("edtDate"), &band);
    ASSERT_TRUE(date);
    EXPECT_EQ(l.bands[band].name, QLatin1String(kBandReportTitle));
    // A control keeps its width and moves 20 to the right: 50 + 20 = 70.
    EXPECT_EQ(date->left, 70);
    // All controls move down by the same amount, so the 30 between the caption at 10 and the date
    // at 40 is kept.
    EXPECT_EQ(date->top - caption->top, 40 - 10);
    EXPECT_EQ(date->width, 100);
    EXPECT_EQ(date->text, QStringLiteral("2026-12-01"));
    EXPECT_GE(l.bands[band].height, date->bottom()) << "title band stretched over its views";
    // Filter controls and controls on hidden panels are not printed.
    for (const char* skipped : {"edtQuery", "lblQuery", "edtHidden"})
        EXPECT_FALSE(l.findView(QString::fromUtf8(skipped))) << skipped;
    // A control level with the grid's top is copied once, above the grid.
    const ReportView* atGrid = l.findView(QStringLiteral("lblAtGrid"), &band);
    ASSERT_TRUE(atGrid);
    EXPECT_EQ(l.bands[band].name, QLatin1String(kBandReportTitle));
    // Controls below the grid go to the summary band, from 28 down, keeping their rows.
    const ReportView* maker = l.findView(QStringLiteral("lblMaker"), &band);
    ASSERT_TRUE(maker);
    EXPECT_EQ(l.bands[band].name, QLatin1String(kBandReportSummary));
    EXPECT_EQ(maker->top, 28);
    EXPECT_EQ(l.findView(QStringLiteral("lblCheck"))->top, 28);
    EXPECT_EQ(l.findView(QStringLiteral("lblMemo"))->top, 58);
    EXPECT_GE(l.bands[band].height, 58 + 21);
    // A page number in the footer.
    EXPECT_TRUE(l.band(QLatin1String(kBandPageFooter))->views.value(0).text.contains(QStringLiteral("[PAGE#]")));
}

TEST_F(PrintReportTest, ControlsBelowTheToolbarMoveDownByForty)
{
    source.controls.removeFirst(); // the caption label at 10; the rest start at 40
    PreparedReport r;
    ASSERT_TRUE(PrepareReport(101, source, 1, source.caption, PrintModePreview, r));
    int band = -1;
    const ReportView* date = r.layout.findView(QStringLiteral("edtDate"), &band);
    ASSERT_TRUE(date);
    // With no caption label to push under the address, the plain shift applies: 40 down the page
    // plus the window's 40, giving 80 from the page top.
    EXPECT_EQ(date->top + r.layout.bands[band].top, 40 + 40);
}

// Kind 0 leaves out the company header, so the shift down is only 20: 40 + 20 = 60.
TEST_F(PrintReportTest, KindZeroHasNoCompanyHeader)
{
    PreparedReport r;
    ASSERT_TRUE(PrepareReport(101, source, 0, source.caption, PrintModePreview, r));
    EXPECT_FALSE(r.layout.findView(QStringLiteral("TiTtleCommanyName")));
    int band = -1;
    const ReportView* date = r.layout.findView(QStringLiteral("edtDate"), &band);
    EXPECT_EQ(date->top + r.layout.bands[band].top, 40 + 20);
}

TEST_F(PrintReportTest, WindowWithoutGridMainPrintsItsLabelsAndFieldsOnly)
{
    // Both cases, a grid not named GridMain and a GridMain whose record set is not open, print no
    // table. The title, controls and summary stay, and the report is one page.
    for (bool closed : {false, true}) {
        PrintSource s = source;
        RowSet closedSet;
        if (closed)
            s.grids[0].dataset = &closedSet; // a GridMain whose record set is not open
        else
            s.grids[0].name = QStringLiteral("GridList");
        PreparedReport r;
        ASSERT_TRUE(PrepareReport(101, s, 1, QStringLiteral("无表格%1").arg(closed), PrintModePreview, r));
        EXPECT_TRUE(r.layout.band(QLatin1String(kBandPageHeader))->views.isEmpty());
        EXPECT_TRUE(r.layout.band(QLatin1String(kBandDetail))->views.isEmpty());
        EXPECT_TRUE(r.layout.band(QLatin1String(kBandDetail))->dataset.isEmpty());
        EXPECT_TRUE(r.layout.findView(QStringLiteral("TiTtleCommanyName")));
        EXPECT_TRUE(r.layout.findView(QStringLiteral("edtDate")));
        EXPECT_TRUE(r.layout.findView(QStringLiteral("lblMemo")));
        EXPECT_EQ(PaginateReport(r.layout, r.data).size(), 1);
    }
}

TEST_F(PrintReportTest, PresetFormatWithoutItsFileIsGeneratedAndSaved)
{
    // Tag 3 adds the first preset suffix to the name and previews. The file is written only under
    // that preset name, never under the plain caption.
    const PrintMenuCommand cmd = PrintMenuCommandFor(3, source.caption);
    EXPECT_EQ(cmd.reportName, QStringLiteral("单据查询格式一"));
    EXPECT_EQ(cmd.mode, PrintModePreview);
    ASSERT_TRUE(PrintReportSource(101, source, 1, cmd.reportName, cmd.mode));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, QStringLiteral("preview"));
    EXPECT_TRUE(lastLayout().findView(QStringLiteral("BodyGoodsName")));
    EXPECT_TRUE(QFile::exists(repFile(QStringLiteral("单据查询格式一"))));
    EXPECT_FALSE(QFile::exists(repFile(QStringLiteral("单据查询"))));
}

TEST_F(PrintReportTest, PrintMenuTags)
{
    const struct {
        int tag;
        const char* name;
        int mode;
    } cases[] = {{0, "窗口", 2}, {1, "窗口", 2}, {2, "窗口", 1}, {3, "窗口格式一", 1}, {4, "窗口格式二", 1}, {5, "窗口", 3}};
    for (const auto& c : cases) {
        const PrintMenuCommand cmd = PrintMenuCommandFor(c.tag, QStringLiteral("窗口"));
        EXPECT_EQ(cmd.reportName, QString::fromUtf8(c.name)) << c.tag;
        EXPECT_EQ(cmd.mode, c.mode) << c.tag;
    }
}

TEST_F(PrintReportTest, WithoutThePrintRightNothingIsPrinted)
{
    // A user who is not an admin and has no UserLimit row for code 101 is refused. Nothing reaches
    // the output, no file is written, and one error box appears.
    App().CurrentUserIsAdmin = false;
    App().CurrentUserId = 77;
    EXPECT_FALSE(PrintReportSource(101, source, 1, source.caption, PrintModePrint));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(QFile::exists(repFile(QStringLiteral("单据查询"))));
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].text, QStringLiteral("您没有权限开启此模块 ! "));
    EXPECT_EQ(prompter().shown[0].caption, QStringLiteral("权限不够"));
    EXPECT_TRUE(prompter().shown[0].flags & MB_ICONERROR);

    // With the right granted the same user prints.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO UserLimit (PersonID, Tag, AcPrint) VALUES (77, 101, 1)")));
    EXPECT_TRUE(PrintReportSource(101, source, 1, source.caption, PrintModePrint));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, QStringLiteral("print"));
}

TEST_F(PrintReportTest, DesignAsksWhichLayoutToDesign)
{
    const struct {
        int answer;
        const char* designed; // empty: nothing happens
    } cases[] = {{0, "单据查询"}, {1, "单据查询格式一"}, {2, "单据查询格式二"}, {-1, ""}};
    for (const auto& c : cases) {
        // calls is reused across the cases, so it is cleared before each one.
        calls.clear();
        QStringList asked;
        SetListChooser(std::make_unique<ScriptedListChooser>(c.answer, &asked));
        // Designing asks exactly once which layout to design. A cancel (-1) still returns true but
        // sends nothing to the output.
        EXPECT_TRUE(PrintReportSource(101, source, 1, source.caption, PrintModeDesign));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0], QStringLiteral("单据类型选择|默认打印样式\n预设格式(一)\n预设格式(二)"));
        if (c.answer < 0) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].what, QStringLiteral("design"));
        EXPECT_EQ(calls[0].reportName, QString::fromUtf8(c.designed));
    }
}

TEST_F(PrintReportTest, ModeFourAndUnreadableFilesGenerateAnew)
{
    const QString file = repFile(QStringLiteral("单据查询"));
    ASSERT_TRUE(PrintReportSource(101, source, 1, source.caption, PrintModePreview));
    ReportLayout edited;
    ASSERT_TRUE(LoadReportLayout(file, edited));
    // Moves a body cell to 500 in the saved file, to check whether the next run uses the file.
    edited.findView(QStringLiteral("BodyBillCode"))->left = 500;
    ASSERT_TRUE(SaveReportLayout(file, edited));

    // Mode 4 ("初始化报表") designs a fresh layout and puts it back in the file.
    ASSERT_TRUE(PrintReportSource(101, source, 1, source.caption, PrintModeDesignNew));
    EXPECT_EQ(calls.back().what, QStringLiteral("design"));
    // Mode 4 ignores the file's edit, generates the cell at 20 again, designs that layout and
    // writes it back.
    EXPECT_EQ(lastLayout().findView(QStringLiteral("BodyBillCode"))->left, 20);
    ReportLayout reset;
    ASSERT_TRUE(LoadReportLayout(file, reset));
    EXPECT_EQ(reset.findView(QStringLiteral("BodyBillCode"))->left, 20);

    // A damaged file prints a generated layout and is written over.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ broken");
    f.close();
    PreparedReport r;
    ASSERT_TRUE(PrepareReport(101, source, 1, source.caption, PrintModePreview, r));
    EXPECT_TRUE(r.generated);
    EXPECT_TRUE(r.saved);
    EXPECT_TRUE(LoadReportLayout(file, reset));
}

TEST_F(PrintReportTest, WideTablesTurnThePageAndThenScale)
{
    // With columns of 300 and 600 the cells reach 20 + 301 + 601 = 922, wider than portrait's 794,
    // so the page turns and the title widens to 1123. That fits without scaling.
    PrintColumn wide = column(QStringLiteral("GoodsName"), QStringLiteral("商品"), 600);
    source.grids[0].columns = {column(QStringLiteral("BillCode"), QStringLiteral("单号"), 300), wide};
    PreparedReport r;
    ASSERT_TRUE(PrepareReport(101, source, 1, QStringLiteral("宽"), PrintModePreview, r));
    EXPECT_TRUE(r.layout.page.landscape);
    EXPECT_EQ(r.layout.findView(QStringLiteral("TiTtleCommanyName"))->width, 1123);
    EXPECT_EQ(ReportContentScale(r.layout), 1.0);

    // Adding a 900-wide column takes the cells to 1823, past the landscape width, so the content
    // is scaled until its width matches the page within one pixel.
    source.grids[0].columns.append(column(QStringLiteral("Qty"), QStringLiteral("数量"), 900));
    PreparedReport r2;
    ASSERT_TRUE(PrepareReport(101, source, 1, QStringLiteral("更宽"), PrintModePreview, r2));
    EXPECT_TRUE(r2.layout.page.landscape);
    EXPECT_LT(ReportContentScale(r2.layout), 1.0);
    EXPECT_NEAR(r2.layout.contentWidth() * ReportContentScale(r2.layout), r2.layout.page.widthPx(), 1.0);
}

TEST_F(PrintReportTest, ReportFolderThatCannotBeMadeEndsThePrint)
{
    // Puts a plain file where the Report folder should be, so the folder cannot be created.
    QFile blocker(path(QStringLiteral("Report")));
    QDir(path(QStringLiteral("Report"))).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    // The call still returns true, but nothing is output, and one message shows the text and the
    // folder path.
    EXPECT_TRUE(PrintReportSource(101, source, 1, source.caption, PrintModePreview));
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_TRUE(prompter().lastText().startsWith(QStringLiteral("不能新建目录,请手工新建这目录。\r")));
    EXPECT_TRUE(prompter().lastText().endsWith(QStringLiteral("Report/")));
}
