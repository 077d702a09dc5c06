#pragma once
#include "bills/ui/billeditbase.h"

class QLabel;
class QLineEdit;

// The trade bill editor ("销售单" and its kin): quotations, orders, purchases, sales and
// returns with a counterpart, money terms and goods lines entered by code or name.
class TfrmBillEditFormal : public TfrmBillEditBase {
    Q_OBJECT
public:
    TfrmBillEditFormal(int billType, int billId, QWidget* parent = nullptr);

    QLineEdit* box(const QString& objectName) const;
    QLabel* label(const QString& objectName) const;
    bool editRight() const { return editRight_; }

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

private:
    void initialise();
    void buildHeader();
    void displayBill();
    void showCounterpart(int id);
    void goodsPicker();
    bool isPurchaseSide() const { return BillType >= 101 && BillType <= 108; }

    bool editRight_ = true;
    QString defBank_;
};

// Opens the trade editor for a bill type: a saved bill (id not 0) modally, a new one as a child
// window of the main window. Returns whether a save succeeded in it.
bool ShowTradeBillEditor(int billType, int billId);
// Registers the trade editor for its bill types with the main window's commands.
void InstallTradeBillEditor();
