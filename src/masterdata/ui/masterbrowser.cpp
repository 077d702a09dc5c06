/*
 * Hosts the master-data browser panel: a tool row, a search bar, and a splitter with a category
 * grid beside the main grid. In browse mode the main grid shows the kind's shared RowSet from
 * MasterDataSet. In pick mode it shows a private RowSet and lends the shared set to the editors
 * through editorSet, then reads its own rows again. The RowSet's current row and the grid's
 * current index follow each other both ways, and syncing_ stops the echo. Search, category clicks
 * and refresh all change the same set's filter. select joins the chosen IDs into result_ and emits
 * closeRequested(true), while Close and Escape clear result_ and emit closeRequested(false).
 */
#include "masterdata/ui/masterbrowser.h"
#include "app/ui/formhabits.h"
#include "app/commandtable.h"
#include "app/lookupkind.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/conversions.h"
#include "app/uiservices.h"
#include "app/ui/commandregistry.h"
#include "app/ui/windowhost.h"
#include "masterdata/categorylevels.h"
#include "grid/gridcolumn.h"
#include "grid/printroles.h"
#include "masterdata/masterdelete.h"
#include "masterdata/masterkind.h"
#include "masterdata/mastersearch.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/datasaveasdialog.h"
#include "grid/ui/filterdialog.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/rowsetmodel.h"
#include "printing/ui/printform.h"
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Shown when BuildSearchFilter reports the search as invalid.
const char kSearchFailed[] = "查询数据时出现错，请记录下来与技术人员联系！";
}

MasterBrowserPanel::MasterBrowserPanel(int kind, bool pickMode, const QString& initialText, QWidget* parent)
    : QWidget(parent), kind_(kind), pickMode_(pickMode),
      // a picker searches its own rows, so a search in it never empties an open list of the kind
      rs_(pickMode ? new RowSet(this) : &MasterDataSet(kind)), categories_(new RowSet(this))
{
    // k may be null for a kind without master data; it is used only for the FastQuery decision.
    const MasterKindInfo* k = FindMasterKind(kind);
    auto* tools = new QHBoxLayout;
    selectButton_ = AddToolButton(tools, "选择", "bbSelect");
    viewButton_ = AddToolButton(tools, "查阅", "bbView");
    allButton_ = AddToolButton(tools, "全部", "bbAll");
    addButton_ = AddToolButton(tools, "增 加", "bbAdd");
    editButton_ = AddToolButton(tools, "修改", "bbEdit");
    deleteButton_ = AddToolButton(tools, "删 除", "bbDelete");
    refreshButton_ = AddToolButton(tools, "刷新", "bbRefresh");
    findButton_ = AddToolButton(tools, "查找", "bbFind");
    categoryButton_ = AddToolButton(tools, "类 别", "bbCategory");
    exportButton_ = AddToolButton(tools, "导 出", "bbExport");
    columnsButton_ = AddToolButton(tools, "配置列", "bbColumns");
    printButton_ = new QToolButton;
    printButton_->setObjectName(QStringLiteral("bbPrint"));
    printButton_->setText(QStringLiteral("打印"));
    // The arrow part opens printMenu_, and the main part emits clicked.
    printButton_->setPopupMode(QToolButton::MenuButtonPopup);
    tools->addWidget(printButton_);
    closeButton_ = AddToolButton(tools, "退 出", "bbClose");
    tools->addStretch();

    printMenu_ = new QMenu(this);
    const struct { const char* text; int tag; } items[] = {
        {"打印报表", 1}, {"打印预览", 2}, {"预设格式(一)", 3}, {"预设格式(二)", 4}, {"自定义打印", 5}};
    for (const auto& i : items) {
        // Copied so each lambda captures its own entry's tag.
        const int tag = i.tag;
        connect(printMenu_->addAction(QString::fromUtf8(i.text)), &QAction::triggered, this,
                [this, tag] { PrintReportByMenuTag(kind_, printedForm(), tag); });
    }
    printButton_->setMenu(printMenu_);
    // The main part of the button prints at once, as the first menu entry does.
    connect(printButton_, &QToolButton::clicked, this, [this] { PrintReportByMenuTag(kind_, printedForm(), 1); });

    auto* searchBar = new QHBoxLayout;
    fieldBox_ = new QComboBox;
    fieldBox_->setObjectName(QStringLiteral("cbxField"));
    // The initial text is only shown here; start() applies it as a search.
    findEdit_ = new QLineEdit(initialText);
    findEdit_->setObjectName(QStringLiteral("edtFind"));
    auto* bbGo = new QPushButton(QStringLiteral("..."));
    bbGo->setObjectName(QStringLiteral("bbGo"));
    bbGo->setAutoDefault(false);
    auto* filterLabel = new QLabel(QStringLiteral("过滤："));
    for (QWidget* w : std::initializer_list<QWidget*>{fieldBox_, filterLabel, findEdit_})
        w->setProperty(kNoPrintProperty, true); // the search row is a tool, not part of the list
    searchBar->addWidget(fieldBox_);
    searchBar->addWidget(filterLabel);
    searchBar->addWidget(findEdit_, 1);
    searchBar->addWidget(bbGo);

    categoryGrid_ = new DataGrid;
    categoryGrid_->setObjectName(QStringLiteral("GridCategory"));
    categoryGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    categoryGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    categoryGrid_->setSortMarking(false);
    categoryGrid_->setRowSet(categories_);
    grid_ = new DataGrid;
    grid_->setObjectName(QStringLiteral("GridMain"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setRowSet(rs_);
    grid_->gridModel()->setBanding(true);
    splitter_ = new QSplitter;
    splitter_->addWidget(categoryGrid_);
    splitter_->addWidget(grid_);
    splitter_->setStretchFactor(1, 1);
    // The category grid starts at 150 pixels, and the stretch factor gives later growth to the
    // main grid.
    splitter_->setSizes({150, 600});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(tools);
    layout->addLayout(searchBar);
    layout->addWidget(splitter_, 1);

    // Set-up: buttons of the kind and mode, the columns, the search column list, the categories.
    const bool goods = kind == Lookup::Goods;
    allButton_->setVisible(goods);
    viewButton_->setVisible(goods);
    selectButton_->setVisible(pickMode);
    setWindowTitle(CommandCaption(kind));
    SetupGridColumns(categoryGrid_, QStringLiteral("Name1"), QStringLiteral("类别"), QStringLiteral("140"));
    categoryGrid_->horizontalHeader()->setStretchLastSection(true);
    // Columns must exist before fillSearchFields, which lists them in visual order.
    setupColumns();
    fillSearchFields();
    // With -1 stored, the first toggle loads the level under parent -1.
    categoryLevel_ = -1;
    toggleCategories(); // loads the top level and leaves the panel hidden
    // Only goods pickers with FastQuery set show categories at once: the second toggle finds them
    // open and flips the panel visible.
    if (k && pickMode && goods && StrToBoolOrFalse(ReadSysIni(QStringLiteral("FastQuery"))))
        toggleCategories();

    connect(selectButton_, &QPushButton::clicked, this, &MasterBrowserPanel::select);
    connect(viewButton_, &QPushButton::clicked, this, &MasterBrowserPanel::openAttachment);
    // Passes allGoods as true to OpenMasterQuery, unlike every other query here.
    connect(allButton_, &QPushButton::clicked, this, [this] { runQuery(true); });
    connect(addButton_, &QPushButton::clicked, this, &MasterBrowserPanel::addRecord);
    connect(editButton_, &QPushButton::clicked, this, &MasterBrowserPanel::editRecord);
    connect(deleteButton_, &QPushButton::clicked, this, &MasterBrowserPanel::deleteRecord);
    connect(refreshButton_, &QPushButton::clicked, this, &MasterBrowserPanel::refresh);
    connect(findButton_, &QPushButton::clicked, this, &MasterBrowserPanel::showFilter);
    connect(categoryButton_, &QPushButton::clicked, this, &MasterBrowserPanel::toggleCategories);
    connect(exportButton_, &QPushButton::clicked, this, &MasterBrowserPanel::exportRows);
    connect(columnsButton_, &QPushButton::clicked, this, &MasterBrowserPanel::chooseColumns);
    connect(closeButton_, &QPushButton::clicked, this, [this] {
        result_.clear();
        emit closeRequested(false);
    });
    connect(bbGo, &QPushButton::clicked, this, [this] {
        applySearch();
        findEdit_->selectAll();
    });
    connect(fieldBox_, &QComboBox::currentIndexChanged, this, &MasterBrowserPanel::changeSearchField);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &MasterBrowserPanel::gridActivated);
    connect(categoryGrid_, &QAbstractItemView::clicked, this, &MasterBrowserPanel::categoryClick);
    connect(categoryGrid_, &QAbstractItemView::doubleClicked, this, &MasterBrowserPanel::categoryDown);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Grid moves made by syncGridToRowSet are not written back to the RowSet.
                if (!syncing_ && current.isValid())
                    rs_->setCurrentRow(current.row());
            });
    connect(categoryGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    categories_->setCurrentRow(current.row());
            });
    // Row changes made elsewhere, such as by editors or rereads, move the grid's current index.
    connect(rs_, &RowSet::currentChanged, this, [this] { syncGridToRowSet(); });
    findEdit_->installEventFilter(this);
    // Keys on the filter box and the grid, and right clicks on the category viewport, go through
    // eventFilter.
    grid_->installEventFilter(this);
    categoryGrid_->viewport()->installEventFilter(this);
}

MasterBrowserPanel::~MasterBrowserPanel() = default;

void MasterBrowserPanel::start()
{
    // Reads the rows and then applies any initial text as a search.
    runQuery();
    applySearch();
    findEdit_->setFocus();
}

void MasterBrowserPanel::setupColumns()
{
    const MasterKindInfo* k = FindMasterKind(kind_);
    if (!k)
        return;
    grid_->setGridNumber(kind_);
    SetupGridColumns(grid_, QLatin1String(k->fields), QString::fromUtf8(k->captions), QLatin1String(k->widths),
                     QLatin1String(k->formats));
    LoadGridLayout(grid_, kind_);
    // Whatever the layout: the ID stays hidden, the row number looks fixed, the name reads left.
    grid_->setColumnHidden(grid_->horizontalHeader()->logicalIndex(0), true);
    // Comma-separated field names with empty entries dropped, so "A,,B" gives A and B.
    grid_->setLedgerAmountFields(QString::fromLatin1(k->ledgerFields).split(QLatin1Char(','), Qt::SkipEmptyParts));
}

void MasterBrowserPanel::fillSearchFields()
{
    // Blocks changeSearchField while the list is rebuilt, so refilling neither writes the ini nor
    // searches.
    const QSignalBlocker block(fieldBox_);
    fieldBox_->clear();
    // The first entry carries an empty field name, which BuildSearchFilter receives as is.
    fieldBox_->addItem(QStringLiteral("模糊查询"), QString());
    const QVector<GridColumn> columns = grid_->columnsInVisualOrder();
    // Skips the first two columns in visual order. With columns ID, No, Name, Code, the list is
    // 模糊查询, Name, Code.
    for (int i = 2; i < columns.size(); ++i)
        fieldBox_->addItem(columns[i].title(), columns[i].field);
    // Uses the same ini key per kind as the lookup form, although the two lists differ.
    const int index = ReadSysIni(FindIndexKey(kind_)).trimmed().toInt();
    fieldBox_->setCurrentIndex(index >= 0 && index < fieldBox_->count() ? index : 0);
}

void MasterBrowserPanel::runQuery(bool allGoods)
{
    // On failure, the grid's footers, selection mode and current row are left as they were.
    if (!OpenMasterQuery(*rs_, kind_, allGoods)) {
        ShowSysMsg(11);
        return;
    }
    const MasterKindInfo* k = FindMasterKind(kind_);
    SetupGridFooters(grid_, QLatin1String(k->footerFields), QLatin1String(k->footerKinds));
    // Only a goods picker allows marking several rows, which select then returns together.
    grid_->setSelectionMode(kind_ == Lookup::Goods && pickMode_ ? QAbstractItemView::ExtendedSelection
                                                            : QAbstractItemView::SingleSelection);
    // phone numbers and addresses must not be cut off when a partner list first shows
    if (!columnsFitted_ && Lookup::IsPartnerKind(kind_)) {
        grid_->fitColumnsToContents();
        // Fitted once per panel, so later queries keep any widths the user has set.
        columnsFitted_ = true;
    }
    syncGridToRowSet();
}

void MasterBrowserPanel::syncGridToRowSet()
{
    // setCurrentIndex below emits currentRowChanged. The guard keeps that handler, and any nested
    // call, from feeding back.
    if (syncing_)
        return;
    syncing_ = true;
    const int row = rs_->currentRow();
    const QModelIndex current = grid_->currentIndex();
    // Acts only on a valid RowSet row that the grid is not already on.
    if (row >= 0 && row < rs_->rowCount() && current.row() != row) {
        // Keeps the current column. Without one, it takes the first visible column. For example,
        // with column 0 hidden and column 1 visible, it uses 1, or 0 if all columns are hidden.
        int column = current.isValid() ? current.column() : -1;
        for (int c = 0; column < 0 && c < grid_->gridModel()->columnCount(); ++c)
            if (!grid_->isColumnHidden(c))
                column = c;
        // NoUpdate moves the current index without touching the selection, so rows marked in a
        // picker stay marked.
        grid_->selectionModel()->setCurrentIndex(grid_->gridModel()->index(row, qMax(column, 0)),
                                                    QItemSelectionModel::NoUpdate);
    }
    syncing_ = false;
}

void MasterBrowserPanel::applySearch()
{
    // A search needs rows, so an unopened set is read first.
    if (!rs_->isOpen())
        runQuery();
    RowFilter filter;
    // Nothing leaves the current filter in place, and Clear shows every row.
    switch (BuildSearchFilter(*rs_, kind_, fieldBox_->currentData().toString(), findEdit_->text(), filter)) {
    case SearchOutcome::Clear: rs_->clearFilter(); break;
    case SearchOutcome::Nothing: break;
    case SearchOutcome::Filter: rs_->setFilter(filter); break;
    case SearchOutcome::Invalid:
        ShowMsgBox(QString::fromUtf8(kSearchFailed), QStringLiteral("提示"));
        rs_->clearFilter();
        // After an invalid search the rows are read again, unfiltered.
        runQuery();
        break;
    }
    syncGridToRowSet();
}

void MasterBrowserPanel::changeSearchField(int index)
{
    // The field is remembered even with an empty box, but a search runs only when there is text.
    WriteSysIni(FindIndexKey(kind_), QString::number(index));
    if (!findEdit_->text().isEmpty())
        applySearch();
}

bool MasterBrowserPanel::handleEnter(QWidget* from)
{
    if (from == findEdit_) {
        // The first Enter searches and selects the text; a second Enter, with the text still
        // selected, moves to the grid.
        if (findEdit_->hasSelectedText()) {
            grid_->setFocus();
        } else {
            applySearch();
            findEdit_->selectAll();
        }
        return true;
    }
    if (from == grid_ || from == grid_->viewport()) {
        gridActivated();
        return true;
    }
    // False lets the key event carry on.
    return false;
}

bool MasterBrowserPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == categoryGrid_->viewport()) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            categoryUp();
            // Consumed so a right click only moves up a level and does not change the category
            // row.
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && (watched == findEdit_ || watched == grid_)) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Any modifier except the keypad one passes the key through, so keypad Enter still counts.
        if (k->modifiers() & ~Qt::KeypadModifier)
            return QWidget::eventFilter(watched, event);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return handleEnter(static_cast<QWidget*>(watched));
        case Qt::Key_Escape:
            result_.clear();
            emit closeRequested(false);
            return true;
        case Qt::Key_F3: showFilter(); return true;
        case Qt::Key_F5: refresh(); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MasterBrowserPanel::gridActivated()
{
    // A double click or Enter picks the row in a picker and edits it in the browser.
    if (pickMode_)
        select();
    else
        editRecord();
}

void MasterBrowserPanel::select()
{
    if (!rs_->isOpen() || rs_->isEmpty())
        return;
    QStringList ids;
    // In a goods picker the marked rows give the IDs; for example, rows 7 and 9 marked give "7,9".
    if (grid_->selectionMode() == QAbstractItemView::ExtendedSelection)
        for (int row : grid_->markedRows())
            ids << rs_->value(row, QStringLiteral("ID")).toString();
    // No marks, or single selection, falls back to the current row's ID.
    if (ids.isEmpty())
        ids << rs_->text(QStringLiteral("ID"));
    result_ = ids.join(QLatin1Char(','));
    emit closeRequested(true);
}

bool MasterBrowserPanel::editorAvailable(int tag)
{
    // An editor counts as available if its tag has either a child-window factory or a dialog
    // runner.
    if (FindChildFactory(tag) || FindDialogRunner(tag))
        return true;
    const CommandInfo* c = FindCommand(tag);
    // Names the editor's command item, or the kind's caption if the tag has no command.
    ShowMsgBox(QStringLiteral("%1窗口暂不可用，无法增加或修改资料。").arg(c ? c->item : CommandCaption(kind_)),
               QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    return false;
}

QWidget* MasterBrowserPanel::printedForm()
{
    // the window the panel fills; window() would be the main window around an MDI child
    return parentWidget() ? parentWidget() : this;
}

RowSet* MasterBrowserPanel::editorSet(const QVariant& id)
{
    // In the browser rs_ already is the shared set, at the row the user chose.
    if (!pickMode_)
        return rs_;
    // Editors work on the kind's shared set; a picker lends them that set at its row.
    RowSet& shared = MasterDataSet(kind_);
    // The shared set is opened with allGoods true when no list of the kind is open.
    if (!shared.isOpen() && !OpenMasterQuery(shared, kind_, true)) {
        ShowSysMsg(11);
        return nullptr;
    }
    // An ID that is absent or cannot be made current gives null, so the caller does nothing.
    if (id.isValid()) {
        for (int r = 0; r < shared.rowCount(); ++r)
            if (shared.value(r, QStringLiteral("ID")) == id)
                return shared.setCurrentRow(r) ? &shared : nullptr;
        return nullptr;
    }
    return &shared;
}

void MasterBrowserPanel::rereadAfterEditor(const QVariant& id)
{
    // The browser's set is the one the editor changed, so only a picker reads again.
    if (!pickMode_)
        return;
    runQuery();
    // An invalid ID, or one no longer present, leaves the new query's current row.
    for (int r = 0; id.isValid() && r < rs_->rowCount(); ++r)
        if (rs_->value(r, QStringLiteral("ID")) == id) {
            rs_->setCurrentRow(r);
            break;
        }
    syncGridToRowSet();
}

void MasterBrowserPanel::addRecord()
{
    const MasterKindInfo* k = FindMasterKind(kind_);
    if (!k || !editorAvailable(k->editorTag))
        return;
    if (!rs_->isOpen())
        runQuery();
    RowSet* es = editorSet(QVariant());
    if (!es)
        return;
    es->last();
    es->append();
    // The next ID is one above the table's maximum; for example, a maximum of 41 gives 42.
    const int id = GetMaxId(QLatin1String(k->table)) + 1;
    es->setValue(QStringLiteral("ID"), id);
    // Partner kinds store their kind number in Mode.
    if (Lookup::IsPartnerKind(kind_))
        es->setValue(QStringLiteral("Mode"), kind_);
    // Passes no ID, so the editor works on the appended row.
    const bool opened = OpenCommand(k->editorTag, QVariant());
    // A child-window editor keeps the new row while it is open; a dialog has finished with it.
    if (opened && FindChildFactory(k->editorTag))
        return;
    // Drop the new row only while it is still there: an editor that gave up may have dropped
    // it already, and the current row is then another, saved one.
    if (es->state() == RowSet::Insert)
        es->cancel();
    else if (es->rowState(es->currentRow()) == RowSet::Inserted)
        es->removeCurrent();
    // Rereading with the new ID puts the picker on the new row if the editor saved it.
    rereadAfterEditor(id);
}

void MasterBrowserPanel::editRecord()
{
    const MasterKindInfo* k = FindMasterKind(kind_);
    if (!k || !rs_->isOpen() || rs_->isEmpty() || !editorAvailable(k->editorTag))
        return;
    // Taken from rs_ before editorSet, because in a picker the editor's set is another RowSet.
    const QVariant id = rs_->value(QStringLiteral("ID"));
    RowSet* es = editorSet(id);
    if (!es)
        return;
    // The row is put into Edit before the editor opens.
    es->edit();
    OpenCommand(k->editorTag, id);
    // A dialog editor has finished by now, so any Edit state it left is dropped. A child window
    // still holds it.
    if (!FindChildFactory(k->editorTag) && es->state() == RowSet::Edit)
        es->cancel();
    rereadAfterEditor(id);
}

void MasterBrowserPanel::deleteRecord()
{
    // A row without an ID is not deleted.
    if (!rs_->isOpen() || rs_->isEmpty() || rs_->text(QStringLiteral("ID")).isEmpty())
        return;
    // A non-empty text explains why the row cannot be deleted and stops here.
    const QString refusal = MasterDeleteRefusal(kind_, *rs_);
    if (!refusal.isEmpty()) {
        ShowMsgBox(refusal, QStringLiteral("提示"));
        return;
    }
    // a delete cannot be undone: one stray click must not take a customer away
    if (ShowSysMsg(21) != IDOK)
        return;
    // On failure, system message 13 is shown.
    if (!DeleteMasterRow(kind_, *rs_))
        ShowSysMsg(13);
}

void MasterBrowserPanel::refresh()
{
    // The search text stays in the box, but the rows come back unfiltered.
    rs_->clearFilter();
    runQuery();
}

void MasterBrowserPanel::showFilter()
{
    ShowFilterDialog(grid_);
}

void MasterBrowserPanel::toggleCategories()
{
    // The first call loads the level and keeps the panel hidden; later calls only flip visibility.
    if (!categories_->isOpen()) {
        loadCategoryLevel(categoryLevel_);
        categoryGrid_->setVisible(false);
        return;
    }
    categoryGrid_->setVisible(categoryGrid_->isHidden());
}

void MasterBrowserPanel::loadCategoryLevel(int parent)
{
    const MasterKindInfo* k = FindMasterKind(kind_);
    if (!k)
        return;
    // Remembered for categoryUp, which finds the level above this one.
    categoryLevel_ = parent;
    OpenCategoryLevel(*categories_, QStringLiteral("BaseInfo"), k->categoryMode, parent);
}

void MasterBrowserPanel::categoryClick()
{
    const RowFilter f = BuildCategoryFilter(kind_, categories_->text(QStringLiteral("Name1")));
    // An empty filter leaves the rows as they are.
    if (f.isEmpty())
        return;
    if (!rs_->isOpen())
        runQuery();
    rs_->setFilter(f);
}

void MasterBrowserPanel::categoryDown()
{
    if (categories_->isEmpty())
        return;
    // Loads the level under the double-clicked category's ID.
    loadCategoryLevel(categories_->value(QStringLiteral("ID")).toInt());
}

void MasterBrowserPanel::categoryUp()
{
    // An empty level passes an invalid parent to LevelAbove, and no level above leaves the grid
    // unchanged.
    const QVariant parent = categories_->isEmpty() ? QVariant() : categories_->value(QStringLiteral("ParentID"));
    if (const auto up = LevelAbove(QStringLiteral("BaseInfo"), parent, categoryLevel_))
        loadCategoryLevel(*up);
}

void MasterBrowserPanel::openAttachment()
{
    const QString place = rs_->text(QStringLiteral("Place"));
    // Only an existing file is opened, so an empty or stale path does nothing.
    if (!place.isEmpty() && QFileInfo(place).isFile())
        ShellOpenFile(place);
}

void MasterBrowserPanel::exportRows()
{
    // Nothing is exported from an unopened or empty set.
    if (rs_->isOpen() && !rs_->isEmpty())
        ExportGrid(kind_, CommandCaption(kind_), grid_);
}

void MasterBrowserPanel::chooseColumns()
{
    ShowColumnSetup(grid_, kind_);
    // Column setup may reorder columns, so the column now first in visual order is hidden again.
    grid_->setColumnHidden(grid_->horizontalHeader()->logicalIndex(0), true);
}
