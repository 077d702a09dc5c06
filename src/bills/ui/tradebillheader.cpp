/*
 * Builds and runs the trade bill header panel. build lays the boxes of kBoxes into a grid, each a
 * label, a line edit and maybe a picker button, then relabels, hides and locks them by purchase
 * side and trade role. The panel works on the editor's header record by reference: pickers and
 * takeCounterpart write ids into it and show names, showHeader fills the boxes from it, and
 * collect copies the typed boxes back. One event filter on every box handles the keys: a
 * double-click picks, Enter in the counterpart box resolves the counterpart, Enter elsewhere opens
 * a picker for a value still missing and moves on, and F3 asks the editor for the lines.
 */
#include "bills/ui/tradebillheader.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/ui/formhabits.h"
#include "app/billcatalogue.h"
#include "masterdata/lookup.h"
#include "masterdata/partners.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
using B = TradeBillHeader::Box;

// One box of the grid: its slot, object names, caption, cell position, and whether it gets a
// picker button.
struct BoxDef {
    B box;
    const char* label; // object names, which the printed window shows its parts by
    const char* edit;
    const char* caption;
    int row, column;
    bool picker;
};

// Counterpart-side captions are set per kind.
const BoxDef kBoxes[] = {
    {B::Customer, "lblCustomer", "edtCustomer", "客    户：", 0, 0, true},
    {B::LinkMan, "lblLinkMan", "edtLinkMan", "联  系  人：", 0, 1, false},
    {B::Tel, "lblTel", "edtTel", "电    话：", 0, 2, false},
    {B::Address, "lblAddress", "edtAddress", "地    址：", 1, 0, false},
    {B::Fax, "lblFax", "edtFax", "传    真：", 1, 1, false},
    {B::BillDate, "lblBillDate", "edtBillDate", "开单日期：", 1, 2, false},
    {B::MoneyMode, "lblMoneyMode", "edtMoneyMode", "收款方式：", 2, 0, true},
    {B::OverTotal, "lblOverTotal", "edtOverTotal", "收款金额：", 2, 1, true},
    {B::BillTotal, "lblBillTotal", "edtBillTotal", "开单金额：", 2, 2, false},
    {B::BillCode, "lblBillcode", "edtBillcode", "单据编号：", 3, 0, false},
    {B::OrderCode, "lblOrderCode", "edtOrderCode", "订单编号：", 3, 1, false},
    {B::SaleMan, "lblSaleMan", "edtSaleMan", "业  务  员：", 3, 2, true},
    {B::Deliver, "lblDeliver", "edtDeliver", "送货方式：", 4, 0, true},
    {B::DeliveryDate, "lblDeliveryDate", "edtDeliveryDate", "交货日期：", 4, 1, false},
};

// Formats an amount for display, for example 12.5 as "￥12.50"; moneyText strips the sign and
// spaces and parses the rest back.
QString money(double v)
{
    return QStringLiteral("￥") + QString::number(v, 'f', 2);
}

double moneyText(const QString& t)
{
    QString s = t.trimmed();
    s.remove(QStringLiteral("￥"));
    return StrToFloatOrZero(s);
}

QString personName(const QString& id)
{
    return LookupById(id, QStringLiteral("Person"), QStringLiteral("UserName"));
}

QString baseInfoName(const QString& id)
{
    return BaseInfoField(id, QStringLiteral("Name1"));
}

// Return or keypad Enter with no modifier besides the keypad flag; for example, Shift+Enter does
// not count.
bool isEnter(const QKeyEvent* k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier);
}
}

TradeBillHeader::TradeBillHeader(const BillKind& kind, BillRecord& header, QWidget* parent)
    : QWidget(parent), kind_(kind), header_(header)
{
    // The default bank is read once here and applied by showHeader to each new bill.
    defBank_ = ReadSysIni(QStringLiteral("DefBank"));
    build();
}

void TradeBillHeader::build()
{
    layout_ = new QGridLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    for (const BoxDef& d : kBoxes) {
        auto* cell = new QWidget(this);
        // Cell and button object names are built from the edit's name, so every part of a box can
        // be found by name.
        cell->setObjectName(QString::fromLatin1(d.edit) + QStringLiteral("Cell"));
        auto* l = new QLabel(QString::fromUtf8(d.caption), cell);
        l->setObjectName(QString::fromLatin1(d.label));
        auto* e = new QLineEdit(cell);
        e->setObjectName(QString::fromLatin1(d.edit));
        // Every edit's events go through eventFilter, which finds the box by pointer with boxOf.
        e->installEventFilter(this);
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addWidget(l);
        h->addWidget(e, 1);
        if (d.picker) {
            auto* b = new QToolButton(cell);
            b->setObjectName(QString::fromLatin1(d.edit) + QStringLiteral("Button"));
            b->setText(QStringLiteral("…"));
            // The button takes no focus, so the Enter path from box to box never stops on it.
            b->setFocusPolicy(Qt::NoFocus);
            h->addWidget(b);
            const B which = d.box;
            // The paid-amount button does no lookup: it asks the editor to fill in the bill total.
            connect(b, &QToolButton::clicked, this, [this, which] {
                if (which == B::OverTotal)
                    emit payInFullWanted();
                else
                    pick(which);
            });
            // Only boxes with a picker get a button; the other slots stay null, which setEditable
            // checks for.
            buttons_[d.box] = b;
        }
        layout_->addWidget(cell, d.row, d.column);
        boxes_[d.box] = e;
        labels_[d.box] = l;
        cells_[d.box] = cell;
    }
    // These boxes are filled only from the counterpart or by pickers. MoneyMode, SaleMan and
    // Deliver can still be picked through their buttons, by double-click or by Enter.
    for (B ro : {B::Tel, B::Address, B::Fax, B::LinkMan, B::BillTotal, B::MoneyMode, B::SaleMan, B::Deliver})
        boxes_[ro]->setReadOnly(true);
    // textEdited fires only on user typing, not on setText, so showing a counterpart does not
    // clear its id. A cleared id makes customerEntered resolve the text again.
    connect(boxes_[B::Customer], &QLineEdit::textEdited, this, [this] {
        // a counterpart typed anew has to be found again
        header_.set(QStringLiteral("CustomerID"), 0);
    });

    const bool purchase = kind_.isPurchaseSide();
    labels_[B::Customer]->setText(purchase ? QStringLiteral("供应商：") : QStringLiteral("客    户："));
    labels_[B::OverTotal]->setText(purchase ? QStringLiteral("付款金额：") : QStringLiteral("收款金额："));
    labels_[B::MoneyMode]->setText(purchase ? QStringLiteral("付款方式：") : QStringLiteral("收款方式："));
    // customers' quotations go out by fax
    if (kind_.type == Bill::SalesQuote)
        labels_[B::Address]->setText(QStringLiteral("传    真："));
    // For example, a delivery shows the paid and total boxes, the address and the order code, and
    // hides the fax, delivery method and delivery date. An order shows the fax, delivery method
    // and delivery date, and hides the address and the money boxes.
    const TradeRole role = kind_.tradeRole;
    const bool order = role == TradeRole::Order, quote = role == TradeRole::Quote;
    const bool paid = role == TradeRole::Delivery || role == TradeRole::Return;
    cells_[B::Fax]->setVisible(order);
    cells_[B::Deliver]->setVisible(order || quote);
    cells_[B::DeliveryDate]->setVisible(order || quote);
    cells_[B::OverTotal]->setVisible(paid);
    cells_[B::BillTotal]->setVisible(paid);
    cells_[B::Address]->setVisible(!order);
    cells_[B::OrderCode]->setVisible(role == TradeRole::Delivery);
    if (quote)
        labels_[B::DeliveryDate]->setText(QStringLiteral("有效日期："));
}

void TradeBillHeader::addCornerWidget(QWidget* w)
{
    // Row 4 uses only columns 0 and 1 in kBoxes, so column 2 of row 4 is free for the given
    // widget.
    layout_->addWidget(w, 4, 2, Qt::AlignRight);
}

void TradeBillHeader::setEditable(bool on)
{
    editable_ = on;
    for (QToolButton* b : buttons_)
        if (b)
            b->setEnabled(on);
    // The bill total is always disabled, whether the bill is editable or not.
    boxes_[B::BillTotal]->setEnabled(false);
}

void TradeBillHeader::showHeader(bool isNew)
{
    // Counterpart-derived boxes are cleared first so that no earlier bill's values remain.
    for (B b : {B::Customer, B::LinkMan, B::Tel, B::Address, B::Fax, B::MoneyMode, B::SaleMan, B::Deliver})
        boxes_[b]->clear();
    if (isNew) {
        // The configured settlement applies only when it parses to a positive id. The default bank
        // goes into the record only if the record has no BankID yet.
        const QString mm = ReadSysIni(QStringLiteral("DefMoneyMode"));
        if (mm.toInt() > 0) {
            header_.set(QStringLiteral("MoneyMode"), mm.toInt());
            boxes_[B::MoneyMode]->setText(baseInfoName(mm));
        }
        if (defBank_.toInt() > 0 && !header_.has(QStringLiteral("BankID")))
            header_.set(QStringLiteral("BankID"), defBank_.toInt());
    } else {
        // A saved bill shows its counterpart, then overwrites the settlement and salesman with the
        // bill's own values, which may differ from the counterpart's current ones.
        showCounterpart(header_.integer(QStringLiteral("CustomerID")));
        boxes_[B::MoneyMode]->setText(baseInfoName(header_.text(QStringLiteral("MoneyMode"))));
        boxes_[B::SaleMan]->setText(personName(header_.text(QStringLiteral("SaleManID"))));
    }
    boxes_[B::Deliver]->setText(header_.integer(QStringLiteral("DeliverID")) > 0 ? baseInfoName(header_.text(QStringLiteral("DeliverID")))
                                                                                 : QString());
    boxes_[B::BillDate]->setText(header_.text(QStringLiteral("BillDate")));
    boxes_[B::BillCode]->setText(header_.text(QStringLiteral("BillCode")));
    boxes_[B::OrderCode]->setText(header_.text(QStringLiteral("OrderCode")));
    boxes_[B::DeliveryDate]->setText(header_.text(QStringLiteral("DeliveryDate")));
    boxes_[B::OverTotal]->setText(money(header_.number(QStringLiteral("OverTotal"))));
}

void TradeBillHeader::showTotal(double total)
{
    boxes_[B::BillTotal]->setText(money(total));
}

void TradeBillHeader::setPaid(double amount)
{
    if (editable_)
        boxes_[B::OverTotal]->setText(money(amount));
}

void TradeBillHeader::collect(BillRecord& h) const
{
    h.set(QStringLiteral("BillDate"), boxes_[B::BillDate]->text().trimmed());
    h.set(QStringLiteral("BillCode"), boxes_[B::BillCode]->text().trimmed());
    // The order code is written when its box is visible to the panel or when the record already
    // holds one, so other kinds do not gain an OrderCode key.
    if (boxes_[B::OrderCode]->isVisibleTo(this) || h.has(QStringLiteral("OrderCode")))
        h.set(QStringLiteral("OrderCode"), boxes_[B::OrderCode]->text().trimmed());
    h.set(QStringLiteral("DeliveryDate"), boxes_[B::DeliveryDate]->text().trimmed());
    // A hidden paid box saves 0. isVisibleTo checks visibility against the panel, so the result
    // holds even before the window is shown.
    h.set(QStringLiteral("OverTotal"), boxes_[B::OverTotal]->isVisibleTo(this) ? moneyText(boxes_[B::OverTotal]->text()) : 0.0);
}

void TradeBillHeader::showCounterpart(int id)
{
    // An unknown id shows an empty PartnerInfo, which blanks the boxes. The settlement and
    // salesman boxes change only when the partner has positive values for them.
    const std::optional<PartnerInfo> p = PartnerDetails(id);
    const PartnerInfo shown = p.value_or(PartnerInfo());
    boxes_[B::Customer]->setText(shown.name);
    boxes_[B::LinkMan]->setText(shown.linkMan);
    boxes_[B::Tel]->setText(shown.tel);
    // A customer quotation shows the fax in the address box, matching the caption that build set
    // for it.
    boxes_[B::Address]->setText(kind_.type == Bill::SalesQuote ? shown.fax : shown.address);
    boxes_[B::Fax]->setText(shown.fax);
    if (shown.moneyMode > 0)
        boxes_[B::MoneyMode]->setText(baseInfoName(QString::number(shown.moneyMode)));
    if (shown.saleManId > 0)
        boxes_[B::SaleMan]->setText(personName(QString::number(shown.saleManId)));
}

void TradeBillHeader::takeCounterpart(int id)
{
    const std::optional<PartnerInfo> p = PartnerDetails(id);
    header_.set(QStringLiteral("CustomerID"), id);
    // The salesman is always replaced, by 0 when the counterpart is not found. The settlement
    // changes only when the counterpart has one.
    header_.set(QStringLiteral("SaleManID"), p ? p->saleManId : 0);
    // the counterpart's own settlement terms become the bill's, as the box shows them
    if (p && p->moneyMode > 0)
        header_.set(QStringLiteral("MoneyMode"), p->moneyMode);
    showCounterpart(id);
}

bool TradeBillHeader::checkSettlement()
{
    QLineEdit* e = boxes_[B::MoneyMode];
    // A hidden or filled settlement box passes. Otherwise the message is built from the label
    // without its colon, for example "收款方式" + "不能为空！".
    if (!e->isVisibleTo(this) || !e->text().isEmpty())
        return true;
    const QString caption = labels_[B::MoneyMode]->text().remove(QStringLiteral("："));
    ShowMsgBox(caption + QStringLiteral("不能为空！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    e->setFocus();
    return false;
}

void TradeBillHeader::focusField(const QString& field)
{
    // Only these three record fields have a box to focus; any other field leaves focus where it
    // is.
    const struct { const char* field; B box; } boxes[] = {
        {"CustomerID", B::Customer}, {"BillDate", B::BillDate}, {"DeliveryDate", B::DeliveryDate}};
    for (const auto& b : boxes)
        if (field == QLatin1String(b.field))
            boxes_[b.box]->setFocus();
}

void TradeBillHeader::pickCustomer()
{
    QLineEdit* e = boxes_[B::Customer];
    if (!e->isEnabled() || !editable_)
        return;
    // The lookup's text result goes through toInt, so an empty result is taken as counterpart id
    // 0.
    takeCounterpart(FindIdByCode(kind_.partnerMode, e->text().trimmed(), false).toInt());
    e->setFocus();
}

void TradeBillHeader::pickSettlement()
{
    if (!editable_)
        return;
    // An empty id means nothing was chosen, and the record keeps its value.
    const QString id = FindIdByCode(Lookup::Settlement, QString(), false);
    if (id.isEmpty())
        return;
    header_.set(QStringLiteral("MoneyMode"), id.toInt());
    boxes_[B::MoneyMode]->setText(baseInfoName(id));
}

void TradeBillHeader::pickSalesman()
{
    if (!editable_)
        return;
    const QString id = FindIdByCode(Lookup::Employee, QString(), false);
    if (id.isEmpty())
        return;
    header_.set(QStringLiteral("SaleManID"), id.toInt());
    boxes_[B::SaleMan]->setText(personName(id));
}

void TradeBillHeader::pickDelivery()
{
    if (!editable_)
        return;
    const QString id = FindIdByCode(Lookup::Delivery, QString(), false);
    if (id.isEmpty())
        return;
    header_.set(QStringLiteral("DeliverID"), id.toInt());
    boxes_[B::Deliver]->setText(baseInfoName(id));
}

void TradeBillHeader::pick(Box b)
{
    switch (b) {
    case B::Customer: pickCustomer(); break;
    case B::MoneyMode: pickSettlement(); break;
    case B::SaleMan: pickSalesman(); break;
    case B::Deliver: pickDelivery(); break;
    default: break;
    }
}

void TradeBillHeader::customerEntered()
{
    QLineEdit* e = boxes_[B::Customer];
    const QString text = e->text().trimmed();
    // A counterpart already resolved (picked, or not retyped since) just moves the cursor on.
    if (header_.integer(QStringLiteral("CustomerID")) != 0) {
        FocusNextControl(e);
        return;
    }
    // An empty box opens the lookup, and the cursor moves on whatever is chosen.
    if (text.isEmpty()) {
        pickCustomer();
        FocusNextControl(e);
        return;
    }
    // a code or name that names exactly one counterpart of the side is taken at once
    const QList<int> exact = FindPartners(text, kind_.partnerMode);
    // Several matches or none fall through to the steps below.
    if (exact.size() == 1) {
        takeCounterpart(exact.first());
        FocusNextControl(e);
        return;
    }
    // The add offer comes only when no counterpart of this side contains the text at all and the
    // user answers IDOK. If a partial match exists or the offer is declined, the lookup opens
    // instead.
    if (!AnyPartnerContains(text, kind_.partnerMode)
        && ShowSysMsg(20, QStringLiteral("没有此客户相关信息，是否增加为新客户？")) == IDOK) {
        if (const ResultOf<int> added = AddPartner(kind_.partnerMode, text); added) {
            takeCounterpart(added.value());
            FocusNextControl(e);
        } else {
            ShowSysMsg(12, added.message());
        }
        return;
    }
    pickCustomer();
}

TradeBillHeader::Box TradeBillHeader::boxOf(QObject* o) const
{
    // Linear search over the slots; BoxCount means the object is not one of the boxes.
    for (int b = 0; b < BoxCount; ++b)
        if (boxes_[b] == o)
            return Box(b);
    return BoxCount;
}

bool TradeBillHeader::eventFilter(QObject* watched, QEvent* event)
{
    const Box b = boxOf(watched);
    if (b == BoxCount)
        return QWidget::eventFilter(watched, event);
    // A double-click on any box calls pick, and boxes without a picker fall to its default case.
    if (event->type() == QEvent::MouseButtonDblClick) {
        pick(b);
        return true;
    }
    // An empty paid box becomes "￥0.00" on leaving it. The event is still passed on, so the edit
    // handles focus-out as usual.
    if (event->type() == QEvent::FocusOut && b == B::OverTotal && boxes_[b]->text().trimmed().isEmpty())
        boxes_[b]->setText(money(0));
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Only a plain F3 asks for the lines.
        if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
            emit linesWanted();
            return true;
        }
        if (isEnter(k)) {
            if (b == B::Customer) {
                customerEntered();
                return true;
            }
            // a box whose value is still missing opens its picker on the way through
            const struct { B box; const char* field; } pickers[] = {
                {B::MoneyMode, "MoneyMode"}, {B::SaleMan, "SaleManID"}, {B::Deliver, "DeliverID"}};
            // For example, Enter in the salesman box with SaleManID 0 in the record opens the
            // employee lookup; the cursor then moves on whether or not one was chosen.
            for (const auto& p : pickers)
                if (b == p.box && header_.integer(QString::fromLatin1(p.field)) == 0)
                    pick(b);
            // Enter is always consumed here and moves the cursor to the next control.
            FocusNextControl(boxes_[b]);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
