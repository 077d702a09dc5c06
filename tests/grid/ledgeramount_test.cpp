#include "grid/ledgeramount.h"
#include <gtest/gtest.h>

namespace {

QString digits(const LedgerLayout& l)
{
    QString s; // leftmost first, '.' for an empty position
    for (int i = l.positions.size() - 1; i >= 0; --i)
        s += l.positions[i].ch.isNull() ? QChar('.') : l.positions[i].ch;
    return s;
}

TEST(LedgerAmount, DigitsRulesAndSign)
{
    const struct {
        QVariant value;
        int positions;
        const char* shown;
        bool negative;
        bool overflow;
    } cases[] = {
        {-5.0, 8, "....-500", true, false},
        {3.5, 6, "...350", false, false},
        {QVariant(), 5, "..000", false, false},
        {1234567.891, 10, ".123456789", false, false},
        {-0.001, 5, "..000", false, false},      // rounds to zero: not red
        {1234567.0, 6, "######", false, true}, // too wide: no digit is dropped silently
        {-12.0, 4, "####", true, true},
    };
    for (const auto& c : cases) {
        const LedgerLayout l = LayoutLedgerAmount(c.value, c.positions);
        EXPECT_EQ(digits(l), QString::fromLatin1(c.shown)) << c.shown;
        EXPECT_EQ(l.negative, c.negative) << c.shown;
        EXPECT_EQ(l.overflow, c.overflow) << c.shown;
    }
}

TEST(LedgerAmount, PositionsNeededFitTheAmountDownToTheCent)
{
    const struct {
        QVariant value;
        int positions;
    } cases[] = {
        {12345.67, 7}, {10000.0, 7}, {-5.0, 4}, {QVariant(), 3}, {0.004, 3}, {1234567.891, 9}, {-98765432.1, 11},
    };
    for (const auto& c : cases) {
        const int needed = LedgerPositionsNeeded(c.value);
        EXPECT_EQ(needed, c.positions) << c.value.toString().toStdString();
        // a column of the width for that many positions shows the amount, one position less does not
        for (int digit : {7, 9}) {
            EXPECT_FALSE(LayoutLedgerAmount(c.value, LedgerPositionCount(LedgerColumnWidth(needed, digit), digit)).overflow);
            EXPECT_TRUE(LayoutLedgerAmount(c.value, LedgerPositionCount(LedgerColumnWidth(needed, digit) - 3, digit)).overflow);
        }
    }
}

TEST(LedgerAmount, RulesMarkThePointAndEveryThreeDigits)
{
    const LedgerLayout l = LayoutLedgerAmount(-5.0, 20);
    QString rules;
    for (const auto& p : l.positions)
        rules += p.rule == LedgerPosition::Green ? 'G' : p.rule == LedgerPosition::Red ? 'R' : '-';
    // positions 1, 6, 9, 12, 15, 18 green; 3 (between units and tenths) red
    EXPECT_EQ(rules, QStringLiteral("G-R--G--G--G--G--G--"));
    EXPECT_EQ(LedgerPositionCount(100, 8), 8); // cells are a digit plus four pixels wide
    EXPECT_EQ(LedgerPositionCount(11, 8), 0);
}

} // namespace
