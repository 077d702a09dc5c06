/*
 * Production bills are edited on top of the stock bill editor. The constructor ties the header's
 * work type choice to a repricing of every line, then loads the bill. For a new bill, showBill
 * seeds the work type and a quantity of 1, and loadMaterialList and importBill fill it from
 * another bill. save checks the product, depot and quantity before the base class saves.
 */
#include "bills/ui/workbilleditor.h"
#include "app/commandtable.h"
#include "app/dataservices.h"
#include "app/listchoice.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/ui/commandregistry.h"
#include "app/billcatalogue.h"
#include "bills/production.h"
#include "bills/ui/stockbillheader.h"
#include "masterdata/lookup.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

WorkBillEditor::WorkBillEditor(BillType billType, int billId, int workType, QWidget* parent)
    : StockBillEditor(billType, parent), newWorkType_(workType)
{
    setObjectName(QStringLiteral("frmBillEditWork"));
    // the components leave at another cost than they come in at
    connect(header(), &StockBillHeader::workTypeChosen, this, [this] {
        for (int r = 0; r < lines()->rowCount(); ++r) {
            lines()->setCurrentRow(r);
            repriceLine();
        }
    });
    loadBill(billType, billId);
}

void WorkBillEditor::showBill()
{
    StockBillEditor::showBill();
    // Only a new bill (ID 0) is seeded. Its work type is the one given to the constructor (0
    // unless the disassembly command opened it), its quantity is 1, and the header is shown again
    // so its boxes hold these values.
    if (billId() == 0) {
        doc().header.set(QStringLiteral("WorkType"), newWorkType_);
        doc().header.set(QStringLiteral("Number"), 1.0);
        header()->showHeader();
    }
}

double WorkBillEditor::proposedCost(int row)
{
    return ProposedComponentCost(header()->workTypeBox()->currentIndex(), lines()->value(row, QStringLiteral("GoodsID")).toInt(),
                                 lines()->value(row, QStringLiteral("DepotID")).toInt(), lines()->value(row, QStringLiteral("GoodsNum")).toDouble(),
                                 lines()->value(row, QStringLiteral("Batch")).toString());
}

bool WorkBillEditor::loadMaterialList(int listId)
{
    // Only a new, editable bill takes a material list; the result is also false when the list
    // cannot be read for the current work type.
    if (billId() != 0 || !isEditable())
        return false;
    BillDocument list;
    if (!MaterialListForProduction(listId, header()->workTypeBox()->currentIndex(), list))
        return false;
    for (const QString& f : list.header.fields())
        doc().header.set(f, list.header.value(f));
    const QString depot = doc().header.text(QStringLiteral("DepotID"));
    setDefaultDepot(depot, LookupById(depot, QStringLiteral("Depot"), QStringLiteral("UserName")));
    header()->showHeader();
    // Blank lines are dropped first. Each list line is then appended with only the fields the grid
    // has, and an empty list still leaves one line to type into.
    dropBlankLines();
    for (const BillRecord& l : list.lines) {
        lines()->append();
        for (const QString& f : l.fields())
            if (lines()->hasField(f))
                lines()->setValue(f, l.value(f));
        lines()->post();
    }
    if (lines()->isEmpty())
        lines()->append();
    lines()->first();
    updateBillTotal();
    button(BillAction::Save)->setEnabled(true);
    return true;
}

void WorkBillEditor::importBill()
{
    if (billId() != 0 || !isEditable())
        return;
    const QList<QPair<QString, BillType>> kinds = BillKindChoices(billType());
    QStringList items;
    for (const auto& k : kinds)
        items << k.first;
    const int i = ShowListChoice(QStringLiteral("单据类型"), items.join(QLatin1Char('\n')));
    // A negative index or one past the kinds ends the import, as does an empty id from the code
    // search.
    if (i < 0 || i >= kinds.size())
        return;
    const QString id = FindIdByCode(int(kinds[i].second), QString(), false);
    if (id.isEmpty())
        return;
    // a material list brings its product too; other bills their goods lines
    if (kinds[i].second == Bill::MaterialList)
        loadMaterialList(id.toInt());
    else
        importFromBill(kinds[i].second, id.toInt());
}

void WorkBillEditor::save()
{
    const BillDocument d = currentDocument();
    // A bill without lines is not saved. The checks then run product (name box and a GoodsID above
    // 0), depot, then quantity above 0, and the first that fails stops the save.
    if (d.lines.isEmpty())
        return;
    if (header()->box(StockBillHeader::Product)->text().trimmed().isEmpty() || d.header.integer(QStringLiteral("GoodsID")) <= 0) {
        ShowMsgBox(QStringLiteral("货品名称不能为空！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        header()->box(StockBillHeader::Product)->setFocus();
        return;
    }
    if (!header()->checkFilled(StockBillHeader::Depot))
        return;
    if (d.header.number(QStringLiteral("Number")) <= 0) {
        ShowMsgBox(QStringLiteral("生产数量不能少于1!"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        header()->box(StockBillHeader::Number)->setFocus();
        return;
    }
    StockBillEditor::save();
}

void InstallWorkBillEditor()
{
    for (int type : {int(Bill::MaterialList), int(Bill::Assembly)})
        RegisterChildWindow(type, [](int tag, const QVariant& param) -> BaseMdiForm* { return new WorkBillEditor(ToBillType(tag), param.toInt()); });
    // 生产拆卸单: the production editor on a new disassembly
    RegisterChildWindow(kTagDisassembly, [](int, const QVariant& param) -> BaseMdiForm* {
        // The disassembly command opens an assembly-type editor whose new bill starts with the
        // work type WorkDisassembly.
        return new WorkBillEditor(Bill::Assembly, param.toInt(), WorkDisassembly);
    });
}
