#pragma once
#include "app/billtype.h"
#include "bills/ui/billeditbase.h"

class GoodsSidePanel;
class StockBillHeader;

// What the warehouse and production bill editors share on the editor base: the header panel
// of warehouses and persons, the goods panel, and goods lines whose price is the cost the
// ledger proposes (what the goods will leave at, or come in at), with pickers for goods,
// warehouse and batch. The concrete editor says what a line's cost is and how a bill is saved.
class StockBillEditor : public BillEditBase {
    Q_OBJECT
public:
    StockBillEditor(BillType billType, QWidget* parent = nullptr);

    StockBillHeader* header() const { return header_; }
    GoodsSidePanel* goodsPanel() const { return goodsPanel_; }

protected:
    // The cost the line of row proposes for its goods, quantity and batch.
    virtual double proposedCost(int row) = 0;
    // Recomputes the current line's derived figures (Total; a count's difference).
    virtual void recalcStockLine();
    // Fills the current line from goods; the count's editor fills it from the ledger.
    virtual void fillGoods(int goodsId);
    // The field Enter goes to after the goods.
    virtual QString quantityField() const { return QStringLiteral("GoodsNum"); }

    void showBill() override;
    void collectHeader(BillRecord& h) override;
    void focusProblem(const BillProblem& problem) override;
    void pickForCell() override;
    void cellCommitted(int row, const QString& field) override;
    void enterInLines() override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    // Goods by id (comma list from a picker) into the current line, or new lines for several.
    void enterStockGoods(const QString& ids);
    // The cost proposal into the current line, then its figures.
    void repriceLine();
    // Whether a warehouse is chosen; says "请先选择仓库！" when not.
    bool depotChosen();
    // Drops the rows without goods (the empty row a new bill starts with).
    void dropBlankLines();

private:
    void takeGoodsFromPanel(int goodsId, bool toQuantity);
    void pickGoods();

    StockBillHeader* header_ = nullptr;
    GoodsSidePanel* goodsPanel_ = nullptr;
};
