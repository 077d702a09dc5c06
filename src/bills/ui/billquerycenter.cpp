/*
 * Lists the saved bills of a group or of one kind in a read-only grid bound to a RowSet, filtered
 * by an optional date range and a text match on one column, and passes each toolbar action to the
 * bill-list routines before reading the list again. runQuery builds a BillListFilter from code_,
 * the dates and the active text filter, opens the RowSet and puts the cursor back on a row.
 * syncGrid and the selection model's currentRowChanged keep the RowSet's current row and the
 * grid's current index in step, with syncing_ stopping the echo between them. The query center
 * shows a tree whose choice sets code_, while the group windows hide the tree and start at their
 * own type. Opening a bill marks the list stale, so it is read again when the sub-window is next
 * activated.
 */
#include "bills/ui/billquerycenter.h"
#include <QFileInfo>
#include "app/appstate.h"
#include "app/apppath.h"
#include "app/commandtable.h"
#include "app/listchoice.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/uiservices.h"
#include "app/ui/commandregistry.h"
#include "app/ui/formhabits.h"
#include "app/ui/windowhost.h"
#include "app/billcatalogue.h"
#include "bills/billlistactions.h"
#include "bills/billquery.h"
#include "grid/printroles.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/datasaveasdialog.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/rowsetmodel.h"
#include "masterdata/masterkind.h"
#include "printing/ui/printform.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kPrompt = QStringLiteral("提示");

// The tree's group nodes of the query center.
QString groupTitle(BillType group)
{
    // Any group other than purchase, sales and warehouse gets the money title.
    switch (group) {
    case Bill::AllPurchase: return QStringLiteral("采购单据");
    case Bill::AllSales: return QStringLiteral("销售单据");
    case Bill::AllWarehouse: return QStringLiteral("仓库单据");
    default: return QStringLiteral("钱流单据");
    }
}
}

// The query center starts on the purchase group; a group window starts on the type its own tag
// converts to.
BillQueryCenter::BillQueryCenter(int tag, QWidget* parent)
    : BaseMdiForm(parent), tag_(tag), code_(tag == kTagBillQuery ? Bill::AllPurchase : ToBillType(tag)), rs_(new RowSet(this))
{
    setObjectName(QStringLiteral("frmQueryBill"));
    setCommandTag(tag);
    auto* tools = new QHBoxLayout;
    // Each toolbar button is made from this table and wired to its member slot; the object names
    // given here are what button() looks up later, so updateButtons depends on them.
    const struct { const char* text; const char* name; void (BillQueryCenter::*slot)(); } buttons[] = {
        {"类型", "bbType", &BillQueryCenter::chooseKind},       {"增加", "bbAdd", &BillQueryCenter::newBill},
        {"明细", "bbView", &BillQueryCenter::openBill},         {"复制", "bbCopy", &BillQueryCenter::copyBill},
        {"红冲", "bbRedBack", &BillQueryCenter::reverseBill},   {"删 除", "bbDelete", &BillQueryCenter::deleteBill},
        {"刷新", "bbRefresh", &BillQueryCenter::refresh},       {"配置列", "bbColumns", &BillQueryCenter::setupColumns},
        {"导入", "bbImport", &BillQueryCenter::importBills},    {"导出", "bbExport", &BillQueryCenter::exportBills},
        {"导出表格", "bbSaveAs", &BillQueryCenter::exportGrid},
    };
    for (const auto& b : buttons)
        connect(AddToolButton(tools, b.text, b.name), &QPushButton::clicked, this, b.slot);
    // bills from other books may name partners, goods or warehouses these books lack
    createMissing_ = new QCheckBox(QStringLiteral("导入时补建缺少的资料"));
    createMissing_->setObjectName(QStringLiteral("cbCreateMissing"));
    createMissing_->setToolTip(QStringLiteral("导入的单据引用本账套没有的往来单位、商品、仓库、账户或收支项目时，按文件中的编号和名称建立"));
    tools->addWidget(createMissing_);
    printButton_ = new QToolButton;
    printButton_->setObjectName(QStringLiteral("bbPrint"));
    printButton_->setText(QStringLiteral("打印"));
    printButton_->setPopupMode(QToolButton::MenuButtonPopup);
    printButton_->setMenu(printMenu());
    connect(printButton_, &QToolButton::clicked, this, [this] { printReport(1); });
    tools->addWidget(printButton_);
    connect(AddToolButton(tools, "退出", "bbClose"), &QPushButton::clicked, this, &BaseMdiForm::closeForm);
    tools->addStretch();

    // The filter bar: bill dates, then a column and the text looked for in it.
    auto* filterBar = new QHBoxLayout;
    dateBox_ = new QCheckBox(QStringLiteral("开单日期"));
    dateBox_->setObjectName(QStringLiteral("cbDate"));
    const QDate today = App().clock().date();
    // The default range starts the day after the same date a year back and ends today, so it spans
    // one year including today.
    fromEdit_ = new QDateEdit(today.addYears(-1).addDays(1));
    fromEdit_->setObjectName(QStringLiteral("edtFrom"));
    toEdit_ = new QDateEdit(today);
    toEdit_->setObjectName(QStringLiteral("edtTo"));
    for (QDateEdit* d : {fromEdit_, toEdit_}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        // The dates stay disabled until the date box is checked, and runQuery ignores them while
        // it is unchecked.
        d->setEnabled(false);
    }
    fieldBox_ = new QComboBox;
    fieldBox_->setObjectName(QStringLiteral("cbxField"));
    findEdit_ = new QLineEdit;
    findEdit_->setObjectName(QStringLiteral("edtFind"));
    auto* toLabel = new QLabel(QStringLiteral("至"));
    auto* filterLabel = new QLabel(QStringLiteral("过滤："));
    for (QWidget* w : std::initializer_list<QWidget*>{dateBox_, fromEdit_, toLabel, toEdit_, fieldBox_, filterLabel, findEdit_}) {
        w->setProperty(kNoPrintProperty, true); // the filter bar is a tool, not part of the list
        // Only the find box takes the spare width of the bar.
        filterBar->addWidget(w, w == findEdit_ ? 1 : 0);
    }

    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("tvBill"));
    tree_->setHeaderHidden(true);
    grid_ = new DataGrid;
    grid_->setObjectName(QStringLiteral("GridMain"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setRowSet(rs_);
    grid_->gridModel()->setBanding(true);
    grid_->gridModel()->setReadOnly(true);
    // Each row's text colour follows its BillMode through BillModeColor, read from the RowSet row.
    grid_->gridModel()->setRowForeground([this](int row) -> QVariant {
        return QColor::fromRgba(BillModeColor(rs_->value(row, QStringLiteral("BillMode")).toInt()));
    });
    auto* splitter = new QSplitter;
    splitter->addWidget(tree_);
    splitter->addWidget(grid_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({150, 650});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(tools);
    layout->addLayout(filterBar);
    layout->addWidget(splitter, 1);
    resize(900, 520);

    // The columns under the window's own grid number; the ID stays hidden whatever the layout.
    const BillListLayout& c = BillListColumns();
    grid_->setGridNumber(tag_);
    SetupGridColumns(grid_, c.fields, c.captions, c.widths, c.formats, c.readOnly);
    LoadGridLayout(grid_, tag_);
    grid_->setColumnHidden(grid_->columnOfField(QStringLiteral("ID")), true);
    grid_->setLedgerAmountFields(BillListLedgerFields());
    // The filter field list is filled only after the saved layout is applied, because it follows
    // the columns' visual order.
    fillFilterFields();

    // Toggling the date box reads the list again at once, with or without the range.
    connect(dateBox_, &QCheckBox::toggled, this, [this](bool on) {
        fromEdit_->setEnabled(on);
        toEdit_->setEnabled(on);
        runQuery();
    });
    // Finishing an edit of either date reads the list again only while the range is in use.
    for (QDateEdit* d : {fromEdit_, toEdit_})
        connect(d, &QDateEdit::editingFinished, this, [this] {
            if (dateBox_->isChecked())
                runQuery();
        });
    // The chosen filter column is remembered per window tag, and fillFilterFields restores it.
    connect(fieldBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { WriteSysIni(FindIndexKey(tag_), QString::number(index)); });
    connect(grid_, &QAbstractItemView::doubleClicked, this, &BillQueryCenter::openBill);
    // While syncGrid moves the grid itself, syncing_ stops this handler from setting the RowSet
    // row back.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (!syncing_ && current.isValid())
            rs_->setCurrentRow(current.row());
    });
    // Any move of the RowSet's current row, whoever makes it, moves the grid and rechecks the
    // delete and reverse buttons.
    connect(rs_, &RowSet::currentChanged, this, [this] {
        syncGrid();
        updateButtons();
    });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { treeChosen(item); });
    // Keys in these widgets pass through eventFilter, which handles Enter and Escape for them.
    for (QWidget* w : std::initializer_list<QWidget*>{findEdit_, grid_, fromEdit_, toEdit_})
        w->installEventFilter(this);
    attachEnterKey(dateBox_);
    attachEnterKey(fieldBox_);

    if (tag_ == kTagBillQuery) {
        button("bbType")->setToolTip(QStringLiteral("显示或隐藏单据类型"));
        buildTree(); // selecting the first node lists the purchases
    } else {
        tree_->hide();
        showCode(code_);
    }
}

// Looks up a toolbar button by the object name from the constructor's table; findChild gives null
// for an unknown name.
QPushButton* BillQueryCenter::button(const char* objectName) const
{
    return findChild<QPushButton*>(QLatin1String(objectName));
}

// Each group node and each kind node keeps its BillType as an int in Qt::UserRole, which
// treeChosen converts back to a code.
void BillQueryCenter::buildTree()
{
    for (BillType group : BillQueryGroups()) {
        auto* top = new QTreeWidgetItem(tree_, {groupTitle(group)});
        top->setData(0, Qt::UserRole, int(group));
        for (const auto& [name, type] : BillQueryKinds(group))
            (new QTreeWidgetItem(top, {name}))->setData(0, Qt::UserRole, int(type));
    }
    tree_->expandAll();
    tree_->setCurrentItem(tree_->topLevelItem(0));
}

// A null item, as when the current item is cleared, changes nothing.
void BillQueryCenter::treeChosen(QTreeWidgetItem* item)
{
    if (item)
        showCode(ToBillType(item->data(0, Qt::UserRole).toInt()));
}

// The title names the chosen code in the query center and the window's own command otherwise. The
// partner column is shown only for codes BillQueryShowsPartner accepts, and the cursor goes to the
// first row.
void BillQueryCenter::showCode(BillType code)
{
    code_ = code;
    if (tag_ == kTagBillQuery)
        setWindowTitle(QStringLiteral("单据查询-") + CommandCaption(int(code)));
    else
        setWindowTitle(CommandCaption(tag_));
    grid_->setColumnHidden(grid_->columnOfField(QStringLiteral("CName")), !BillQueryShowsPartner(code));
    runQuery(0);
}

void BillQueryCenter::fillFilterFields()
{
    // The blocker keeps clear() and addItem from firing currentIndexChanged, which would overwrite
    // the saved index before it is read back.
    const QSignalBlocker block(fieldBox_);
    fieldBox_->clear();
    QStringList filterable;
    for (const auto& f : BillListFilterFields())
        filterable << f.first;
    // the columns from the third on, as the user has laid them out
    const QVector<GridColumn> columns = grid_->columnsInVisualOrder();
    for (int i = 2; i < columns.size(); ++i)
        if (filterable.contains(columns[i].field, Qt::CaseInsensitive))
            fieldBox_->addItem(columns[i].title(), columns[i].field);
    // A saved index that no longer fits, such as 5 when only 3 filterable columns remain, falls
    // back to the first entry.
    const int index = ReadSysIni(FindIndexKey(tag_)).trimmed().toInt();
    fieldBox_->setCurrentIndex(index >= 0 && index < fieldBox_->count() ? index : 0);
}

void BillQueryCenter::runQuery(int row)
{
    // A negative row means keep the RowSet's current row, or row 0 when there is none.
    if (row < 0)
        row = qMax(rs_->currentRow(), 0);
    BillListFilter f;
    f.code = code_;
    if (dateBox_->isChecked()) {
        f.from = fromEdit_->date();
        f.to = toEdit_->date();
    }
    f.field = activeField_;
    f.text = activeText_;
    // On failure the message is shown; if a text filter was in force it is dropped and the list
    // read once more at the same row, so a filter the list cannot take still leaves a list.
    // Without a text filter there is no retry, which ends the recursion.
    if (const Result r = OpenBillList(*rs_, f); !r) {
        ShowMsgBox(r.message(), kPrompt);
        if (!activeText_.isEmpty()) { // a filter the list cannot take: the list without it
            activeText_.clear();
            runQuery(row);
        }
        updateButtons();
        return;
    }
    const BillListLayout& c = BillListColumns();
    SetupGridFooters(grid_, c.footerFields, c.footerKinds);
    // The requested row is clamped to the list: row 7 with 5 rows lands on row 4, and an empty
    // list sets no row.
    if (!rs_->isEmpty())
        rs_->setCurrentRow(qBound(0, row, rs_->rowCount() - 1));
    syncGrid();
    updateButtons();
}

// Moves the grid's current index to the RowSet's current row and selects the whole row, keeping
// the current column or else taking a visible one.
void BillQueryCenter::syncGrid()
{
    if (syncing_)
        return;
    syncing_ = true;
    const int row = rs_->currentRow();
    const QModelIndex current = grid_->currentIndex();
    if (row >= 0 && row < rs_->rowCount() && current.row() != row) {
        int column = current.isValid() ? current.column() : -1;
        // With no current column the loop stops at the first visible column, because setting
        // column ends its condition; with every column hidden, column stays -1 and qMax gives 0.
        for (int c = 0; column < 0 && c < grid_->gridModel()->columnCount(); ++c)
            if (!grid_->isColumnHidden(c))
                column = c;
        grid_->selectionModel()->setCurrentIndex(grid_->gridModel()->index(row, qMax(column, 0)),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    syncing_ = false;
}

void BillQueryCenter::updateButtons()
{
    // Delete is enabled only when BillDeleteRefusal finds nothing against the current row's mode,
    // and reverse only for posted bills; a closed or empty list disables both.
    const bool any = rs_->isOpen() && !rs_->isEmpty();
    const int mode = any ? rs_->value(QStringLiteral("BillMode")).toInt() : 0;
    button("bbDelete")->setEnabled(any && BillDeleteRefusal(mode).isEmpty());
    button("bbRedBack")->setEnabled(any && mode == BillPosted);
}

void BillQueryCenter::applyTextFilter()
{
    // An empty search text acts as refresh and clears every filter. Otherwise the column chosen
    // now is captured with the text, so changing the combo later changes nothing until Enter is
    // pressed again.
    const QString text = findEdit_->text().trimmed();
    if (text.isEmpty()) {
        refresh();
        return;
    }
    activeField_ = fieldBox_->currentData().toString();
    activeText_ = text;
    runQuery(0);
}

void BillQueryCenter::refresh()
{
    activeField_.clear();
    activeText_.clear();
    findEdit_->clear();
    // In a group window refresh also drops a kind chosen through chooseKind by going back to the
    // tag's type; in the query center the tree's choice stays.
    if (tag_ != kTagBillQuery)
        code_ = ToBillType(tag_);
    // With no row given, the cursor stays on the current row.
    runQuery();
}

void BillQueryCenter::chooseKind()
{
    // In the query center the button only shows or hides the tree.
    if (tag_ == kTagBillQuery) {
        tree_->setVisible(tree_->isHidden());
        return;
    }
    const QList<QPair<QString, BillType>> kinds = BillKindChoices(ToBillType(tag_));
    QStringList items;
    for (const auto& k : kinds)
        items << k.first;
    // The choice list gets the kind names one per line; a cancel or an answer outside the list
    // changes nothing.
    const int chosen = ShowListChoice(QStringLiteral("单据类型"), items.join(QLatin1Char('\n')));
    if (chosen < 0 || chosen >= kinds.size())
        return;
    code_ = kinds[chosen].second;
    runQuery(0);
}

BillType BillQueryCenter::currentType() const
{
    return ToBillType(rs_->value(QStringLiteral("BillType")).toInt());
}

// True when a child window factory or a dialog runner is registered for the type; otherwise an
// information message is shown and false returned.
bool BillQueryCenter::editorExists(BillType type)
{
    if (FindChildFactory(int(type)) || FindDialogRunner(int(type)))
        return true;
    ShowMsgBox(QStringLiteral("%1的编辑窗口尚未提供，暂时不能在这里打开或新增这种单据。").arg(BillKindName(type)), kPrompt,
               MB_OK | MB_ICONINFORMATION);
    return false;
}

void BillQueryCenter::newBill()
{
    // A new bill needs a listed bill with a positive ID, because its kind is taken from the
    // current row.
    if (rs_->isEmpty() || rs_->value(QStringLiteral("ID")).toInt() <= 0)
        return;
    const BillType type = currentType();
    if (editorExists(type))
        OpenCommand(int(type), QVariant());
}

void BillQueryCenter::openBill()
{
    if (rs_->isEmpty() || rs_->value(QStringLiteral("ID")).toInt() <= 0)
        return;
    const BillType type = currentType();
    if (!editorExists(type))
        return;
    // The editor may change the bill: the list is read again when it comes back to the front.
    stale_ = true;
    OpenCommand(int(type), rs_->value(QStringLiteral("ID")).toInt());
}

void BillQueryCenter::copyBill()
{
    if (rs_->isEmpty() || rs_->value(QStringLiteral("ID")).toInt() <= 0)
        return;
    // The row is kept before the copy so that the list read afterwards comes back to the same
    // position.
    const int row = rs_->currentRow();
    const BillResult r = CopyListedBill(currentType(), rs_->value(QStringLiteral("ID")).toInt());
    if (!r) {
        ShowMsgBox(r.message(), kPrompt, MB_OK | MB_ICONERROR);
        return;
    }
    runQuery(row);
}

void BillQueryCenter::reverseBill()
{
    if (rs_->isEmpty() || rs_->value(QStringLiteral("ID")).toInt() <= 0)
        return;
    // The mode is checked here as well as in updateButtons, and the user must confirm before
    // anything changes.
    if (rs_->value(QStringLiteral("BillMode")).toInt() != BillPosted) {
        ShowMsgBox(QStringLiteral("只能红冲过账单据！"), kPrompt);
        return;
    }
    if (ShowMsgBox(QStringLiteral("红冲单据会使这张单据作废,确实红冲这张单据吗？"), QStringLiteral("确认红冲"),
                   MB_OKCANCEL | MB_ICONQUESTION)
        != IDOK)
        return;
    const int row = rs_->currentRow();
    const BillResult r = ReverseListedBill(currentType(), rs_->value(QStringLiteral("ID")).toInt());
    if (!r) {
        ShowMsgBox(r.message(), kPrompt, MB_OK | MB_ICONERROR);
        return;
    }
    runQuery(row);
}

void BillQueryCenter::deleteBill()
{
    if (rs_->isEmpty())
        return;
    if (const QString refusal = BillDeleteRefusal(rs_->value(QStringLiteral("BillMode")).toInt()); !refusal.isEmpty()) {
        ShowMsgBox(refusal, kPrompt);
        return;
    }
    if (ShowSysMsg(21) != IDOK)
        return;
    const int row = rs_->currentRow();
    const Result r = DeleteListedBill(currentType(), rs_->value(QStringLiteral("ID")).toInt());
    if (!r)
        ShowMsgBox(r.message(), kPrompt, MB_OK | MB_ICONERROR);
    // the list is read again either way; the cursor goes to the row before the deleted one
    runQuery(r && row > 0 ? row - 1 : row);
}

// Column setup can show or reorder columns, so ID and the partner column are hidden again for
// code_, and the filter field list is rebuilt from the new visual order.
void BillQueryCenter::setupColumns()
{
    ShowColumnSetup(grid_, tag_);
    grid_->setColumnHidden(grid_->columnOfField(QStringLiteral("ID")), true);
    grid_->setColumnHidden(grid_->columnOfField(QStringLiteral("CName")), !BillQueryShowsPartner(code_));
    fillFilterFields();
}

// Collects the type and ID of every row of the list as it stands now, with its filters applied.
QList<BillRef> BillQueryCenter::listedBills() const
{
    QList<BillRef> bills;
    for (int r = 0; r < rs_->rowCount(); ++r)
        bills.append({ToBillType(rs_->value(r, QStringLiteral("BillType")).toInt()), rs_->value(r, QStringLiteral("ID")).toInt()});
    return bills;
}

void BillQueryCenter::exportBills()
{
    if (!rs_->isOpen() || rs_->isEmpty() || !CurrentFileChooser())
        return;
    QString file = CurrentFileChooser()->saveFile(QStringLiteral("导出单据"), AppFile(QStringLiteral("Save/")),
                                                  QStringLiteral("单据文件 (*.mb)"));
    if (file.isEmpty())
        return;
    // A name typed without the extension gets .mb added, so bills becomes bills.mb.
    if (!file.endsWith(QLatin1String(".mb"), Qt::CaseInsensitive))
        file += QLatin1String(".mb");
    // The chooser asks about the header file only; the line file beside it is asked about too.
    const bool taken = QFileInfo::exists(file) || QFileInfo::exists(file + QLatin1Char('l'));
    if (taken && ShowMsgBox(QStringLiteral("单据文件已存在，是否覆盖？"), kPrompt, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const QList<BillRef> bills = listedBills();
    // The export gets the listed bills in row order and whether either file already existed.
    if (const Result r = ExportListedBills(tag_, bills, file, taken); !r) {
        ShowMsgBox(r.message(), kPrompt, MB_OK | MB_ICONERROR);
        return;
    }
    if (ShowMsgBox(QStringLiteral("单据导出成功！是否需要同时从账套中删除这些单据？"), kPrompt, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Removal is offered only after a successful export and covers exactly the bills just written;
    // a non-empty note from BillRemovalNote is shown after a successful removal.
    const ResultOf<BillRemoval> removed = RemoveExportedBills(bills);
    if (!removed)
        ShowMsgBox(removed.message(), kPrompt, MB_OK | MB_ICONERROR);
    else if (const QString note = BillRemovalNote(removed.value()); !note.isEmpty())
        ShowMsgBox(note, kPrompt);
    // Reached only when removal was asked for, so the list is read again from the first row after
    // bills may have gone.
    runQuery(0);
}

void BillQueryCenter::importBills()
{
    if (!CurrentFileChooser())
        return;
    const QString file = CurrentFileChooser()->openFile(QStringLiteral("导入单据"), AppFile(QStringLiteral("Save")),
                                                        QStringLiteral("单据文件 (*.mb)"));
    if (file.isEmpty())
        return;
    // Only success or the error message is shown; the count of imported bills is not used.
    const ResultOf<int> n = ImportBillFile(file, createMissing_->isChecked());
    if (!n) {
        ShowMsgBox(n.message(), kPrompt, MB_OK | MB_ICONERROR);
        return;
    }
    ShowMsgBox(QStringLiteral("单据导入成功！"), kPrompt);
    runQuery();
}

void BillQueryCenter::exportGrid()
{
    if (rs_->isOpen() && !rs_->isEmpty())
        ExportGrid(tag_, windowTitle(), grid_);
}

void BillQueryCenter::printReport(int tag)
{
    // The current code, not tag_, is passed, so the report follows the group or kind being listed.
    PrintReportByMenuTag(int(code_), this, tag);
}

bool BillQueryCenter::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the find box applies the text filter and selects the text for the next search,
    // Enter in the grid opens the current bill, Enter in a date moves on, and Escape in any
    // watched widget closes the window.
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier);
        if (enter && watched == findEdit_) {
            applyTextFilter();
            findEdit_->selectAll();
            return true;
        }
        if (enter && watched == grid_) {
            openBill();
            return true;
        }
        if (enter && (watched == fromEdit_ || watched == toEdit_)) {
            FocusNextControl(static_cast<QWidget*>(watched)); // editingFinished reads the list
            return true;
        }
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            closeForm();
            return true;
        }
    }
    return BaseMdiForm::eventFilter(watched, event);
}

void BillQueryCenter::showEvent(QShowEvent* e)
{
    BaseMdiForm::showEvent(e);
    // The sub-window is connected only once: the property marks it, so showing the form again adds
    // no second aboutToActivate handler.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->property("billQueryWatch").toBool()) {
        sub->setProperty("billQueryWatch", true);
        // When the window comes back to the front after an editor was opened from it, the flag is
        // cleared and the list read again at the current row.
        connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
            if (!stale_)
                return;
            stale_ = false;
            runQuery();
        });
    }
    // Each show puts the focus in the find box.
    findEdit_->setFocus();
}

void InstallBillQueryCenter()
{
    // One factory is registered under each tag; it builds a window from the tag it receives and
    // ignores the parameter.
    for (int tag : {int(kTagBillQuery), int(Bill::AllPurchase), int(Bill::AllSales), int(Bill::AllWarehouse), int(Bill::AllMoney)})
        RegisterChildWindow(tag, [](int t, const QVariant&) -> BaseMdiForm* { return new BillQueryCenter(t); });
}
