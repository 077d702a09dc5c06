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
    bbAdd = AddToolButton(tools, "增 加", "bbAdd");
    bbEdit = AddToolButton(tools, "修 改", "bbEdit");
    bbDelete = AddToolButton(tools, "删 除", "bbDelete");
    bbSort = AddToolButton(tools, "分类", "bbSort");
    bbRefresh = AddToolButton(tools, "刷 新", "bbRefresh");
    bbClose = AddToolButton(tools, "退 出", "bbClose");
    tools->addStretch();
    tabs = new QTabBar;
    tabs->setObjectName(QStringLiteral("tabs"));
    for (const BasicKindInfo& k : BasicKinds())
        tabs->addTab(QString::fromUtf8(k.tab));
    GridMain = new DataGrid;
    GridMain->setObjectName(QStringLiteral("GridMain"));
    GridMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridMain->setSelectionMode(QAbstractItemView::SingleSelection);
    GridMain->setRowSet(rs_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(tabs);
    layout->addWidget(GridMain, 1);
    resize(700, 460);

    connect(bbAdd, &QPushButton::clicked, this, &BasicDataList::bbAddClick);
    connect(bbEdit, &QPushButton::clicked, this, &BasicDataList::bbEditClick);
    connect(bbDelete, &QPushButton::clicked, this, &BasicDataList::bbDeleteClick);
    connect(bbSort, &QPushButton::clicked, this, &BasicDataList::bbSortClick);
    connect(bbRefresh, &QPushButton::clicked, this, [this] { rs_->clearFilter(); });
    connect(bbClose, &QPushButton::clicked, this, &BaseMdiForm::closeForm);
    connect(tabs, &QTabBar::currentChanged, this, &BasicDataList::tabChanged);
    connect(GridMain, &QAbstractItemView::doubleClicked, this, &BasicDataList::bbSortClick);
    connect(GridMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    rs_->setCurrentRow(current.row());
            });
    GridMain->viewport()->installEventFilter(this);
    tabChanged(0);
}

void BasicDataList::tabChanged(int index)
{
    const BasicKindInfo& k = BasicKinds().at(qBound(0, index, int(BasicKinds().size()) - 1));
    kind_ = k.kind;
    level_ = -1;
    SetupGridColumns(GridMain, QLatin1String(k.fields), QString::fromUtf8(k.captions), QLatin1String(k.widths));
    GridMain->setColumnHidden(0, true);
    runQuery();
}

void BasicDataList::runQuery()
{
    if (!OpenBasicList(*rs_, kind_, level_))
        ShowSysMsg(11);
}

bool BasicDataList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GridMain->viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        levelUp();
        return true;
    }
    return BaseMdiForm::eventFilter(watched, event);
}

void BasicDataList::bbSortClick()
{
    if (rs_->isEmpty() || !IsTreeKind(kind_))
        return;
    level_ = rs_->value(QStringLiteral("ID")).toInt();
    runQuery();
}

void BasicDataList::levelUp()
{
    if (!IsTreeKind(kind_))
        return;
    const QVariant parent = rs_->isEmpty() ? QVariant() : rs_->value(QStringLiteral("ParentID"));
    if (const auto up = LevelAbove(QLatin1String(FindBasicKind(kind_)->table), parent, level_)) {
        level_ = *up;
        runQuery();
    }
}

void BasicDataList::bbAddClick()
{
    const BasicKindInfo* k = FindBasicKind(kind_);
    if (!rs_->isOpen())
        runQuery();
    rs_->append();
    rs_->setValue(QStringLiteral("ParentID"), level_);
    rs_->setValue(QStringLiteral("ID"), GetMaxId(QLatin1String(k->table)) + 1);
    ShowBasicItemEdit(GridMain, rs_, kind_);
}

void BasicDataList::bbEditClick()
{
    if (rs_->isEmpty())
        return;
    rs_->edit();
    ShowBasicItemEdit(GridMain, rs_, kind_);
}

void BasicDataList::bbDeleteClick()
{
    if (rs_->isEmpty())
        return;
    const QString refusal = BasicDeleteRefusal(kind_, *rs_);
    if (!refusal.isEmpty()) {
        ShowMsgBox(refusal, QStringLiteral("提示"));
        return;
    }
    if (ShowSysMsg(21) != IDOK)
        return;
    if (!DeleteBasicRow(*rs_)) {
        ShowSysMsg(13);
        runQuery();
    }
}
