/*
 * Builds the goods list beside a trade bill and shows or hides it with a toggle button. Each
 * change to the find text or to the goods kind re-queries OpenGoodsFinder into the goods_ row set
 * that the grid shows; the customer is read from the bill header every time, so the referenced
 * header must outlive the panel. Enter moves from the find box to the grid, and Enter or a double
 * click in the grid emits goodsChosen with the row's ID. The column layout is stored under its own
 * grid number, apart from the lines' layout.
 */
#include "bills/ui/goodssidepanel.h"
#include "app/rowset.h"
#include "bills/billrecord.h"
#include "bills/goodsfinder.h"
#include "grid/gridcolumn.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/gridservices.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The panel's stored column layout lives beside the lines' one, under the bill type plus this.
constexpr int kGoodsPanelGridOffset = 900;
// History price, model and bill date: they only mean something for goods already bought.
constexpr int kBoughtColumns[] = {3, 6, 8};
}

GoodsSidePanel::GoodsSidePanel(BillType billType, const BillRecord& header, QWidget* parent)
    : QWidget(parent), billType_(billType), header_(header)
{
    setObjectName(QStringLiteral("goodsPanel"));
    // The button gets the panel's parent as its parent, not the panel, because the panel starts
    // hidden and a child would be hidden with it.
    toggle_ = new QPushButton(QStringLiteral("<<<"), parent);
    toggle_->setObjectName(QStringLiteral("bbFindGoods"));
    toggle_->setFocusPolicy(Qt::NoFocus);
    connect(toggle_, &QPushButton::clicked, this, &GoodsSidePanel::toggle);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    findBox_ = new QLineEdit(this);
    findBox_->setObjectName(QStringLiteral("edtFindGoods"));
    findBox_->setPlaceholderText(QStringLiteral("编号、名称、规格、拼音或条码"));
    goodsKind_ = new QComboBox(this);
    goodsKind_->setObjectName(QStringLiteral("cbxSelGoods"));
    goodsKind_->addItems({QStringLiteral("全部商品"), QStringLiteral("已购商品")});
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("GridGoods"));
    goods_ = new RowSet(this);
    grid_->setRowSet(goods_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setStyleSheet(QStringLiteral("QTableView::item:selected { color: white; background: navy; }"));
    auto* row = new QHBoxLayout;
    row->addWidget(findBox_, 1);
    row->addWidget(goodsKind_);
    v->addLayout(row);
    v->addWidget(grid_, 1);
    // While the panel is hidden, refresh returns early, so construction runs no query.
    hide();
    setupColumns();

    connect(findBox_, &QLineEdit::textChanged, this, &GoodsSidePanel::refresh);
    // Index 1 is the already-bought list, which alone shows the history columns.
    connect(goodsKind_, &QComboBox::currentIndexChanged, this, [this] {
        showBoughtColumns(goodsKind_->currentIndex() == 1);
        refresh();
    });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { choose(false); });
    connect(grid_, &DataGrid::titleClicked, this, [this](int column) { SortByTitle(grid_, column); });
    // Both widgets are filtered so that Enter can be taken before they handle it.
    findBox_->installEventFilter(this);
    grid_->installEventFilter(this);
}

void GoodsSidePanel::setupColumns()
{
    grid_->setGridNumber(int(billType_) + kGoodsPanelGridOffset);
    // A stored layout replaces the defaults entirely, and the bought-only columns are then left as
    // that layout has them.
    if (LoadGridLayout(grid_, int(billType_) + kGoodsPanelGridOffset))
        return;
    SetupGridColumns(grid_, QStringLiteral("UserName,Spec,Number,Price,OutPrice,UserCode,Model,BillCode,BillDate"),
                     QStringLiteral("商品名称,规格,数量,历史价,参考售价,商品编号,型号,单据编号,单据日期"),
                     QStringLiteral("80,60,50,50,50,50,50,80,80"), QStringLiteral("0,0,N,P,P,0,0,0,0"));
    showBoughtColumns(false);
}

void GoodsSidePanel::showBoughtColumns(bool bought)
{
    QVector<GridColumn> cols = grid_->columns();
    // The bound check guards against a stored layout with fewer columns than the defaults.
    for (int i : kBoughtColumns)
        if (i < cols.size())
            cols[i].visible = bought;
    grid_->setColumns(cols);
}

void GoodsSidePanel::toggle()
{
    // The hidden state decides the direction, so each call flips the panel; ">>>" marks it as
    // open.
    const bool open = isHidden();
    setVisible(open);
    toggle_->setText(open ? QStringLiteral(">>>") : QStringLiteral("<<<"));
    if (open) {
        refresh();
        findBox_->setFocus();
    }
}

void GoodsSidePanel::refresh()
{
    if (isHidden())
        return;
    OpenGoodsFinder(*goods_, billType_, header_.integer(QStringLiteral("CustomerID")), goodsKind_->currentIndex() == 1, findBox_->text());
    // The first row is selected so that an immediate Enter in the grid chooses it.
    if (!goods_->isEmpty())
        grid_->setCurrentIndex(grid_->model()->index(0, 0));
}

void GoodsSidePanel::focusFindBox()
{
    findBox_->setFocus();
    findBox_->selectAll();
}

void GoodsSidePanel::choose(bool byKeyboard)
{
    // With no current row, nothing is emitted.
    const QModelIndex i = grid_->currentIndex();
    if (i.isValid())
        emit goodsChosen(goods_->value(i.row(), QStringLiteral("ID")).toInt(), byKeyboard);
}

bool GoodsSidePanel::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == findBox_ || watched == grid_) && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Only plain Enter or keypad Enter is taken; with any other modifier the key passes on.
        // Returning true stops the widget from handling it too.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            if (watched == findBox_)
                grid_->setFocus();
            else
                choose(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
