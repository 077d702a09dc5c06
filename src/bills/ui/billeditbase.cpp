/*
 * The bill editor window that other editors build on: it lays out a toolbar, a header panel, the
 * line grid and a person/memo row, and binds the grid to the line buffer lines_. loadBill sets
 * billType_ and billId_ (0 for a new bill) and calls showBill; loadBillBuffers reads the header
 * into doc_ and the lines into lines_, so lines_ is the only copy of the lines while editing.
 * Edits run through recalcLine and updateBillTotal, which keep the row amounts and doc_'s
 * BillTotal current. currentDocument merges doc_, the memo, the subclass's header fields and the
 * non-blank rows into one BillDocument; the checks, saving and navigation work on that. editable_
 * and saved_ gate adding, deleting, importing, printing and closing.
 */
#include "bills/ui/billeditbase.h"
#include "app/appstate.h"
#include "app/commandtable.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/listchoice.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/ui/userstyle.h"
#include "app/billcatalogue.h"
#include "bills/billlines.h"
#include "bills/billreading.h"
#include "bills/copyrows.h"
#include "bills/posting.h"
#include "bills/priceproposal.h"
#include "bills/ui/billlinecolumns.h"
#include "bills/ui/billlinegrid.h"
#include "grid/ui/datasaveasdialog.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/rowsetmodel.h"
#include "masterdata/lookup.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The lines of another bill an imported bill takes over, by the source's line fields.
const char* const kTradeImportFields = "GoodsID,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,OutPrice,ConstPrice,RpPrice,Number2,"
                                       "Unit2,Price2,RpTotal,Rebate,RebatePrice,RebateTotal,Taxrate,TaxPrice,TaxTotal,Price,Total,"
                                       "DepotID,DepotName,Memo,ConstMode,Batch,MakeDate,ValidDate";
// Fields for warehouse-kind sources; importFields inserts Depot2 after DepotID for transfers.
const char* const kDepotImportFields = "GoodsID,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,ConstPrice,Price,Total,DepotID,"
                                       "DepotName,Memo,ConstMode,Batch,MakeDate,ValidDate";

// An empty result means the source kind cannot be imported, and importFromBill then returns false
// without loading anything.
QString importFields(BillType sourceType)
{
    if (IsTradeLineKind(sourceType))
        return QString::fromLatin1(kTradeImportFields);
    // Tested before the family lookup, so a transfer always gets Depot2, giving
    // "...Total,DepotID,Depot2,DepotName,..." (the field list holds "DepotID," once).
    if (sourceType == Bill::Transfer)
        return QString::fromLatin1(kDepotImportFields).replace(QStringLiteral("DepotID,"), QStringLiteral("DepotID,Depot2,"));
    const BillKind* k = FindBillKind(sourceType);
    // Assembly takes the warehouse fields even when its kind is missing or is not in the Warehouse
    // family.
    if ((k && k->family == BillFamily::Warehouse) || sourceType == Bill::Assembly)
        return QString::fromLatin1(kDepotImportFields);
    return QString();
}
}

// Defaults come from the system settings once, when the window is built; a later change to them
// shows only in windows opened afterwards.
BillEditBase::BillEditBase(QWidget* parent) : BaseMdiForm(parent)
{
    setWindowTitle(QStringLiteral("单据编辑窗口基类"));
    lines_ = new RowSet(this);
    defDepotId_ = ReadSysIni(QStringLiteral("DefDepot"));
    defDepotName_ = LookupById(defDepotId_, QStringLiteral("Depot"), QStringLiteral("UserName"));
    savePrintsOnly_ = StrToBoolOrFalse(ReadSysIni(QStringLiteral("BillSavePrint")));
    goodsNames_ = StrToBoolOrFalse(ReadSysIni(QStringLiteral("bGoodsName")));
    buildWindow();
}

BillEditBase::~BillEditBase() = default;

void BillEditBase::buildWindow()
{
    auto* toolbar = new QHBoxLayout;
    // The table's order is the toolbar's order; spaceBefore puts a 12-pixel gap in front of the
    // Add and Import groups.
    const struct { BillAction action; const char* name; const char* caption; bool spaceBefore; } buttons[] = {
        {BillAction::New, "bbNew", "新单", false},           {BillAction::Prior, "bbPrior", "前单", false},
        {BillAction::Next, "bbNext", "后单", false},         {BillAction::Add, "bbAdd", "增 加", true},
        {BillAction::Delete, "bbDel", "删 除", false},       {BillAction::SetColumns, "bbSetCol", "配置列", false},
        {BillAction::Import, "bbImputBill", "导入", true},   {BillAction::Export, "bbExcel", "导出", false},
        {BillAction::Save, "bbSave", "保存", false},         {BillAction::Print, "bbPrintReport", "打印", false},
        {BillAction::Exit, "bbExit", "退出", false}};
    for (const auto& b : buttons) {
        if (b.spaceBefore)
            toolbar->addSpacing(12);
        auto* btn = new QPushButton(QString::fromUtf8(b.caption), this);
        btn->setObjectName(QString::fromLatin1(b.name)); // printed windows name their parts
        btn->setFocusPolicy(Qt::NoFocus);
        toolbar->addWidget(btn);
        // Buttons are stored by their BillAction value, which is how button(action) finds them
        // later.
        buttons_[size_t(b.action)] = btn;
    }
    toolbar->addStretch();
    // Navigation shows the bill it reaches; a bill that is not there leaves the window as it is.
    connect(button(BillAction::New), &QPushButton::clicked, this, [this] { loadBill(billType_, 0); });
    // A non-positive NeighbourBillId means there is no bill in that direction, so the current id
    // is loaded again instead.
    connect(button(BillAction::Prior), &QPushButton::clicked, this, [this] {
        const int id = NeighbourBillId(billType_, billId_, BillStep::Prior);
        loadBill(billType_, id > 0 ? id : billId_);
    });
    connect(button(BillAction::Next), &QPushButton::clicked, this, [this] {
        const int id = NeighbourBillId(billType_, billId_, BillStep::Next);
        loadBill(billType_, id > 0 ? id : billId_);
    });
    connect(button(BillAction::Add), &QPushButton::clicked, this, [this] { addLine(); });
    connect(button(BillAction::Delete), &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(button(BillAction::SetColumns), &QPushButton::clicked, this, [this] { ShowColumnSetup(grid_, int(billType_)); });
    connect(button(BillAction::Import), &QPushButton::clicked, this, [this] { importBill(); });
    connect(button(BillAction::Export), &QPushButton::clicked, this, [this] { ExportGrid(int(billType_), windowTitle(), grid_); });
    connect(button(BillAction::Save), &QPushButton::clicked, this, [this] { save(); });
    connect(button(BillAction::Exit), &QPushButton::clicked, this, [this] { closeForm(); });
    // Print opens a menu rather than acting on a click.
    button(BillAction::Print)->setMenu(printMenu());

    lblTitle_ = new QLabel(QStringLiteral("单据标题"), this);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    lblTitle_->setAlignment(Qt::AlignCenter);
    lblTitle_->setStyleSheet(QStringLiteral("color: green; font-weight: bold; font-size: 24px; font-family: KaiTi, 'Noto Serif CJK SC';"));
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("headerPanel"));
    headerLayout_ = new QGridLayout(header);
    headerLayout_->setContentsMargins(0, 0, 0, 0);

    grid_ = new BillLineGrid(this);
    grid_->setObjectName(QStringLiteral("GridMain"));
    grid_->setRowSet(lines_);
    // the line buffer follows the grid's cursor
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        // The guard skips the update when the buffer is already on that row, so a move that
        // started in the buffer does not set the same row again.
        if (current.isValid() && current.row() != lines_->currentRow())
            lines_->setCurrentRow(current.row());
    });
    // Only GoodsUnit gets a drop-down, listing the row's base and second unit; every other field
    // gets an empty list and so no choices.
    grid_->setCellChoices([this](int row, const QString& field) {
        return field == QLatin1String("GoodsUnit") ? lineUnits(row) : QStringList();
    });
    connect(grid_, &BillLineGrid::cellCommitted, this, [this](int row, const QString& field) { cellCommitted(row, field); });
    connect(grid_, &BillLineGrid::enterPressed, this, [this] { enterInLines(); });
    connect(grid_, &BillLineGrid::pickRequested, this, [this] { pickForCell(); });
    connect(grid_, &BillLineGrid::newLineRequested, this, [this] { appendLine(); });

    auto* memo = new QGridLayout;
    auto* lblPerson = new QLabel(QStringLiteral("经手人："), this);
    edtPerson_ = new QLineEdit(this);
    edtPerson_->setObjectName(QStringLiteral("edtPerson"));
    edtPerson_->setReadOnly(true);
    // The filter lets a double-click on the read-only person field open the person picker.
    edtPerson_->installEventFilter(this);
    auto* personButton = new QToolButton(this);
    personButton->setObjectName(QStringLiteral("edtPersonButton"));
    personButton->setText(QStringLiteral("…"));
    personButton->setFocusPolicy(Qt::NoFocus);
    connect(personButton, &QToolButton::clicked, this, [this] { pickPerson(); });
    auto* lblMemo = new QLabel(QStringLiteral("备   注："), this);
    edtMemo_ = new QLineEdit(this);
    edtMemo_->setObjectName(QStringLiteral("edtMemo"));
    attachEnterKey(edtMemo_);
    memo->addWidget(lblPerson, 0, 0);
    auto* person = new QHBoxLayout;
    person->setSpacing(0);
    person->addWidget(edtPerson_);
    person->addWidget(personButton);
    memo->addLayout(person, 0, 1);
    memo->addWidget(lblMemo, 0, 2);
    memo->addWidget(edtMemo_, 0, 3);
    memo->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(lblTitle_);
    layout->addWidget(header);
    lineSplitter_ = new QSplitter(Qt::Horizontal, this);
    lineSplitter_->addWidget(grid_);
    lineSplitter_->setStretchFactor(0, 1);
    layout->addWidget(lineSplitter_, 1);
    layout->addLayout(memo);
    resize(900, 560);
}

void BillEditBase::loadBill(BillType billType, int billId)
{
    billType_ = billType;
    billId_ = billId;
    showBill();
}

const BillKind* BillEditBase::kind() const
{
    return FindBillKind(billType_);
}

void BillEditBase::setEditorTitle()
{
    // Falls back to the bill kind's name when the command table gives no caption.
    const QString caption = CommandCaption(int(billType_)).isEmpty() ? BillKindName(billType_) : CommandCaption(int(billType_));
    lblTitle_->setText(caption);
    setWindowTitle(caption);
}

bool BillEditBase::setupLineColumns()
{
    return SetupBillLineColumns(grid_, billType_);
}

// Returns false after system message 11 when either the header or the lines cannot be read. A new
// bill gets the kind's defaults, the current user as PersonID and one empty row.
bool BillEditBase::loadBillBuffers()
{
    doc_ = BillDocument();
    doc_.billType = billType_;
    if (billId_ != 0) {
        if (!LoadBillDocument(billType_, billId_, doc_)) {
            ShowSysMsg(11);
            return false;
        }
    } else {
        doc_ = NewBillDocument(billType_);
        doc_.header.set(QStringLiteral("PersonID"), App().CurrentUserId);
    }
    // Cleared so the lines exist only in lines_; currentDocument rebuilds doc.lines from the
    // buffer.
    doc_.lines.clear(); // the line buffer holds the lines
    if (!OpenBillLines(*lines_, billType_, billId_)) {
        ShowSysMsg(11);
        return false;
    }
    lines_->setUpdateTable(BillTableName(billType_, false));
    // The new bill's empty row is there to type into; isBlankLine keeps it out of the document.
    if (billId_ == 0)
        lines_->append();
    lines_->first();
    // A new bill shows the current user's name; a saved one looks up its PersonID in Person.
    edtPerson_->setText(billId_ == 0 ? App().CurrentUserName
                                     : LookupById(doc_.header.text(QStringLiteral("PersonID")), QStringLiteral("Person"),
                                                  QStringLiteral("UserName")));
    edtMemo_->setText(doc_.header.text(QStringLiteral("Memo")));
    updateBillTotal();
    return true;
}

BillDocument BillEditBase::currentDocument()
{
    // Posts the row still being edited so its last typed values are part of the document.
    if (lines_->state() != RowSet::Browse)
        lines_->post();
    BillDocument d = doc_;
    d.header.set(QStringLiteral("Memo"), edtMemo_->text());
    collectHeader(d.header);
    d.lines.clear();
    const QStringList fields = lines_->fieldNames();
    for (int r = 0; r < lines_->rowCount(); ++r) {
        if (isBlankLine(r))
            continue;
        BillRecord l;
        for (const QString& f : fields)
            if (f.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0 || lines_->value(r, f).toInt() > 0)
                l.set(f, lines_->value(r, f));
        // a line nobody gave a warehouse goes to the default one
        if (l.has(QStringLiteral("DepotID")) && l.integer(QStringLiteral("DepotID")) <= 0 && defDepotId_.toInt() > 0)
            l.set(QStringLiteral("DepotID"), defDepotId_.toInt());
        d.lines.append(l);
    }
    // BillTotal is recomputed from the non-blank lines, independent of the running total in doc_.
    d.header.set(QStringLiteral("BillTotal"), LinesTotal(d.lines));
    return d;
}

// A row the user opened but never gave goods to is no line of the bill.
bool BillEditBase::isBlankLine(int row) const
{
    // A row with a goods name but no goods id still counts as a line.
    return lines_->value(row, QStringLiteral("GoodsID")).toInt() == 0 && lines_->value(row, QStringLiteral("GoodsName")).toString().isEmpty();
}

int BillEditBase::currentLine() const
{
    const QModelIndex i = grid_->currentIndex();
    // The grid's current cell wins; the buffer's current row is used only when the grid has none.
    return i.isValid() ? i.row() : lines_->currentRow();
}

QString BillEditBase::currentField() const
{
    return grid_->currentField();
}

void BillEditBase::focusCell(int row, const QString& field)
{
    grid_->focusCell(row, field);
}

void BillEditBase::appendLine()
{
    // The pending edit is posted first so appending does not drop it.
    if (lines_->state() != RowSet::Browse)
        lines_->post();
    lines_->append();
    focusCell(lines_->rowCount() - 1, firstLineField());
    // For a new bill, adding a line enables Save whenever the bill is editable.
    if (billId_ == 0)
        button(BillAction::Save)->setEnabled(editable_);
}

// An empty id clears each goods field the buffer has and resets ConstMode to 0; otherwise the
// goods' values are copied, then warehouse and quantity are set.
void BillEditBase::fillLineFromGoods(const QString& goodsId)
{
    EnsureEditing(*lines_, true);
    if (goodsId.trimmed().isEmpty()) {
        for (const char* f : {"GoodsID", "GoodsCode", "GoodsName", "GoodsUnit", "BaseUnit", "Model", "Spec", "Unit2", "UnitScale",
                              "Number2", "Price2", "BarCode", "T1", "T2", "Batch", "MakeDate", "ValidDate"})
            if (lines_->hasField(QString::fromLatin1(f)))
                lines_->setValue(QString::fromLatin1(f), QVariant());
        lines_->setValue(QStringLiteral("ConstMode"), 0);
        return;
    }
    const BillRecord values = GoodsLineValues(goodsId.toInt());
    for (const QString& f : values.fields())
        if (lines_->hasField(f))
            lines_->setValue(f, values.value(f));
    // Set after the goods' values, so the default warehouse and a quantity of 1 replace whatever
    // those values held for these fields.
    lines_->setValue(QStringLiteral("DepotID"), defDepotId_.toInt());
    lines_->setValue(QStringLiteral("DepotName"), defDepotName_);
    lines_->setValue(QStringLiteral("GoodsNum"), 1.0);
}

// Besides returning the price, it writes the proposal's rebate, goods code and goods name into the
// current row when the proposal carries them.
double BillEditBase::defaultPrice(int goodsId, int customerId)
{
    const PriceProposal p = DefaultPrice(billType_, goodsId, customerId, goodsNames_);
    if (p.setsRebate && lines_->hasField(QStringLiteral("Rebate")))
        lines_->setValue(QStringLiteral("Rebate"), p.rebate);
    if (!p.goodsCode.isEmpty())
        lines_->setValue(QStringLiteral("GoodsCode"), p.goodsCode);
    if (!p.goodsName.isEmpty())
        lines_->setValue(QStringLiteral("GoodsName"), p.goodsName);
    return p.price;
}

// Returns an empty string when there are no choices or the user picks none; a picked value is
// formatted to 15 significant digits, e.g. 12.5 becomes "12.5".
QString BillEditBase::chooseGoodsPrice(int goodsId)
{
    const QVector<PriceChoice> choices = GoodsPriceChoices(billType_, doc_.header.integer(QStringLiteral("CustomerID")), goodsId);
    QStringList items;
    for (const PriceChoice& c : choices)
        items << c.label + FormatNumberText(c.value, ResolveFormat(QStringLiteral("P")));
    if (items.isEmpty())
        return QString();
    const int i = ShowListChoice(QStringLiteral("选择商品价格"), items.join(QLatin1Char('\n')));
    return i >= 0 && i < choices.size() ? QString::number(choices[i].value, 'g', 15) : QString();
}

// Only the amount inputs of the current row are copied out; ApplySecondUnitEntry uses editedField
// to tell which value the user typed before RecalcLineAmounts works out the rest.
void BillEditBase::recalcLine(const QString& editedField)
{
    if (lines_->currentRow() < 0)
        return;
    BillRecord l;
    for (const char* f : {"GoodsNum", "RpPrice", "Rebate", "Taxrate", "Price", "Number2", "Price2", "Unit2", "UnitScale"})
        if (lines_->hasField(QString::fromLatin1(f)))
            l.set(QString::fromLatin1(f), lines_->value(QString::fromLatin1(f)));
    ApplySecondUnitEntry(l, editedField);
    RecalcLineAmounts(l, billType_);
    EnsureEditing(*lines_, true);
    for (const QString& f : l.fields())
        if (lines_->hasField(f))
            lines_->setValue(f, l.value(f));
    // Each recalculation posts the row, so the computed amounts are committed before the bill
    // total is summed.
    lines_->post();
    updateBillTotal();
}

// Does nothing on a row without goods. The line's price is written back and recalcLine then
// updates the amounts.
void BillEditBase::lineUnitChanged()
{
    const int row = lines_->currentRow();
    const int goods = row < 0 ? 0 : lines_->value(QStringLiteral("GoodsID")).toInt();
    if (goods == 0)
        return;
    BillRecord l;
    for (const char* f : {"GoodsUnit", "Unit2", "UnitScale", "Unit2Price", "RpPrice", "Price", "GoodsNum"})
        if (lines_->hasField(QString::fromLatin1(f)))
            l.set(QString::fromLatin1(f), lines_->value(QString::fromLatin1(f)));
    const QString priceField = LinePriceField(l);
    // A new proposed price when the goods has no second unit or the chosen unit is not the second
    // unit; otherwise the price is converted to the second unit.
    if (!HasSecondUnit(l) || l.text(QStringLiteral("GoodsUnit")) != l.text(QStringLiteral("Unit2")))
        l.set(priceField, defaultPrice(goods, doc_.header.integer(QStringLiteral("CustomerID"))));
    else
        PriceInSecondUnit(l);
    EnsureEditing(*lines_, true);
    lines_->setValue(priceField, l.value(priceField));
    recalcLine();
}

QStringList BillEditBase::lineUnits(int row) const
{
    if (row < 0 || row >= lines_->rowCount() || !lines_->hasField(QStringLiteral("BaseUnit")))
        return {};
    const QString base = lines_->value(row, QStringLiteral("BaseUnit")).toString();
    const QString second = lines_->value(row, QStringLiteral("Unit2")).toString().trimmed();
    // Both units are offered only when each is set and they differ; otherwise there is nothing to
    // choose.
    if (base.isEmpty() || second.isEmpty() || second == base)
        return {};
    return {base, second};
}

void BillEditBase::updateBillTotal()
{
    double sum = 0;
    // Sums every row, blank rows included.
    for (int r = 0; r < lines_->rowCount(); ++r)
        sum += lines_->value(r, QStringLiteral("Total")).toDouble();
    doc_.header.set(QStringLiteral("BillTotal"), sum);
    billTotalChanged();
}

int BillEditBase::rowOfLine(int line) const
{
    int seen = 0;
    for (int r = 0; r < lines_->rowCount(); ++r)
        if (!isBlankLine(r) && ++seen == line)
            return r;
    return -1;
}

void BillEditBase::focusProblem(const BillProblem& problem)
{
    // the grid stays on the offending line
    if (problem.line > 0)
        focusCell(rowOfLine(problem.line), QStringLiteral("GoodsNum"));
}

bool BillEditBase::checkForPosting()
{
    const BillDocument d = currentDocument();
    // the editor's own rules first: their messages name the bill and the amounts
    if (const BillProblem entry = CheckBillEntry(d); entry.ok())
        if (const Result own = checkBeforeSave(d, BillPosted); !own) {
            ShowMsgBox(own.message(), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
            return false;
        }
    // Returns true only when the posting checks find nothing; saveBill runs these checks again
    // before writing.
    const BillProblem problem = FindBillProblem(d, BillPosted);
    if (problem.ok())
        return true;
    focusProblem(problem);
    ShowMsgBox(problem.message, QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
    return false;
}

bool BillEditBase::importFromBill(BillType sourceType, int sourceId)
{
    const QString fields = importFields(sourceType);
    if (fields.isEmpty())
        return false;
    BillDocument source;
    if (!LoadBillDocument(sourceType, sourceId, source))
        return false;
    // The source's customer is taken over along with its lines.
    doc_.header.set(QStringLiteral("CustomerID"), source.header.value(QStringLiteral("CustomerID")));
    // goods delivered against an order carry its number
    const BillKind* own = kind();
    const BillKind* from = FindBillKind(sourceType);
    if (own && from && own->tradeRole == TradeRole::Delivery && from->tradeRole == TradeRole::Order)
        doc_.header.set(QStringLiteral("OrderCode"), source.header.text(QStringLiteral("BillCode")));
    RowSet src;
    if (!OpenBillLines(src, sourceType, sourceId))
        return false;
    if (lines_->state() != RowSet::Browse)
        lines_->post();
    // drop the empty row a new bill starts with
    for (int r = lines_->rowCount() - 1; r >= 0; --r)
        if (isBlankLine(r)) {
            lines_->setCurrentRow(r);
            lines_->removeCurrent();
        }
    // The result is CopyRows' alone; the header values above stay set either way.
    const bool ok = CopyRows(src, *lines_, fields, QString(), fields);
    lines_->first();
    updateBillTotal();
    return ok;
}

bool BillEditBase::printAllowed()
{
    // Blocks printing only when the setting is on, Save is enabled and the bill has never been
    // saved.
    if (savePrintsOnly_ && button(BillAction::Save)->isEnabled() && doc_.billId == 0) {
        ShowMsgBox(QStringLiteral("你在账套选项里设置有[开单据时必需保存后再能打印单据]，\r请您先保存单据！"), QStringLiteral("提示"));
        return false;
    }
    return true;
}

// ids is comma-separated. The first id fills the current row, unless several ids are given and
// that row already holds goods: "12,15" on a blank row puts 12 there and 15 in a new row; on a row
// with goods both go into new rows. A single id replaces the current row's goods.
void BillEditBase::enterGoods(const QString& ids)
{
    const QStringList list = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int customer = doc_.header.integer(QStringLiteral("CustomerID"));
    for (int i = 0; i < list.size(); ++i) {
        if (i > 0 || (list.size() > 1 && lines_->value(QStringLiteral("GoodsID")).toInt() != 0)) {
            lines_->post();
            lines_->append();
        }
        EnsureEditing(*lines_, true);
        lines_->setValue(QStringLiteral("GoodsID"), list[i].trimmed().toInt());
        fillLineFromGoods(list[i].trimmed());
        const double price = defaultPrice(list[i].trimmed().toInt(), customer);
        // The default price goes to RpPrice when the buffer has it, else to Price.
        lines_->setValue(lines_->hasField(QStringLiteral("RpPrice")) ? QStringLiteral("RpPrice") : QStringLiteral("Price"), price);
        recalcLine();
    }
}

// Enables or disables the edit buttons, the form's controls, the visible line edits and the grid
// together; editable_ also gates addLine, deleteLine, importBill and pickPerson.
void BillEditBase::lockBill(bool editable)
{
    editable_ = editable;
    for (BillAction a : {BillAction::Save, BillAction::Add, BillAction::Delete, BillAction::Import})
        button(a)->setEnabled(editable);
    SetFormLocked(this, !editable);
    // also before the window is first shown
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->isVisibleTo(this))
            e->setEnabled(editable);
    grid_->gridModel()->setReadOnly(!editable);
    grid_->setEditable(editable);
}

// Returns the first failing check's message without saving. On success it records saved_ and the
// id SaveBill set, emits saved, disables Save and reloads.
Result BillEditBase::saveBill(int mode)
{
    BillDocument d = currentDocument();
    // the editor's own rules come before the posting checks: their messages name the bill and amount
    if (const BillProblem entry = CheckBillEntry(d); !entry.ok())
        return Result::failure(entry.message);
    if (const Result own = checkBeforeSave(d, mode); !own)
        return own;
    if (mode == BillPosted)
        if (const BillProblem problem = FindBillProblem(d, mode); !problem.ok())
            return Result::failure(problem.message);
    const BillResult r = SaveBill(d, mode);
    if (!r)
        return Result::failure(r.message()); // the window keeps the bill, to be corrected and saved again
    saved_ = true;
    billId_ = d.billId;
    emit saved(int(billType_), billId_);
    button(BillAction::Save)->setEnabled(false);
    const int after = ReadSysIni(QStringLiteral("AfterSaveBill")).toInt();
    // AfterSaveBill 2 opens a new empty bill; any other value reloads the saved one, and 1 also
    // prints report 1 after reloading.
    loadBill(billType_, after == 2 ? 0 : billId_);
    if (after == 1)
        printReport(1);
    return Result::success();
}

// Kinds that cannot be posted are saved without asking. For the rest, system message 24: yes
// posts, no saves a draft, anything else returns 0, which save treats as cancel.
int BillEditBase::askSaveMode()
{
    const BillKind* k = kind();
    if (k && !k->postable)
        return BillSaved;
    switch (ShowSysMsg(24)) {
    case IDYES: return BillPosted;
    case IDNO: return BillDraft;
    default: return 0;
    }
}

void BillEditBase::save()
{
    const int mode = askSaveMode();
    // Posting runs checkForPosting first so the grid can move to the offending line before any
    // message.
    if (mode == 0 || (mode == BillPosted && !checkForPosting()))
        return;
    if (const Result r = saveBill(mode); !r)
        ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
}

void BillEditBase::addLine()
{
    if (editable_)
        appendLine();
}

// A saved line's ID goes into doc_.deletedLineIds, which currentDocument copies, so the delete
// reaches the database only with the next save.
void BillEditBase::deleteLine()
{
    if (!editable_ || lines_->currentRow() < 0)
        return;
    // a saved line is deleted from the database when the bill is saved, together with it
    const int id = lines_->value(QStringLiteral("ID")).toInt();
    if (id > 0)
        doc_.deletedLineIds.append(id);
    lines_->removeCurrent();
    updateBillTotal();
    // A grid emptied this way gets a fresh blank row to type into.
    if (lines_->isEmpty())
        lines_->append();
}

void BillEditBase::importBill()
{
    // Only a new, editable bill can import.
    if (billId_ != 0 || !editable_)
        return;
    const QList<QPair<QString, BillType>> kinds = BillKindChoices(billType_);
    QStringList items;
    for (const auto& k : kinds)
        items << k.first;
    const int i = ShowListChoice(QStringLiteral("单据类型"), items.join(QLatin1Char('\n')));
    if (i < 0 || i >= kinds.size())
        return;
    // the picker of a bill kind lists that kind's bills
    const QString id = FindIdByCode(int(kinds[i].second), QString(), false);
    if (!id.isEmpty())
        importFromBill(kinds[i].second, id.toInt());
}

void BillEditBase::pickPerson()
{
    if (!editable_)
        return;
    const QString id = FindIdByCode(Lookup::Employee, QString(), false);
    if (id.isEmpty())
        return;
    // Kept in doc_'s header, which currentDocument copies, so the choice reaches the save.
    doc_.header.set(QStringLiteral("PersonID"), id.toInt());
    edtPerson_->setText(LookupById(id, QStringLiteral("Person"), QStringLiteral("UserName")));
}

void BillEditBase::printReport(int tag)
{
    if (printAllowed())
        BaseMdiForm::printReport(tag);
}

// Asks only for an unsaved new bill with at least one non-blank line; choosing Cancel keeps the
// window open.
void BillEditBase::closeEvent(QCloseEvent* e)
{
    bool hasLines = false;
    for (int r = 0; r < lines_->rowCount() && !hasLines; ++r)
        hasLines = !isBlankLine(r);
    if (lines_->isOpen() && !saved_ && billId_ == 0 && hasLines
        && ShowMsgBox(QStringLiteral("你没有保存数据，确定要退出吗？"), QStringLiteral("提示"), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
        e->ignore();
        return;
    }
    BaseMdiForm::closeEvent(e);
    // Listeners learn whether anything was saved while the window was open.
    emit formClosed(saved_);
}

void BillEditBase::keyPressEvent(QKeyEvent* e)
{
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    // Ctrl with keypad 0, 1 or 2 prints report 1, 3 or 4: keypad 1 gives tags[1], i.e. 3. The
    // range test keeps the index within 0..2.
    if ((e->modifiers() & Qt::ControlModifier) && keypad && e->key() >= Qt::Key_0 && e->key() <= Qt::Key_2) {
        static const int tags[] = {1, 3, 4};
        if (printAllowed())
            BaseMdiForm::printReport(tags[e->key() - Qt::Key_0]);
        return;
    }
    switch (e->key()) {
    case Qt::Key_F9: ShowColumnSetup(grid_, int(billType_)); return;
    case Qt::Key_F10:
        // F10 saves only while Save is enabled, matching the button.
        if (button(BillAction::Save)->isEnabled())
            save();
        return;
    case Qt::Key_F11: addLine(); return;
    case Qt::Key_F12: printReport(1); return;
    default: break;
    }
    BaseMdiForm::keyPressEvent(e);
}

bool BillEditBase::eventFilter(QObject* watched, QEvent* event)
{
    // The double-click is consumed so the read-only field does nothing else with it.
    if (watched == edtPerson_ && event->type() == QEvent::MouseButtonDblClick) {
        pickPerson();
        return true;
    }
    return BaseMdiForm::eventFilter(watched, event);
}
