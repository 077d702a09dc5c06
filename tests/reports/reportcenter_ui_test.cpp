/*
 * Drives ReportCenter windows through their own widgets against seeded books and checks both what
 * they show and what they ask the host to open. The fixture saves three sales and installs
 * RecordingHost as the window host, so drill-down requests are captured as (tag, id) pairs and no
 * window appears. TearDown detaches the host before the base fixture tears down. The tests cover
 * reruns on a date change, the drill-down chain from summary to detail to bill, text filtering,
 * CSV export through the modal save dialog, print preview handed to a recording output, the
 * all-reports tree, and a failing query reported through the prompter.
 */
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/ui/windowhost.h"
#include "app/billcatalogue.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/datasaveasdialog.h"
#include "grid/ui/rowsetmodel.h"
#include "printing/ui/printform.h"
#include "reports/ui/reportcenter.h"
#include "support/booksfixture.h"
#include "support/recordingoutput.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// The report window on books with two goods sold, one of them twice.
namespace {
// Window host that records every openCommand request in call order and reports success. A test can
// then check which window a drill-down asked for. The other overrides return fixed answers or do
// nothing.
class RecordingHost : public WindowHost {
public:
    bool openCommand(int tag, const QVariant& param) override
    {
        // The parameter is stored as an int, so a QVariant that does not convert to int is
        // recorded as 0.
        opened.push_back({tag, param.toInt()});
        return true;
    }
    bool showNavigator() override { return false; }
    bool closeChildWindows() override { return true; }
    void applyMenuRights() override {}
    std::vector<std::pair<int, int>> opened;
};

class ReportCenterTest : public BooksTest {
protected:
    // goodsAvg is sold twice, for 2×10 + 1×10 = 30, and goodsFixed once for 8. The goodsFixed sale
    // is dated before the default 30-day window, which is why the first test expects one row
    // totalling 30.
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        // Keeps the id that save returns so the detail drill-down can be checked against this
        // exact bill.
        firstSale = sell(goodsAvg, 2, 10, QStringLiteral("2024-03-10"));
        sell(goodsAvg, 1, 10, QStringLiteral("2024-03-14"));
        sell(goodsFixed, 1, 8, QStringLiteral("2024-01-05")); // before the window's 30 days
        // Installed after the sales are saved and kept until TearDown, so every window the tests
        // create reports to this recorder.
        SetWindowHost(&host);
    }
    void TearDown() override
    {
        // Cleared before the base teardown, so no global keeps pointing at the host member once
        // the fixture is gone.
        SetWindowHost(nullptr);
        BooksTest::TearDown();
    }
    // Builds a one-line sale to customer from depotA, overrides its BillDate header with the given
    // ISO date, and returns the saved bill's id.
    int sell(int goods, double qty, double price, const QString& date)
    {
        BillDocument doc = trade(Bill::Sale, customer, {{goods, depotA, qty, price}});
        doc.header.set(QStringLiteral("BillDate"), date);
        return save(doc);
    }
    // Linear scan that returns the first row whose field equals value, or -1 when no row matches.
    static int rowOf(const RowSet* rs, const QString& field, const QVariant& value)
    {
        for (int r = 0; r < rs->rowCount(); ++r)
            if (rs->value(r, field) == value)
                return r;
        return -1;
    }
    // Sets the grid's current index on the GoodsName column of the given row. The Return key and
    // the detail button then act on that row, and the ID column cannot be used because it is
    // hidden.
    void selectRow(ReportCenter* w, int row)
    {
        const int column = w->grid()->columnOfField(QStringLiteral("GoodsName"));
        w->grid()->setCurrentIndex(w->grid()->gridModel()->index(row, column));
    }

    RecordingHost host;
    int firstSale = 0;
};

TEST_F(ReportCenterTest, DatesRerunTheReportAndDrillDownLeadsToDetailThenToTheBill)
{
    // Opens directly on report 331 with no tree. The title and the default start date come from
    // the report and the clock.
    auto* w = new ReportCenter(331);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("商品销售汇总表"));
    EXPECT_EQ(w->startEdit()->date(), QDate(2024, 2, 14)); // the last 30 days of the clock
    // Only goodsAvg falls inside the window, so there is one row with 20 + 10 = 30.
    ASSERT_EQ(w->rowSet()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(w->rowSet()->value(0, QStringLiteral("Total")).toDouble(), 30);
    // ID and d1 are in the row set but hidden in the grid. Drill-down still reads ID from the row
    // set.
    EXPECT_TRUE(w->grid()->isColumnHidden(w->grid()->columnOfField(QStringLiteral("ID"))));
    EXPECT_TRUE(w->grid()->isColumnHidden(w->grid()->columnOfField(QStringLiteral("d1"))));

    // Changing the start date alone reruns the report, with no refresh. With the earlier start the
    // goodsFixed sale comes in, giving two rows.
    w->startEdit()->setDate(QDate(2024, 1, 1));
    ASSERT_EQ(w->rowSet()->rowCount(), 2);
    selectRow(w, rowOf(w->rowSet(), QStringLiteral("ID"), goodsAvg));
    // Return on the grid drills down. The host gets tag 332 and the selected row's ID as the
    // parameter.
    QTest::keyClick(w->grid(), Qt::Key_Return);
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], std::make_pair(332, goodsAvg));

    // the detail window as the drill-down opens it: that goods' lines only, until 刷新
    auto* detail = new ReportCenter(332, goodsAvg);
    detail->show();
    // With the goods restriction the detail shows only goodsAvg's two sale lines.
    detail->startEdit()->setDate(QDate(2024, 1, 1));
    ASSERT_EQ(detail->rowSet()->rowCount(), 2);
    selectRow(detail, rowOf(detail->rowSet(), QStringLiteral("BillID"), firstSale));
    // The detail button opens the bill behind the current row: tag 112 with that row's BillID.
    QTest::mouseClick(detail->detailButton(), Qt::LeftButton);
    ASSERT_EQ(host.opened.size(), 2u);
    EXPECT_EQ(host.opened[1], std::make_pair(112, firstSale));
    // F5 sent to the find edit is enough to refresh. Three rows means goodsFixed's line is back,
    // so the refresh dropped the goods restriction.
    QTest::keyClick(detail->findEdit(), Qt::Key_F5);
    EXPECT_EQ(detail->rowSet()->rowCount(), 3);
    detail->close();
    w->close();
}

TEST_F(ReportCenterTest, TextFilterNarrowsTheRowsAndEmptyShowsAll)
{
    // Without a goods parameter, report 332 lists every sale line once the start date covers all
    // three.
    auto* w = new ReportCenter(332);
    w->show();
    w->startEdit()->setDate(QDate(2024, 1, 1));
    ASSERT_EQ(w->rowSet()->rowCount(), 3);
    // The field box carries field names as item data. findData gives -1 for an unknown field,
    // hence the assertion before use.
    const int nameIndex = w->fieldBox()->findData(QStringLiteral("GoodsName"));
    ASSERT_GE(nameIndex, 0);
    w->fieldBox()->setCurrentIndex(nameIndex);
    w->findEdit()->setText(QStringLiteral("果篮"));
    // Return applies the filter on the chosen field. Afterwards the search text is left selected
    // in the edit.
    QTest::keyClick(w->findEdit(), Qt::Key_Return);
    EXPECT_EQ(w->rowSet()->rowCount(), 1);
    EXPECT_EQ(w->findEdit()->selectedText(), QStringLiteral("果篮"));
    // a number column compares whole values
    w->fieldBox()->setCurrentIndex(w->fieldBox()->findData(QStringLiteral("SumNumber")));
    w->findEdit()->setText(QStringLiteral("2"));
    QTest::keyClick(w->findEdit(), Qt::Key_Return);
    EXPECT_EQ(w->rowSet()->rowCount(), 1);
    // An empty filter on Return restores all three rows rather than matching nothing.
    w->findEdit()->clear();
    QTest::keyClick(w->findEdit(), Qt::Key_Return);
    EXPECT_EQ(w->rowSet()->rowCount(), 3);
    w->close();
}

TEST_F(ReportCenterTest, ExportWritesTheRowsAndPrintPreviewHandsThemOver)
{
    auto* w = new ReportCenter(332);
    w->show();
    w->startEdit()->setDate(QDate(2024, 1, 1));
    const QString file = path(QStringLiteral("Save/sales.csv"));
    // exportRows blocks in a modal dialog. The timer fires inside the dialog's event loop every 20
    // ms until a DataSaveAsDialog is the active modal widget, then fills it in and confirms.
    // Open-after is unchecked so no viewer is launched.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<DataSaveAsDialog*>(QApplication::activeModalWidget())) {
            d->setFormat(ExportFormat::Csv);
            d->pathEdit()->setText(file);
            d->openAfterBox()->setChecked(false);
            d->okButton()->click();
        }
    });
    answer.start(20);
    w->exportRows();
    // Stopped once exportRows returns, so the lambda, which captures locals by reference, cannot
    // fire later.
    answer.stop();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The file carries column captions, not field names.
    EXPECT_TRUE(text.contains(QStringLiteral("商品名称"))) << text.toStdString();
    // The goods name appears once per exported line of that goods: two lines.
    EXPECT_EQ(text.count(QStringLiteral("苹果")), 2);

    std::vector<RecordingOutput::Call> calls;
    // RecordingOutput appends one Call per output request to calls, in place of real printing or
    // preview.
    InstallChildWindowPrinting();
    SetReportOutput(std::make_unique<RecordingOutput>(&calls));
    // The preview action is found by its menu text.
    for (QAction* a : w->printMenu()->actions())
        if (a->text() == QStringLiteral("打印预览"))
            a->trigger();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, QStringLiteral("preview"));
    // The data handed over holds the window's three rows under the ADOQMain dataset name.
    EXPECT_EQ(calls[0].data.rowCount(QStringLiteral("ADOQMain")), 3);
    // Reset before calls goes out of scope, so the recorder is not left writing into a dead
    // vector.
    SetReportOutput(nullptr);
    w->close();
}

TEST_F(ReportCenterTest, AllReportsTreeSwitchesReportsAndGroupsChangeNothing)
{
    // This code opens the report centre with its tree visible, starting on report 301.
    auto* w = new ReportCenter(215);
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("报表查询中心"));
    EXPECT_EQ(w->reportCode(), 301);
    QTreeWidget* tree = w->reportTree();
    ASSERT_TRUE(tree->isVisible());
    QTreeWidgetItem* sales = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == QStringLiteral("销售报表"))
            sales = tree->topLevelItem(i);
    ASSERT_NE(sales, nullptr);
    // Clicking a group node leaves the current report unchanged.
    emit tree->itemClicked(sales, 0);
    EXPECT_EQ(w->reportCode(), 301);
    QTreeWidgetItem* goodsSales = sales->child(0);
    // Leaf items carry their report code in Qt::UserRole, and clicking one switches to that code.
    ASSERT_EQ(goodsSales->data(0, Qt::UserRole).toInt(), 331);
    emit tree->itemClicked(goodsSales, 0);
    EXPECT_EQ(w->reportCode(), 331);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("商品销售汇总表"));
    // The switched report runs at once with its own default window: one row, as in the first test.
    EXPECT_EQ(w->rowSet()->rowCount(), 1);
    // The grid's columns are rebuilt for the new report's fields.
    EXPECT_GE(w->grid()->columnOfField(QStringLiteral("SumTwoNumber")), 0);
    w->close();
}

TEST_F(ReportCenterTest, AFailingStatementIsReportedAndTheWindowStaysOpen)
{
    auto* w = new ReportCenter(331);
    w->show();
    // Dropping the line table makes the report's next query fail.
    ASSERT_TRUE(ExecSQL(QStringLiteral("DROP TABLE BillSaleList")));
    // Cleared so that only the message from this refresh is counted.
    prompter().shown.clear();
    QTest::keyClick(w->findEdit(), Qt::Key_F5);
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].text, QStringLiteral("执行报表查询语句出错！"));
    EXPECT_EQ(prompter().shown[0].caption, QStringLiteral("操作失败"));
    EXPECT_TRUE(w->isVisible());
    // After the failure the window stays open with an empty row set rather than stale rows.
    EXPECT_EQ(w->rowSet()->rowCount(), 0);
    w->close();
}
}
