#pragma once
#include "bills/billrecord.h"
#include <QWidget>
#include <array>

struct BillKind;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

// The header panel of the trade bill editor: counterpart with its contact details, dates,
// settlement, amounts, numbers, salesman and delivery, each box with its picker. It shows and
// edits the header record of the editor's bill; which boxes and captions a kind has, the
// catalogue says (supplier or customer, order, quote, delivery, return).
class TradeBillHeader : public QWidget {
    Q_OBJECT
public:
    enum Box { Customer, LinkMan, Tel, Address, Fax, BillDate, MoneyMode, OverTotal, BillTotal, BillCode, OrderCode, SaleMan,
               Deliver, DeliveryDate, BoxCount };

    TradeBillHeader(const BillKind& kind, BillRecord& header, QWidget* parent = nullptr);

    QLineEdit* box(Box b) const { return boxes_[b]; }
    QLabel* label(Box b) const { return labels_[b]; }
    // The "…" button of a box with a picker, else nullptr.
    QToolButton* pickButton(Box b) const { return buttons_[b]; }
    // A widget in the corner below the amounts (the goods panel's switch).
    void addCornerWidget(QWidget* w);

    void setEditable(bool on);
    // Shows the header record: a new bill with the default settlement and bank.
    void showHeader(bool isNew);
    void showTotal(double total);
    // The boxes' values into the record about to be saved.
    void collect(BillRecord& h) const;
    // The counterpart becomes id, with its salesman and settlement terms.
    void takeCounterpart(int id);
    // When the settlement box is shown empty: says so and puts the cursor there. False then.
    bool checkSettlement();
    // The cursor into the box of a header field (CustomerID, BillDate, DeliveryDate).
    void focusField(const QString& field);
    void setPaid(double amount);

    void pickCustomer();
    void pickSettlement();
    void pickSalesman();
    void pickDelivery();

signals:
    // F3 in a box: on to the lines.
    void linesWanted();
    // The paid amount's button: the whole bill is paid.
    void payInFullWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showCounterpart(int id);
    // Enter in the customer box: a code or name naming one partner is taken, an unknown one
    // may become a new partner, otherwise the picker opens.
    void customerEntered();
    void pick(Box b);
    Box boxOf(QObject* o) const;

    const BillKind& kind_;
    BillRecord& header_;
    bool editable_ = true;
    QString defBank_;
    QGridLayout* layout_ = nullptr;
    std::array<QLineEdit*, BoxCount> boxes_{};
    std::array<QLabel*, BoxCount> labels_{};
    std::array<QToolButton*, BoxCount> buttons_{};
    std::array<QWidget*, BoxCount> cells_{};
};
