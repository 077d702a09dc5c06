/*
 * Checks that a live Qt form becomes a printable report. BillWindow builds a form whose table view
 * reaches its RowSet through the "rowSet" property. DescribeWindow reads the form's visible
 * controls and grids. PrintReport turns them into a layout, saves it as a .Rep file and passes
 * layout and data to the output set with SetReportOutput; here that is a RecordingOutput that
 * appends to calls. After InstallReportWindows, PrintReportByMenuTag opens a preview or designer
 * window, which topLevel then finds. TearDown clears the output and list chooser hooks so that no
 * test sees another test's hooks.
 */
#include "app/listchoice.h"
#include "app/rowset.h"
#include "printing/printreport.h"
#include "printing/reportfile.h"
#include "printing/ui/printform.h"
#include "printing/ui/reportdesigner.h"
#include "printing/ui/reportpreview.h"
#include "printing/ui/windowprintsource.h"
#include "support/fixture.h"
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>
#include "support/recordingoutput.h"

namespace {
using Recorded = RecordingOutput::Call;

// Answers every list question with the first entry, so menu-tag printing runs without user input.
class FirstChoice : public ListChooser {
public:
    int choose(const QString&, const QString&) override { return 0; }
};

// A bill query window: a caption label, a date, a kind box, a password box and a hidden ID box
// above the grid, the grid with four columns (one hidden, two swapped), a label below.
struct BillWindow {
    QWidget window;
    RowSet rows;
    // Starts with no rows and four columns; the constructor appends one row per RowSet record.
    QStandardItemModel model{0, 4};
    QTableView* grid = nullptr;

    BillWindow()
    {
        window.setObjectName(QStringLiteral("frmBillQuery"));
        window.setWindowTitle(QStringLiteral("单据查询"));
        window.resize(700, 500);
        // Parents each widget to the window, which then owns it. The object name becomes the
        // printed control's name, and x, y set where it is copied to.
        auto place = [this](QWidget* w, const char* name, int x, int y, int width = 100, int height = 22) {
            w->setParent(&window);
            w->setObjectName(QLatin1String(name));
            w->setGeometry(x, y, width, height);
        };
        place(new QLabel(QStringLiteral("单据查询")), "lblCaption", 250, 5, 120, 25);
        // The & marks a shortcut; the first test expects it to be left out of the printed text.
        place(new QLabel(QStringLiteral("日期(&D)：")), "lblDate", 10, 40, 60);
        auto* date = new QDateEdit(QDate(2026, 12, 1));
        place(date, "dtpDate", 70, 40);
        auto* kind = new QComboBox;
        kind->addItems({QStringLiteral("销售单"), QStringLiteral("进货单")});
        // Index 1 is picked so the printed text shows the current selection rather than the first
        // item.
        kind->setCurrentIndex(1);
        place(kind, "cbxKind", 200, 40);
        auto* pwd = new QLineEdit(QStringLiteral("secret"));
        pwd->setEchoMode(QLineEdit::Password);
        place(pwd, "edtPassword", 320, 40);
        auto* hidden = new QLineEdit(QStringLiteral("42"));
        place(hidden, "edtCustomerID", 430, 40);
        // Hidden after being placed, so only its visibility keeps it out of the print.
        hidden->hide();
        grid = new QTableView;
        place(grid, "GridMain", 10, 80, 600, 300);
        // Its top (400) lies below the grid's bottom edge (80 + 300), which puts it in the report
        // summary band.
        place(new QLabel(QStringLiteral("制单人：王五")), "lblMaker", 10, 400, 120);

        // Joined with the window name, this gives the dataset name frmBillQuery.ADOQMain.
        rows.setObjectName(QStringLiteral("ADOQMain"));
        const QStringList fields{QStringLiteral("BillCode"), QStringLiteral("CName"), QStringLiteral("ID"),
                                 QStringLiteral("BillTotal")};
        rows.setFields(fields);
        const QStringList titles{QStringLiteral("单号"), QStringLiteral("客户"), QStringLiteral("编号"),
                                 QStringLiteral("金额")};
        for (int c = 0; c < 4; ++c) {
            model.setHeaderData(c, Qt::Horizontal, titles[c]);
            // kPrintFieldRole ties each column to its RowSet field, and that field names the
            // printed views, e.g. HeaderBillCode.
            model.setHeaderData(c, Qt::Horizontal, fields[c], kPrintFieldRole);
        }
        // Three records with totals 100, 200 and 300, which sum to the 600.00 footer.
        for (int r = 0; r < 3; ++r) {
            rows.append();
            rows.setValue(QStringLiteral("BillCode"), QStringLiteral("XS-%1").arg(r + 1));
            rows.setValue(QStringLiteral("CName"), QStringLiteral("客户%1").arg(r + 1));
            rows.setValue(QStringLiteral("ID"), r + 1);
            rows.setValue(QStringLiteral("BillTotal"), 100.0 * (r + 1));
            rows.post();
            model.appendRow({new QStandardItem(rows.text(QStringLiteral("BillCode"))),
                             new QStandardItem(rows.text(QStringLiteral("CName"))),
                             new QStandardItem(QString::number(r + 1)),
                             new QStandardItem(QString::number(100 * (r + 1)))});
        }
        grid->setModel(&model);
        // The second test clears this property so the print reads the model instead.
        grid->setProperty("rowSet", QVariant::fromValue<QObject*>(&rows));
        // Only the last column has a footer value; it becomes the variable SummaryBillTotal.
        grid->setProperty("footerValues", QStringList{QString(), QString(), QString(), QStringLiteral("600.00")});
        grid->setColumnWidth(0, 90);
        grid->setColumnWidth(1, 150);
        grid->setColumnWidth(3, 80);
        grid->setColumnHidden(2, true);
        // Logical column 3 moves to visual position 1; with column 2 hidden, the print shows three
        // columns.
        grid->horizontalHeader()->moveSection(3, 1); // shown: 单号, 金额, 客户
    }
};

// Returns the first top-level widget of type T, or nullptr when none is open.
template <typename T>
T* topLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w))
            return t;
    return nullptr;
}
}

class PrintWindowTest : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        SetReportOutput(nullptr);
        SetListChooser(nullptr);
        ProgramFolderTest::TearDown();
    }
    // RecordingOutput appends one entry for each report it receives.
    std::vector<Recorded> calls;
};

TEST_F(PrintWindowTest, WindowIsCopiedWhereItsControlsStand)
{
    BillWindow w;
    const WindowPrintSource d = DescribeWindow(&w.window);
    EXPECT_EQ(d.source.windowName, QStringLiteral("frmBillQuery"));
    QStringList names;
    for (const PrintControl& c : d.source.controls)
        names << c.name;
    // The combo box counts once (not its inner line edit); passwords and hidden fields never.
    EXPECT_EQ(names, (QStringList{QStringLiteral("lblCaption"), QStringLiteral("lblDate"), QStringLiteral("dtpDate"),
                                  QStringLiteral("cbxKind"), QStringLiteral("lblMaker")}));
    EXPECT_EQ(d.source.controls[1].text, QStringLiteral("日期(D)：")) << "the shortcut mark is not printed";
    // The date prints in ISO form.
    EXPECT_EQ(d.source.controls[2].text, QStringLiteral("2026-12-01"));
    EXPECT_EQ(d.source.controls[3].text, QStringLiteral("进货单"));
    ASSERT_EQ(d.source.grids.size(), 1);
    // The grid keeps its top in window coordinates.
    EXPECT_EQ(d.source.grids[0].top, 80);

    SetReportOutput(std::make_unique<RecordingOutput>(&calls));
    // PrintModePreview sends the report to the installed output rather than opening a preview.
    ASSERT_TRUE(PrintReport(101, &w.window, 1, w.window.windowTitle(), PrintModePreview));
    ASSERT_EQ(calls.size(), 1u);
    const ReportLayout& l = calls[0].layout;
    const ReportBand* header = l.band(QLatin1String(kBandPageHeader));
    ASSERT_EQ(header->views.size(), 3);
    // Shown order, hidden column left out: x = 20, 20 + 91, 111 + 81.
    const struct {
        const char* name;
        double left;
    } cells[] = {{"HeaderBillCode", 20}, {"HeaderBillTotal", 111}, {"HeaderCName", 192}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(header->views[i].name, QLatin1String(cells[i].name));
        EXPECT_EQ(header->views[i].left, cells[i].left);
    }
    EXPECT_EQ(l.variables.value(QStringLiteral("SummaryBillTotal")), QStringLiteral("600.00"));
    // dtpDate stands at x = 70 in the window and 20 px further right in the layout.
    EXPECT_EQ(l.findView(QStringLiteral("dtpDate"))->left, 90);
    // The caption, 120 px wide in the window, is stretched across the 794 px page width.
    EXPECT_EQ(l.findView(QStringLiteral("lblCaption"))->width, 794);
    int band = -1;
    ASSERT_TRUE(l.findView(QStringLiteral("lblMaker"), &band));
    EXPECT_EQ(l.bands[band].name, QLatin1String(kBandReportSummary));
    // The three records come from the RowSet under the joined window and RowSet name.
    EXPECT_EQ(calls[0].data.rowCount(QStringLiteral("frmBillQuery.ADOQMain")), 3);
    // The layout is saved in the Report folder, named after the title passed in.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Report/单据查询.Rep"))));
}

TEST_F(PrintWindowTest, TableWithoutRecordSetPrintsWhatItShows)
{
    BillWindow w;
    // With no RowSet, the grid's model is the only source of rows.
    w.grid->setProperty("rowSet", QVariant());
    SetReportOutput(std::make_unique<RecordingOutput>(&calls));
    ASSERT_TRUE(PrintReport(101, &w.window, 1, QStringLiteral("无记录集"), PrintModePreview));
    ASSERT_EQ(calls.size(), 1u);
    const ReportData& data = calls[0].data;
    const ReportBand* detail = calls[0].layout.band(QLatin1String(kBandDetail));
    const ReportDataset* ds = data.dataset(detail->dataset);
    ASSERT_TRUE(ds);
    EXPECT_EQ(ds->rowCount(), 3);
    // Row 1 reads the model's display text for the CName column.
    EXPECT_EQ(ds->value(1, QStringLiteral("CName")).toString(), QStringLiteral("客户2"));
}

TEST_F(PrintWindowTest, MenuTagsOpenThePreviewAndTheDesigner)
{
    BillWindow w;
    // Real preview and designer windows replace the recording output.
    InstallReportWindows();
    SetListChooser(std::make_unique<FirstChoice>());
    ASSERT_TRUE(PrintReportByMenuTag(101, &w.window, 3)); // 预设格式(一): preview
    auto* preview = topLevel<ReportPreview>();
    ASSERT_TRUE(preview);
    // Three rows fit on one page.
    EXPECT_EQ(preview->pageCount(), 1);
    // The preset format adds its suffix to the saved file name.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Report/单据查询格式一.Rep"))));
    preview->close();
    // Lets the events queued by closing run before the next print.
    QApplication::processEvents();

    ASSERT_TRUE(PrintReportByMenuTag(101, &w.window, 5)); // 自定义打印: design the default layout
    auto* designer = topLevel<ReportDesigner>();
    ASSERT_TRUE(designer);
    // The designer opens the default layout, named after the window title.
    EXPECT_EQ(designer->reportName(), QStringLiteral("单据查询"));
    // Detail views are named Body plus the field name.
    EXPECT_TRUE(designer->layout().findView(QStringLiteral("BodyCName")));
    designer->close();
    QApplication::processEvents();
}
