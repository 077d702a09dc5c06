#pragma once
#include "bills/billrecord.h"
#include <QWidget>
#include <array>

struct BillKind;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

// The header panel of the money bill editor: counterpart with its contact details, the cash or
// bank account, the amount paid or received, number, date, invoice and cheque. Captions follow
// the kind (supplier and "付款" for payments, customer and "收款" otherwise); expenses and
// income have no invoice boxes and their amount is the lines' sum.
class MoneyBillHeader : public QWidget {
    Q_OBJECT
public:
    enum Box { Customer, Tel, Address, LinkMan, Bank, Amount, BillCode, BillDate, InvoiceCode, ChequeCode, BoxCount };

    MoneyBillHeader(const BillKind& kind, BillRecord& header, QWidget* parent = nullptr);

    QLineEdit* box(Box b) const { return boxes_[b]; }
    QLabel* label(Box b) const { return labels_[b]; }
    QToolButton* pickButton(Box b) const { return buttons_[b]; }
    QComboBox* invoiceType() const { return invoiceType_; }

    void setEditable(bool on);
    // Shows the header record; a new bill gets the default account.
    void showHeader(bool isNew);
    void showAmount(double amount);
    // The amount as typed (0 when empty).
    double amount() const;
    // The boxes' values into the record about to be saved.
    void collect(BillRecord& h) const;
    // The first required box left empty: its message, with the cursor put there. Empty when
    // all are given.
    QString missingEntry();

    void pickCustomer();
    void pickBank();

signals:
    // The counterpart became this partner (by the picker or by typing).
    void counterpartChosen(int id);
    // The amount's button, or Enter in the amount: spread it over the lines.
    void spreadWanted();
    // F3 in a box: on to the lines.
    void linesWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showCounterpart(int id);
    void takeCounterpart(int id);
    void customerEntered();
    Box boxOf(QObject* o) const;

    const BillKind& kind_;
    BillRecord& header_;
    int partnerMode_ = 0;
    bool editable_ = true;
    std::array<QLineEdit*, BoxCount> boxes_{};
    std::array<QLabel*, BoxCount> labels_{};
    std::array<QToolButton*, BoxCount> buttons_{};
    QLabel* lblInvoiceType_ = nullptr;
    QComboBox* invoiceType_ = nullptr;
};

// Money shown in the editors' boxes ("￥0.00") and read back from them.
QString MoneyText(double v);
double MoneyFromText(const QString& text);
