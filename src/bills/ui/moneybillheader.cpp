/*
 * Builds and runs the header panel of the money bills. It lays out labelled line edits (some with
 * a picker button) from the kBoxes table, adds an invoice-type combo, and captions everything by
 * the bill kind. The panel shares one BillRecord, held by reference, with the editor. Pickers and
 * typing write CustomerID and BankID into it, showHeader copies record values into the boxes, and
 * collect copies box values into the record being saved. One event filter on every box and on the
 * combo drives the keyboard: Enter resolves a counterpart or account and moves on, double-click
 * opens pickers, and F3 and the amount's Enter reach the editor as signals.
 */
#include "bills/ui/moneybillheader.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/ui/formhabits.h"
#include "app/billcatalogue.h"
#include "masterdata/lookup.h"
#include "masterdata/partners.h"
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
using B = MoneyBillHeader::Box;

// One header box: its enum slot, the object names given to its label and edit, its grid cell, and
// whether a tool button sits beside it.
struct BoxDef {
    B box;
    const char* label;
    const char* edit;
    int row, column;
    bool button;
};

// Rows and columns place the cells in a four-row, three-column grid; cell (3, 0) is left free for
// the invoice-type combo that build adds. Only the customer, the account and the amount get a
// button.
const BoxDef kBoxes[] = {
    {B::Customer, "lblCustomer", "edtCustomer", 0, 0, true},
    {B::Tel, "lblTel", "edtTel", 0, 1, false},
    {B::BillCode, "lblBillcode", "edtBillcode", 0, 2, false},
    {B::Address, "lblAddress", "edtAddress", 1, 0, false},
    {B::LinkMan, "lblLinkMan", "edtLinkMan", 1, 1, false},
    {B::BillDate, "lblBillDate", "edtBillDate", 1, 2, false},
    {B::Bank, "lblBankAccount", "edtBankAccount", 2, 0, true},
    {B::Amount, "lblOverTotal", "edtOverTotal", 2, 1, true},
    {B::InvoiceCode, "lblInvoiceCode", "edtInvoiceCode", 3, 1, false},
    {B::ChequeCode, "lblChequeCode", "edtChequeCode", 3, 2, false},
};

// Return or keypad Enter with no modifier besides the keypad flag, so Shift+Enter or Ctrl+Enter
// fall through to normal handling.
bool isEnter(const QKeyEvent* k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier);
}
}

QString MoneyText(double v)
{
    // For example 1234.5 becomes "￥1234.50": always two decimals, no thousands separator.
    return QStringLiteral("￥") + QString::number(v, 'f', 2);
}

double MoneyFromText(const QString& text)
{
    // Surrounding spaces and the currency sign are dropped before the rest goes to
    // StrToFloatOrZero, so " ￥12.30 " reads back as 12.3 and MoneyText's output round-trips.
    QString s = text.trimmed();
    s.remove(QStringLiteral("￥"));
    return StrToFloatOrZero(s);
}

MoneyBillHeader::MoneyBillHeader(const BillKind& kind, BillRecord& header, QWidget* parent)
    : QWidget(parent), kind_(kind), header_(header)
{
    // payments go to suppliers; receipts, expenses and income name a customer
    partnerMode_ = kind.partnerMode != 0 ? kind.partnerMode : int(Lookup::Customer);
    build();
}

void MoneyBillHeader::build()
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const BoxDef& d : kBoxes) {
        auto* cell = new QWidget(this);
        auto* l = new QLabel(cell);
        l->setObjectName(QString::fromLatin1(d.label));
        auto* e = new QLineEdit(cell);
        e->setObjectName(QString::fromLatin1(d.edit));
        // Every edit routes its events through eventFilter, which identifies the box again with
        // boxOf.
        e->installEventFilter(this);
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addWidget(l);
        h->addWidget(e, 1);
        if (d.button) {
            auto* b = new QToolButton(cell);
            b->setObjectName(QString::fromLatin1(d.edit) + QStringLiteral("Button"));
            b->setText(d.box == B::Amount ? QStringLiteral("分配") : QStringLiteral("…"));
            // Buttons take no focus, so a click leaves the cursor where it was; the amount's
            // button emits spreadWanted, the other two open a picker.
            b->setFocusPolicy(Qt::NoFocus);
            h->addWidget(b);
            const B which = d.box;
            connect(b, &QToolButton::clicked, this, [this, which] {
                if (which == B::Customer)
                    pickCustomer();
                else if (which == B::Bank)
                    pickBank();
                else
                    emit spreadWanted();
            });
            buttons_[d.box] = b;
        }
        layout->addWidget(cell, d.row, d.column);
        boxes_[d.box] = e;
        labels_[d.box] = l;
    }
    // The account name and contact details are shown, not typed: the account is set only by
    // pickBank and the contact boxes only by showCounterpart.
    for (B ro : {B::Tel, B::Address, B::LinkMan, B::Bank})
        boxes_[ro]->setReadOnly(true);
    // Enter walks the boxes a user fills, in this order
    for (B shown : {B::Tel, B::Address, B::LinkMan})
        boxes_[shown]->setFocusPolicy(Qt::NoFocus);
    // Zeroing CustomerID makes customerEntered search again on Enter and makes missingEntry refuse
    // the bill until a counterpart is taken.
    connect(boxes_[B::Customer], &QLineEdit::textEdited, this, [this] {
        // a counterpart typed anew has to be found again
        header_.set(QStringLiteral("CustomerID"), 0);
    });

    auto* cell = new QWidget(this);
    auto* h = new QHBoxLayout(cell);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    lblInvoiceType_ = new QLabel(QStringLiteral("发票类型："), cell);
    invoiceType_ = new QComboBox(cell);
    invoiceType_->setObjectName(QStringLiteral("cbxInvoice"));
    invoiceType_->addItems({QStringLiteral("收款收据"), QStringLiteral("普通发票"), QStringLiteral("增值税发票")});
    invoiceType_->installEventFilter(this);
    h->addWidget(lblInvoiceType_);
    h->addWidget(invoiceType_, 1);
    layout->addWidget(cell, 3, 0);

    QWidget* order[] = {boxes_[B::Customer], boxes_[B::Bank], boxes_[B::Amount], invoiceType_, boxes_[B::InvoiceCode],
                        boxes_[B::ChequeCode], boxes_[B::BillCode], boxes_[B::BillDate]};
    // Chains each widget to the next, so Tab runs customer, account, amount, invoice type, invoice
    // number, cheque, bill number, date, skipping the contact boxes.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Payments and expenses get the paying captions, receipts and income the receiving ones; only
    // a payment calls its counterpart a supplier.
    const bool pays = kind_.type == Bill::Payment || kind_.type == Bill::Expense;
    labels_[B::Customer]->setText(kind_.type == Bill::Payment ? QStringLiteral("供应商：") : QStringLiteral("客     户："));
    labels_[B::Tel]->setText(QStringLiteral("电     话："));
    labels_[B::Address]->setText(QStringLiteral("地     址："));
    labels_[B::LinkMan]->setText(QStringLiteral("联  系  人："));
    labels_[B::Bank]->setText(pays ? QStringLiteral("付款账户：") : QStringLiteral("收款账户："));
    labels_[B::Amount]->setText(pays ? QStringLiteral("付款金额：") : QStringLiteral("收款金额："));
    labels_[B::BillCode]->setText(QStringLiteral("单据编号："));
    labels_[B::BillDate]->setText(QStringLiteral("开单日期："));
    labels_[B::InvoiceCode]->setText(QStringLiteral("发  票  号 ："));
    labels_[B::ChequeCode]->setText(QStringLiteral("支  票  号 ："));
    if (!kind_.settles) {
        // expenses and income: no invoice, the cheque moves up; the amount is the lines' sum
        cell->hide();
        // Hiding the parent cell hides label and edit together; the cheque cell is then placed at
        // (2, 2), and the amount can be neither typed nor spread.
        boxes_[B::InvoiceCode]->parentWidget()->hide();
        layout->addWidget(boxes_[B::ChequeCode]->parentWidget(), 2, 2);
        boxes_[B::Amount]->setReadOnly(true);
        buttons_[B::Amount]->hide();
    }
}

void MoneyBillHeader::setEditable(bool on)
{
    // pickCustomer and pickBank also check editable_, so double-click and Enter can't open pickers
    // on a read-only bill.
    editable_ = on;
    for (QToolButton* b : buttons_)
        if (b)
            b->setEnabled(on);
    invoiceType_->setEnabled(on);
}

void MoneyBillHeader::showHeader(bool isNew)
{
    if (isNew) {
        // A new bill starts on the first invoice type and, if the record has no account yet, takes
        // a positive DefBank account from the system settings.
        invoiceType_->setCurrentIndex(0);
        const int bank = ReadSysIni(QStringLiteral("DefBank")).toInt();
        if (header_.integer(QStringLiteral("BankID")) == 0 && bank > 0)
            header_.set(QStringLiteral("BankID"), bank);
    } else {
        const int i = invoiceType_->findText(header_.text(QStringLiteral("InvoiceType")));
        // findText gives -1 for a stored type not in the list, which qMax turns into the first
        // entry.
        invoiceType_->setCurrentIndex(qMax(0, i));
    }
    boxes_[B::Bank]->setText(BaseInfoField(header_.text(QStringLiteral("BankID")), QStringLiteral("Name1")));
    boxes_[B::BillCode]->setText(header_.text(QStringLiteral("BillCode")));
    // Only the first ten characters of the stored date are shown, dropping any time part.
    boxes_[B::BillDate]->setText(header_.text(QStringLiteral("BillDate")).left(10));
    boxes_[B::InvoiceCode]->setText(header_.text(QStringLiteral("InvoiceCode")));
    boxes_[B::ChequeCode]->setText(header_.text(QStringLiteral("ChequeCode")));
    showAmount(header_.number(QStringLiteral("OverTotal")));
    showCounterpart(header_.integer(QStringLiteral("CustomerID")));
}

void MoneyBillHeader::showAmount(double amount)
{
    boxes_[B::Amount]->setText(MoneyText(amount));
}

double MoneyBillHeader::amount() const
{
    return MoneyFromText(boxes_[B::Amount]->text());
}

void MoneyBillHeader::collect(BillRecord& h) const
{
    // The ids come from the record the pickers write, not from the boxes' text, so a typed but
    // unresolved name saves as 0.
    h.set(QStringLiteral("CustomerID"), header_.integer(QStringLiteral("CustomerID")));
    h.set(QStringLiteral("BankID"), header_.integer(QStringLiteral("BankID")));
    h.set(QStringLiteral("OverTotal"), amount());
    h.set(QStringLiteral("BillCode"), boxes_[B::BillCode]->text().trimmed());
    h.set(QStringLiteral("BillDate"), boxes_[B::BillDate]->text().trimmed());
    h.set(QStringLiteral("InvoiceCode"), boxes_[B::InvoiceCode]->text().trimmed());
    h.set(QStringLiteral("ChequeCode"), boxes_[B::ChequeCode]->text().trimmed());
    // Only settling kinds keep the invoice-type combo on screen, so only they save it.
    if (kind_.settles)
        h.set(QStringLiteral("InvoiceType"), invoiceType_->currentText());
}

QString MoneyBillHeader::missingEntry()
{
    // The message reuses the box's caption without colon and spaces, e.g. "客     户：" gives "客户",
    // so it follows the kind's wording.
    auto caption = [this](B b) {
        QString c = labels_[b]->text();
        c.remove(QStringLiteral("：")).remove(QLatin1Char(' '));
        return c;
    };
    if (header_.integer(QStringLiteral("CustomerID")) == 0) {
        boxes_[B::Customer]->setFocus();
        return caption(B::Customer) + QStringLiteral("不能为空");
    }
    // An account counts only with both an id and a shown name, so an id whose name lookup came
    // back empty is refused too.
    if (header_.integer(QStringLiteral("BankID")) == 0 || boxes_[B::Bank]->text().trimmed().isEmpty()) {
        boxes_[B::Bank]->setFocus();
        return caption(B::Bank) + QStringLiteral("不能为空！");
    }
    return QString();
}

void MoneyBillHeader::showCounterpart(int id)
{
    // Ids of 0 or below, and ids with no partner details, clear all four boxes.
    const std::optional<PartnerInfo> p = id > 0 ? PartnerDetails(id) : std::nullopt;
    boxes_[B::Customer]->setText(p ? p->name : QString());
    boxes_[B::Tel]->setText(p ? p->tel : QString());
    boxes_[B::Address]->setText(p ? p->address : QString());
    boxes_[B::LinkMan]->setText(p ? p->linkMan : QString());
}

void MoneyBillHeader::takeCounterpart(int id)
{
    // A picker closed without a choice yields an empty id whose toInt is 0, so nothing changes.
    if (id <= 0)
        return;
    header_.set(QStringLiteral("CustomerID"), id);
    showCounterpart(id);
    emit counterpartChosen(id);
}

void MoneyBillHeader::pickCustomer()
{
    if (!editable_)
        return;
    takeCounterpart(FindIdByCode(partnerMode_, boxes_[B::Customer]->text().trimmed(), false).toInt());
}

void MoneyBillHeader::pickBank()
{
    if (!editable_)
        return;
    // The account picker opens unfiltered; an empty result means no choice, and the current
    // account stays.
    const QString id = FindIdByCode(Lookup::CashBank, QString(), false);
    if (id.isEmpty())
        return;
    header_.set(QStringLiteral("BankID"), id.toInt());
    boxes_[B::Bank]->setText(BaseInfoField(id, QStringLiteral("Name1")));
}

void MoneyBillHeader::customerEntered()
{
    QLineEdit* e = boxes_[B::Customer];
    const QString text = e->text().trimmed();
    // Once a counterpart is resolved, Enter only moves on; editing the text would have zeroed the
    // id first.
    if (header_.integer(QStringLiteral("CustomerID")) != 0) {
        FocusNextControl(e);
        return;
    }
    if (!text.isEmpty()) {
        // a code or name that names exactly one counterpart of the side is taken at once
        const QList<int> exact = FindPartners(text, partnerMode_);
        if (exact.size() == 1) {
            takeCounterpart(exact.first());
            FocusNextControl(e);
            return;
        }
        // Only text matching nobody, not even in part, offers to add a counterpart; a failed add
        // shows its message and the cursor stays.
        if (exact.isEmpty() && !AnyPartnerContains(text, partnerMode_)
            && ShowSysMsg(20, QStringLiteral("没有此客户相关信息，是否增加为新客户？")) == IDOK) {
            if (const ResultOf<int> added = AddPartner(partnerMode_, text); added) {
                takeCounterpart(added.value());
                FocusNextControl(e);
            } else {
                ShowSysMsg(12, added.message());
            }
            return;
        }
    }
    // Several matches, a partial match, a refused add or empty text all end in the picker, and the
    // cursor moves on only if a counterpart was chosen there.
    pickCustomer();
    if (header_.integer(QStringLiteral("CustomerID")) != 0)
        FocusNextControl(e);
}

MoneyBillHeader::Box MoneyBillHeader::boxOf(QObject* o) const
{
    for (int b = 0; b < BoxCount; ++b)
        if (boxes_[b] == o)
            return Box(b);
    // BoxCount marks an object that is not one of the line edits, such as the combo.
    return BoxCount;
}

bool MoneyBillHeader::eventFilter(QObject* watched, QEvent* event)
{
    // The combo only needs Enter to move on; its other keys keep their usual handling.
    if (watched == invoiceType_) {
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
            FocusNextControl(invoiceType_);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    const Box b = boxOf(watched);
    if (b == BoxCount)
        return QWidget::eventFilter(watched, event);
    // Double-click opens the picker even on the read-only account box.
    if (event->type() == QEvent::MouseButtonDblClick && (b == B::Customer || b == B::Bank)) {
        b == B::Customer ? pickCustomer() : pickBank();
        return true;
    }
    // typing over the amount as shown ("￥0.00") replaces it
    if (event->type() == QEvent::KeyPress && b == B::Amount && boxes_[b]->text().startsWith(QStringLiteral("￥"))
        && !static_cast<QKeyEvent*>(event)->text().trimmed().isEmpty())
        boxes_[b]->selectAll();
    // Leaving the amount reformats it, e.g. "12.3" becomes "￥12.30"; non-settling kinds skip this
    // because their amount is the lines' sum.
    if (event->type() == QEvent::FocusOut && b == B::Amount && kind_.settles)
        showAmount(amount()); // an empty box is 0
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
            emit linesWanted();
            return true;
        }
        if (isEnter(k)) {
            if (b == B::Customer) {
                customerEntered();
                return true;
            }
            // Enter in the account box opens the picker only while no account is set, then moves
            // on whatever was chosen.
            if (b == B::Bank && header_.integer(QStringLiteral("BankID")) == 0)
                pickBank();
            // Enter in a settling amount leaves focus alone here; the editor's spreadWanted
            // handler decides where the cursor goes.
            if (b == B::Amount && kind_.settles) {
                showAmount(amount());
                emit spreadWanted(); // the editor takes the cursor to the lines
                return true;
            }
            FocusNextControl(boxes_[b]);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
