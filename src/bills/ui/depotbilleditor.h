#pragma once
#include "app/billtype.h"
#include "bills/ui/stockbilleditor.h"

// The warehouse bill editor ("库存单据编辑基类"): 领料单, 退料单, 报损单, 报溢单, 入仓单,
// 出仓单, 调拔单 and 盘点单 — goods into, out of and between warehouses at cost. A stock
// count lists the warehouse's goods with their ledger quantity, takes the counted quantity
// and shows the difference; posted, the differences reach the ledger.
class DepotBillEditor : public StockBillEditor {
    Q_OBJECT
public:
    DepotBillEditor(BillType billType, int billId, QWidget* parent = nullptr);

    // 盘点表: the goods of the warehouse (and category) not yet on the count.
    void fillCountSheet();

protected:
    double proposedCost(int row) override;
    void recalcStockLine() override;
    void fillGoods(int goodsId) override;
    QString quantityField() const override;
    void save() override;

private:
    bool isCount() const;
};

// Registers the warehouse editor for its bill types with the main window's commands.
void InstallDepotBillEditor();
