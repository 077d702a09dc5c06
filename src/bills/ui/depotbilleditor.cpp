/*
 * Edits warehouse bills on top of StockBillEditor and switches to count-specific behaviour
 * whenever the bill type is a stock count. The constructor connects the header's sheet request to
 * fillCountSheet, hides the Total column for every type except counts, and then loads the bill.
 * For a count, lines are filled from StockCountLine, recalculated by RecalcCountLine, and typed
 * into CheckNum; every other type defers to the base editor. Saving runs these checks in order
 * before saveBill: the lines, the warehouses, the save mode, the count drifts and the posting
 * check.
 */
#include "bills/ui/depotbilleditor.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/ui/commandregistry.h"
#include "app/billcatalogue.h"
#include "bills/priceproposal.h"
#include "bills/stockcount.h"
#include "bills/ui/billlinegrid.h"
#include "bills/ui/stockbillheader.h"
#include "grid/gridcolumn.h"
#include <QLineEdit>
#include <QSet>

DepotBillEditor::DepotBillEditor(BillType billType, int billId, QWidget* parent) : StockBillEditor(billType, parent)
{
    setObjectName(QStringLiteral("frmBillEditDepot"));
    connect(header(), &StockBillHeader::sheetWanted, this, &DepotBillEditor::fillCountSheet);
    // the amount of goods moved at cost is no figure for the people who move them
    if (!isCount()) {
        // columns() hands back a copy, so the change only takes effect through setColumns below.
        QVector<GridColumn> cols = lineGrid()->columns();
        for (GridColumn& c : cols)
            if (c.field == QLatin1String("Total"))
                c.visible = false;
        lineGrid()->setColumns(cols);
    }
    // The bill is loaded only after the grid's columns are settled.
    loadBill(billType, billId);
}

bool DepotBillEditor::isCount() const
{
    return billType() == Bill::StockCount;
}

QString DepotBillEditor::quantityField() const
{
    // fillCountSheet also uses this field, to put the cursor on the counted quantity of the first
    // row.
    return isCount() ? QStringLiteral("CheckNum") : QStringLiteral("GoodsNum");
}

double DepotBillEditor::proposedCost(int row)
{
    const int goods = lines()->value(row, QStringLiteral("GoodsID")).toInt();
    if (isCount()) // a surplus comes in at the goods' current cost
        return StockCountLine(goods, lines()->value(row, QStringLiteral("DepotID")).toInt()).number(QStringLiteral("Price"));
    // Other types price a line from its warehouse, the header's Depot2, its quantity and its
    // batch.
    return ProposedLineCost(billType(), goods, lines()->value(row, QStringLiteral("DepotID")).toInt(),
                            doc().header.integer(QStringLiteral("Depot2")), lines()->value(row, QStringLiteral("GoodsNum")).toDouble(),
                            lines()->value(row, QStringLiteral("Batch")).toString());
}

void DepotBillEditor::recalcStockLine()
{
    if (!isCount()) {
        StockBillEditor::recalcStockLine();
        return;
    }
    // Only the three inputs go into a scratch record; RecalcCountLine derives ChangeNum and Total,
    // and only those two are written back. The line is posted before updateBillTotal so that the
    // bill total includes it.
    BillRecord l;
    for (const char* f : {"GoodsNum", "CheckNum", "Price"})
        l.set(QString::fromLatin1(f), lines()->value(QString::fromLatin1(f)));
    RecalcCountLine(l);
    EnsureEditing(*lines(), true);
    lines()->setValue(QStringLiteral("ChangeNum"), l.value(QStringLiteral("ChangeNum")));
    lines()->setValue(QStringLiteral("Total"), l.value(QStringLiteral("Total")));
    lines()->post();
    updateBillTotal();
}

void DepotBillEditor::fillGoods(int goodsId)
{
    if (!isCount()) {
        StockBillEditor::fillGoods(goodsId);
        return;
    }
    // a count line is of the count's warehouse, with what the ledger holds there now
    const BillRecord l = StockCountLine(goodsId, doc().header.integer(QStringLiteral("DepotID")));
    EnsureEditing(*lines(), true);
    // Fields that the lines row set lacks are dropped.
    for (const QString& f : l.fields())
        if (lines()->hasField(f))
            lines()->setValue(f, l.value(f));
}

void DepotBillEditor::fillCountSheet()
{
    // Does nothing on a read-only bill or before a warehouse is chosen.
    if (!isEditable() || !depotChosen())
        return;
    dropBlankLines();
    // Goods already on the count are skipped, so repeated calls add only new goods. For example,
    // with lines for goods 5 and 7 and a sheet of 5, 7 and 9, only 9 is appended.
    QSet<int> listed;
    for (int r = 0; r < lines()->rowCount(); ++r)
        listed.insert(lines()->value(r, QStringLiteral("GoodsID")).toInt());
    for (const BillRecord& l : StockCountSheet(doc().header.integer(QStringLiteral("DepotID")), header()->category())) {
        if (listed.contains(l.integer(QStringLiteral("GoodsID"))))
            continue;
        lines()->append();
        for (const QString& f : l.fields())
            if (lines()->hasField(f))
                lines()->setValue(f, l.value(f));
        lines()->post();
    }
    // An empty sheet on an empty bill still leaves one row for the cursor.
    if (lines()->isEmpty())
        lines()->append();
    lines()->first();
    updateBillTotal();
    focusCell(0, quantityField());
    // A new bill becomes saveable once the sheet has filled it.
    if (billId() == 0)
        button(BillAction::Save)->setEnabled(true);
}

void DepotBillEditor::save()
{
    const BillDocument d = currentDocument();
    // A bill without lines is left unsaved, with no message.
    if (d.lines.isEmpty())
        return;
    using B = StockBillHeader::Box;
    // Only transfers also need the second warehouse.
    if (!header()->checkFilled(B::Depot) || (billType() == Bill::Transfer && !header()->checkFilled(B::Depot2)))
        return;
    if (billType() == Bill::Transfer && d.header.integer(QStringLiteral("DepotID")) == d.header.integer(QStringLiteral("Depot2"))) {
        // a transfer into the warehouse it leaves moves nothing
        ShowMsgBox(QStringLiteral("不能在同一个仓库进行调拔"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        header()->box(B::Depot2)->setFocus();
        return;
    }
    // A zero mode ends the save with nothing written.
    const int mode = askSaveMode();
    if (mode == 0)
        return;
    // The drift question is asked only when a count is posted, and before checkForPosting; any
    // answer other than yes stops the save.
    if (mode == BillPosted && isCount()) {
        const QString question = CountDriftQuestion(FindCountDrifts(d));
        if (!question.isEmpty() && ShowMsgBox(question, QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    if (mode == BillPosted && !checkForPosting())
        return;
    // A refused save is reported in an error box and the bill stays as it is.
    if (const Result r = saveBill(mode); !r)
        ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
}

void InstallDepotBillEditor()
{
    // Each warehouse-family bill kind gets its own command; the factory turns the tag back into
    // the bill type and the parameter into the bill id.
    for (const BillKind& k : BillKinds())
        if (k.family == BillFamily::Warehouse)
            RegisterChildWindow(int(k.type), [](int tag, const QVariant& param) -> BaseMdiForm* {
                return new DepotBillEditor(ToBillType(tag), param.toInt());
            });
}
