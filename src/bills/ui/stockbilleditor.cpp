/*
 * Builds the editor shared by warehouse and production bills: a StockBillHeader bound to the
 * document's header record, a GoodsSidePanel beside the line grid, and goods lines priced at the
 * cost the concrete editor proposes. Goods reach a line from the panel, from a picker or from a
 * typed code or name, and every path goes through enterStockGoods, which fills the line.
 * repriceLine then writes proposedCost into Price, and recalcStockLine sets Total, posts the row
 * and updates the bill total. Goods entry needs a warehouse in the header first (depotChosen), and
 * showBill decides from the bill mode whether anything may be edited.
 */
#include "bills/ui/stockbilleditor.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/billcatalogue.h"
#include "bills/ledgerrows.h"
#include "bills/stockledger.h"
#include "bills/ui/billlinegrid.h"
#include "bills/ui/goodssidepanel.h"
#include "bills/ui/stockbillheader.h"
#include "grid/ui/gridservices.h"
#include "masterdata/lookup.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>

StockBillEditor::StockBillEditor(BillType billType, QWidget* parent) : BillEditBase(parent)
{
    setCommandTag(int(billType));
    setBillType(billType);
    header_ = new StockBillHeader(billType, doc().header, this);
    header_->setObjectName(QStringLiteral("stockHeader"));
    headerLayout()->addWidget(header_, 0, 0);
    goodsPanel_ = new GoodsSidePanel(billType, doc().header, this);
    goodsPanel_->toggleButton()->setToolTip(QStringLiteral("查找商品"));
    headerLayout()->addWidget(goodsPanel_->toggleButton(), 0, 1, Qt::AlignRight | Qt::AlignBottom);
    lineSplitter()->addWidget(goodsPanel_);
    connect(goodsPanel_, &GoodsSidePanel::goodsChosen, this, &StockBillEditor::takeGoodsFromPanel);
    // Fired by the header when Enter leaves its last box; with no current line (currentLine below
    // zero) focus goes to row 0.
    connect(header_, &StockBillHeader::linesWanted, this, [this] { focusCell(qMax(0, currentLine()), QStringLiteral("GoodsCode")); });
    // lines added from now on go to the chosen warehouse; lines added before keep theirs
    connect(header_, &StockBillHeader::depotChosen, this, [this](int id) {
        // The shown warehouse name is read from the Depot table's UserName for that id.
        setDefaultDepot(QString::number(id), LookupById(QString::number(id), QStringLiteral("Depot"), QStringLiteral("UserName")));
    });
    setEditorTitle();
    setupLineColumns();
    // Footers: the name column shows static text, while quantity and total show column sums.
    SetupGridFooters(lineGrid(), QStringLiteral("GoodsName,GoodsNum,Total"), QStringLiteral("fvtStaticText,fvtSum,fvtSum"));
    lineGrid()->setLedgerAmountFields({QStringLiteral("Total")});
}

void StockBillEditor::showBill()
{
    // When the buffers fail to load, nothing is shown or locked.
    if (!loadBillBuffers())
        return;
    BillRecord& h = doc().header;
    // A new bill takes the default warehouse, but only a positive id. A saved bill with a
    // warehouse makes it the default for lines added later.
    if (billId() == 0) {
        if (defaultDepotId().toInt() > 0)
            h.set(QStringLiteral("DepotID"), defaultDepotId().toInt());
    } else if (h.integer(QStringLiteral("DepotID")) > 0) {
        const QString depot = h.text(QStringLiteral("DepotID"));
        setDefaultDepot(depot, LookupById(depot, QStringLiteral("Depot"), QStringLiteral("UserName")));
    }
    header_->showHeader();
    const int mode = h.integer(QStringLiteral("BillMode"));
    // A new bill is always editable; a saved one is locked once posted, reversed or itself a
    // reversal.
    const bool editable = billId() == 0 || (mode != BillPosted && mode != BillReversed && mode != BillReversal);
    lockBill(editable);
    header_->setEditable(editable);
}

void StockBillEditor::collectHeader(BillRecord& h)
{
    header_->collect(h);
}

void StockBillEditor::focusProblem(const BillProblem& problem)
{
    // Problems on a line go to the base editor's grid handling; header problems are mapped to a
    // header box.
    if (problem.line > 0) {
        BillEditBase::focusProblem(problem);
        return;
    }
    using B = StockBillHeader::Box;
    // Any field not listed falls back to the date box.
    const B box = problem.field == QLatin1String("DepotID")    ? B::Depot
                  : problem.field == QLatin1String("Depot2")   ? B::Depot2
                  : problem.field == QLatin1String("GoodsID")  ? B::Product
                  : problem.field == QLatin1String("Number")   ? B::Number
                                                               : B::BillDate;
    // The box may not exist for this bill type (the second warehouse appears only on transfers),
    // so focus moves only when it does.
    if (header_->hasBox(box))
        header_->box(box)->setFocus();
}

bool StockBillEditor::depotChosen()
{
    if (doc().header.integer(QStringLiteral("DepotID")) > 0)
        return true;
    ShowMsgBox(QStringLiteral("请先选择仓库！"), QStringLiteral("提示"));
    return false;
}

void StockBillEditor::dropBlankLines()
{
    // A pending edit is posted first, so the blank test reads committed values.
    if (lines()->state() != RowSet::Browse)
        lines()->post();
    // Walks backwards so that removing a row does not shift rows still to be checked.
    for (int r = lines()->rowCount() - 1; r >= 0; --r)
        if (isBlankLine(r)) {
            lines()->setCurrentRow(r);
            lines()->removeCurrent();
        }
}

void StockBillEditor::fillGoods(int goodsId)
{
    fillLineFromGoods(QString::number(goodsId));
}

void StockBillEditor::recalcStockLine()
{
    EnsureEditing(*lines(), true);
    // Example: GoodsNum 3 and Price 2.5 give Total 7.5.
    lines()->setValue(QStringLiteral("Total"), lines()->number(QStringLiteral("GoodsNum")) * lines()->number(QStringLiteral("Price")));
    lines()->post();
    updateBillTotal();
}

void StockBillEditor::repriceLine()
{
    // Without a current row or without goods there is nothing to price.
    if (lines()->currentRow() < 0 || lines()->value(QStringLiteral("GoodsID")).toInt() == 0)
        return;
    const double cost = proposedCost(lines()->currentRow());
    EnsureEditing(*lines(), true);
    lines()->setValue(QStringLiteral("Price"), cost);
    recalcStockLine();
}

void StockBillEditor::enterStockGoods(const QString& ids)
{
    const QStringList list = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < list.size(); ++i) {
        // The first id goes into the current line, unless several ids arrive and that line already
        // holds goods. Each later id posts the line and appends a new one. Example: "12,15" on a
        // line holding goods 7 adds two lines, while "12" alone replaces goods 7.
        if (i > 0 || (list.size() > 1 && lines()->value(QStringLiteral("GoodsID")).toInt() != 0)) {
            lines()->post();
            lines()->append();
        }
        EnsureEditing(*lines(), true);
        // Text that is not a number becomes goods 0.
        const int goods = list[i].trimmed().toInt();
        lines()->setValue(QStringLiteral("GoodsID"), goods);
        fillGoods(goods);
        // Lines with a second-warehouse field take the header's Depot2.
        if (lines()->hasField(QStringLiteral("Depot2")))
            lines()->setValue(QStringLiteral("Depot2"), doc().header.integer(QStringLiteral("Depot2")));
        repriceLine();
    }
}

void StockBillEditor::pickGoods()
{
    // Searches by the name when the cursor is in the name column, otherwise by the code.
    const QString text = lines()->text(currentField() == QLatin1String("GoodsName") ? QStringLiteral("GoodsName") : QStringLiteral("GoodsCode"));
    const QString ids = FindIdByCode(Lookup::Goods, text, lines()->value(QStringLiteral("GoodsID")).toInt() == 0);
    // An empty result leaves the line as it was.
    if (!ids.isEmpty())
        enterStockGoods(ids);
}

void StockBillEditor::takeGoodsFromPanel(int goodsId, bool toQuantity)
{
    if (!isEditable() || !depotChosen())
        return;
    const int last = lines()->rowCount() - 1;
    // A trailing blank line is reused instead of appending yet another one.
    if (last >= 0 && isBlankLine(last))
        lines()->setCurrentRow(last);
    else
        appendLine();
    enterStockGoods(QString::number(goodsId));
    // With toQuantity, typing continues in the quantity cell; otherwise focus returns to the
    // panel's find box for the next search.
    if (toQuantity)
        focusCell(lines()->currentRow(), quantityField());
    else
        goodsPanel_->focusFindBox();
}

void StockBillEditor::pickForCell()
{
    if (!isEditable() || lines()->currentRow() < 0)
        return;
    if (!depotChosen())
        return;
    const QString field = currentField();
    const int goods = lines()->value(QStringLiteral("GoodsID")).toInt();
    // The chosen warehouse's id and name go into the line, which is then repriced from its new
    // state.
    if (field == QLatin1String("DepotName")) {
        const QString id = FindIdByCode(Lookup::Warehouse, QString(), false);
        if (!id.isEmpty()) {
            EnsureEditing(*lines(), true);
            lines()->setValue(QStringLiteral("DepotID"), id.toInt());
            lines()->setValue(QStringLiteral("DepotName"), LookupById(id, QStringLiteral("Depot"), QStringLiteral("UserName")));
            repriceLine();
        }
    } else if (field == QLatin1String("Batch")) {
        // only batch goods have stocked batches to pick; the line then leaves at that batch's cost
        const int method = lines()->value(QStringLiteral("ConstMode")).toInt();
        if (goods == 0 || (method != CostFifo && method != CostLifo))
            return;
        const QString id = FindIdByCode(Lookup::StockBatch, QString::number(goods), false);
        // An empty id yields nullopt without querying a batch.
        if (const std::optional<StockBatch> b = id.isEmpty() ? std::nullopt : StockBatchOfRow(id.toInt())) {
            EnsureEditing(*lines(), true);
            lines()->setValue(QStringLiteral("Batch"), b->batch);
            lines()->setValue(QStringLiteral("MakeDate"), b->makeDate);
            lines()->setValue(QStringLiteral("ValidDate"), b->validDate);
            repriceLine();
        }
    } else if (field == QLatin1String("GoodsCode") || field == QLatin1String("GoodsName")) {
        pickGoods();
    }
    // Focus returns to the grid whatever was picked or cancelled.
    lineGrid()->setFocus();
}

void StockBillEditor::cellCommitted(int row, const QString& field)
{
    if (!isEditable() || row < 0 || row >= lines()->rowCount())
        return;
    lines()->setCurrentRow(row);
    const int goods = lines()->value(QStringLiteral("GoodsID")).toInt();
    if (field == QLatin1String("GoodsCode") || field == QLatin1String("GoodsName")) {
        const QString text = lines()->text(field).trimmed();
        if (text.isEmpty() || !depotChosen())
            return;
        // When the typed text still equals the current goods' code or name, the cell was not
        // really changed, so no lookup runs.
        if (goods != 0
            && LookupById(QString::number(goods), QStringLiteral("Goods"),
                          field == QLatin1String("GoodsCode") ? QStringLiteral("UserCode") : QStringLiteral("UserName"))
                   == text)
            return;
        const QString ids = FindIdByCode(Lookup::Goods, text, goods == 0);
        if (!ids.isEmpty())
            enterStockGoods(ids);
        else if (goods != 0)
            fillGoods(goods); // the line keeps its goods
    } else if (goods != 0 && (field == QLatin1String("GoodsNum") || field == QLatin1String("Batch"))) {
        repriceLine(); // a batch issue of another quantity leaves at another cost
    } else if (goods != 0) {
        recalcStockLine();
    }
}

void StockBillEditor::enterInLines()
{
    if (!isEditable())
        return;
    const QString field = currentField();
    const int row = currentLine();
    const bool hasGoods = lines()->value(QStringLiteral("GoodsID")).toInt() != 0;
    // In a goods column, Enter on a filled line moves to the quantity field; on an empty line it
    // opens the goods picker once a warehouse is chosen.
    if (field == QLatin1String("GoodsCode") || field == QLatin1String("GoodsName")) {
        if (hasGoods)
            focusCell(row, quantityField());
        else if (depotChosen())
            pickGoods();
        return;
    }
    if (hasGoods)
        recalcStockLine();
    // On the last row Enter appends a new line; otherwise it goes to the next row's code.
    if (row >= lines()->rowCount() - 1)
        appendLine();
    else
        focusCell(row + 1, QStringLiteral("GoodsCode"));
}

void StockBillEditor::keyPressEvent(QKeyEvent* e)
{
    // F5 shows or hides the goods panel; every other key goes to the base editor.
    if (e->key() == Qt::Key_F5) {
        goodsPanel_->toggle();
        return;
    }
    BillEditBase::keyPressEvent(e);
}

void StockBillEditor::showEvent(QShowEvent* e)
{
    BillEditBase::showEvent(e);
    // Production bills start at the goods box, the others at the warehouse box; a disabled box
    // does not take focus.
    QLineEdit* first = header_->hasBox(StockBillHeader::Product) ? header_->box(StockBillHeader::Product)
                                                                 : header_->box(StockBillHeader::Depot);
    if (first->isEnabled())
        first->setFocus();
}
