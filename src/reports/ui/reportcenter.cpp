/*
 * Shows one report, or the all-reports window with a report tree, as a row set in a data grid with
 * an optional chart beside it. The constructor builds the toolbar and the date, warehouse, price
 * and filter panels and wires them up. applyDefinition looks up the definition for code_, shows
 * only the panels and buttons it asks for, and sets up the grid's columns and footers. runReport
 * then fills the row set from def_ and filter_. Changing the dates, warehouse, customer, alarm or
 * report updates filter_ and runs the report again, and steps that would drop unsaved edits first
 * ask through dropEditsAllowed.
 */
#include "reports/ui/reportcenter.h"
#include "app/commandtable.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/uiservices.h"
#include "app/ui/commandregistry.h"
#include "app/ui/formhabits.h"
#include "app/ui/windowhost.h"
#include "grid/printroles.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/datasaveasdialog.h"
#include "grid/ui/filterdialog.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/rowsetmodel.h"
#include "app/accountstate.h"
#include "reports/reportcatalogue.h"
#include "reports/reportedits.h"
#include "reports/ui/pricepanel.h"
#include "reports/reportchart.h"
#include "reports/ui/reportchartview.h"
#include "printing/ui/printform.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kIsoDate = QStringLiteral("yyyy-MM-dd");
// The report the all-reports window starts on.
constexpr int kFirstReport = 301;

// Settings key under which the filter field chosen for a report is remembered; for code 301 it is
// FindIndex301.
QString findIndexKey(int code)
{
    return QStringLiteral("FindIndex") + QString::number(code);
}

QString allWarehouses()
{
    return QStringLiteral("全部仓库");
}
}

// code is also the command tag. Only the all-reports command differs: it shows the tree and starts
// on kFirstReport, so in that window code_ and commandTag() differ. id goes into filter_.id, and
// the factory passes -1 when no parameter is given.
ReportCenter::ReportCenter(int code, int id, QWidget* parent)
    : BaseMdiForm(parent), code_(code == kTagReportCenter ? kFirstReport : code), rs_(new RowSet(this))
{
    setCommandTag(code);
    setWindowTitle(CommandCaption(code));
    filter_ = DefaultReportFilter();
    filter_.id = id;

    auto* tools = new QHBoxLayout;
    typeButton_ = AddToolButton(tools, "类型", "bbType");
    auto* findButton = AddToolButton(tools, "查找", "bbFind");
    auto* refreshButton = AddToolButton(tools, "刷新", "bbRefresh");
    detailButton_ = AddToolButton(tools, "明细", "bbDetail");
    auto* columnsButton = AddToolButton(tools, "配置列", "bbColumns");
    auto* exportButton = AddToolButton(tools, "导出", "bbExport");
    clearButton_ = AddToolButton(tools, "清空", "bbClear");
    saveButton_ = AddToolButton(tools, "保存", "bbSave");
    chartButton_ = AddToolButton(tools, "图表", "bbChart");
    chartButton_->setCheckable(true);
    printButton_ = new QToolButton;
    printButton_->setObjectName(QStringLiteral("bbPrint"));
    printButton_->setText(QStringLiteral("打印"));
    printButton_->setPopupMode(QToolButton::MenuButtonPopup);
    printButton_->setMenu(printMenu());
    tools->addWidget(printButton_);
    auto* closeButton = AddToolButton(tools, "退出", "bbClose");
    tools->addStretch();

    // Panels: dates, warehouse; then the text filter.
    auto* panels = new QHBoxLayout;
    datePanel_ = new QWidget;
    auto* dates = new QHBoxLayout(datePanel_);
    dates->setContentsMargins(0, 0, 0, 0);
    dtpStart_ = new QDateEdit;
    dtpStart_->setObjectName(QStringLiteral("dtpStart"));
    dtpEnd_ = new QDateEdit;
    dtpEnd_->setObjectName(QStringLiteral("dtpEnd"));
    dates->addWidget(new QLabel(QStringLiteral("起始日期")));
    dates->addWidget(dtpStart_);
    dates->addWidget(new QLabel(QStringLiteral("结束日期")));
    dates->addWidget(dtpEnd_);
    for (QDateEdit* d : {dtpStart_, dtpEnd_}) {
        d->setDisplayFormat(kIsoDate);
        d->setCalendarPopup(true);
    }
    depotPanel_ = new QWidget;
    auto* depot = new QHBoxLayout(depotPanel_);
    depot->setContentsMargins(0, 0, 0, 0);
    // A warehouse code or name typed here and confirmed with Enter chooses it too.
    depotEdit_ = new QLineEdit(allWarehouses());
    depotEdit_->setObjectName(QStringLiteral("edtDepot"));
    auto* depotButton = new QPushButton(QStringLiteral("..."));
    depotButton->setAutoDefault(false);
    depot->addWidget(new QLabel(QStringLiteral("仓  库：")));
    depot->addWidget(depotEdit_);
    depot->addWidget(depotButton);
    noteLabel_ = new QLabel;
    noteLabel_->setObjectName(QStringLiteral("lblNote"));
    noteLabel_->setStyleSheet(QStringLiteral("color: red"));
    pricePanel_ = new PricePanel;
    alarmBox_ = new QComboBox;
    alarmBox_->setObjectName(QStringLiteral("cbxAlarm"));
    alarmBox_->addItems({QStringLiteral("低于库存下限商品"), QStringLiteral("高于库存上限商品")});
    depot->addWidget(alarmBox_);
    fieldBox_ = new QComboBox;
    fieldBox_->setObjectName(QStringLiteral("cbxField"));
    findEdit_ = new QLineEdit;
    findEdit_->setObjectName(QStringLiteral("edtFind"));
    auto* goButton = new QPushButton(QStringLiteral("..."));
    goButton->setObjectName(QStringLiteral("bbGo"));
    goButton->setAutoDefault(false);
    auto* filterLabel = new QLabel(QStringLiteral("过滤："));
    for (QWidget* w : std::initializer_list<QWidget*>{fieldBox_, filterLabel, findEdit_, goButton})
        w->setProperty(kNoPrintProperty, true); // the filter row is a tool, not part of the report
    panels->addWidget(datePanel_);
    panels->addWidget(depotPanel_);
    panels->addWidget(pricePanel_);
    panels->addWidget(noteLabel_);
    panels->addStretch();
    panels->addWidget(fieldBox_);
    panels->addWidget(filterLabel);
    panels->addWidget(findEdit_, 1);
    panels->addWidget(goButton);

    grid_ = new DataGrid;
    grid_->setObjectName(QStringLiteral("GridMain"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setRowSet(rs_);
    grid_->gridModel()->setBanding(true);
    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("TreeReports"));
    tree_->setHeaderHidden(true);
    tree_->setProperty(kNoPrintProperty, true);
    splitter_ = new QSplitter;
    auto* splitter = splitter_;
    splitter->addWidget(tree_);
    splitter->addWidget(grid_);
    chartView_ = new ReportChartView;
    chartView_->hide();
    splitter->addWidget(chartView_);
    // Only the grid, at index 1, takes extra width. The three sizes are the starting widths of the
    // tree, the grid and the chart.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 700, 420});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(tools);
    layout->addLayout(panels);
    layout->addWidget(splitter, 1);
    resize(900, 560);

    connect(findButton, &QPushButton::clicked, this, &ReportCenter::find);
    connect(refreshButton, &QPushButton::clicked, this, &ReportCenter::refresh);
    connect(detailButton_, &QPushButton::clicked, this, &ReportCenter::showDetail);
    connect(columnsButton, &QPushButton::clicked, this, &ReportCenter::chooseColumns);
    connect(exportButton, &QPushButton::clicked, this, &ReportCenter::exportRows);
    connect(saveButton_, &QPushButton::clicked, this, &ReportCenter::save);
    connect(clearButton_, &QPushButton::clicked, this, &ReportCenter::clearLog);
    connect(typeButton_, &QPushButton::clicked, this, &ReportCenter::pickWarehouse);
    connect(pricePanel_, &PricePanel::customerChosen, this, &ReportCenter::chooseCustomer);
    connect(pricePanel_, &PricePanel::adjustClicked, this, [this] { pricePanel_->adjust(rs_); });
    // Each edited value is checked against the definition, and the check returns CheckReportCell's
    // message. A refused edit is reported through editRefused, which is shown as a prompt below.
    grid_->gridModel()->setCellCheck([this](int row, const QString& field, const QVariant& v) {
        return CheckReportCell(def_, *rs_, row, field, v).message();
    });
    connect(grid_->gridModel(), &RowSetModel::editRefused, this,
            [](const QModelIndex&, const QString& why) { ShowMsgBox(why, QStringLiteral("提示")); });
    // After a cell of an editable report changes, the cells that depend on it in the same row are
    // recomputed.
    connect(grid_->gridModel(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& index) {
        if (def_.editable())
            UpdateDependentCells(def_, *rs_, index.row());
    });
    connect(chartButton_, &QPushButton::clicked, this, &ReportCenter::toggleChart);
    // Index 0 is goods below the lower stock limit and 1 is goods above the upper limit. The index
    // becomes filter_.alarm and the report runs again at once.
    connect(alarmBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        filter_.alarm = index;
        runReport();
    });
    connect(printButton_, &QToolButton::clicked, this, [this] { printReport(1); });
    connect(closeButton, &QPushButton::clicked, this, &ReportCenter::closeForm);
    connect(depotButton, &QPushButton::clicked, this, &ReportCenter::pickWarehouse);
    connect(goButton, &QPushButton::clicked, this, &ReportCenter::applyTextFilter);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &ReportCenter::showDetail);
    connect(grid_, &DataGrid::titleClicked, this, [this](int column) { SortByTitle(grid_, column); });
    // The chosen field index is saved for this report straight away, and a filter already typed is
    // applied again on the new field.
    connect(fieldBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        WriteSysIni(findIndexKey(code_), QString::number(index));
        if (!findEdit_->text().isEmpty())
            applyTextFilter();
    });
    // Any row change enables Save, but only for editable reports; applyDefinition, runReport and
    // save disable it again.
    connect(rs_, &RowSet::rowChanged, this, [this] { saveButton_->setEnabled(def_.editable()); });
    for (QDateEdit* d : {dtpStart_, dtpEnd_})
        connect(d, &QDateEdit::dateChanged, this, &ReportCenter::datesChanged);
    // eventFilter handles Enter in the find edit, the depot edit and the grid, and a double-click
    // in the depot edit.
    findEdit_->installEventFilter(this);
    grid_->installEventFilter(this);
    depotEdit_->installEventFilter(this);

    tree_->setVisible(code == kTagReportCenter);
    if (code == kTagReportCenter)
        buildTree();
    // A missing definition, a failed grid setup or a stock report with no warehouses stops here,
    // before any report is run.
    if (!applyDefinition())
        return;
    runReport();
}

bool ReportCenter::applyDefinition()
{
    // With no definition the form reports the error and closes itself, and callers must not go on
    // to run the report.
    const ReportDefinition* d = FindReport(code_);
    if (!d) {
        ShowSysMsg(10, QStringLiteral("配置表格时出现错误！"));
        closeForm();
        return false;
    }
    // An opening view of a started account set is read-only; a chosen customer switches the
    // customer price table to that customer's prices.
    // the warehouses' columns as they are now
    def_ = ExpandReport(d->forState(IsAccountStarted(), filter_.customer));
    if (code_ == commandTag()) // the all-reports window keeps its own caption
        setWindowTitle(def_.title());
    // Reports that edit warehouse stock need one warehouse. When none is chosen (depot <= 0), the
    // first warehouse is taken. When there are no warehouses at all, the grid is emptied and the
    // report is not run.
    if (EditsWarehouseStock(def_) && filter_.depot <= 0) {
        filter_.depot = FirstWarehouse();
        if (filter_.depot <= 0) {
            ShowMsgBox(QStringLiteral("您还没有输入仓库资料，请先输入仓库资料！"), QStringLiteral("提示"));
            rs_->clearRows();
            return false;
        }
        depotEdit_->setText(LookupById(QString::number(filter_.depot), QStringLiteral("Depot"), QStringLiteral("UserName")));
    }
    {
        // The dates are set with signals blocked so datesChanged does not run the report before
        // the grid has been set up.
        const QSignalBlocker a(dtpStart_), b(dtpEnd_);
        dtpStart_->setDate(filter_.start);
        dtpEnd_->setDate(filter_.end);
    }
    datePanel_->setVisible(def_.hasPanel(ReportDefinition::DatePanel));
    depotPanel_->setVisible(def_.hasPanel(ReportDefinition::WarehousePanel));
    alarmBox_->setVisible(def_.hasPanel(ReportDefinition::AlarmPanel));
    chartButton_->setVisible(def_.chart.enabled());
    // When the new report has no chart, a chart left open by the previous report is closed and its
    // button unchecked.
    if (!def_.chart.enabled()) {
        chartButton_->setChecked(false);
        chartView_->hide();
    }
    typeButton_->setVisible(def_.hasButton(ReportDefinition::TypeButton));
    typeButton_->setText(def_.typeCaption.isEmpty() ? QStringLiteral("类型") : def_.typeCaption);
    pricePanel_->setVisible(def_.hasPanel(ReportDefinition::PricePanel));
    // A non-empty customer statement turns on the panel's customer box; without one the panel is
    // labelled 商品.
    if (def_.hasPanel(ReportDefinition::PricePanel))
        pricePanel_->setup(def_, !def_.customerStatement.isEmpty());
    noteLabel_->setText(def_.note);
    noteLabel_->setVisible(!def_.note.isEmpty());
    detailButton_->setVisible(def_.hasButton(ReportDefinition::DetailButton));
    clearButton_->setVisible(def_.hasButton(ReportDefinition::ClearButton));
    saveButton_->setVisible(def_.hasButton(ReportDefinition::SaveButton));
    // Save starts disabled here and is enabled again through the row set's rowChanged.
    saveButton_->setEnabled(false);
    // Editable reports edit single cells by double-click or typing. Other reports select whole
    // rows and cannot be edited.
    grid_->setEditTriggers(def_.editable() ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                   | QAbstractItemView::AnyKeyPressed
                                             : QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(def_.editable() ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);

    grid_->setGridNumber(0); // no layout is stored while the columns are being set up
    grid_->setFooters({});
    if (!SetupGridColumns(grid_, def_.gridFields(), def_.gridCaptions(), def_.gridWidths(), def_.gridFormats(),
                          def_.gridReadOnly())) {
        ShowSysMsg(10, QStringLiteral("配置表格时出现错误！"));
        closeForm();
        return false;
    }
    // The saved column layout of this report is loaded only after the columns exist, and only then
    // does the grid take code_ as its number.
    LoadGridLayout(grid_, code_);
    grid_->setGridNumber(code_);
    // The ID column stays in the row set but is hidden whenever the definition includes it.
    const int idColumn = grid_->columnOfField(QStringLiteral("ID"));
    if (idColumn >= 0)
        grid_->setColumnHidden(idColumn, true);
    SetupGridFooters(grid_, def_.sums, QString());
    // The third column counts the rows.
    QVector<FooterDef> footers = grid_->footers();
    // The footers are padded to one per column. With five columns, for example, there are five
    // footers and footers[2] becomes a row count. With two columns or fewer, no count footer is
    // set.
    footers.resize(grid_->columns().size());
    if (footers.size() > 2)
        footers[2] = FooterDef{FooterKind::Count, QString()};
    grid_->setFooters(footers);
    // def_.ledger is a comma-separated list of field names; empty parts, as in "a,,b", are
    // dropped.
    grid_->setLedgerAmountFields(def_.ledger.split(QLatin1Char(','), Qt::SkipEmptyParts));
    fillFilterFields();
    return true;
}

void ReportCenter::fillFilterFields()
{
    const QSignalBlocker block(fieldBox_);
    fieldBox_->clear();
    // Columns are read in the user's visual order. The first two are skipped, so the box lists the
    // visible columns from the third one on.
    const QVector<GridColumn> columns = grid_->columnsInVisualOrder();
    for (int i = 2; i < columns.size(); ++i)
        if (columns[i].visible)
            fieldBox_->addItem(columns[i].title(), columns[i].field);
    // The saved index is used only when it names an existing entry. A missing setting reads as 0,
    // and an out-of-range one also gives 0; for example, 5 saved with only 3 entries now selects
    // the first field.
    const int index = ReadSysIni(findIndexKey(code_)).trimmed().toInt();
    fieldBox_->setCurrentIndex(index >= 0 && index < fieldBox_->count() ? index : 0);
}

bool ReportCenter::runReport()
{
    // The current row filter is kept before RunReport replaces the rows. It is put back below only
    // when filter_.id is negative, that is, when the window was not opened on one id.
    const RowFilter kept = rs_->filter();
    const Result r = RunReport(*rs_, def_, filter_);
    if (!r) {
        ShowMsgBox(r.message(), QStringLiteral("操作失败"), MB_OK | MB_ICONERROR);
        return false;
    }
    // a filter typed or found before still applies to the new rows
    if (filter_.id < 0 && !kept.isEmpty())
        rs_->setFilter(kept);
    saveButton_->setEnabled(false);
    refreshChart();
    return true;
}

void ReportCenter::toggleChart()
{
    // show is true only when the report has a chart and the chart is hidden, so each click closes
    // an open chart or opens a closed one.
    const bool show = def_.chart.enabled() && chartView_->isHidden();
    chartButton_->setChecked(show);
    ShowChartBeside(splitter_, grid_, chartView_, show);
    refreshChart();
}

void ReportCenter::refreshChart()
{
    // No chart is built while the chart is hidden, so reruns and filters do no chart work then.
    // toggleChart calls this again once the chart is shown.
    if (chartView_->isHidden() || !def_.chart.enabled())
        return;
    const ResultOf<ReportChartData> chart = BuildReportChart(def_, *rs_, filter_);
    if (!chart) {
        ShowMsgBox(chart.message(), QStringLiteral("操作失败"), MB_OK | MB_ICONERROR);
        return;
    }
    chartView_->setChart(chart.value());
}

void ReportCenter::refresh()
{
    if (!dropEditsAllowed())
        return;
    // Refresh drops the id the window was opened with and any row filter, so the whole report
    // comes back.
    filter_.id = -1;
    rs_->clearFilter();
    runReport();
}

void ReportCenter::datesChanged()
{
    filter_.start = dtpStart_->date();
    filter_.end = dtpEnd_->date();
    runReport();
}

void ReportCenter::showDetail()
{
    if (!detailButton_->isVisible() || rs_->isEmpty())
        return;
    // The grid's current row is used when there is one, otherwise the row set's current row. A
    // target tag of 0 or less means the row has nothing to open.
    const ReportDrillTarget target = ReportDrill(def_, *rs_, grid_->currentIndex().isValid() ? grid_->currentIndex().row()
                                                                                           : rs_->currentRow());
    if (target.tag > 0)
        OpenCommand(target.tag, target.param);
}

void ReportCenter::applyTextFilter()
{
    ApplyReportTextFilter(*rs_, fieldBox_->currentData().toString(), findEdit_->text());
    refreshChart();
}

void ReportCenter::find()
{
    ShowFilterDialog(grid_);
}

void ReportCenter::chooseColumns()
{
    // The filter field list is rebuilt from the visible columns only when the column setup was
    // changed.
    if (ShowColumnSetup(grid_, code_))
        fillFilterFields();
}

void ReportCenter::exportRows()
{
    if (!rs_->isEmpty())
        ExportGrid(code_, windowTitle(), grid_);
}

void ReportCenter::pickWarehouse()
{
    // With no picker, or when nothing is picked, id is empty and the warehouse stays as it is.
    Picker* picker = CurrentPicker();
    const QString id = picker ? picker->pick(Lookup::Warehouse, QString(), false) : QString();
    if (!id.isEmpty())
        chooseWarehouse(id.toInt());
}

void ReportCenter::typeWarehouse()
{
    const QString text = depotEdit_->text().trimmed();
    // Blank text or 全部仓库 means all warehouses (id 0). Reports that edit one warehouse's stock
    // cannot use that, so for them nothing changes.
    if (text.isEmpty() || text == allWarehouses()) {
        if (!EditsWarehouseStock(def_))
            chooseWarehouse(0);
        return;
    }
    const ResultOf<int> found = WarehouseByText(text);
    if (!found) {
        ShowMsgBox(found.message(), QStringLiteral("提示"));
        // For an unknown code or name, the text is selected so it can be typed again.
        depotEdit_->selectAll();
        return;
    }
    chooseWarehouse(found.value());
}

bool ReportCenter::chooseWarehouse(int id)
{
    // Choosing the same warehouse skips the unsaved-edits question and does not run the report
    // again, but it still rewrites the name and the note. Choosing another warehouse runs the
    // report again.
    const bool same = id == filter_.depot;
    if (!same && !dropEditsAllowed())
        return false;
    filter_.depot = id;
    const QString name = id > 0 ? LookupById(QString::number(id), QStringLiteral("Depot"), QStringLiteral("UserName"))
                                : allWarehouses();
    depotEdit_->setText(name);
    if (EditsWarehouseStock(def_)) {
        noteLabel_->setText(QStringLiteral("当前仓库【") + name + QStringLiteral("】"));
        noteLabel_->setVisible(true);
    }
    return same || runReport();
}

void ReportCenter::chooseCustomer(int id)
{
    if (id == filter_.customer)
        return;
    // If the user keeps the unsaved edits, the box is set back to the old customer without
    // signalling, so this method is not called again.
    if (!dropEditsAllowed()) {
        pricePanel_->setCustomer(filter_.customer);
        return;
    }
    filter_.customer = id;
    // The definition is built with filter_.customer, so it must be applied again before the report
    // runs.
    if (applyDefinition())
        runReport();
}

bool ReportCenter::dropEditsAllowed()
{
    // An edit still open in the row set is posted first, so it counts among the pending edits.
    if (rs_->state() != RowSet::Browse)
        rs_->post();
    // A read-only report, or one with no pending edits, goes on without asking. Otherwise only a
    // Yes answer allows the change.
    if (!def_.editable() || rs_->pendingCount() == 0)
        return true;
    return ShowMsgBox(QStringLiteral("修改的数据还没有保存，确定要放弃吗？"), QStringLiteral("提示"),
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ReportCenter::save()
{
    if (const Result r = SaveReportEdits(*rs_, def_, filter_); !r) {
        // the edits stay in the grid, so the user can correct them and save again
        ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
        return;
    }
    // After a successful save the report runs again, so the grid shows the stored values.
    runReport();
    saveButton_->setEnabled(false);
    ShowSysMsg(3);
}

void ReportCenter::clearLog()
{
    // Clearing the log is checked first, then confirmed, then done, and the report runs again only
    // after the clearing succeeds.
    if (const Result r = CanClearOperationLog(); !r) {
        ShowMsgBox(r.message(), QStringLiteral("提示"));
        return;
    }
    if (ShowMsgBox(QStringLiteral("确定要清空全部操作日志吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (const Result r = ClearOperationLog(); !r) {
        ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
        return;
    }
    runReport();
}

bool ReportCenter::switchReport(int code)
{
    // An unknown code leaves the current report as it is.
    if (!FindReport(code)) {
        ShowMsgBox(kNotAvailableText);
        return false;
    }
    // Switching drops the opened id, the row filter and the typed filter text, because they belong
    // to the previous report.
    code_ = code;
    filter_.id = -1;
    rs_->clearFilter();
    findEdit_->clear();
    setWindowTitle(CommandCaption(code));
    if (!applyDefinition())
        return false;
    return runReport();
}

void ReportCenter::buildTree()
{
    // Each tree item stores its code in Qt::UserRole; group items store theirs too, and
    // treeClicked opens only codes above 0.
    for (const ReportTreeNode& group : ReportMenuTree()) {
        auto* top = new QTreeWidgetItem(tree_, {group.caption});
        top->setData(0, Qt::UserRole, group.code);
        for (const ReportTreeNode& report : group.children) {
            auto* item = new QTreeWidgetItem(top, {report.caption});
            item->setData(0, Qt::UserRole, report.code);
        }
    }
    if (tree_->topLevelItemCount() > 0)
        tree_->topLevelItem(0)->setExpanded(true);
    // Both a click and an activation, such as Enter on the item, open the report.
    connect(tree_, &QTreeWidget::itemClicked, this, &ReportCenter::treeClicked);
    connect(tree_, &QTreeWidget::itemActivated, this, &ReportCenter::treeClicked);
}

void ReportCenter::treeClicked(QTreeWidgetItem* item)
{
    const int code = item ? item->data(0, Qt::UserRole).toInt() : 0;
    // Clicking the report that is already shown does nothing.
    if (code > 0 && code != code_)
        switchReport(code);
}

bool ReportCenter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Return and the keypad's Enter are treated alike.
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && watched == findEdit_) {
            applyTextFilter();
            findEdit_->selectAll();
            // Returning true consumes the key, so it does not reach the edit itself.
            return true;
        }
        if (enter && watched == depotEdit_) {
            typeWarehouse();
            return true;
        }
        // In the grid, Enter opens the row's detail only when the report shows a Detail button;
        // otherwise the key is passed on.
        if (enter && watched == grid_ && detailButton_->isVisible()) {
            showDetail();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == depotEdit_) {
        pickWarehouse();
        return true;
    }
    return BaseMdiForm::eventFilter(watched, event);
}

void ReportCenter::closeEvent(QCloseEvent* e)
{
    // Closing is cancelled when the user chooses to keep unsaved edits.
    if (!dropEditsAllowed()) {
        e->ignore();
        return;
    }
    BaseMdiForm::closeEvent(e);
}

void ReportCenter::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F3: find(); return;
    case Qt::Key_F5: refresh(); return;
    // F3 finds, F5 refreshes, and F12 prints with menu tag 1, just as a click on the print button
    // does.
    case Qt::Key_F12: printReport(1); return;
    default: BaseMdiForm::keyPressEvent(e);
    }
}

void ReportCenter::printReport(int tag)
{
    PrintReportByMenuTag(code_, this, tag);
}

void InstallReportCenter()
{
    // The all-reports tag and every report code open a ReportCenter. A missing parameter gives id
    // -1, so no single id is asked for.
    auto factory = [](int tag, const QVariant& param) -> BaseMdiForm* { return new ReportCenter(tag, param.isValid() ? param.toInt() : -1);
    };
    RegisterChildWindow(kTagReportCenter, factory);
    for (int code : ReportCodes())
        RegisterChildWindow(code, factory);
}
