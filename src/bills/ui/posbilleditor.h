#pragma once
#include "app/ui/basemdiform.h"
#include "bills/possale.h"
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The till "零售单(POS)": goods scanned or typed by bar code or code (Enter after each, as a
// scanner sends it), quantity and price keys, the running total in large figures, the amount
// received and the change, posted at once on F10 and the receipt printed when the settings ask.
// Every step works from the keyboard: F2 code, F3 quantity, F4 price, F5 received, Delete
// removes the line, Up/Down choose it, F9 new sale, F10 save, F11 hand over to another user,
// F12 print the receipt, Esc close.
class PosBillEditor : public BaseMdiForm {
    Q_OBJECT
public:
    explicit PosBillEditor(const PosSale& sale, QWidget* parent = nullptr);

    enum Action { New, Prior, Next, Delete, Save, Preview, Print, Exit };
    QPushButton* button(Action a) const { return buttons_[a]; }
    const PosSale& sale() const { return sale_; }
    QLineEdit* barCodeBox() const { return barCode_; }
    QLineEdit* quantityBox() const { return quantity_; }
    QLineEdit* priceBox() const { return price_; }
    QLineEdit* receivedBox() const { return received_; }
    QComboBox* accountBox() const { return account_; }
    QTableWidget* lineGrid() const { return grid_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* dueLabel() const { return due_; }
    QLabel* changeLabel() const { return change_; }
    QLabel* quantityTotalLabel() const { return totalQty_; }
    int currentRow() const;

public slots:
    void ringUp();
    void applyQuantity();
    void applyPrice();
    void deleteLine();
    void newSale();
    void priorBill();
    void nextBill();
    void save();
    void printReceipt();
    void previewReceipt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void applyFigure(QLineEdit* box, const QString& badFigure, Result (PosSale::*set)(int, double));
    QWidget* buildHeader();
    QWidget* buildEntryRow();
    QWidget* buildTotals();
    void showSale();
    void showLines();
    void showTotals();
    void showCurrentLine();
    void selectRow(int row);
    void receivedEdited(const QString& text);
    void focusBarCode();
    // Whether the sale on screen may be left: nothing rung up, or the cashier agrees.
    bool mayLeaveSale();
    void openSaved(int billId);
    // The sale a receipt is printed for: the one on screen, or the last one saved here when a
    // new sale has nothing on it yet. Nothing when printing is refused (told already).
    const PosSale* receiptSale();
    void tell(const QString& message);

    PosSale sale_;
    std::optional<PosSale> lastSaved_;
    QPushButton* buttons_[Exit + 1] = {};
    QLineEdit* billDate_;
    QLineEdit* billCode_;
    QLineEdit* customer_;
    QLineEdit* handler_;
    QLineEdit* depot_;
    QComboBox* account_;
    QLineEdit* barCode_;
    QLineEdit* quantity_;
    QLineEdit* price_;
    QTableWidget* grid_;
    QLabel* totalQty_;
    QLabel* total_;
    QLabel* discount_;
    QLabel* due_;
    QLineEdit* received_;
    QLabel* change_;
    bool showing_ = false;
};

// Opens the till on a new sale (billId 0) or on a saved retail bill; nullptr, after saying why,
// when there is no default warehouse or no such bill.
PosBillEditor* OpenPosBillEditor(int billId);
// Registers the till as the window of the retail bill (116).
void InstallPosBillEditor();
