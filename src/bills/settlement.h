#pragma once
#include "app/result.h"
#include "bills/billdocument.h"
#include <QString>
#include <QVector>

// What a payment (103) or receipt (113) settles: the counterpart's posted bills that are not
// paid in full, and its opening balance, each with what is still open on it.

// One bill open for settling. Returns are shown with negative amounts, so that a line paying
// them lowers what the partner pays.
struct OpenBill {
    int billId = 0; // 0: the opening balance ("期初")
    QString code;
    QString name;
    QString date;
    double amount = 0; // the bill's amount
    double paid = 0;   // paid on the bill itself and settled by posted payments or receipts
    double open = 0;   // amount - paid

    bool isOpening() const { return billId == 0; }
};

// The counterpart's open bills for a payment or receipt, oldest first: the opening balance,
// then the purchases or sales and their returns by date. The opening balance counts as open
// by what posted payments or receipts naming bill 0 have not yet settled.
QVector<OpenBill> OpenBillsOf(BillType payType, int customerId);

// Spreads an amount over open amounts in their order ("自动分配"): each line takes its open
// amount while the rest covers it, the first it does not cover takes the rest, later ones 0.
// What is left over is placed nowhere.
QVector<double> SpreadPayment(const QVector<double>& open, double amount);

// The checks a payment or receipt passes before it is saved: no line settles more than its
// bill still has open (read from the books now, not from the window), and the lines add up to
// the amount paid or received. Other kinds pass.
Result CheckSettlement(const BillDocument& doc, double amountPaid);
