/*
 * Shows one tab per entry of BasicKinds, with the chosen kind's rows in a read-only grid over rs_.
 * Changing the tab sets kind_, resets level_ to -1 and reloads through OpenBasicList. For tree
 * kinds, a double-click opens the selected row's level and a right-click in the grid climbs
 * through LevelAbove. Add and edit put rs_ into append or edit state and hand it to
 * ShowBasicItemEdit. Delete asks BasicDeleteRefusal and the user's confirmation first.
 */
#include "masterdata/ui/basicdatalist.h"
#include "app/ui/formhabits.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "masterdata/basicdata.h"
#include "masterdata/categorylevels.h"
#include "masterdata/ui/basicitemedit.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/gridservices.h"
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

BasicDataList::BasicDataList(QWidget* parent) : BaseMdiForm(parent), rs_(new RowSet(this))
{
    setObjectName(QStringLiteral("frmBaseInfoAll"));
    setWindowTitle(QStringLiteral("基础数据"));
    auto* tools = new QHBoxLayout;
    addButton_ = AddToolButton(tools, "增 加", "bbAdd");
    editButton_ = AddToolButton(tools, "修 改", "bbEdit");
    deleteButton_ = AddToolButton(tools, "删 除", "bbDelete");
    levelButton_ = AddToolButton(tools, "分类", "bbSort");
    refreshButton_ = AddToolButton(tools, "刷 新", "bbRefresh");
    closeButton_ = AddToolButton(tools, "退 出", "bbClose");
    tools->addStretch();
    tabs_ = new QTabBar;
    tabs_->setObjectName(QStringLiteral("tabs"));
    for (const BasicKindInfo& k : BasicKinds())
        tabs_->addTab(QString::fromUtf8(k.tab));
    grid_ = new DataGrid;
    grid_->setObjectName(QStringLiteral("GridMain"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setRowSet(rs_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(tabs_);
    layout->addWidget(grid_, 1);
    resize(700, 460);

    connect(addButton_, &QPushButton::clicked, this, &BasicDataList::addRow);
    connect(editButton_, &QPushButton::clicked, this, &BasicDataList::editRow);
    connect(deleteButton_, &QPushButton::clicked, this, &BasicDataList::deleteRow);
    connect(levelButton_, &QPushButton::clicked, this, &BasicDataList::openLevel);
    // Refresh clears the filter on the loaded rows rather than rerunning the query.
    connect(refreshButton_, &QPushButton::clicked, this, [this] { rs_->clearFilter(); });
    connect(closeButton_, &QPushButton::clicked, this, &BaseMdiForm::closeForm);
    connect(tabs_, &QTabBar::currentChanged, this, &BasicDataList::tabChanged);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &BasicDataList::openLevel);
    // The grid's current row is mirrored into rs_, so edit, delete and openLevel act on the row
    // the user selected.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    rs_->setCurrentRow(current.row());
            });
    // Mouse presses arrive at the viewport, so the filter is installed there.
    grid_->viewport()->installEventFilter(this);
    tabChanged(0);
}

void BasicDataList::tabChanged(int index)
{
    // qBound clamps an index such as -1 to the first kind.
    const BasicKindInfo& k = BasicKinds().at(qBound(0, index, int(BasicKinds().size()) - 1));
    kind_ = k.kind;
    // Each tab starts at level -1; openLevel replaces it with a row's ID.
    level_ = -1;
    SetupGridColumns(grid_, QLatin1String(k.fields), QString::fromUtf8(k.captions), QLatin1String(k.widths));
    // The first configured column is kept but hidden.
    grid_->setColumnHidden(0, true);
    runQuery();
}

void BasicDataList::runQuery()
{
    // A failed open shows message 11 and leaves kind_ and level_ as set.
    if (!OpenBasicList(*rs_, kind_, level_))
        ShowSysMsg(11);
}

bool BasicDataList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        levelUp();
        // The right-click is consumed, so it climbs without selecting a row.
        return true;
    }
    return BaseMdiForm::eventFilter(watched, event);
}

void BasicDataList::openLevel()
{
    // Double-clicks on an empty list or a flat kind do nothing.
    if (rs_->isEmpty() || !IsTreeKind(kind_))
        return;
    level_ = rs_->value(QStringLiteral("ID")).toInt();
    runQuery();
}

void BasicDataList::levelUp()
{
    if (!IsTreeKind(kind_))
        return;
    // With no rows, no parent is passed. When LevelAbove returns nothing, the level and rows stay
    // as they are.
    const QVariant parent = rs_->isEmpty() ? QVariant() : rs_->value(QStringLiteral("ParentID"));
    if (const auto up = LevelAbove(QLatin1String(FindBasicKind(kind_)->table), parent, level_)) {
        level_ = *up;
        runQuery();
    }
}

void BasicDataList::addRow()
{
    const BasicKindInfo* k = FindBasicKind(kind_);
    // Append needs an open set, so the query runs first if it has not.
    if (!rs_->isOpen())
        runQuery();
    rs_->append();
    // The new row belongs to the level being shown. Its ID is the table maximum plus one at the
    // moment of adding.
    rs_->setValue(QStringLiteral("ParentID"), level_);
    rs_->setValue(QStringLiteral("ID"), GetMaxId(QLatin1String(k->table)) + 1);
    ShowBasicItemEdit(grid_, rs_, kind_);
}

void BasicDataList::editRow()
{
    if (rs_->isEmpty())
        return;
    // The edit state lets the editor's cancel restore the row.
    rs_->edit();
    ShowBasicItemEdit(grid_, rs_, kind_);
}

void BasicDataList::deleteRow()
{
    if (rs_->isEmpty())
        return;
    const QString refusal = BasicDeleteRefusal(kind_, *rs_);
    if (!refusal.isEmpty()) {
        ShowMsgBox(refusal, QStringLiteral("提示"));
        return;
    }
    // Only IDOK from confirmation message 21 goes on to delete.
    if (ShowSysMsg(21) != IDOK)
        return;
    // A failed delete shows message 13 and reloads, so the grid matches the database again.
    if (!DeleteBasicRow(*rs_)) {
        ShowSysMsg(13);
        runQuery();
    }
}
