/*
 * Lays out a money amount as single characters in ruled cells, and works out how many cells and
 * how many pixels a column needs for it. The text is the value formatted with the pattern 0.00 and
 * its point removed, so the text formatted as 12.50 fills four cells as 1250, written from the
 * right.
 */
#include "grid/ledgeramount.h"
#include "grid/gridcolumn.h"

namespace {
// The characters of the positions, right to left once reversed: digits without the point.
QString ledgerText(const QVariant& value)
{
    QString text = FormatNumberText(value.isNull() ? 0.0 : value.toDouble(), QStringLiteral("0.00"));
    text.remove(QLatin1Char('.'));
    return text;
}
}

LedgerLayout LayoutLedgerAmount(const QVariant& value, int positions)
{
    LedgerLayout out;
    if (positions <= 0)
        return out;
    const QString text = ledgerText(value);
    out.negative = text.startsWith(QLatin1Char('-'));
    // The minus sign takes a position of its own, so -1234.56 needs seven; when the text is longer
    // than positions, every cell shows '#'.
    out.overflow = text.size() > positions;
    out.positions.resize(positions);
    for (int i = 0; i < positions; ++i) {
        const int n = i + 1; // counted from the right, 1-based
        LedgerPosition& p = out.positions[i];
        // Counting from the right, position 1 is the hundredths and position 3 is the units, so
        // the red rule at the right edge of the units stands where the decimal point would be.
        if (n == 1 || n == 6 || n == 9 || n == 12 || n == 15 || n == 18)
            p.rule = LedgerPosition::Green;
        else if (n == 3)
            p.rule = LedgerPosition::Red;
        if (out.overflow)
            p.ch = QLatin1Char('#');
        else if (i < text.size())
            p.ch = text[text.size() - 1 - i];
    }
    return out;
}

int LedgerCellWidth(int digitWidth)
{
    return digitWidth + 4;
}

int LedgerPositionCount(int columnWidth, int digitWidth)
{
    if (digitWidth <= 0)
        return 0;
    // Only whole cells are counted: with an 8-pixel digit each cell is 12 pixels, so a 100-pixel
    // column holds 8 positions.
    return qMax(0, columnWidth / LedgerCellWidth(digitWidth));
}

int LedgerPositionsNeeded(const QVariant& value)
{
    return int(ledgerText(value).size());
}

int LedgerColumnWidth(int positions, int digitWidth)
{
    // Example: 8 positions with an 8-pixel digit need 8 * 12 + 2 = 98 pixels.
    return positions * LedgerCellWidth(digitWidth) + 2;
}
