/*
 * Edits one bank deposit bill, which moves an amount from a paying account into a receiving one,
 * through eight line edits laid out from the kBoxes table. loadBill reads a saved bill, or makes a
 * new one, into doc_ and shows it, and lock makes the form read-only for posted, reversed and
 * reversal bills. collect copies the typed header fields back into doc_ before saveBill hands a
 * copy to SaveDeposit. The accounts and the person are never typed: pick writes their IDs into
 * doc_ and their names into the boxes. After a save or a reversal the saved signal carries the
 * bill kind and an ID.
 */
#include "bills/ui/depositbilleditor.h"
#include "app/appstate.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/ui/commandregistry.h"
#include "app/ui/formhabits.h"
#include "app/ui/userstyle.h"
#include "bills/bankdeposit.h"
#include "app/billcatalogue.h"
#include "bills/billreading.h"
#include "bills/posting.h"
#include "bills/ui/moneybillheader.h"
#include "masterdata/lookup.h"
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using B = DepositBillEditor::Box;
using A = DepositBillEditor::Action;

// One entry per box: the object names of its label and edit, the caption, its cell in a two-column
// grid, and whether its value comes from a picker instead of typing.
struct BoxDef {
    B box;
    const char* label;
    const char* edit;
    const char* caption;
    int row, column;
    bool picker;
};

const BoxDef kBoxes[] = {
    {B::BillDate, "lblBillDate", "edtBillDate", "日期：", 0, 0, false},
    {B::BillCode, "lblBillCode", "edtBillCode", "单号：", 0, 1, false},
    {B::OutBank, "lblOutBank", "edtOutBank", "支出帐户：", 1, 0, true},
    {B::Bank, "lblBank", "edtBank", "存入账户：", 1, 1, true},
    {B::Amount, "lblAmount", "edtAmount", "金         额：", 2, 0, false},
    {B::InvoiceCode, "lblInvoiceCode", "edtInvoiceCode", "票         号：", 2, 1, false},
    {B::Person, "lblPerson", "edtPerson", "经  手  人：", 3, 0, true},
    {B::Memo, "lblMemo", "edtMemo", "备         注：", 3, 1, false},
};

// Returns the Name1 of the BaseInfo record with this ID; both account boxes show it.
QString bankName(const QString& id)
{
    return LookupById(id, QStringLiteral("BaseInfo"), QStringLiteral("Name1"));
}
}

DepositBillEditor::DepositBillEditor(int billId, QWidget* parent) : BaseMdiForm(parent)
{
    setObjectName(QStringLiteral("frmBillEditDepsit"));
    setCommandTag(int(Bill::BankDeposit));
    setWindowTitle(BillKindName(Bill::BankDeposit));
    // Whether a bill must be saved before it prints, read once when the window opens.
    savePrintsOnly_ = StrToBoolOrFalse(ReadSysIni(QStringLiteral("BillSavePrint")));
    build();
    loadBill(billId);
}

void DepositBillEditor::build()
{
    auto* toolbar = new QHBoxLayout;
    const struct { A action; const char* name; const char* caption; } buttons[] = {
        {A::New, "bbNew", "  新单  "}, {A::Prior, "bbPrior", "前单"},     {A::Next, "bbNext", "后单"}, {A::Print, "bbPrint", "打印"},
        {A::Save, "bbSave", "保存"},   {A::Reverse, "bbReverse", "红冲"}, {A::Exit, "bbExit", "退出"}};
    // The buttons take no focus, so clicking one leaves the cursor in the box being edited.
    for (const auto& b : buttons) {
        auto* btn = new QPushButton(QString::fromUtf8(b.caption), this);
        btn->setObjectName(QString::fromLatin1(b.name));
        btn->setFocusPolicy(Qt::NoFocus);
        toolbar->addWidget(btn);
        buttons_[b.action] = btn;
    }
    toolbar->addStretch();
    connect(buttons_[A::New], &QPushButton::clicked, this, [this] { loadBill(0); });
    // At the first or last bill NeighbourBillId gives no positive ID and the current bill is
    // reloaded, which also drops any unsaved typing.
    connect(buttons_[A::Prior], &QPushButton::clicked, this, [this] {
        const int id = NeighbourBillId(Bill::BankDeposit, billId_, BillStep::Prior);
        loadBill(id > 0 ? id : billId_);
    });
    connect(buttons_[A::Next], &QPushButton::clicked, this, [this] {
        const int id = NeighbourBillId(Bill::BankDeposit, billId_, BillStep::Next);
        loadBill(id > 0 ? id : billId_);
    });
    connect(buttons_[A::Print], &QPushButton::clicked, this, [this] { printReport(1); });
    buttons_[A::Print]->setMenu(printMenu());
    connect(buttons_[A::Save], &QPushButton::clicked, this, [this] { save(); });
    connect(buttons_[A::Reverse], &QPushButton::clicked, this, [this] { reverse(); });
    connect(buttons_[A::Exit], &QPushButton::clicked, this, [this] { closeForm(); });

    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: green; font-weight: bold; font-size: 24px; font-family: KaiTi, 'Noto Serif CJK SC';"));
    auto* grid = new QGridLayout;
    for (const BoxDef& d : kBoxes) {
        auto* l = new QLabel(QString::fromUtf8(d.caption), this);
        l->setObjectName(QString::fromLatin1(d.label));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(d.edit));
        e->installEventFilter(this);
        auto* cell = new QHBoxLayout;
        cell->setSpacing(0);
        cell->addWidget(l);
        cell->addWidget(e, 1);
        // Picker boxes are read-only; the button, a double click, or Enter on an empty box opens
        // the picker.
        if (d.picker) {
            e->setReadOnly(true);
            auto* b = new QToolButton(this);
            b->setObjectName(QString::fromLatin1(d.edit) + QStringLiteral("Button"));
            b->setText(QStringLiteral("…"));
            b->setFocusPolicy(Qt::NoFocus);
            const B which = d.box;
            connect(b, &QToolButton::clicked, this, [this, which] { pick(which); });
            cell->addWidget(b);
            pickers_[d.box] = b;
        }
        grid->addLayout(cell, d.row, d.column);
        boxes_[d.box] = e;
        labels_[d.box] = l;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(title);
    layout->addLayout(grid);
    layout->addStretch();
    resize(620, 300);
}

// An ID of 0 means a new bill.
void DepositBillEditor::loadBill(int billId)
{
    BillDocument d;
    // the money table holds other kinds too: an id of one of them is no deposit
    if (billId != 0 && (!LoadBillDocument(Bill::BankDeposit, billId, d) || d.billType != Bill::BankDeposit)) {
        // On a failed load the window keeps what it was showing, billId_ included.
        ShowSysMsg(11);
        return;
    }
    if (billId == 0) {
        d = NewBillDocument(Bill::BankDeposit); // dated today, the default account paying
        d.header.set(QStringLiteral("PersonID"), App().CurrentUserId);
    }
    doc_ = d;
    billId_ = billId;
    const BillRecord& h = doc_.header;
    // Only the first ten characters of the date are shown, which drops any time part.
    boxes_[B::BillDate]->setText(h.text(QStringLiteral("BillDate")).left(10));
    boxes_[B::BillCode]->setText(h.text(QStringLiteral("BillCode")));
    boxes_[B::OutBank]->setText(bankName(h.text(QStringLiteral("OutBankID"))));
    boxes_[B::Bank]->setText(bankName(h.text(QStringLiteral("BankID"))));
    boxes_[B::Amount]->setText(MoneyText(h.number(QStringLiteral("BillTotal"))));
    boxes_[B::InvoiceCode]->setText(h.text(QStringLiteral("InvoiceCode")));
    boxes_[B::Person]->setText(LookupById(h.text(QStringLiteral("PersonID")), QStringLiteral("Person"), QStringLiteral("UserName")));
    boxes_[B::Memo]->setText(h.text(QStringLiteral("Memo")));
    const int mode = h.integer(QStringLiteral("BillMode"));
    // A new bill is always editable, and a saved one only while it is not posted, reversed or a
    // reversal. Reverse is offered only for a saved posted bill.
    lock(billId == 0 || (mode != BillPosted && mode != BillReversed && mode != BillReversal));
    buttons_[A::Reverse]->setEnabled(billId != 0 && mode == BillPosted);
}

void DepositBillEditor::lock(bool editable)
{
    // Disabling every box and picker along with SetFormLocked keeps a locked bill from being
    // changed through the form, and saveBill checks editable_ as well.
    editable_ = editable;
    buttons_[A::Save]->setEnabled(editable);
    SetFormLocked(this, !editable);
    for (QLineEdit* e : boxes_)
        e->setEnabled(editable);
    for (QToolButton* b : pickers_)
        if (b)
            b->setEnabled(editable);
}

void DepositBillEditor::collect()
{
    // Only the typed fields are copied back; the two account IDs and PersonID were put into doc_
    // by pick, and the amount is parsed back from its money text.
    BillRecord& h = doc_.header;
    h.set(QStringLiteral("BillDate"), boxes_[B::BillDate]->text().trimmed());
    h.set(QStringLiteral("BillCode"), boxes_[B::BillCode]->text().trimmed());
    h.set(QStringLiteral("BillTotal"), MoneyFromText(boxes_[B::Amount]->text()));
    h.set(QStringLiteral("InvoiceCode"), boxes_[B::InvoiceCode]->text().trimmed());
    h.set(QStringLiteral("Memo"), boxes_[B::Memo]->text());
}

Result DepositBillEditor::saveBill()
{
    if (!editable_)
        return Result::failure(QStringLiteral("已过账的单据不能修改！"));
    collect();
    // Both the shown person name and a non-zero PersonID are needed.
    if (boxes_[B::Person]->text().trimmed().isEmpty() || doc_.header.integer(QStringLiteral("PersonID")) == 0)
        return Result::failure(QStringLiteral("经手人不能为空！"));
    // The save works on a copy, so doc_ takes the saved state and its new ID only when SaveDeposit
    // succeeds.
    BillDocument d = doc_;
    if (const Result r = SaveDeposit(d); !r)
        return r; // the window keeps the bill as typed
    doc_ = d;
    saved_ = true;
    billId_ = d.billId;
    emit saved(int(Bill::BankDeposit), billId_);
    // AfterSaveBill decides what follows: 2 opens a new bill, 1 reloads the saved bill and prints
    // it, and any other value just reloads it.
    const int after = ReadSysIni(QStringLiteral("AfterSaveBill")).toInt();
    loadBill(after == 2 ? 0 : billId_);
    if (after == 1)
        printReport(1);
    return Result::success();
}

void DepositBillEditor::save()
{
    if (const Result r = saveBill(); !r)
        ShowMsgBox(r.message(), QStringLiteral("提示"));
    else
        ShowMsgBox(QStringLiteral("单据保存成功!"), QStringLiteral("提示"));
}

Result DepositBillEditor::reverseBill()
{
    if (billId_ == 0 || doc_.header.integer(QStringLiteral("BillMode")) != BillPosted)
        return Result::failure(QStringLiteral("只有已过账的单据才能红冲！"));
    // The reversal is a copy of the bill in BillReversal mode with its own ID, which is what saved
    // reports; the window then reloads the original.
    const BillResult r = CopyBill(Bill::BankDeposit, billId_, BillReversal);
    if (!r)
        return Result::failure(r.message());
    saved_ = true;
    emit saved(int(Bill::BankDeposit), r.billId);
    loadBill(billId_); // now reversed: read-only, nothing more to reverse
    return Result::success();
}

void DepositBillEditor::reverse()
{
    if (ShowMsgBox(QStringLiteral("确定要红冲此单据吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (const Result r = reverseBill(); !r)
        ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
    else
        ShowMsgBox(QStringLiteral("单据红冲成功！"), QStringLiteral("提示"));
}

void DepositBillEditor::pick(Box b)
{
    if (!editable_)
        return;
    // The person box picks from employees; both account boxes pick from the cash and bank list and
    // differ only in the field they set.
    const bool person = b == B::Person;
    const QString id = FindIdByCode(person ? int(Lookup::Employee) : int(Lookup::CashBank), QString(), false);
    // With no ID returned, nothing changes.
    if (id.isEmpty())
        return;
    const QString field = person ? QStringLiteral("PersonID") : b == B::OutBank ? QStringLiteral("OutBankID") : QStringLiteral("BankID");
    doc_.header.set(field, id.toInt());
    boxes_[b]->setText(person ? LookupById(id, QStringLiteral("Person"), QStringLiteral("UserName")) : bankName(id));
}

bool DepositBillEditor::printAllowed()
{
    // Printing is refused while Save is enabled, that is while the bill is still editable and may
    // hold unsaved changes, if the books require a save first.
    if (savePrintsOnly_ && buttons_[A::Save]->isEnabled()) {
        ShowMsgBox(QStringLiteral("你在账套选项里设置有[开单据时必需保存后再能打印单据]，\r请您先保存单据！"), QStringLiteral("提示"));
        return false;
    }
    return true;
}

void DepositBillEditor::printReport(int tag)
{
    if (printAllowed())
        BaseMdiForm::printReport(tag);
}

bool DepositBillEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Finds which box the event belongs to; events of other widgets go straight to the base
    // filter.
    for (int b = 0; b < BoxCount; ++b) {
        if (boxes_[b] != watched)
            continue;
        if (event->type() == QEvent::MouseButtonDblClick && pickers_[b]) {
            pick(Box(b));
            return true;
        }
        // typing over the amount as shown ("￥0.00") replaces it
        if (event->type() == QEvent::KeyPress && b == B::Amount && boxes_[b]->text().startsWith(QStringLiteral("￥"))
            && !static_cast<QKeyEvent*>(event)->text().trimmed().isEmpty())
            boxes_[b]->selectAll();
        // Leaving the amount box parses and reformats its text, so what is shown matches what
        // collect will parse.
        if (event->type() == QEvent::FocusOut && b == B::Amount)
            boxes_[b]->setText(MoneyText(MoneyFromText(boxes_[b]->text())));
        // Enter is consumed here and moves on to the next box instead of reaching the base form.
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
                // an account or person still missing opens its picker on the way through
                if (pickers_[b] && boxes_[b]->text().trimmed().isEmpty())
                    pick(Box(b));
                FocusNextControl(boxes_[b]);
                return true;
            }
        }
        // An event of the matched box that needs no handling still goes on to the base filter.
        break;
    }
    return BaseMdiForm::eventFilter(watched, event);
}

void DepositBillEditor::keyPressEvent(QKeyEvent* e)
{
    // F10 saves only while Save is enabled; F12 prints, subject to printAllowed.
    if (e->key() == Qt::Key_F10 && buttons_[A::Save]->isEnabled()) {
        save();
        return;
    }
    if (e->key() == Qt::Key_F12) {
        printReport(1);
        return;
    }
    BaseMdiForm::keyPressEvent(e);
}

void InstallDepositBillEditor()
{
    // The command parameter is the bill ID; a null QVariant converts to 0, which opens a new bill.
    RegisterChildWindow(int(Bill::BankDeposit), [](int, const QVariant& param) -> BaseMdiForm* { return new DepositBillEditor(param.toInt()); });
}
