#pragma once
#include <QChar>
#include <QVariant>
#include <QVector>

// An amount laid out as single digits in ruled cells, the way a paper cash book shows it.
// Position 0 is the rightmost (hundredths). Rules stand at the right edge of each position:
// green every three digits from the units on, red between units and tenths (the decimal point).
struct LedgerPosition {
    enum Rule { Grey, Green, Red };
    QChar ch;        // null when the position stays empty
    Rule rule = Grey;
};

struct LedgerLayout {
    QVector<LedgerPosition> positions;
    bool negative = false;
    bool overflow = false; // too many digits for the positions: every position shows '#'
};

// The digits of value (two decimals, no point; a null value is 0.00) in positions cells.
LedgerLayout LayoutLedgerAmount(const QVariant& value, int positions);
// Each position is a digit wide plus four pixels; only whole positions count, so a digit is
// never cut off at the left edge.
int LedgerCellWidth(int digitWidth);
int LedgerPositionCount(int columnWidth, int digitWidth);
// The positions value fills: its digits down to the cent and the minus sign; at least 0.00.
int LedgerPositionsNeeded(const QVariant& value);
// The narrowest column that shows positions whole (and the grid line at its left).
int LedgerColumnWidth(int positions, int digitWidth);
