#pragma once
#include "app/billtype.h"
#include "bills/ui/stockbilleditor.h"

// The production bill editor: "生产配料单" (material list, saved, never posted) and
// "生产组装单" (assembly or disassembly of a product from its components). The header names
// the product, its quantity, the kind of work, its warehouse and the department; the lines
// are the components with the cost they leave (assembly) or come in at (disassembly). A
// production bill can take its product and components from a material list.
class WorkBillEditor : public StockBillEditor {
    Q_OBJECT
public:
    // workType: the kind of work a new bill starts with (拆卸 for the disassembly command).
    WorkBillEditor(BillType billType, int billId, int workType = 0, QWidget* parent = nullptr);

    // The product, quantity and components of a material list into this new bill.
    bool loadMaterialList(int listId);

protected:
    double proposedCost(int row) override;
    void showBill() override;
    void save() override;
    void importBill() override;

private:
    int newWorkType_ = 0;
};

// Registers the production editor for 132, 134 and the disassembly command.
void InstallWorkBillEditor();
