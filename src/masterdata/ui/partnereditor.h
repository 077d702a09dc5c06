#pragma once
#include "masterdata/ui/baseedit.h"
#include "masterdata/ui/fieldbinder.h"

class QLabel;
class QLineEdit;

// The customer and supplier editor ("客户详细资料" / "供应商详细资料"): one partner of the
// browser's customer or supplier set, with contacts, settlement terms and credit, the opening
// balance (typed only before the account set is started) and the bank details.
class PartnerEditor : public BaseEdit {
    Q_OBJECT
public:
    // mode: Lookup::Customer or Lookup::Supplier.
    PartnerEditor(int mode, RowSet* partners, QWidget* parent = nullptr);

protected:
    void loadFields() override;
    void storeFields() override;
    PostResult postRow() override;
    void rowStarted() override;

private:
    void nameLeft();
    void pickSettlement();
    void pickSalesman();
    void pickArea();
    void pickBank(QLineEdit* box, const QString& field);
    void showLookups();

    int mode_;
    bool started_ = false;
    FieldBinder binder_;
    QLineEdit* edtCode_;
    QLineEdit* edtName_;
    QLineEdit* edtShortName_;
    QLineEdit* edtPinYin_;
    QLineEdit* edtMoneyMode_;
    QLineEdit* edtSaleMan_;
    QLineEdit* edtArea_;
    QLineEdit* edtInitMoney_;
    QLineEdit* edtNowMoney_;
    QString moneyModeId_;
    QString saleManId_;
    QString inputError_;
};

// Runs the editor on the current row of the side's set; true when "保存退出(&S)" saved it.
bool ShowPartnerEditor(int mode);
