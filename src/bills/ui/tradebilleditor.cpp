/*
 * Builds the trade bill editor on top of BillEditBase. The constructor puts a TradeBillHeader
 * above the line grid and a GoodsSidePanel beside it, both bound to the document's header record.
 * It sets the bill type before the columns and title, and loads the bill last. showBill,
 * collectHeader and billTotalChanged move the header record to and from the header panel, and save
 * checks the counterpart and settlement before the base saves. Line entry runs through
 * pickForCell, cellCommitted and enterInLines, which look goods up by code or name, recalculate
 * the line and move the cursor; on sales-layout bills a tick in OtherGoods runs buyInGoods. The
 * free functions open the editor, modally for a saved bill, and register it for each trade bill
 * kind.
 */
#include "bills/ui/tradebilleditor.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rights.h"
#include "app/rowset.h"
#include "app/ui/commandregistry.h"
#include "app/ui/windowhost.h"
#include "app/billcatalogue.h"
#include "bills/ledgerrows.h"
#include "bills/orderdelivery.h"
#include "bills/stockledger.h"
#include "bills/ui/billlinegrid.h"
#include "bills/ui/goodssidepanel.h"
#include "bills/ui/tradebillheader.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/rowsetmodel.h"
#include "masterdata/goods.h"
#include "masterdata/lookup.h"
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>

namespace {
// Falls back to a default-constructed static BillKind when the catalogue has no entry for the
// type, so callers always get a reference they can hold.
const BillKind& kindOf(BillType billType)
{
    static const BillKind none{};
    const BillKind* k = FindBillKind(billType);
    return k ? *k : none;
}
}

TradeBillEditor::TradeBillEditor(BillType billType, int billId, QWidget* parent) : BillEditBase(parent)
{
    setObjectName(QStringLiteral("frmBillEditFormal"));
    setCommandTag(int(billType));
    const BillKind& kind = kindOf(billType);
    // The header panel and the goods panel get the same header record by reference, so what their
    // pickers write is what the editor saves.
    header_ = new TradeBillHeader(kind, doc().header, this);
    header_->setObjectName(QStringLiteral("tradeHeader"));
    headerLayout()->addWidget(header_, 0, 0);
    goodsPanel_ = new GoodsSidePanel(billType, doc().header, this);
    header_->addCornerWidget(goodsPanel_->toggleButton());
    lineSplitter()->addWidget(goodsPanel_);

    connect(header_, &TradeBillHeader::linesWanted, this, [this] { focusCell(qMax(0, currentLine()), QStringLiteral("GoodsCode")); });
    connect(header_, &TradeBillHeader::payInFullWanted, this, &TradeBillEditor::fillPaid);
    connect(goodsPanel_, &GoodsSidePanel::goodsChosen, this, &TradeBillEditor::takeGoodsFromPanel);

    // Read once here; showBill combines it with the bill's mode on every load.
    editRight_ = HasRight(int(billType), RightKind::Edit);
    BillLineGrid* grid = lineGrid();
    // setupLineColumns and the title read the type, so it is set before the first load
    setBillType(billType);
    setEditorTitle();
    setupLineColumns();
    SetupGridFooters(grid, QStringLiteral("GoodsName,GoodsNum,RpTotal,RebateTotal,TaxTotal,Total"),
                     QStringLiteral("fvtStaticText,fvtSum,fvtSum,fvtSum,fvtSum,fvtSum"));
    // Only the sales line layout watches the OtherGoods column; other kinds never run buyInGoods
    // from a tick.
    if (kind.lineLayout == LineLayout::Sale)
        connect(grid->gridModel(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            const int column = lineGrid()->columnOfField(QStringLiteral("OtherGoods"));
            // only a tick the user gives in the check box column itself
            if (!buyingIn_ && from == to && from.column() == column && lines()->value(from.row(), QStringLiteral("OtherGoods")).toInt() == 1)
                buyInGoods(from.row());
        });
    grid->setLedgerAmountFields({QStringLiteral("RpTotal"), QStringLiteral("TaxTotal"), QStringLiteral("RebateTotal"), QStringLiteral("Total")});
    loadBill(billType, billId);
}

void TradeBillEditor::showBill()
{
    // If the buffers fail to load, nothing is shown and the panels keep their state.
    if (!loadBillBuffers())
        return;
    // billId 0 means a new bill, so the header panel fills in its defaults instead of reading a
    // saved counterpart.
    header_->showHeader(billId() == 0);
    billTotalChanged();
    const int mode = bill().header.integer(QStringLiteral("BillMode"));
    // posted, reversed and reversal bills are shown read-only
    const bool editable = editRight_ && (billId() == 0 || (mode != BillPosted && mode != BillReversed && mode != BillReversal));
    lockBill(editable);
    // On a locked bill the New button still follows the edit right alone, so a user can start a
    // fresh bill from a read-only one.
    if (!editable)
        button(BillAction::New)->setEnabled(editRight_);
    header_->setEditable(editable);
}

void TradeBillEditor::collectHeader(BillRecord& h)
{
    header_->collect(h);
}

void TradeBillEditor::billTotalChanged()
{
    header_->showTotal(bill().header.number(QStringLiteral("BillTotal")));
}

void TradeBillEditor::focusProblem(const BillProblem& problem)
{
    // A problem on a line (line > 0) goes to the base, which focuses the grid. Anything else is a
    // header field; focusField knows only CustomerID, BillDate and DeliveryDate and leaves focus
    // alone for any other field.
    if (problem.line > 0)
        BillEditBase::focusProblem(problem);
    else
        header_->focusField(problem.field);
}

void TradeBillEditor::fillPaid()
{
    // Copies the current bill total into the paid box. setPaid itself also ignores this when the
    // header is not editable.
    if (isEditable())
        header_->setPaid(currentDocument().header.number(QStringLiteral("BillTotal")));
}

void TradeBillEditor::importBill()
{
    BillEditBase::importBill();
    // Only a non-zero imported counterpart is taken, which also fills its salesman and settlement
    // terms into the record.
    if (const int c = bill().header.integer(QStringLiteral("CustomerID")))
        header_->takeCounterpart(c);
    header_->box(TradeBillHeader::OrderCode)->setText(bill().header.text(QStringLiteral("OrderCode")));
}

void TradeBillEditor::save()
{
    // A bill without lines is left unsaved and shows no message.
    const BillDocument d = currentDocument();
    if (d.lines.isEmpty())
        return;
    // the counterpart first, then the settlement the box requires, then the rest of the entry
    const BillProblem entry = CheckBillEntry(d);
    // When the counterpart is missing, the settlement check is skipped so that the user sees the
    // counterpart message first. Otherwise an empty settlement box stops the save with its own
    // message before the rest of the entry is checked.
    const bool counterpartMissing = entry.field == QLatin1String("CustomerID");
    if (!counterpartMissing && !header_->checkSettlement())
        return;
    if (!entry.ok()) {
        ShowMsgBox(entry.message, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        focusProblem(entry);
        return;
    }
    BillEditBase::save();
}

void TradeBillEditor::pickGoods()
{
    // The cursor's column decides what is searched: with the cursor in the name column the typed
    // name is used, in any other column the code.
    const QString text = lines()->text(currentField() == QLatin1String("GoodsName") ? QStringLiteral("GoodsName") : QStringLiteral("GoodsCode"));
    const bool noGoods = lines()->value(QStringLiteral("GoodsID")).toInt() == 0;
    const QString ids = FindIdByCode(Lookup::Goods, text, noGoods);
    if (!ids.isEmpty())
        enterGoods(ids);
}

void TradeBillEditor::takeGoodsFromPanel(int goodsId, bool toQuantity)
{
    if (!isEditable())
        return;
    // the empty line at the end takes the goods, otherwise a new line does
    const int last = lines()->rowCount() - 1;
    if (last >= 0 && lines()->value(last, QStringLiteral("GoodsID")).toInt() == 0
        && lines()->value(last, QStringLiteral("GoodsName")).toString().isEmpty())
        lines()->setCurrentRow(last);
    else
        appendLine();
    enterGoods(QString::number(goodsId));
    // toQuantity sends the cursor straight to the quantity of the line that took the goods.
    if (toQuantity)
        focusCell(lines()->currentRow(), QStringLiteral("GoodsNum"));
}

void TradeBillEditor::buyInGoods(int row)
{
    // The flag is set first so that the dataChanged handler ignores the line edits made below.
    // Every way out ends in done, which clears it and repaints the grid.
    buyingIn_ = true;
    lines()->setCurrentRow(row);
    auto done = [this] {
        buyingIn_ = false;
        lineGrid()->viewport()->update();
    };
    // Each failure path returns through untick, which clears and posts OtherGoods, so a tick never
    // stays on a line that got no goods.
    auto untick = [this, done] {
        lines()->setValue(QStringLiteral("OtherGoods"), 0);
        lines()->post();
        done();
    };
    // A line that already has goods from the goods records needs no bought-in item.
    if (lines()->value(QStringLiteral("GoodsID")).toInt() != 0) {
        ShowSysMsg(0, QStringLiteral("商品资料中已存在此商品无需外购！"));
        return untick();
    }
    BoughtInGoods goods;
    goods.name = lines()->text(QStringLiteral("GoodsName")).trimmed();
    if (goods.name.isEmpty()) {
        ShowMsgBox(QStringLiteral("外购商品名称不能为空！"), QStringLiteral("提示"));
        return untick();
    }
    QString text = QStringLiteral("0.00");
    // The prompt starts at "0.00"; cancelling it unticks the line.
    if (!CurrentPrompter().inputText(QStringLiteral("请输入外购商品进价"), QStringLiteral("商品进价是："), false, text))
        return untick();
    bool ok = false;
    goods.purchasePrice = text.trimmed().toDouble(&ok);
    if (!ok) {
        ShowSysMsg(10, QStringLiteral("商品进价不能为空且必须是数字！"));
        return untick();
    }
    goods.code = lines()->text(QStringLiteral("GoodsCode"));
    goods.spec = lines()->text(QStringLiteral("Spec"));
    goods.model = lines()->text(QStringLiteral("Model"));
    goods.unit = lines()->text(QStringLiteral("GoodsUnit"));
    // Returns either the new goods id or a message, which is shown before unticking.
    const ResultOf<int> added = AddBoughtInGoods(goods);
    if (!added) {
        ShowSysMsg(12, added.message());
        return untick();
    }
    lines()->setValue(QStringLiteral("GoodsID"), added.value());
    lines()->setValue(QStringLiteral("Constprice"), goods.purchasePrice);
    // The new line takes the editor's default warehouse, and a zero quantity becomes 1 before the
    // line is recalculated.
    lines()->setValue(QStringLiteral("DepotID"), defaultDepotId().toInt());
    lines()->setValue(QStringLiteral("DepotName"), defaultDepotName());
    if (lines()->number(QStringLiteral("GoodsNum")) == 0)
        lines()->setValue(QStringLiteral("GoodsNum"), 1.0);
    recalcLine();
    done();
}

void TradeBillEditor::pickForCell()
{
    // Needs an editable bill and a current row, because every branch writes to the current row.
    if (!isEditable() || lines()->currentRow() < 0)
        return;
    const QString field = currentField();
    const int goods = lines()->value(QStringLiteral("GoodsID")).toInt();
    if (field == QLatin1String("RpPrice")) {
        if (goods == 0)
            return;
        // An empty choice from the price list leaves the price and the line totals as they were.
        const QString price = chooseGoodsPrice(goods);
        if (!price.isEmpty()) {
            lines()->setValue(QStringLiteral("RpPrice"), StrToFloatOrZero(price));
            recalcLine();
        }
    } else if (field == QLatin1String("DepotName")) {
        const QString id = FindIdByCode(Lookup::Warehouse, QString(), false);
        if (!id.isEmpty()) {
            lines()->setValue(QStringLiteral("DepotID"), id.toInt());
            // The warehouse name shown is read from the Depot records by the chosen id, and post
            // commits both values to the row.
            lines()->setValue(QStringLiteral("DepotName"), LookupById(id, QStringLiteral("Depot"), QStringLiteral("UserName")));
            lines()->post();
        }
    } else if (field == QLatin1String("Batch")) {
        // only goods costed by batch (FIFO, LIFO, fixed cost) have batches to pick
        if (goods == 0 || lines()->value(QStringLiteral("ConstMode")).toInt() == CostAverage)
            return;
        // The batch lookup is filtered by the line's goods id, passed as the search text.
        const QString id = FindIdByCode(Lookup::StockBatch, QString::number(goods), false);
        if (id.isEmpty())
            return;
        // The chosen lookup row is turned into its batch, and the batch number, make date and
        // valid date are copied onto the line. A row that yields no batch changes nothing.
        if (const std::optional<StockBatch> b = StockBatchOfRow(id.toInt())) {
            lines()->setValue(QStringLiteral("Batch"), b->batch);
            lines()->setValue(QStringLiteral("MakeDate"), b->makeDate);
            lines()->setValue(QStringLiteral("ValidDate"), b->validDate);
            lines()->post();
        }
    } else {
        // Any other column opens the goods lookup for the line.
        pickGoods();
    }
}

void TradeBillEditor::cellCommitted(int row, const QString& field)
{
    // The row is checked and made current because the calls below all act on the current row.
    if (!isEditable() || row < 0 || row >= lines()->rowCount())
        return;
    lines()->setCurrentRow(row);
    const int goods = lines()->value(QStringLiteral("GoodsID")).toInt();
    if (field == QLatin1String("GoodsCode") || field == QLatin1String("GoodsName")) {
        const QString text = lines()->text(field).trimmed();
        if (text.isEmpty())
            return;
        // For example, retyping code "A01" on a line whose goods already has code A01 returns here
        // without a new lookup, so the line keeps its quantity and prices.
        if (goods != 0) {
            const QString own = LookupById(QString::number(goods), QStringLiteral("Goods"),
                                           field == QLatin1String("GoodsCode") ? QStringLiteral("UserCode") : QStringLiteral("UserName"));
            if (own == text)
                return;
        }
        // The last argument tells the lookup whether the line has no goods yet.
        const QString ids = FindIdByCode(Lookup::Goods, text, goods == 0);
        if (!ids.isEmpty())
            enterGoods(ids);
        else if (goods != 0)
            fillLineFromGoods(QString::number(goods)); // the line keeps its goods
        // a line without goods keeps the typed name: it may be goods bought in for this sale
    } else if (field == QLatin1String("GoodsNum") && goods != 0) {
        // The line is recalculated with the new quantity before the order check.
        recalcLine(field);
        // delivering more than the order still open is allowed, with a word
        if (kind() && kind()->tradeRole == TradeRole::Delivery) {
            // The check uses the order number typed in the header and the line's goods and
            // quantity. The goods name and spec are joined into one text for the message.
            const QString warning = OverDeliveryWarning(billType(), header_->box(TradeBillHeader::OrderCode)->text().trimmed(), goods,
                                                        lines()->text(QStringLiteral("GoodsName")) + lines()->text(QStringLiteral("Spec")),
                                                        lines()->number(QStringLiteral("GoodsNum")));
            if (!warning.isEmpty())
                ShowMsgBox(warning, QStringLiteral("提示"));
        }
    } else if (field == QLatin1String("GoodsUnit") && goods != 0) {
        // A changed unit goes to the unit handling of the base rather than a plain recalculation.
        lineUnitChanged();
    } else if (goods != 0) {
        // Any other edited column on a line with goods recalculates the line from that column.
        recalcLine(field);
    }
}

void TradeBillEditor::enterInLines()
{
    if (!isEditable())
        return;
    const QString field = currentField();
    const int row = currentLine();
    // In the goods columns, Enter moves on to the quantity once the line has goods; otherwise it
    // opens the goods lookup.
    if (field == QLatin1String("GoodsCode") || field == QLatin1String("GoodsName")) {
        if (lines()->value(QStringLiteral("GoodsID")).toInt() != 0)
            focusCell(row, QStringLiteral("GoodsNum"));
        else
            pickGoods();
        return;
    }
    // Any other column recalculates a line with goods before the cursor moves.
    if (lines()->value(QStringLiteral("GoodsID")).toInt() != 0)
        recalcLine();
    if (field == QLatin1String("GoodsNum")) {
        focusCell(row, QStringLiteral("RpPrice"));
        return;
    }
    if (field == QLatin1String("RpPrice") && !goodsPanel_->isHidden()) {
        // with the goods panel open the next goods is looked for there
        BillLineGrid* grid = lineGrid();
        const QModelIndex i = grid->currentIndex();
        // The grid cursor steps one column past the price (kept within the last column) before
        // focus leaves for the panel's find box, so returning to the grid does not land on the
        // price again.
        grid->setCurrentIndex(i.sibling(i.row(), qMin(i.column() + 1, grid->model()->columnCount() - 1)));
        goodsPanel_->focusFindBox();
        return;
    }
    // Enter on the last line appends a new one; on any other line it goes to the next line's code.
    if (row >= lines()->rowCount() - 1)
        appendLine();
    else
        focusCell(row + 1, QStringLiteral("GoodsCode"));
}

void TradeBillEditor::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    // F3 adds a line and opens the goods lookup for it, but only on an editable bill; the key is
    // used either way.
    case Qt::Key_F3:
        if (isEditable()) {
            appendLine();
            pickGoods();
        }
        return;
    // pickCustomer checks editability itself, so F4 needs no check here.
    case Qt::Key_F4: header_->pickCustomer(); return;
    case Qt::Key_F5: goodsPanel_->toggle(); return;
    default: break;
    }
    BillEditBase::keyPressEvent(e);
}

void TradeBillEditor::showEvent(QShowEvent* e)
{
    // After the base is shown, the cursor starts in the counterpart box, unless that box is
    // disabled.
    BillEditBase::showEvent(e);
    QLineEdit* customer = header_->box(TradeBillHeader::Customer);
    if (customer->isEnabled())
        customer->setFocus();
}

bool ShowTradeBillEditor(BillType billType, int billId)
{
    // A new bill opens through the command registry as a child window, and that call's result is
    // returned.
    if (billId == 0)
        return OpenCommand(int(billType), 0);
    // A saved bill gets its own window, blocked in a local event loop until formClosed reports
    // whether it saved. saved and loop are captured by reference; they stay alive because exec
    // returns only after the handler quits the loop.
    auto* w = new TradeBillEditor(billType, billId);
    bool saved = false;
    QEventLoop loop;
    QObject::connect(w, &BillEditBase::formClosed, &loop, [&saved, &loop](bool s) {
        saved = s;
        loop.quit();
    });
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    loop.exec();
    return saved;
}

void InstallTradeBillEditor()
{
    // One factory is registered per trade-family kind. It turns the tag back into a bill type and
    // the parameter into the bill id.
    for (const BillKind& k : BillKinds())
        if (k.family == BillFamily::Trade)
            RegisterChildWindow(int(k.type), [](int tag, const QVariant& param) -> BaseMdiForm* {
                return new TradeBillEditor(ToBillType(tag), param.toInt());
            });
}
