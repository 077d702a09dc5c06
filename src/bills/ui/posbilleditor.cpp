/*
 * Runs the retail till window around one PosSale held in sale_, which owns the lines, totals,
 * received amount and saving; the window shows that sale and turns keys into calls on it. A scan
 * in the barcode box rings up goods, Enter in the quantity or price box changes the chosen grid
 * line, and typing in the received box updates the change shown. After any call that changes
 * sale_, the window redraws from it with showLines. When sale_ is replaced by a new, opened or
 * saved sale, it redraws with showSale instead. A copy of the last saved sale stays in lastSaved_
 * so its receipt can be printed after a fresh sale has started.
 */
#include "bills/ui/posbilleditor.h"
#include "app/appstate.h"
#include "app/billtype.h"
#include "app/commandtable.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rights.h"
#include "app/settings.h"
#include "app/ui/commandregistry.h"
#include "app/ui/windowhost.h"
#include "bills/billreading.h"
#include "masterdata/lookup.h"
#include "printing/printreport.h"
#include "bills/receiptlayout.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Window title used when the retail command has no caption of its own.
const QString kCaption = QStringLiteral("零售单(POS)");

QString money(double v)
{
    // Grid prices, totals and the big figures use two decimals with no currency sign.
    return QString::number(v, 'f', 2);
}

// Figures typed at the till: plain decimals, a comma taken as the decimal point.
bool parseFigure(const QString& text, double& v)
{
    bool ok = false;
    // A comma becomes a point, so "1,5" reads as 1.5 and "12,345" as 12.345, never as a thousands
    // group; empty or other text fails.
    v = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok;
}

// The large right-aligned totals; each starts at "0.00" and gets its parent when placed in the
// totals grid.
QLabel* bigFigure(const QString& name, const char* color, int px)
{
    auto* l = new QLabel(QStringLiteral("0.00"));
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(QStringLiteral("QLabel{color:%1;font-weight:bold;font-size:%2px;}").arg(QLatin1String(color)).arg(px));
    return l;
}

QLineEdit* infoBox(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    // Header boxes are disabled, so they only show values and never take focus.
    e->setEnabled(false);
    return e;
}

struct Column {
    const char* field;
    const char* title;
    int width;
};
// The grid's column order, titles and widths; each field names a line record's field, except
// RecNo, which showLines numbers from 1.
const Column kColumns[] = {{"RecNo", "序号", 40},     {"GoodsName", "商品名称", 180}, {"Spec", "规格", 100},
                           {"GoodsUnit", "单位", 50}, {"GoodsNum", "数量", 70},        {"Price", "单价", 80},
                           {"Total", "金额", 90},     {"BarCode", "条形码", 120}};
}

PosBillEditor::PosBillEditor(const PosSale& sale, QWidget* parent) : BaseMdiForm(parent), sale_(sale)
{
    setObjectName(QStringLiteral("frmBillEditPos"));
    // The command's caption wins; an empty one falls back to kCaption.
    setWindowTitle(CommandCaption(int(Bill::Retail)).isEmpty() ? kCaption : CommandCaption(int(Bill::Retail)));
    auto* title = new QLabel(QStringLiteral("零售单(POS)"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("QLabel{color:green;font-weight:bold;font-size:23px;}"));

    auto* tools = new QHBoxLayout;
    const struct {
        Action action;
        const char* text;
        void (PosBillEditor::*slot)();
    } actions[] = {{New, "新单(F9)", &PosBillEditor::newSale},         {Prior, "前单", &PosBillEditor::priorBill},
                   {Next, "后单", &PosBillEditor::nextBill},           {Delete, "删除(Del)", &PosBillEditor::deleteLine},
                   {Save, "保存(F10)", &PosBillEditor::save},          {Preview, "小票预览", &PosBillEditor::previewReceipt},
                   {Print, "打印小票(F12)", &PosBillEditor::printReceipt}, {Exit, "退出(Esc)", nullptr}};
    for (const auto& a : actions) {
        auto* b = new QPushButton(QString::fromUtf8(a.text), this);
        b->setFocusPolicy(Qt::NoFocus); // the keys stay with the boxes
        buttons_[a.action] = b;
        tools->addWidget(b);
        // Exit has no slot and closes the form, which runs closeEvent and so the unsaved-sale
        // question.
        if (a.slot)
            connect(b, &QPushButton::clicked, this, a.slot);
        else
            connect(b, &QPushButton::clicked, this, &BaseMdiForm::closeForm);
    }
    tools->addStretch();

    grid_ = new QTableWidget(0, int(std::size(kColumns)), this);
    grid_->setObjectName(QStringLiteral("GridMain"));
    QStringList titles;
    for (const Column& c : kColumns)
        titles << QString::fromUtf8(c.title);
    grid_->setHorizontalHeaderLabels(titles);
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        grid_->setColumnWidth(i, kColumns[i].width);
    grid_->verticalHeader()->hide();
    // The grid can't be edited in place: quantity and price change through their boxes, and the
    // filter catches Delete on the grid.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setAlternatingRowColors(true);
    grid_->installEventFilter(this);
    // Moving the grid's current cell refills the quantity and price boxes from that line.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { showCurrentLine(); });

    auto* hints = new QLabel(QStringLiteral("F2：条码   F3：数量   F4：单价   F5：收款   Del：删除   F9：新单   F10：保存   "
                                            "F11：交班   F12：打印小票"),
                             this);

    auto* body = new QHBoxLayout;
    body->addWidget(grid_, 1);
    body->addWidget(buildTotals());

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(tools);
    lay->addWidget(title);
    lay->addWidget(buildHeader());
    lay->addWidget(buildEntryRow());
    lay->addLayout(body, 1);
    lay->addWidget(hints);
    resize(980, 600);
    // showSale uses every widget the build methods create, so it runs last.
    showSale();
}

QWidget* PosBillEditor::buildHeader()
{
    auto* box = new QWidget(this);
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    billDate_ = infoBox(box);
    billCode_ = infoBox(box);
    customer_ = infoBox(box);
    handler_ = infoBox(box);
    depot_ = infoBox(box);
    account_ = new QComboBox(box);
    account_->setObjectName(QStringLiteral("cbxBank"));
    // Click-only focus keeps the account combo out of the keyboard path between the entry boxes.
    account_->setFocusPolicy(Qt::ClickFocus);
    for (const auto& [id, name] : ReceivingAccounts())
        account_->addItem(name, id);
    // activated fires only on a user's choice, so showSale setting the index doesn't write back
    // into the sale.
    connect(account_, &QComboBox::activated, this, [this](int i) { sale_.setBankId(account_->itemData(i).toInt()); });
    g->addWidget(new QLabel(QStringLiteral("录单日期："), box), 0, 0);
    g->addWidget(billDate_, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("单据编号："), box), 0, 2);
    g->addWidget(billCode_, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("收款账户："), box), 0, 4);
    g->addWidget(account_, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("客    户："), box), 1, 0);
    g->addWidget(customer_, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("经手人："), box), 1, 2);
    g->addWidget(handler_, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("仓    库："), box), 1, 4);
    g->addWidget(depot_, 1, 5);
    return box;
}

QWidget* PosBillEditor::buildEntryRow()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    barCode_ = new QLineEdit(box);
    barCode_->setObjectName(QStringLiteral("edtBarCode"));
    barCode_->setMinimumWidth(220);
    quantity_ = new QLineEdit(box);
    quantity_->setObjectName(QStringLiteral("edtGoodsNum"));
    price_ = new QLineEdit(box);
    price_->setObjectName(QStringLiteral("edtPrice"));
    // The price box opens only when the sale's settings allow price edits; showSale applies the
    // same rule again.
    price_->setEnabled(sale_.settings().editPrice);
    for (QLineEdit* e : {barCode_, quantity_, price_})
        e->installEventFilter(this);
    row->addWidget(new QLabel(QStringLiteral("条码(F2)："), box));
    row->addWidget(barCode_, 2);
    row->addWidget(new QLabel(QStringLiteral("数量(F3)："), box));
    row->addWidget(quantity_, 1);
    row->addWidget(new QLabel(QStringLiteral("单价(F4)："), box));
    row->addWidget(price_, 1);
    return box;
}

QWidget* PosBillEditor::buildTotals()
{
    auto* box = new QWidget(this);
    box->setMinimumWidth(260);
    auto* g = new QGridLayout(box);
    totalQty_ = bigFigure(QStringLiteral("lblTotalQty"), "black", 18);
    total_ = bigFigure(QStringLiteral("lblTotal"), "#c00000", 40);
    discount_ = bigFigure(QStringLiteral("lblDiscount"), "black", 18);
    due_ = bigFigure(QStringLiteral("lblDue"), "#c00000", 28);
    change_ = bigFigure(QStringLiteral("lblChange"), "#0050a0", 40);
    received_ = new QLineEdit(box);
    received_->setObjectName(QStringLiteral("edtOverTotal"));
    received_->setAlignment(Qt::AlignRight);
    received_->setStyleSheet(QStringLiteral("QLineEdit{font-weight:bold;font-size:24px;}"));
    received_->installEventFilter(this);
    // Each edit goes to the sale at once, so the change figure follows the typing.
    connect(received_, &QLineEdit::textEdited, this, &PosBillEditor::receivedEdited);
    int r = 0;
    for (const auto& [label, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"合计数量", totalQty_}, {"合计金额", total_}, {"优惠金额", discount_}, {"应收金额", due_}, {"收款(F5)", received_}, {"找零", change_}}) {
        g->addWidget(new QLabel(QString::fromUtf8(label), box), r, 0);
        g->addWidget(w, r++, 1);
    }
    g->setRowStretch(r, 1);
    return box;
}

int PosBillEditor::currentRow() const
{
    const int row = grid_->currentRow();
    // -1 when the grid has no current row or its row lies past the sale's lines, e.g. grid row 3
    // with three lines.
    return row >= 0 && row < sale_.lines().size() ? row : -1;
}

void PosBillEditor::showSale()
{
    const BillRecord& h = sale_.document().header;
    billDate_->setText(h.text(QStringLiteral("BillDate")));
    billCode_->setText(h.text(QStringLiteral("BillCode")));
    customer_->setText(LookupById(h.text(QStringLiteral("CustomerID")), QStringLiteral("Customer"), QStringLiteral("UserName")));
    const int person = h.integer(QStringLiteral("PersonID"));
    // The handler is the bill's person, falling back to the logged-in user when PersonID is 0 or
    // the lookup comes back empty.
    handler_->setText(person > 0 ? LookupById(QString::number(person), QStringLiteral("Person"), QStringLiteral("UserName"))
                                 : App().CurrentUserName);
    if (handler_->text().isEmpty())
        handler_->setText(App().CurrentUserName);
    depot_->setText(LookupById(QString::number(sale_.settings().depotId), QStringLiteral("Depot"), QStringLiteral("UserName")));
    // A saved sale shows the depot of its first line instead of the settings' depot.
    if (sale_.isSaved() && !sale_.lines().isEmpty())
        depot_->setText(LookupById(sale_.lines().first().text(QStringLiteral("DepotID")), QStringLiteral("Depot"), QStringLiteral("UserName")));
    // A bank id missing from the list gives -1, and the combo shows no account.
    account_->setCurrentIndex(account_->findData(sale_.bankId()));
    // A saved sale is read-only: entry boxes, account, Delete and Save are disabled.
    const bool open = !sale_.isSaved();
    for (QWidget* w : {static_cast<QWidget*>(barCode_), static_cast<QWidget*>(quantity_), static_cast<QWidget*>(received_),
                       static_cast<QWidget*>(account_)})
        w->setEnabled(open);
    price_->setEnabled(open && sale_.settings().editPrice);
    buttons_[Delete]->setEnabled(open);
    buttons_[Save]->setEnabled(open);
    // showing_ makes receivedEdited ignore this fill; an amount never entered shows as an empty
    // box.
    showing_ = true;
    received_->setText(sale_.receivedEntered() ? money(sale_.received()) : QString());
    showing_ = false;
    barCode_->clear();
    showLines();
    // The last line is chosen; with no lines the index is -1, nothing is selected and the quantity
    // and price boxes are emptied.
    selectRow(int(sale_.lines().size()) - 1);
}

void PosBillEditor::showLines()
{
    const QVector<BillRecord>& lines = sale_.lines();
    // Every item is rebuilt on each call, so the grid always matches sale_.
    grid_->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        for (int c = 0; c < int(std::size(kColumns)); ++c) {
            const QString field = QLatin1String(kColumns[c].field);
            QString text;
            if (field == QLatin1String("RecNo"))
                text = QString::number(r + 1);
            else if (field == QLatin1String("GoodsNum"))
                text = FormatFloat(lines[r].number(field), true);
            else if (field == QLatin1String("Price") || field == QLatin1String("Total"))
                text = money(lines[r].number(field));
            else
                text = lines[r].text(field);
            auto* item = new QTableWidgetItem(text);
            if (field == QLatin1String("GoodsNum") || field == QLatin1String("Price") || field == QLatin1String("Total"))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(r, c, item);
        }
    }
    showTotals();
}

void PosBillEditor::showTotals()
{
    totalQty_->setText(FormatFloat(sale_.totalQuantity(), true));
    total_->setText(money(sale_.total()));
    // The discount is always shown as 0.00.
    discount_->setText(money(0));
    due_->setText(money(sale_.due()));
    change_->setText(money(sale_.change()));
}

void PosBillEditor::showCurrentLine()
{
    const int row = currentRow();
    quantity_->setText(row < 0 ? QString() : FormatFloat(sale_.lines()[row].number(QStringLiteral("GoodsNum")), true));
    price_->setText(row < 0 ? QString() : money(sale_.lines()[row].number(QStringLiteral("Price"))));
}

void PosBillEditor::selectRow(int row)
{
    // An out-of-range row leaves the selection as it is, but the boxes are still refreshed from
    // currentRow.
    if (row >= 0 && row < grid_->rowCount())
        grid_->setCurrentCell(row, 0);
    showCurrentLine();
}

void PosBillEditor::focusBarCode()
{
    // The box is disabled on a saved sale, and then F2 and the other refocus calls do nothing.
    if (barCode_->isEnabled()) {
        barCode_->setFocus();
        barCode_->selectAll();
    }
}

void PosBillEditor::tell(const QString& message)
{
    ShowMsgBox(message, QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
}

void PosBillEditor::ringUp()
{
    const QString code = barCode_->text().trimmed();
    // Nothing is rung up from an empty box or onto a saved sale.
    if (code.isEmpty() || sale_.isSaved())
        return;
    const QVector<int> found = GoodsForCode(code);
    int goods = found.size() == 1 ? found.first() : 0;
    if (found.isEmpty()) {
        // a scanner types fast: the code is told plainly and the box ready for the next scan
        tell(QStringLiteral("条码或编号[%1]没有找到对应的商品！").arg(code));
        focusBarCode();
        return;
    }
    // A cancelled picker gives 0, which returns the cursor to the barcode box with the code still
    // in it.
    if (found.size() > 1)
        goods = FindIdByCode(Lookup::Goods, code, true).toInt(); // several goods share it: the picker chooses
    if (goods <= 0) {
        focusBarCode();
        return;
    }
    // On success the sale returns the row to select; on failure its message is shown and the code
    // stays in the box.
    const ResultOf<int> row = sale_.ringUp(goods);
    if (!row) {
        tell(row.message());
    } else {
        // the line shows what was scanned; the box is empty for the next scan (and Delete)
        barCode_->clear();
        showLines();
        selectRow(row.value());
    }
    focusBarCode();
}

void PosBillEditor::applyQuantity()
{
    applyFigure(quantity_, QStringLiteral("数量不正确！"), &PosSale::setQuantity);
}

void PosBillEditor::applyPrice()
{
    applyFigure(price_, QStringLiteral("单价不正确！"), &PosSale::setPrice);
}

// The quantity and price boxes: the figure typed goes to the chosen line, or the box keeps it
// selected for another try.
void PosBillEditor::applyFigure(QLineEdit* box, const QString& badFigure, Result (PosSale::*set)(int, double))
{
    // With no chosen line the message is shown, but the grid is still redrawn and the cursor
    // returns to the barcode box.
    const int row = currentRow();
    double v = 0;
    if (row < 0) {
        tell(QStringLiteral("请先选择商品！"));
    } else if (!parseFigure(box->text(), v)) {
        tell(badFigure);
        box->selectAll();
        return;
    } else if (const Result r = (sale_.*set)(row, v); !r) {
        tell(r.message());
        showCurrentLine();
        box->selectAll();
        return;
    }
    // On success the same row is reselected and the cursor returns to the barcode box for the next
    // scan.
    showLines();
    selectRow(row);
    focusBarCode();
}

void PosBillEditor::receivedEdited(const QString& text)
{
    if (showing_)
        return;
    double v = 0;
    // An emptied box clears the received amount; text that doesn't parse leaves the last accepted
    // amount in the sale, and the totals are redrawn either way.
    if (text.trimmed().isEmpty())
        sale_.clearReceived();
    else if (parseFigure(text, v))
        sale_.setReceived(v);
    showTotals();
}

void PosBillEditor::deleteLine()
{
    const int row = currentRow();
    if (row < 0 || sale_.isSaved())
        return;
    if (const Result r = sale_.removeLine(row); !r) {
        tell(r.message());
        return;
    }
    showLines();
    // The selection keeps its index or moves to the new last line, e.g. deleting row 2 of three
    // leaves two lines and selects row 1; an emptied sale selects nothing.
    selectRow(std::min(row, int(sale_.lines().size()) - 1));
    focusBarCode();
}

bool PosBillEditor::mayLeaveSale()
{
    // A saved or empty sale is left without asking; otherwise only Yes lets it go.
    if (sale_.isSaved() || sale_.isEmpty())
        return true;
    return ShowMsgBox(QStringLiteral("当前零售单还没有保存，确定要放弃吗？"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void PosBillEditor::newSale()
{
    if (!mayLeaveSale())
        return;
    // If no new sale can be started, the current one stays on screen.
    const ResultOf<PosSale> next = PosSale::start();
    if (!next) {
        tell(next.message());
        return;
    }
    sale_ = next.value();
    showSale();
    focusBarCode();
}

void PosBillEditor::openSaved(int billId)
{
    // A bill id of 0 or less, as when there is no neighbour, does nothing.
    if (billId <= 0 || !mayLeaveSale())
        return;
    const ResultOf<PosSale> saved = PosSale::open(billId);
    if (!saved) {
        tell(saved.message());
        return;
    }
    sale_ = saved.value();
    showSale();
}

void PosBillEditor::priorBill()
{
    openSaved(NeighbourBillId(Bill::Retail, sale_.document().billId, BillStep::Prior));
}

void PosBillEditor::nextBill()
{
    // Next is only followed from a saved sale, while Prior also works from an unsaved one.
    if (sale_.isSaved())
        openSaved(NeighbourBillId(Bill::Retail, sale_.document().billId, BillStep::Next));
}

void PosBillEditor::save()
{
    if (sale_.isSaved())
        return;
    const BillResult r = sale_.save();
    if (!r) {
        tell(r.message());
        // check() names where the problem lies: the received amount, a 1-based line number, or
        // neither, and the cursor is put there.
        const BillProblem p = sale_.check();
        if (p.field == QLatin1String("Received")) {
            received_->setFocus();
            received_->selectAll();
        } else if (p.line > 0) {
            selectRow(p.line - 1);
            quantity_->setFocus();
            quantity_->selectAll();
        } else {
            focusBarCode();
        }
        return;
    }
    // The copy is taken before afterSave may replace sale_ with a new one.
    lastSaved_ = sale_;
    const int after = sale_.settings().afterSave;
    // afterSave 1 prints and starts a new sale, 2 starts one without printing, and any other value
    // leaves the saved sale on screen read-only.
    if (after == 1)
        printReceipt();
    if (after == 1 || after == 2) {
        newSale();
        return;
    }
    showSale();
}

const PosSale* PosBillEditor::receiptSale()
{
    // An empty current sale with an earlier save prints that saved sale instead, so a receipt can
    // be reprinted after the next sale has started.
    const PosSale* s = sale_.isEmpty() && lastSaved_ ? &*lastSaved_ : &sale_;
    if (s->isEmpty()) {
        tell(QStringLiteral("还没有录入商品！"));
        return nullptr;
    }
    if (!HasRight(int(Bill::Retail), RightKind::Print)) {
        tell(QStringLiteral("您没有打印此单据的权限！"));
        return nullptr;
    }
    // With BillSavePrint set in the system settings, an unsaved sale can't be printed.
    if (!s->isSaved() && StrToBoolOrFalse(ReadSysIni(QStringLiteral("BillSavePrint")))) {
        tell(QStringLiteral("你在账套选项里设置有[开单据时必需保存后再能打印单据]，\r请您先保存单据！"));
        return nullptr;
    }
    if (!CurrentReportOutput())
        return nullptr;
    // The pointer is to sale_ or lastSaved_ and holds only until either is replaced.
    return s;
}

void PosBillEditor::printReceipt()
{
    if (const PosSale* s = receiptSale()) {
        const Receipt receipt = ReceiptOf(*s);
        // The layout is sized from the configured paper width and the receipt's line count.
        CurrentReportOutput()->print(ReceiptLayout(s->settings().receiptPaperMm, int(receipt.lines.size())), ReceiptData(receipt));
    }
    // The cursor returns to the barcode box even when printing was refused; preview leaves it
    // where it was.
    focusBarCode();
}

void PosBillEditor::previewReceipt()
{
    if (const PosSale* s = receiptSale()) {
        const Receipt receipt = ReceiptOf(*s);
        CurrentReportOutput()->preview(ReceiptLayout(s->settings().receiptPaperMm, int(receipt.lines.size())), ReceiptData(receipt));
    }
}

bool PosBillEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled here; every other event goes to the base form.
    if (event->type() != QEvent::KeyPress)
        return BaseMdiForm::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    // Enter is matched with any modifiers, unlike the function keys in keyPressEvent.
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (enter && watched == barCode_) {
        ringUp();
        return true;
    }
    if (enter && watched == quantity_) {
        applyQuantity();
        return true;
    }
    if (enter && watched == price_) {
        applyPrice();
        return true;
    }
    if (enter && watched == received_) {
        // Enter in the received box applies its text again and goes back to scanning.
        receivedEdited(received_->text());
        focusBarCode();
        return true;
    }
    // Up and Down choose the line the quantity and price keys work on; Delete on an empty box
    // (or in the grid) takes the line off.
    if (watched == barCode_ && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
        const int last = int(sale_.lines().size()) - 1;
        // The row is clamped to the lines: Up on row 0 stays there, and Down with no row chosen
        // picks row 0.
        if (last >= 0)
            selectRow(std::clamp(currentRow() + (k->key() == Qt::Key_Up ? -1 : 1), 0, last));
        return true;
    }
    if (k->key() == Qt::Key_Delete && (watched == grid_ || (watched == barCode_ && barCode_->text().isEmpty()))) {
        deleteLine();
        return true;
    }
    return BaseMdiForm::eventFilter(watched, event);
}

void PosBillEditor::keyPressEvent(QKeyEvent* e)
{
    // Keys with any modifier besides the keypad flag go straight to the base form.
    if (e->modifiers() & ~Qt::KeypadModifier) {
        BaseMdiForm::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_F2: focusBarCode(); return;
    case Qt::Key_F3:
        // F3 and F4 move to their box only when it is enabled and a line is chosen.
        if (quantity_->isEnabled() && currentRow() >= 0) {
            quantity_->setFocus();
            quantity_->selectAll();
        }
        return;
    case Qt::Key_F4:
        if (price_->isEnabled() && currentRow() >= 0) {
            price_->setFocus();
            price_->selectAll();
        }
        return;
    case Qt::Key_F5:
        if (received_->isEnabled()) {
            received_->setFocus();
            received_->selectAll();
        }
        return;
    case Qt::Key_F9: newSale(); return;
    case Qt::Key_F10: save(); return;
    case Qt::Key_F11:
        // the next cashier logs in, and starts on a sale of their own
        if (mayLeaveSale() && OpenCommand(kTagChangeUser)) {
            // If no new sale can be started, the current one is kept.
            sale_ = PosSale::start().valueOr(sale_);
            showSale();
            focusBarCode();
        }
        return;
    case Qt::Key_F12: printReceipt(); return;
    default: break;
    }
    BaseMdiForm::keyPressEvent(e);
}

void PosBillEditor::showEvent(QShowEvent* e)
{
    BaseMdiForm::showEvent(e);
    focusBarCode();
}

void PosBillEditor::closeEvent(QCloseEvent* e)
{
    if (!mayLeaveSale()) {
        // Ignoring the event keeps the window open with its unsaved sale.
        e->ignore();
        return;
    }
    BaseMdiForm::closeEvent(e);
}

PosBillEditor* OpenPosBillEditor(int billId)
{
    // A positive id opens that saved sale, anything else starts a new one; a failure shows its
    // message and no window is made.
    const ResultOf<PosSale> sale = billId > 0 ? PosSale::open(billId) : PosSale::start();
    if (!sale) {
        ShowMsgBox(sale.message(), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return nullptr;
    }
    return new PosBillEditor(sale.value());
}

void InstallPosBillEditor()
{
    // The window parameter is read as the bill id, so a missing or non-numeric one becomes 0 and
    // starts a new sale.
    RegisterChildWindow(int(Bill::Retail), [](int, const QVariant& param) -> BaseMdiForm* { return OpenPosBillEditor(param.toInt()); });
}
