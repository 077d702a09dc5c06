#pragma once
#include "app/billtype.h"
#include "bills/ui/billeditbase.h"

class MoneyBillHeader;

// The money bill editor ("收付款单据"): "采购付款单" and "销售收款单", whose lines are the
// counterpart's open bills with the amount paid now on each, and "其它费用单" and "其它收入单",
// whose lines are expense or income subjects with amounts.
class MoneyBillEditor : public BillEditBase {
    Q_OBJECT
public:
    MoneyBillEditor(BillType billType, int billId, QWidget* parent = nullptr);

    MoneyBillHeader* header() const { return header_; }
    // Spreads the amount in the amount box over the open bills, oldest first ("自动分配").
    void spreadAmount();

protected:
    void showBill() override;
    void collectHeader(BillRecord& header) override;
    void billTotalChanged() override;
    bool isBlankLine(int row) const override;
    Result checkBeforeSave(const BillDocument& d, int mode) override;
    QString firstLineField() const override;

    void save() override;
    void pickForCell() override;
    void cellCommitted(int row, const QString& field) override;
    void enterInLines() override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool settles() const;
    void setupColumns();
    // The counterpart's open bills become the lines (payments and receipts).
    void loadOpenBills();
    void pickSubject();
    void takeSubject(int id);

    MoneyBillHeader* header_ = nullptr;
};

// Registers the money editor for payments, receipts, expenses and income.
void InstallMoneyBillEditor();
