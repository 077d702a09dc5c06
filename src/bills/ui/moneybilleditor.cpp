/*
 * Edits the money-family bills in two forms. Settling kinds list the counterpart's open bills and
 * take the amount paid now on each, while the others take income or expense subjects with amounts.
 * MoneyBillHeader holds the header entries, and its signals drive loadOpenBills, spreadAmount and
 * the jump into the lines. Line edits are posted before updateBillTotal, and billTotalChanged
 * mirrors the new total into the header's amount box. Saving checks the lines, the header's
 * missing entries and a non-zero total before the base save, which calls checkBeforeSave to weigh
 * the settlement against the typed amount.
 */
#include "bills/ui/moneybilleditor.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/ui/commandregistry.h"
#include "app/billcatalogue.h"
#include "bills/moneylines.h"
#include "bills/settlement.h"
#include "bills/ui/billlinegrid.h"
#include "bills/ui/moneybillheader.h"
#include "grid/ui/gridservices.h"
#include "masterdata/lookup.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
// A bill type missing from the catalogue yields a static empty kind, so callers always get a
// reference.
const BillKind& kindOf(BillType billType)
{
    static const BillKind none{};
    const BillKind* k = FindBillKind(billType);
    return k ? *k : none;
}

int subjectKind(BillType billType)
{
    // Every type other than Income uses expense subjects.
    return billType == Bill::Income ? Lookup::IncomeSubject : Lookup::ExpenseSubject;
}

const QString kTotal = QStringLiteral("Total");
}

MoneyBillEditor::MoneyBillEditor(BillType billType, int billId, QWidget* parent) : BillEditBase(parent)
{
    setObjectName(QStringLiteral("frmBillEditMoney"));
    setCommandTag(int(billType));
    header_ = new MoneyBillHeader(kindOf(billType), doc().header, this);
    header_->setObjectName(QStringLiteral("moneyHeader"));
    headerLayout()->addWidget(header_, 0, 0);
    connect(header_, &MoneyBillHeader::counterpartChosen, this, [this] { loadOpenBills(); });
    connect(header_, &MoneyBillHeader::spreadWanted, this, &MoneyBillEditor::spreadAmount);
    // With no current line, the cursor goes to row 0.
    connect(header_, &MoneyBillHeader::linesWanted, this, [this] { focusCell(qMax(0, currentLine()), firstLineField()); });
    // setupColumns reads billType(), so the type must be set before it.
    setBillType(billType);
    setEditorTitle();
    setupColumns();
    loadBill(billType, billId);
}

bool MoneyBillEditor::settles() const
{
    // With no kind, the bill is treated as non-settling.
    return kind() && kind()->settles;
}

void MoneyBillEditor::setupColumns()
{
    BillLineGrid* grid = lineGrid();
    if (settles()) {
        const bool pays = billType() == Bill::Payment;
        SetupGridColumns(grid, QStringLiteral("BillName,BillCode,BillDate,RpTotal,OverTotal,ARTotal,Total,Memo"),
                         pays ? QStringLiteral("单据名称,进货单号,进货日期,总金额,已付金额,未付金额,本次付款,备注")
                              : QStringLiteral("单据名称,销售单号,销售日期,总金额,已收金额,未收金额,本次收款,备注"),
                         QStringLiteral("80,90,80,80,80,80,80,150"), QStringLiteral("0,0,0,P,P,P,P,0"),
                         QStringLiteral("1,1,1,1,1,1,0,0"));
    } else {
        SetupGridColumns(grid, QStringLiteral("RecNo,SubjectCode,SubjectName,Total,Memo"),
                         billType() == Bill::Income ? QStringLiteral("序号,收入编号,收入名称,金额,备注")
                                                    : QStringLiteral("序号,费用编号,费用名称,金额,备注"),
                         QStringLiteral("30,80,200,80,200"), QStringLiteral("0,0,0,P,0"), QStringLiteral("1,0,0,0,0"));
    }
    // The stored layout is loaded after the defaults and may override them; the footers come after
    // it.
    grid->setGridNumber(int(billType()));
    LoadGridLayout(grid, int(billType()));
    if (settles())
        SetupGridFooters(grid, QStringLiteral("BillCode,BillDate,RpTotal,OverTotal,ARTotal,Total"),
                         QStringLiteral("fvtStaticText,fvtCount,fvtSum,fvtSum,fvtSum,fvtSum"));
    else
        SetupGridFooters(grid, QStringLiteral("SubjectCode,Total"), QStringLiteral("fvtStaticText,fvtSum"));
    // the amount paid now is typed, so its column keeps the line editor's delegate
    grid->setLedgerAmountFields({QStringLiteral("RpTotal"), QStringLiteral("OverTotal"), QStringLiteral("ARTotal")});
}

QString MoneyBillEditor::firstLineField() const
{
    return settles() ? kTotal : QStringLiteral("SubjectCode");
}

void MoneyBillEditor::showBill()
{
    // If the buffers fail to load, the header and the lock state are left untouched.
    if (!loadBillBuffers())
        return;
    // a payment's lines come from its counterpart, not from an empty row
    if (settles() && billId() == 0)
        lines()->clearRows();
    header_->showHeader(billId() == 0);
    if (billId() == 0)
        header_->showAmount(0);
    const int mode = bill().header.integer(QStringLiteral("BillMode"));
    // A saved bill stays editable only while it is neither posted, reversed nor a reversal; for
    // example, a bill with id 12 and mode BillPosted is shown read-only.
    const bool editable = billId() == 0 || (mode != BillPosted && mode != BillReversed && mode != BillReversal);
    lockBill(editable);
    header_->setEditable(editable);
    // the amount of an expense or income bill is the lines' sum, never typed
    if (!settles())
        header_->box(MoneyBillHeader::Amount)->setEnabled(false);
}

void MoneyBillEditor::collectHeader(BillRecord& h)
{
    header_->collect(h);
}

void MoneyBillEditor::billTotalChanged()
{
    // the amount follows the lines once they are edited
    if (isEditable() || !settles())
        header_->showAmount(bill().header.number(QStringLiteral("BillTotal")));
}

bool MoneyBillEditor::isBlankLine(int row) const
{
    // a bill listed but not paid now is no line of the payment
    if (settles())
        return MoneyIsZero(lines()->value(row, kTotal).toDouble());
    // A subject line counts as blank only if it has no subject ID, no amount and no subject name,
    // all three.
    return lines()->value(row, QStringLiteral("SubjectID")).toInt() == 0 && MoneyIsZero(lines()->value(row, kTotal).toDouble())
           && lines()->value(row, QStringLiteral("SubjectName")).toString().isEmpty();
}

Result MoneyBillEditor::checkBeforeSave(const BillDocument& d, int mode)
{
    (void)mode;
    // The same check applies to every save mode.
    return CheckSettlement(d, header_->amount());
}

void MoneyBillEditor::loadOpenBills()
{
    if (!settles() || !isEditable())
        return;
    // A pending edit is posted before the rows are cleared.
    if (lines()->state() != RowSet::Browse)
        lines()->post();
    // Reloading discards any amounts already typed; each open bill starts with 0 paid now.
    lines()->clearRows();
    for (const OpenBill& b : OpenBillsOf(billType(), bill().header.integer(QStringLiteral("CustomerID")))) {
        lines()->append();
        lines()->setValue(QStringLiteral("OtherBillID"), b.billId);
        lines()->setValue(QStringLiteral("BillCode"), b.code);
        lines()->setValue(QStringLiteral("BillName"), b.name);
        lines()->setValue(QStringLiteral("BillDate"), b.date);
        lines()->setValue(QStringLiteral("RpTotal"), b.amount);
        lines()->setValue(QStringLiteral("OverTotal"), b.paid);
        lines()->setValue(QStringLiteral("ARTotal"), b.open);
        lines()->setValue(kTotal, 0.0);
        lines()->post();
    }
    lines()->first();
    updateBillTotal();
    // A new bill becomes saveable once the open bills are listed.
    if (billId() == 0)
        button(BillAction::Save)->setEnabled(true);
}

void MoneyBillEditor::spreadAmount()
{
    if (!settles() || !isEditable())
        return;
    // The header amount is read first, because updateBillTotal below can overwrite the box through
    // billTotalChanged.
    const double amount = header_->amount();
    if (lines()->state() != RowSet::Browse)
        lines()->post();
    QVector<double> open;
    for (int r = 0; r < lines()->rowCount(); ++r)
        open << lines()->value(r, QStringLiteral("ARTotal")).toDouble();
    // SpreadPayment receives the open amounts in row order, and its results are indexed by the
    // same row numbers.
    const QVector<double> paid = SpreadPayment(open, amount);
    // The current row is remembered so the cursor can return to it, clamped into range afterwards.
    const int row = qMax(0, currentLine());
    for (int r = 0; r < lines()->rowCount(); ++r) {
        // Each row is made current, edited, set and posted in turn.
        lines()->setCurrentRow(r);
        lines()->edit();
        lines()->setValue(kTotal, paid[r]);
        lines()->post();
    }
    updateBillTotal();
    // what could not be placed stays in the box, so saving tells the difference
    header_->showAmount(amount);
    if (lines()->rowCount() > 0)
        focusCell(qMin(row, lines()->rowCount() - 1), kTotal);
}

void MoneyBillEditor::save()
{
    // A half-typed line is posted so that it counts in the checks below.
    if (lines()->state() != RowSet::Browse)
        lines()->post();
    if (lines()->isEmpty())
        return;
    // The header reports the first missing entry, and the save stops after the message.
    if (const QString missing = header_->missingEntry(); !missing.isEmpty()) {
        ShowMsgBox(missing, QStringLiteral("提示"));
        return;
    }
    // nothing paid on any line: nothing to save
    if (MoneyIsZero(currentDocument().header.number(QStringLiteral("BillTotal"))))
        return;
    // The base save writes the bill and runs checkBeforeSave.
    BillEditBase::save();
}

void MoneyBillEditor::takeSubject(int id)
{
    EnsureEditing(*lines(), true);
    lines()->setValue(QStringLiteral("SubjectID"), id);
    // Code and name are both looked up from the ID, so the line shows the catalogue's values
    // rather than the typed text.
    lines()->setValue(QStringLiteral("SubjectCode"), LookupById(QString::number(id), QStringLiteral("Subject"), QStringLiteral("UserCode")));
    lines()->setValue(QStringLiteral("SubjectName"), LookupById(QString::number(id), QStringLiteral("Subject"), QStringLiteral("UserName")));
    lines()->post();
}

void MoneyBillEditor::pickSubject()
{
    // The search runs by name when the cursor is in the name column, otherwise by code.
    const QString field = currentField() == QLatin1String("SubjectName") ? QStringLiteral("SubjectName") : QStringLiteral("SubjectCode");
    const QString id = FindIdByCode(subjectKind(billType()), lines()->text(field).trimmed(), false);
    // If nothing is picked, the line is left unchanged and the cursor returns to the same cell.
    if (!id.isEmpty())
        takeSubject(id.toInt());
    focusCell(lines()->currentRow(), field);
}

void MoneyBillEditor::pickForCell()
{
    // F3 picking applies only to the subject columns of non-settling bills.
    if (!isEditable() || settles() || lines()->currentRow() < 0)
        return;
    const QString field = currentField();
    if (field == QLatin1String("SubjectCode") || field == QLatin1String("SubjectName"))
        pickSubject();
}

void MoneyBillEditor::cellCommitted(int row, const QString& field)
{
    if (!isEditable() || row < 0 || row >= lines()->rowCount())
        return;
    lines()->setCurrentRow(row);
    if (field == QLatin1String("SubjectCode") || field == QLatin1String("SubjectName")) {
        const QString text = lines()->text(field).trimmed();
        const int subject = lines()->value(QStringLiteral("SubjectID")).toInt();
        // An empty cell, or text that still matches the line's subject, needs no lookup; for
        // example, subject 4 with code A01, committed again as A01, returns here.
        if (text.isEmpty() || (subject != 0 && text == LookupById(QString::number(subject), QStringLiteral("Subject"),
                                                                  field == QLatin1String("SubjectCode") ? QStringLiteral("UserCode")
                                                                                                        : QStringLiteral("UserName"))))
            return;
        // An exact match is taken directly; otherwise the picker opens with the typed text.
        if (const int found = FindSubject(subjectKind(billType()), text))
            takeSubject(found);
        else
            pickSubject();
        return;
    }
    // A committed amount is posted so that the bill total includes it.
    if (field == kTotal) {
        if (lines()->state() != RowSet::Browse)
            lines()->post();
        updateBillTotal();
    }
}

void MoneyBillEditor::enterInLines()
{
    if (!isEditable())
        return;
    const QString field = currentField();
    const int row = currentLine();
    // On the last row, Enter in Memo stays where it is.
    if (settles()) {
        // the amount paid now, its memo, then the next bill
        if (field == kTotal)
            focusCell(row, QStringLiteral("Memo"));
        else if (row < lines()->rowCount() - 1)
            focusCell(row + 1, kTotal);
        return;
    }
    // The cursor moves to the amount only once the line has a subject, so a cancelled pick leaves
    // it in place.
    if (field == QLatin1String("SubjectCode") || field == QLatin1String("SubjectName")) {
        if (lines()->value(QStringLiteral("SubjectID")).toInt() == 0)
            pickSubject();
        if (lines()->value(QStringLiteral("SubjectID")).toInt() != 0)
            focusCell(row, kTotal);
        return;
    }
    if (field == kTotal) {
        focusCell(row, QStringLiteral("Memo"));
        return;
    }
    // From any other column, the last row gets a new line and earlier rows move down to the next
    // subject code.
    if (row >= lines()->rowCount() - 1)
        appendLine();
    else
        focusCell(row + 1, QStringLiteral("SubjectCode"));
}

void MoneyBillEditor::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F3:
        // In the grid, F3 picks for the cell; elsewhere it jumps into the lines.
        if (lineGrid()->hasFocus())
            pickForCell();
        else
            focusCell(qMax(0, currentLine()), firstLineField());
        return;
    case Qt::Key_F4: header_->pickCustomer(); return;
    default: break;
    }
    BillEditBase::keyPressEvent(e);
}

void MoneyBillEditor::showEvent(QShowEvent* e)
{
    // The base handles the show first, and the customer box then takes the focus only when it is
    // enabled.
    BillEditBase::showEvent(e);
    QLineEdit* customer = header_->box(MoneyBillHeader::Customer);
    if (customer->isEnabled())
        customer->setFocus();
}

void InstallMoneyBillEditor()
{
    // Each money-family bill kind is registered with a factory that turns the tag into the bill
    // type and the parameter into the bill id.
    for (const BillKind& k : BillKinds())
        if (k.family == BillFamily::Money)
            RegisterChildWindow(int(k.type), [](int tag, const QVariant& param) -> BaseMdiForm* {
                return new MoneyBillEditor(ToBillType(tag), param.toInt());
            });
}
