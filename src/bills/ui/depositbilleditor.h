#pragma once
#include "app/result.h"
#include "app/ui/basemdiform.h"
#include "bills/billdocument.h"
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The bank deposit editor ("银行存取款"): money from one cash or bank account of the company
// to another — a deposit, a withdrawal or a transfer. The bill has no lines and no drafts:
// saving posts it at once. A saved bill is shown read-only, with its red reversal offered
// while it stands posted.
class DepositBillEditor : public BaseMdiForm {
    Q_OBJECT
public:
    enum Box { BillDate, BillCode, OutBank, Bank, Amount, InvoiceCode, Person, Memo, BoxCount };
    enum Action { New, Prior, Next, Print, Save, Reverse, Exit, ActionCount };

    explicit DepositBillEditor(int billId, QWidget* parent = nullptr);

    void loadBill(int billId);
    // Checks and posts the bill as the window shows it; the refusal is returned, not shown.
    Result saveBill();
    // Red-reverses the posted bill shown, after asking. The refusal is returned, not shown.
    Result reverseBill();

    int billId() const { return billId_; }
    bool isSaved() const { return saved_; }
    const BillDocument& bill() const { return doc_; }
    QLineEdit* box(Box b) const { return boxes_[b]; }
    QPushButton* button(Action a) const { return buttons_[a]; }

signals:
    void saved(int billType, int billId);

protected:
    void printReport(int tag) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build();
    void save();
    void reverse();
    void pick(Box b);
    void lock(bool editable);
    void collect();
    bool printAllowed();

    int billId_ = 0;
    bool saved_ = false;
    bool editable_ = true;
    bool savePrintsOnly_ = false;
    BillDocument doc_;
    std::array<QLineEdit*, BoxCount> boxes_{};
    std::array<QLabel*, BoxCount> labels_{};
    std::array<QToolButton*, BoxCount> pickers_{};
    std::array<QPushButton*, ActionCount> buttons_{};
};

// Registers the deposit editor for its command.
void InstallDepositBillEditor();
