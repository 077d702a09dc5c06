#pragma once
#include "app/billtype.h"
#include "bills/ui/billeditbase.h"

class GoodsSidePanel;
class TradeBillHeader;

// The trade bill editor: "采购订单", "采购单", "采购退货单", "供应商报价单", "销售订单",
// "销售单", "销售退货单" and "客户报价单" — a counterpart, money terms and goods lines entered by
// code or name, with the goods panel beside them. It wires its header panel, the goods panel
// and the line grid of the base.
class TradeBillEditor : public BillEditBase {
    Q_OBJECT
public:
    TradeBillEditor(BillType billType, int billId, QWidget* parent = nullptr);

    TradeBillHeader* header() const { return header_; }
    GoodsSidePanel* goodsPanel() const { return goodsPanel_; }
    bool editRight() const { return editRight_; }

protected:
    void showBill() override;
    void collectHeader(BillRecord& header) override;
    void billTotalChanged() override;
    void focusProblem(const BillProblem& problem) override;

    void save() override;
    void importBill() override;
    void pickForCell() override;
    void cellCommitted(int row, const QString& field) override;
    void enterInLines() override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void pickGoods();
    // The goods of the panel onto the empty last line or a new one.
    void takeGoodsFromPanel(int goodsId, bool toQuantity);
    // A sales line's goods bought in for this sale: recorded as goods not in use, at the
    // purchase price asked for; they move no stock.
    void buyInGoods(int row);
    void fillPaid();

    TradeBillHeader* header_ = nullptr;
    GoodsSidePanel* goodsPanel_ = nullptr;
    bool editRight_ = true;
    bool buyingIn_ = false;
};

// Opens the trade editor for a bill type: a saved bill (id not 0) modally, a new one as a child
// window of the main window. Returns whether a save succeeded in it.
bool ShowTradeBillEditor(BillType billType, int billId);
// Registers the trade editor for its bill types with the main window's commands.
void InstallTradeBillEditor();
