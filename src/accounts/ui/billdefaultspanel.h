#pragma once
#include <QGroupBox>

class QComboBox;
class QLineEdit;
class QToolButton;

// "参数设置": the defaults of new bills, goods numbering, the action after saving a bill, the
// decimals and the till's receipt paper and short payments. Every choice is written at once (the settings dialog and the setup guide share it).
class BillDefaultsPanel : public QGroupBox {
    Q_OBJECT
public:
    // The setup guide leaves out the retail customer and names the numbering choices its way.
    explicit BillDefaultsPanel(bool forGuide, QWidget* parent = nullptr);
    void reload();

    QLineEdit* edtDepot() const { return depot_; }
    QLineEdit* edtSettlement() const { return settlement_; }
    QLineEdit* edtCashAccount() const { return cash_; }
    QLineEdit* edtRetailCustomer() const { return retail_; }
    QComboBox* cbxGoodsAutoCode() const { return autoCode_; }
    QComboBox* cbxAfterSave() const { return afterSave_; }
    QComboBox* cbxPriceDecimals() const { return priceDecimals_; }
    QComboBox* cbxQtyDecimals() const { return qtyDecimals_; }
    QComboBox* cbxReceiptPaper() const { return receiptPaper_; }
    QComboBox* cbxRetailCredit() const { return retailCredit_; }
    void pickDepot();
    void pickSettlement();
    void pickCashAccount();
    void pickRetailCustomer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* pickField(const char* name, void (BillDefaultsPanel::*pick)());
    QComboBox* indexBox(const char* name, const QStringList& items, int setting);
    QLineEdit* depot_;
    QLineEdit* settlement_;
    QLineEdit* cash_;
    QLineEdit* retail_ = nullptr;
    QComboBox* autoCode_;
    QComboBox* afterSave_;
    QComboBox* priceDecimals_;
    QComboBox* qtyDecimals_;
    QComboBox* receiptPaper_ = nullptr; // the till's settings: not in the setup guide
    QComboBox* retailCredit_ = nullptr;
};
