/*
 * DailyQuery is a child window showing one tab per definition from DailyQueryTabs. prepareGrid
 * sets up the chosen tab's columns, stored layout, footers and filter fields, and runQuery fills
 * rs_ through RunDailyQuery with filter_. A change of tab or date, or F5, runs the query again.
 * The text filter, the filter dialog and the chart then act on the rows shown. Grid layouts and
 * the chosen filter field are stored per grid number, which follows the tab.
 */
#include "reports/ui/dailyquery.h"
#include "app/commandtable.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/ui/commandregistry.h"
#include "app/ui/formhabits.h"
#include "app/ui/windowhost.h"
#include "grid/printroles.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/datasaveasdialog.h"
#include "grid/ui/filterdialog.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/rowsetmodel.h"
#include "reports/dailyquerytabs.h"
#include "reports/reportchart.h"
#include "printing/ui/printform.h"
#include "reports/ui/reportchartview.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kIsoDate = QStringLiteral("yyyy-MM-dd");

// One setting per grid number, so each tab remembers its own filter field.
QString findIndexKey(int gridNumber)
{
    return QStringLiteral("FindIndex") + QString::number(gridNumber);
}
}

DailyQuery::DailyQuery(QWidget* parent) : BaseMdiForm(parent), rs_(new RowSet(this))
{
    setCommandTag(kTagDailyQuery);
    filter_ = DailyQueryFilter();

    auto* tools = new QHBoxLayout;
    auto* findButton = AddToolButton(tools, "查找", "bbFind");
    auto* refreshButton = AddToolButton(tools, "刷新", "bbRefresh");
    detailButton_ = AddToolButton(tools, "明细", "bbDetail");
    auto* columnsButton = AddToolButton(tools, "配置列", "bbColumns");
    auto* exportButton = AddToolButton(tools, "导出", "bbExport");
    auto* saveButton = AddToolButton(tools, "保存", "bbSave");
    saveButton->setEnabled(false); // nothing here is edited
    chartButton_ = AddToolButton(tools, "图表", "bbChart");
    chartButton_->setCheckable(true);
    auto* printButton = new QToolButton;
    printButton->setObjectName(QStringLiteral("bbPrint"));
    printButton->setText(QStringLiteral("打印"));
    printButton->setPopupMode(QToolButton::MenuButtonPopup);
    printButton->setMenu(printMenu());
    tools->addWidget(printButton);
    auto* closeButton = AddToolButton(tools, "退出", "bbClose");
    tools->addStretch();

    auto* panels = new QHBoxLayout;
    dtpStart_ = new QDateEdit;
    dtpStart_->setObjectName(QStringLiteral("dtpStart"));
    dtpEnd_ = new QDateEdit;
    dtpEnd_->setObjectName(QStringLiteral("dtpEnd"));
    for (QDateEdit* d : {dtpStart_, dtpEnd_}) {
        d->setDisplayFormat(kIsoDate);
        d->setCalendarPopup(true);
    }
    // The dates are set before dateChanged is connected, so filling them in does not start a
    // query.
    dtpStart_->setDate(filter_.start);
    dtpEnd_->setDate(filter_.end);
    fieldBox_ = new QComboBox;
    fieldBox_->setObjectName(QStringLiteral("cbxField"));
    findEdit_ = new QLineEdit;
    findEdit_->setObjectName(QStringLiteral("edtFind"));
    auto* filterLabel = new QLabel(QStringLiteral("过滤："));
    for (QWidget* w : std::initializer_list<QWidget*>{fieldBox_, filterLabel, findEdit_})
        w->setProperty(kNoPrintProperty, true);
    panels->addWidget(new QLabel(QStringLiteral("日期从：")));
    panels->addWidget(dtpStart_);
    panels->addWidget(new QLabel(QStringLiteral("至")));
    panels->addWidget(dtpEnd_);
    panels->addStretch();
    panels->addWidget(filterLabel);
    panels->addWidget(fieldBox_);
    panels->addWidget(findEdit_, 1);

    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("TabDays"));
    tabs_->setProperty(kNoPrintProperty, true);
    // The tabs are added before currentChanged is connected, so adding the first one does not
    // start a query before the grid and the filter box exist.
    for (const ReportDefinition& d : DailyQueryTabs())
        tabs_->addTab(d.title());

    grid_ = new DataGrid;
    grid_->setObjectName(QStringLiteral("GridMain"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setRowSet(rs_);
    grid_->gridModel()->setBanding(true);
    chartView_ = new ReportChartView;
    chartView_->hide();
    splitter_ = new QSplitter;
    auto* splitter = splitter_;
    splitter->addWidget(grid_);
    splitter->addWidget(chartView_);
    splitter->setStretchFactor(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(tools);
    layout->addLayout(panels);
    layout->addWidget(tabs_);
    layout->addWidget(splitter, 1);
    resize(900, 560);

    connect(findButton, &QPushButton::clicked, this, &DailyQuery::find);
    connect(refreshButton, &QPushButton::clicked, this, &DailyQuery::runQuery);
    connect(detailButton_, &QPushButton::clicked, this, &DailyQuery::showDetail);
    connect(columnsButton, &QPushButton::clicked, this, &DailyQuery::chooseColumns);
    connect(exportButton, &QPushButton::clicked, this, &DailyQuery::exportRows);
    connect(chartButton_, &QPushButton::clicked, this, &DailyQuery::toggleChart);
    // A click on the button itself prints with menu tag 1, the same as F12.
    connect(printButton, &QToolButton::clicked, this, [this] { printReport(1); });
    connect(closeButton, &QPushButton::clicked, this, &DailyQuery::closeForm);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &DailyQuery::showDetail);
    connect(grid_, &DataGrid::titleClicked, this, [this](int column) { SortByTitle(grid_, column); });
    // A tab whose grid cannot be set up keeps its old rows rather than being queried.
    connect(tabs_, &QTabBar::currentChanged, this, [this] {
        if (prepareGrid())
            runQuery();
    });
    // The index is stored under the grid number of the tab now shown; fillFilterFields blocks this
    // signal while it refills the box.
    connect(fieldBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        WriteSysIni(findIndexKey(gridNumber()), QString::number(index));
    });
    for (QDateEdit* d : {dtpStart_, dtpEnd_})
        connect(d, &QDateEdit::dateChanged, this, &DailyQuery::datesChanged);
    findEdit_->installEventFilter(this);
    grid_->installEventFilter(this);

    // When the status check refuses, the message is shown and the window stays open without its
    // grid set up or a query run.
    if (const Result r = DailyQueryStatus(); !r) {
        ShowMsgBox(r.message(), QStringLiteral("操作失败"), MB_OK | MB_ICONERROR);
        return;
    }
    if (prepareGrid())
        runQuery();
}

int DailyQuery::currentTab() const
{
    return tabs_->currentIndex();
}

// The key for the tab's stored layout, its filter-field setting, export and print.
int DailyQuery::gridNumber() const
{
    return DailyQueryGridNumber(currentTab());
}

void DailyQuery::selectTab(int tab)
{
    tabs_->setCurrentIndex(tab);
}

bool DailyQuery::prepareGrid()
{
    const int tab = currentTab();
    // Covers the index -1 the tab bar reports when it has no tabs.
    if (tab < 0 || tab >= DailyQueryTabs().size())
        return false;
    def_ = DailyQueryTabs().at(tab);
    setWindowTitle(def_.title());
    // The old tab's filter and typed text are dropped because the fields they refer to may not
    // exist in the new columns.
    rs_->clearFilter();
    findEdit_->clear();
    grid_->setGridNumber(0); // no layout is stored while the columns are being set up
    grid_->setFooters({});
    if (!SetupGridColumns(grid_, def_.gridFields(), def_.gridCaptions(), def_.gridWidths(), def_.gridFormats(),
                          def_.gridReadOnly())) {
        ShowSysMsg(10, QStringLiteral("配置表格时出现错误！"));
        return false;
    }
    // The stored layout is loaded before the grid number is set, so loading does not store it back
    // under the new number.
    LoadGridLayout(grid_, gridNumber());
    grid_->setGridNumber(gridNumber());
    const int idColumn = grid_->columnOfField(QStringLiteral("ID"));
    if (idColumn >= 0)
        grid_->setColumnHidden(idColumn, true);
    SetupGridFooters(grid_, def_.sums, QString());
    grid_->setLedgerAmountFields(def_.ledger.split(QLatin1Char(','), Qt::SkipEmptyParts));
    // Only tabs that drill to a bill enable the detail button; showDetail makes the same check.
    detailButton_->setEnabled(def_.drill == ReportDefinition::DrillBill);
    fillFilterFields();
    return true;
}

void DailyQuery::fillFilterFields()
{
    const QSignalBlocker block(fieldBox_);
    fieldBox_->clear();
    const QVector<GridColumn> columns = grid_->columnsInVisualOrder();
    // The first two columns in visual order are left out, and hidden columns too, so the box lists
    // what the user can see.
    for (int i = 2; i < columns.size(); ++i)
        if (columns[i].visible)
            fieldBox_->addItem(columns[i].title(), columns[i].field);
    const int index = ReadSysIni(findIndexKey(gridNumber())).trimmed().toInt();
    // A stored index outside the new list falls back to the first field.
    fieldBox_->setCurrentIndex(index >= 0 && index < fieldBox_->count() ? index : 0);
}

bool DailyQuery::runQuery()
{
    const Result r = RunDailyQuery(*rs_, currentTab(), filter_);
    if (!r) {
        ShowMsgBox(r.message(), QStringLiteral("操作失败"), MB_OK | MB_ICONERROR);
        return false;
    }
    // A refresh keeps the typed text filter by applying it again to the new rows.
    if (!findEdit_->text().isEmpty())
        ApplyReportTextFilter(*rs_, fieldBox_->currentData().toString(), findEdit_->text());
    refreshChart();
    return true;
}

void DailyQuery::datesChanged()
{
    // Both dates are read on each change and the query runs at once; a start after the end is not
    // corrected.
    filter_.start = dtpStart_->date();
    filter_.end = dtpEnd_->date();
    runQuery();
}

void DailyQuery::showDetail()
{
    if (rs_->isEmpty() || def_.drill != ReportDefinition::DrillBill)
        return;
    // The grid's current index is preferred, and the row set's current row is used when the grid
    // has none.
    const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : rs_->currentRow();
    const ReportDrillTarget target = ReportDrill(def_, *rs_, row);
    if (target.tag > 0)
        OpenCommand(target.tag, target.param);
}

void DailyQuery::applyTextFilter()
{
    ApplyReportTextFilter(*rs_, fieldBox_->currentData().toString(), findEdit_->text());
    refreshChart();
}

void DailyQuery::find()
{
    ShowFilterDialog(grid_);
    // The chart is rebuilt so that it follows the rows the dialog leaves visible.
    refreshChart();
}

void DailyQuery::chooseColumns()
{
    // The filter box is refilled only when the column setup was accepted, since the visible
    // columns may have changed.
    if (ShowColumnSetup(grid_, gridNumber()))
        fillFilterFields();
}

void DailyQuery::exportRows()
{
    if (!rs_->isEmpty())
        ExportGrid(gridNumber(), windowTitle(), grid_);
}

void DailyQuery::toggleChart()
{
    // The chart view's visibility decides, and the button is set to match, so the two cannot drift
    // apart.
    const bool show = chartView_->isHidden();
    chartButton_->setChecked(show);
    ShowChartBeside(splitter_, grid_, chartView_, show);
    refreshChart();
}

void DailyQuery::refreshChart()
{
    if (chartView_->isHidden())
        return;
    // A chart that cannot be built leaves the previous one on show.
    const ResultOf<ReportChartData> chart = BuildReportChart(def_, *rs_, filter_);
    if (chart)
        chartView_->setChart(chart.value());
}

bool DailyQuery::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && watched == findEdit_) {
            // a second Enter, on the text the first one selected, goes on to the grid
            if (findEdit_->hasSelectedText()) {
                grid_->setFocus();
                return true;
            }
            // The first Enter applies the filter and selects the text, so that the next Enter is
            // the one handled above.
            applyTextFilter();
            findEdit_->selectAll();
            return true;
        }
        // Enter on the grid opens the row's bill, as a double-click does; the event is consumed
        // either way.
        if (enter && watched == grid_) {
            showDetail();
            return true;
        }
    }
    return BaseMdiForm::eventFilter(watched, event);
}

void DailyQuery::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F3: find(); return;
    case Qt::Key_F5: runQuery(); return;
    case Qt::Key_F12: printReport(1); return;
    default: BaseMdiForm::keyPressEvent(e);
    }
}

void DailyQuery::printReport(int tag)
{
    PrintReportByMenuTag(gridNumber(), this, tag);
}

void InstallDailyQuery()
{
    // The factory ignores the command's tag and parameter and builds a new window each time it is
    // called.
    RegisterChildWindow(kTagDailyQuery, [](int, const QVariant&) -> BaseMdiForm* { return new DailyQuery; });
}
