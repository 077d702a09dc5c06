#pragma once
#include "bills/billdocument.h"

// Where a bill was refused, so an editor can put the cursor on it.
struct BillProblem {
    QString message; // empty when the bill passes
    QString field;   // the header field (BillDate, DeliveryDate) or the line field at fault
    int line = 0;    // 1-based line among doc.lines, 0 for the header
    bool ok() const { return message.isEmpty(); }
};

// The checks every save makes, a draft's too: the counterpart a kind needs, a bill date that
// is a date (and a delivery date that is one when given), goods on every line.
BillProblem CheckBillEntry(const BillDocument& doc);

// The checks a bill must pass before it is saved: the entry checks, then the warehouse and
// accounts a kind needs, and per line goods, warehouse, a price other than 0 (unless
// PriceCan0), a quantity other than 0, the figures' range and sign (FindFigureProblem) and,
// when posting, enough stock for the bill's whole demand (FindStockShortage).
BillProblem FindBillProblem(const BillDocument& doc, int mode);
// A posted bill dated inside a closed month (MonthOfMaster) would change figures the closing
// snapshot keeps; the message names the date and the month. Posting repeats it under its lock.
BillProblem FindClosedMonthProblem(const BillDocument& doc, int mode);
// FindBillProblem's message: empty when the bill passes, else the program's message
// ("单据第2行库存不足：现有 3，需要 5").
QString CheckBill(const BillDocument& doc, int mode);
