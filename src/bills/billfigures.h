#pragma once
#include "app/conversions.h"
#include "bills/billcheck.h"

// The figures of a bill before they reach the books.

// Every quantity, price and amount finite and within kFigureLimit, the bill total too; nothing
// negative (returns are their own kinds); money bills with lines and amounts; a transfer
// between two different warehouses or accounts; each bill settled once per payment or receipt
// and, when posting, the way of what it still has open (a return's lines negative) and not
// beyond it, with a total that is not negative.
BillProblem FindFigureProblem(const BillDocument& doc, int mode);

// Whether the stock on hand covers what the bill takes out, summed per goods and warehouse
// over all its lines (a batch issue walks the other batches, so their sum is the limit).
// Nothing is short when negative stock is allowed. Run inside the posting transaction so that
// no other poster takes the same stock in between.
BillProblem FindStockShortage(const BillDocument& doc);
