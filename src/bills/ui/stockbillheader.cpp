/*
 * Builds the header panel of stock and production bills as a grid of captioned line edits whose
 * set depends on the bill type, and keeps it in step with the header record it holds by reference.
 * Picker boxes take their value only through pick, which writes the chosen id into the record and
 * the looked-up name into the box, and signals a new warehouse or product. showHeader fills the
 * boxes from the record, and collect writes back only the typed date, code, quantity and work
 * type. Enter walks through the boxes, opening the picker of an empty one and emitting linesWanted
 * after the last; setEditable switches the buttons while pick also checks it.
 */
#include "bills/ui/stockbillheader.h"
#include "app/billtype.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/ui/formhabits.h"
#include "masterdata/lookup.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
using B = StockBillHeader::Box;

// What a picker box picks and where: the header field, the lookup kind, and the table and
// column its name is shown from.
struct PickDef {
    B box;
    const char* field;
    int kind;
    const char* table;
    const char* name;
};
// Category has no header field, so picking it only shows a name and stores nothing in the record.
const PickDef kPicks[] = {
    {B::Depot, "DepotID", Lookup::Warehouse, "Depot", "UserName"},
    {B::Depot2, "Depot2", Lookup::Warehouse, "Depot", "UserName"},
    {B::DrawPerson, "DrawPersonID", Lookup::Employee, "Person", "UserName"},
    {B::Dept, "DeptID", Lookup::Department, "BaseInfo", "Name1"},
    {B::Product, "GoodsID", Lookup::Goods, "Goods", "UserName"},
    {B::Category, nullptr, Lookup::GoodsCategory, "BaseInfo", "Name1"},
};

// Returns nullptr for the date, code and quantity boxes, which have no picker.
const PickDef* pickOf(B b)
{
    for (const PickDef& p : kPicks)
        if (p.box == b)
            return &p;
    return nullptr;
}

QString nameOf(const PickDef& p, const QString& id)
{
    // An id of zero or below, or one that is not a number, shows an empty name.
    return id.toInt() > 0 ? LookupById(id, QString::fromLatin1(p.table), QString::fromLatin1(p.name)) : QString();
}

bool isEnter(const QKeyEvent* k)
{
    // Main or keypad Enter with no other modifier; Shift+Enter does not count.
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier);
}
}

StockBillHeader::StockBillHeader(BillType billType, BillRecord& header, QWidget* parent)
    : QWidget(parent), billType_(billType), header_(header)
{
    layout_ = new QGridLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    addBox(B::BillDate, QStringLiteral("开单日期："), 0, 0, false);
    addBox(B::BillCode, QStringLiteral("单据编号："), 0, 1, false);
    // Material lists and assembly bills get a goods box, a work-type combo, a warehouse, a
    // quantity and a department.
    const bool production = billType == Bill::MaterialList || billType == Bill::Assembly;
    if (production) {
        addBox(B::Product, QStringLiteral("货品名称："), 1, 0, true);
        auto* cell = new QHBoxLayout;
        auto* l = new QLabel(QStringLiteral(" 生产类别："), this);
        workType_ = new QComboBox(this);
        workType_->setObjectName(QStringLiteral("cbxWorkType"));
        // Its index, 0 or 1, is stored as WorkType; showHeader clamps the stored value to that
        // range.
        workType_->addItems({QStringLiteral("组装"), QStringLiteral("拆卸")});
        // The combo is not a box, so Enter on it is not consumed as a box; it just moves focus
        // onward.
        workType_->installEventFilter(this);
        cell->addWidget(l);
        cell->addWidget(workType_, 1);
        layout_->addLayout(cell, 1, 1);
        // activated fires only on a user choice, so showHeader setting the index neither writes
        // the record nor signals.
        connect(workType_, &QComboBox::activated, this, [this](int i) {
            header_.set(QStringLiteral("WorkType"), i);
            emit workTypeChosen(i);
        });
        addBox(B::Depot, QStringLiteral("仓  库："), 1, 2, true);
        addBox(B::Number, QStringLiteral("数         量："), 2, 0, false);
        addBox(B::Dept, QStringLiteral("生产部门："), 2, 1, true);
    } else {
        addBox(B::Depot, billType == Bill::Transfer ? QStringLiteral("调入仓库：") : QStringLiteral("仓    库："), 0, 2, true);
        if (billType == Bill::Transfer)
            addBox(B::Depot2, QStringLiteral("调出仓库："), 1, 2, true);
        if (billType == Bill::MaterialIssue || billType == Bill::MaterialReturn) {
            addBox(B::DrawPerson, QStringLiteral("员    工："), 1, 0, true);
            addBox(B::Dept, QStringLiteral("部        门："), 1, 1, true);
        }
        if (billType == Bill::StockCount) {
            addBox(B::Category, QStringLiteral("商品类别："), 1, 0, true);
            sheet_ = new QPushButton(QStringLiteral("盘点表"), this);
            sheet_->setObjectName(QStringLiteral("bbCheckSheet"));
            sheet_->setToolTip(QStringLiteral("列出仓库（所选类别）的商品及账面数量"));
            sheet_->setFocusPolicy(Qt::NoFocus);
            connect(sheet_, &QPushButton::clicked, this, [this] { emit sheetWanted(); });
            layout_->addWidget(sheet_, 1, 1, Qt::AlignLeft);
        }
    }
    // These boxes change only through their picker. The goods box stays typable because its text
    // is the picker's search.
    for (B ro : {B::Depot, B::Depot2, B::DrawPerson, B::Dept, B::Category})
        if (boxes_[ro])
            boxes_[ro]->setReadOnly(true);
}

void StockBillHeader::addBox(Box b, const QString& caption, int row, int column, bool picker)
{
    // Indexed by the Box value, so this order must follow the Box enum.
    static const char* const names[] = {"BillDate", "Billcode", "Depot", "Depot2", "DrawPerson", "Dept", "Category", "Goods", "Number"};
    auto* cell = new QHBoxLayout;
    cell->setSpacing(0);
    auto* l = new QLabel(caption, this);
    l->setObjectName(QStringLiteral("lbl") + QLatin1String(names[b]));
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("edt") + QLatin1String(names[b]));
    e->installEventFilter(this);
    cell->addWidget(l);
    cell->addWidget(e, 1);
    if (picker) {
        auto* button = new QToolButton(this);
        button->setObjectName(e->objectName() + QStringLiteral("Button"));
        button->setText(QStringLiteral("…"));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, b] { pick(b); });
        cell->addWidget(button);
        // Only picker boxes get a button; setEditable and the lookups skip the null ones.
        buttons_[b] = button;
    }
    layout_->addLayout(cell, row, column);
    boxes_[b] = e;
    labels_[b] = l;
}

QString StockBillHeader::category() const
{
    // Empty when this bill type has no category box.
    return boxes_[B::Category] ? boxes_[B::Category]->text().trimmed() : QString();
}

void StockBillHeader::setEditable(bool on)
{
    editable_ = on;
    for (QToolButton* b : buttons_)
        if (b)
            b->setEnabled(on);
    if (workType_)
        workType_->setEnabled(on);
    if (sheet_)
        sheet_->setEnabled(on);
}

void StockBillHeader::showHeader()
{
    boxes_[B::BillDate]->setText(header_.text(QStringLiteral("BillDate")));
    boxes_[B::BillCode]->setText(header_.text(QStringLiteral("BillCode")));
    for (const PickDef& p : kPicks)
        if (boxes_[p.box] && p.field)
            boxes_[p.box]->setText(nameOf(p, header_.text(QString::fromLatin1(p.field))));
    if (boxes_[B::Number])
        boxes_[B::Number]->setText(FormatFloat(header_.number(QStringLiteral("Number")), true));
    if (workType_)
        workType_->setCurrentIndex(qBound(0, header_.integer(QStringLiteral("WorkType")), 1));
}

void StockBillHeader::collect(BillRecord& h) const
{
    h.set(QStringLiteral("BillDate"), boxes_[B::BillDate]->text().trimmed());
    h.set(QStringLiteral("BillCode"), boxes_[B::BillCode]->text().trimmed());
    // Text that is not a number is stored as 0.
    if (boxes_[B::Number])
        h.set(QStringLiteral("Number"), StrToFloatOrZero(boxes_[B::Number]->text()));
    if (workType_)
        h.set(QStringLiteral("WorkType"), workType_->currentIndex());
}

bool StockBillHeader::checkFilled(Box b)
{
    QLineEdit* e = boxes_[b];
    // A box this bill type lacks counts as filled.
    if (!e || !e->text().trimmed().isEmpty())
        return true;
    // Caption to message: "仓    库：" loses the colon and spaces, giving "仓库不能为空".
    ShowMsgBox(labels_[b]->text().remove(QStringLiteral("：")).simplified().remove(QLatin1Char(' ')) + QStringLiteral("不能为空"),
               QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    e->setFocus();
    return false;
}

void StockBillHeader::pick(Box b)
{
    const PickDef* p = pickOf(b);
    if (!p || !editable_ || !boxes_[b])
        return;
    // Only the goods box passes its typed text as the search; the others open unfiltered.
    const QString typed = b == B::Product ? boxes_[b]->text().trimmed() : QString();
    // A picker may return a comma list; only the first id is taken.
    const QString id = FindIdByCode(p->kind, typed, false).section(QLatin1Char(','), 0, 0);
    if (id.isEmpty())
        return;
    boxes_[b]->setText(nameOf(*p, id));
    if (!p->field)
        return;
    header_.set(QString::fromLatin1(p->field), id.toInt());
    if (b == B::Depot)
        emit depotChosen(id.toInt());
    if (b == B::Product) {
        // A newly chosen product resets the quantity to 1 in both the record and its box.
        header_.set(QStringLiteral("Number"), 1.0);
        boxes_[B::Number]->setText(QStringLiteral("1"));
        emit productChosen(id.toInt());
    }
}

StockBillHeader::Box StockBillHeader::boxOf(QObject* o) const
{
    // Returns BoxCount for any other object, such as the work-type combo.
    for (int b = 0; b < BoxCount; ++b)
        if (boxes_[b] && boxes_[b] == o)
            return Box(b);
    return BoxCount;
}

bool StockBillHeader::eventFilter(QObject* watched, QEvent* event)
{
    const Box b = boxOf(watched);
    // Double-click opens the box's picker; on a box without one, pick returns at once.
    if (b != BoxCount && event->type() == QEvent::MouseButtonDblClick) {
        pick(b);
        return true;
    }
    if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent*>(event)))
        return QWidget::eventFilter(watched, event);
    // a box whose value is still missing opens its picker on the way through
    if (b != BoxCount && pickOf(b) && boxes_[b]->text().trimmed().isEmpty())
        pick(b);
    // The last box depends on the type: Depot2 on transfers, Dept on issues, returns and
    // production bills, Category on counts, otherwise the warehouse alone.
    const bool last = watched == boxes_[B::Depot2] || watched == boxes_[B::Dept] || watched == boxes_[B::Category]
                      || (watched == boxes_[B::Depot] && !boxes_[B::Depot2] && !boxes_[B::Dept] && !boxes_[B::Category]);
    if (last)
        emit linesWanted();
    else
        FocusNextControl(static_cast<QWidget*>(watched));
    // Enter is always consumed so that it never reaches the form.
    return true;
}
