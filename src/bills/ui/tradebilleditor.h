#pragma once
#include "bills/ui/billeditbase.h"

class DataGrid;
class RowSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The trade bill editor ("销售单" and its kin): quotations, orders, purchases, sales and
// returns with a counterpart, money terms and goods lines entered by code or name.
class TradeBillEditor : public BillEditBase {
    Q_OBJECT
public:
    TradeBillEditor(int billType, int billId, QWidget* parent = nullptr);

    QLineEdit* box(const QString& objectName) const;
    QLabel* label(const QString& objectName) const;
    bool editRight() const { return editRight_; }
    QWidget* goodsPanel() const { return goodsPanel_; }
    DataGrid* gridGoods() const { return GridGoods_; }

protected:
    void loadBill() override;
    void collectHeader(BillRecord& header) override;
    void billTotalChanged() override;

    void bbNewClick() override;
    void bbPriorClick() override;
    void bbNextClick() override;
    void bbImputBillClick() override;
    void bbSaveClick() override;
    void GridMainEditButtonClick() override;
    void GridMainCellCommitted(int row, const QString& field) override;
    void GridMainEnterKey() override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override; // FormShow
    bool eventFilter(QObject* watched, QEvent* event) override;

    void edtCustomerDblClick();
    void edtCustomerEnter();
    void edtMoneyModeDblClick();
    void edtDeliverDblClick();
    void edtSaleManDblClick();
    void edtOverTotalEditButtons0Click();
    // The goods panel beside the lines
    void bbFindGoodsClick();
    void refreshGoods();
    void cbxSelGoodsChange();
    void GridGoodsChoose(bool focusQuantity);

private:
    void initialise();
    void buildHeader();
    void displayBill();
    void showCounterpart(int id);
    // The bill's counterpart becomes c, with its salesman and settlement terms.
    void takeCounterpart(int c);
    void goodsPicker();
    // A sales line's goods bought in for this sale: recorded as goods not in use, at the
    // purchase price asked for; they move no stock.
    void otherGoodsTicked(int row);
    void buildGoodsPanel();
    bool isPurchaseSide() const { return BillType >= 101 && BillType <= 108; }

    bool editRight_ = true;
    bool buyingIn_ = false;
    QWidget* goodsPanel_ = nullptr;
    QPushButton* bbFindGoods_ = nullptr;
    QLineEdit* edtFindGoods_ = nullptr;
    QComboBox* cbxSelGoods_ = nullptr;
    DataGrid* GridGoods_ = nullptr;
    RowSet* goods_ = nullptr;
    QString defBank_;
};

// Opens the trade editor for a bill type: a saved bill (id not 0) modally, a new one as a child
// window of the main window. Returns whether a save succeeded in it.
bool ShowTradeBillEditor(int billType, int billId);
// Registers the trade editor for its bill types with the main window's commands.
void InstallTradeBillEditor();
