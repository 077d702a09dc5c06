/*
 * Exercises the daily query window and the report centre's chart view against books that hold one
 * day of trade. SetUp starts the books and routes command opening into OpenedCommands, which
 * records each tag and id. It then saves a purchase, two posted sales, a draft sale and a sale
 * re-dated to the day before. The tests switch tabs, date edits and the filter box, then check row
 * counts, sums of Total, CBTotal and LRTotal, which bills get opened, and that chart bars and line
 * points match the grid rows. TearDown unhooks the window host and file chooser before the base
 * teardown runs.
 */
#include "app/rowset.h"
#include "app/uiservices.h"
#include "app/ui/windowhost.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/rowsetmodel.h"
#include "reports/dailyquerytabs.h"
#include "reports/ui/dailyquery.h"
#include "reports/ui/reportcenter.h"
#include "reports/ui/reportchartview.h"
#include "support/booksfixture.h"
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QApplication>
#include <QComboBox>

// The daily query and the chart view of a report on books with a day of purchases and sales,
// a draft, a bill of the day before and an open sale falling due.
namespace {
const QDate kToday(2024, 3, 15); // the fixture's clock

// Records each command a window asks to open as its tag and integer parameter and reports success.
// The navigator, child-closing and menu-rights calls answer fixed values or do nothing.
class OpenedCommands : public WindowHost {
public:
    bool openCommand(int tag, const QVariant& param) override
    {
        // A parameter that is not an integer is recorded as 0 by toInt.
        opened.push_back({tag, param.toInt()});
        return true;
    }
    bool showNavigator() override { return false; }
    bool closeChildWindows() override { return true; }
    void applyMenuRights() override {}
    std::vector<std::pair<int, int>> opened;
};

// Answers every save dialog with the fixed path and every open dialog with a null string, so an
// export writes to the test's file without any dialog.
class SavingChooser : public FileChooser {
public:
    explicit SavingChooser(QString path) : path_(std::move(path)) {}
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(const QString&, const QString&, const QString&) override { return path_; }

private:
    QString path_;
};

class DailyQueryTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        SetWindowHost(&host);
        save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 10, 6}}));
        // The sale's ID is kept to check which bill Enter opens from the sales tab; its one line
        // is 4 × 10 = 40.
        firstSale = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 4, 10}}, 10));
        // Two lines: 2 × 9 = 18 and 1 × 7 = 7, which are the 18 and 7 in the expected totals.
        save(trade(Bill::Sale, customer, {{goodsFixed, depotA, 2, 9}, {goodsFifo, depotA, 1, 7}}));
        save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 10}}), 3); // a draft
        BillDocument yesterday = trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 10}});
        // Moving BillDate back a day puts this sale outside the default range of today alone,
        // until the start date is moved back.
        yesterday.header.set(QStringLiteral("BillDate"), kToday.addDays(-1).toString(Qt::ISODate));
        save(yesterday);
    }
    void TearDown() override
    {
        SetWindowHost(nullptr);
        SetFileChooser(nullptr);
        BooksTest::TearDown();
    }
    // Adds a field over every row, giving 0 for an empty row set.
    static double sum(const RowSet* rs, const QString& field)
    {
        double s = 0;
        for (int r = 0; r < rs->rowCount(); ++r)
            s += rs->value(r, field).toDouble();
        return s;
    }

    OpenedCommands host;
    int firstSale = 0;
};

TEST_F(DailyQueryTest, SixTabsShowTheChosenDayAndTheBillTabsOpenTheirBills)
{
    auto* w = new DailyQuery;
    w->show();
    ASSERT_EQ(w->tabs()->count(), 6);
    EXPECT_EQ(w->tabs()->tabText(5), QStringLiteral("每日到期应付账款"));
    EXPECT_EQ(w->startEdit()->date(), kToday);
    EXPECT_EQ(w->endEdit()->date(), kToday);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("每日进货单据汇总"));
    EXPECT_EQ(w->gridNumber(), 2070);
    // The default tab lists purchases, and only the one purchase was saved today.
    EXPECT_EQ(w->rowSet()->rowCount(), 1);

    w->selectTab(1); // the sales bills of today, the draft too
    EXPECT_EQ(w->windowTitle(), QStringLiteral("每日销售单据汇总"));
    // Three rows: the two posted sales and the draft; yesterday's sale is outside the range.
    ASSERT_EQ(w->rowSet()->rowCount(), 3);
    EXPECT_TRUE(w->grid()->isColumnHidden(w->grid()->columnOfField(QStringLiteral("ID"))));
    // The current cell is the BillCode of the first row, so Enter opens that bill and the host
    // records the expected tag with the first sale's ID.
    w->grid()->setCurrentIndex(w->grid()->gridModel()->index(0, w->grid()->columnOfField(QStringLiteral("BillCode"))));
    QTest::keyClick(w->grid(), Qt::Key_Return);
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], std::make_pair(112, firstSale));

    w->selectTab(3); // posted sales lines only, with their profit; nothing opens from a line
    ASSERT_EQ(w->rowSet()->rowCount(), 3);
    // 40 + 18 + 7 are the three posted lines (4 × 10, 2 × 9, 1 × 7); the draft's line is not
    // counted.
    EXPECT_DOUBLE_EQ(sum(w->rowSet(), QStringLiteral("Total")), 40 + 18 + 7);
    // The profit column must equal total minus cost when summed over all rows.
    EXPECT_NEAR(sum(w->rowSet(), QStringLiteral("LRTotal")),
                sum(w->rowSet(), QStringLiteral("Total")) - sum(w->rowSet(), QStringLiteral("CBTotal")), 1e-9);
    // With no position given, the double click lands at the centre of the viewport, and no new
    // command may be recorded.
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton);
    EXPECT_EQ(host.opened.size(), 1u);

    w->startEdit()->setDate(kToday.addDays(-1)); // the day before joins
    // Four rows: the three posted lines of today plus yesterday's line.
    EXPECT_EQ(w->rowSet()->rowCount(), 4);

    w->selectTab(4); // the customer's open sales, due in 30 days: its settlement day is not today
    EXPECT_EQ(w->rowSet()->rowCount(), 0);
    w->endEdit()->setDate(kToday.addDays(40));
    // Pushing the end date 40 days on takes in the due dates, so three open sales show.
    EXPECT_EQ(w->rowSet()->rowCount(), 3);
    w->close();
}

TEST_F(DailyQueryTest, FilterBoxNarrowsTheRowsAndASecondEnterGoesToTheGrid)
{
    auto* w = new DailyQuery;
    w->show();
    // The window is made active so that the focus checks below can succeed.
    QApplication::setActiveWindow(w);
    w->selectTab(3);
    w->fieldBox()->setCurrentIndex(w->fieldBox()->findData(QStringLiteral("GoodsName")));
    w->findEdit()->setFocus();
    w->findEdit()->setText(QStringLiteral("苹果"));
    QTest::keyClick(w->findEdit(), Qt::Key_Return);
    // The first Enter filters GoodsName on the typed text down to one row and leaves the text
    // selected.
    EXPECT_EQ(w->rowSet()->rowCount(), 1);
    EXPECT_TRUE(w->findEdit()->hasSelectedText());
    QTest::keyClick(w->findEdit(), Qt::Key_Return);
    // The second Enter moves focus to the grid; the wait lets that happen through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->grid()->hasFocus(); }));
    w->close();
}

TEST_F(DailyQueryTest, ChartBarsHoldTheGridsFigures)
{
    auto* w = new DailyQuery;
    w->show();
    w->selectTab(3);
    // The chart stays hidden until the chart button is clicked.
    ASSERT_TRUE(w->chartView()->isHidden());
    QTest::mouseClick(w->chartButton(), Qt::LeftButton);
    ASSERT_TRUE(w->chartView()->isVisible());
    EXPECT_GE(w->chartView()->width(), 300);
    const ReportChartData& chart = w->chartView()->chart();
    EXPECT_EQ(chart.valueTitle, QStringLiteral("销售利润"));
    ASSERT_EQ(chart.bars.size(), w->rowSet()->rowCount());
    double bars = 0;
    for (const ChartBar& b : chart.bars)
        bars += b.value;
    EXPECT_NEAR(bars, sum(w->rowSet(), QStringLiteral("LRTotal")), 1e-9);
    // Bars must run in descending order of value.
    for (int i = 1; i < chart.bars.size(); ++i)
        EXPECT_GE(chart.bars[i - 1].value, chart.bars[i].value);

    w->selectTab(1); // the chart follows the tab
    ASSERT_EQ(w->chartView()->chart().bars.size(), w->rowSet()->rowCount());
    // On the sales tab the largest bill total is 40, so it leads the descending bars.
    EXPECT_NEAR(w->chartView()->chart().bars.first().value, 40, 1e-9);
    w->close();
}

TEST_F(DailyQueryTest, ReportChartShowsTopRowsAndTheAmountPerDayAndExportsAPicture)
{
    auto* w = new ReportCenter(331); // sales by goods over the last 30 days
    w->show();
    ASSERT_TRUE(w->chartButton()->isVisible());
    QTest::mouseClick(w->chartButton(), Qt::LeftButton);
    const ReportChartData& chart = w->chartView()->chart();
    ASSERT_EQ(chart.bars.size(), w->rowSet()->rowCount());
    // Each bar is matched to a grid row by its label against GoodsName, and its value must equal
    // that row's Total.
    for (const ChartBar& b : chart.bars) {
        int row = -1;
        for (int r = 0; r < w->rowSet()->rowCount(); ++r)
            if (w->rowSet()->value(r, QStringLiteral("GoodsName")).toString() == b.label)
                row = r;
        ASSERT_GE(row, 0) << b.label.toStdString();
        EXPECT_NEAR(b.value, w->rowSet()->value(row, QStringLiteral("Total")).toDouble(), 1e-9);
    }
    // a point per day of the range; the day's sales in the last, yesterday's before it
    ASSERT_EQ(chart.line.size(), 31);
    EXPECT_FALSE(chart.monthly);
    EXPECT_EQ(chart.line.last().period, kToday);
    // The last point is today, at 40 + 18 + 7 = 65; point 29 is yesterday's single sale of 10.
    EXPECT_NEAR(chart.line.last().value, 40 + 18 + 7, 1e-9);
    EXPECT_NEAR(chart.line[29].value, 10, 1e-9);
    double line = 0;
    for (const ChartPoint& p : chart.line)
        line += p.value;
    // The points together must add up to the grid's Total, so no sale falls outside the drawn
    // days.
    EXPECT_NEAR(line, sum(w->rowSet(), QStringLiteral("Total")), 1e-9);

    // a year is drawn per month
    w->startEdit()->setDate(kToday.addYears(-1));
    // A year back from 2024-03-15 runs from March 2023 to March 2024, so monthly points number 13.
    EXPECT_TRUE(w->chartView()->chart().monthly);
    EXPECT_EQ(w->chartView()->chart().line.size(), 13);

    const QString file = path(QStringLiteral("chart.png"));
    // The chooser hands back the test path, so the export button writes the picture there.
    SetFileChooser(std::make_unique<SavingChooser>(file));
    QTest::mouseClick(w->chartView()->findChild<QPushButton*>(QStringLiteral("bbExportChart")), Qt::LeftButton);
    const QImage saved(file);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(1000, 700));
    // the bars are drawn: the picture is not blank
    int coloured = 0;
    // Every fourth pixel in both directions is sampled (250 × 175 samples for 1000 × 700), and
    // more than 500 of them must be non-white.
    for (int y = 0; y < saved.height(); y += 4)
        for (int x = 0; x < saved.width(); x += 4)
            coloured += saved.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(coloured, 500);

    QTest::mouseClick(w->chartButton(), Qt::LeftButton); // and hidden again
    EXPECT_TRUE(w->chartView()->isHidden());
    w->close();
}

TEST_F(DailyQueryTest, StockAlarmKindAndReportsWithoutChartHideTheButton)
{
    auto* w = new ReportCenter(201);
    w->show();
    // This report shows the alarm box but has no chart, so the chart button stays hidden.
    EXPECT_TRUE(w->alarmBox()->isVisible());
    EXPECT_FALSE(w->chartButton()->isVisible());
    // The row count under the default alarm kind, kept to show that changing the kind changes the
    // list.
    const int low = w->rowSet()->rowCount();
    w->alarmBox()->setCurrentIndex(1);
    EXPECT_EQ(w->filter().alarm, 1);
    // every goods has an upper limit of 0, so all in use are listed above it
    EXPECT_EQ(w->rowSet()->rowCount(), 4);
    EXPECT_NE(low, 4);
    w->close();
}
}
