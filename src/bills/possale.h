#pragma once
#include "app/result.h"
#include "bills/billcheck.h"
#include "bills/billdocument.h"
#include <QPair>
#include <QString>
#include <QVector>

// The till's sale (零售单, bill type 116): goods rung up by bar code or code for the walk-in
// customer from the default warehouse, the amount received and the change. Saving posts the
// bill at once through SaveBill, so the till writes the books exactly as every other bill does.

// What a till works with, read when a sale starts.
struct PosSettings {
    int depotId = 0;       // DefDepot: every line is sold from it
    int bankId = 0;        // DefBank: the account the money goes into unless the cashier picks another
    bool editPrice = false; // EditPosPrice: the cashier may change a price, and a price of 0 is allowed
    bool negativeStock = false; // NumberCan0: stock may go below 0
    bool allowCredit = false;   // PosCredit: a short payment is owed by the retail customer
    int afterSave = 0;          // AfterSaveBill: 0 stay on the saved sale, 1 print and start anew, 2 start anew
    int receiptPaperMm = 80;    // PosPaper: 80 or 58
};
PosSettings ReadPosSettings();

// The walk-in customer (Customer.DefPos = 1); made as "0000 零售" when the account set has none.
ResultOf<int> RetailCustomerId();

// The cash and bank accounts money can be received into, by name.
QVector<QPair<int, QString>> ReceivingAccounts();

// The goods whose bar code, code or name is exactly the text, fewest first by ID: none, one,
// or several for the picker to choose from.
QVector<int> GoodsForCode(const QString& code);

class PosSale {
public:
    // A new sale. Refused without a default warehouse, since a till sells from it.
    static ResultOf<PosSale> start();
    // A saved retail bill, read-only.
    static ResultOf<PosSale> open(int billId);

    const PosSettings& settings() const { return settings_; }
    const BillDocument& document() const { return doc_; }
    const QVector<BillRecord>& lines() const { return doc_.lines; }
    bool isSaved() const { return doc_.billId > 0; }
    bool isEmpty() const { return doc_.lines.isEmpty(); }

    // One of the goods onto the sale: a goods already on it gets one more, any other a new line
    // of quantity 1 at its reference sale price. Returns the line's row; refused, with nothing
    // changed, when the stock of the default warehouse does not cover it (unless negative stock
    // is allowed) or the sale is saved.
    ResultOf<int> ringUp(int goodsId);
    Result setQuantity(int row, double quantity);
    Result setPrice(int row, double price);
    Result removeLine(int row);

    double totalQuantity() const;
    double total() const;
    double due() const { return total(); } // no discount at the till
    // The amount the customer handed over. Until the cashier enters one the sale is paid
    // exactly; a short amount is refused unless the retail customer may owe the rest.
    double received() const { return received_; }
    bool receivedEntered() const { return receivedEntered_; }
    void setReceived(double amount);
    void clearReceived();
    double change() const { return receivedEntered_ ? received_ - due() : 0; }
    // What goes into the account: the amount due, or less on credit. Never the change.
    double paid() const;

    int bankId() const { return doc_.header.integer(QStringLiteral("BankID")); }
    void setBankId(int id) { doc_.header.set(QStringLiteral("BankID"), id); }

    // Why the sale cannot be saved as it is (the first line at fault by its row), or nothing.
    BillProblem check() const;
    // Checks, then posts the sale (BillMode 2); on success the sale holds the saved bill.
    BillResult save();

private:
    explicit PosSale(const PosSettings& s) : settings_(s) {}
    Result coversStock(int goodsId, double quantity, int exceptRow) const;
    bool validRow(int row) const { return !isSaved() && row >= 0 && row < doc_.lines.size(); }

    PosSettings settings_;
    BillDocument doc_;
    double received_ = 0;
    bool receivedEntered_ = false;
};
