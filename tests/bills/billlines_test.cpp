/*
 * Checks the line arithmetic of bills and the values proposed for a new line. ComputeLineAmounts
 * turns quantity, list price, rebate and tax rate into seven figures. RecalcLineAmounts writes
 * such figures into a BillRecord according to the bill kind, and LinesTotal sums the lines.
 * GoodsLineValues reads goods and stock from the books database that BooksTest::start() builds.
 * The second-unit functions convert between base units and a larger unit, keeping GoodsNum equal
 * to Number2 times UnitScale. Only the GoodsLineValues tests need a database; the rest work on
 * plain values.
 */
#include "app/dataservices.h"
#include "bills/billlines.h"
#include "support/booksfixture.h"
#include <gtest/gtest.h>

namespace {
// One row: the inputs and the seven expected figures, in the order given by the comment above the
// case list.
struct AmountCase {
    const char* name;
    double qty, rpPrice, rebate, taxRate;
    LineAmounts expected;
};

class LineAmountsTest : public ::testing::TestWithParam<AmountCase> {};

// The discount comes first and tax is applied to the discounted price. Tracing DiscountAndTax: 10
// × 5 = 50; 5 × 0.9 = 4.5 and 10 × 4.5 = 45; 4.5 × 1.17 = 5.265 and 10 × 5.265 = 52.65; price and
// total then equal the taxed figures. The 1e-9 tolerance is needed because figures such as 4.5 ×
// 1.17 are not exact in binary floating point.
TEST_P(LineAmountsTest, DiscountThenTax)
{
    const AmountCase& c = GetParam();
    // A negative rate counts as no tax, so NegativeTaxIsNoTax matches Plain's pattern. With zero
    // quantity the unit prices are still worked out (7 × 0.9 = 6.3, 6.3 × 1.17 = 7.371) while
    // every total is 0.
    const LineAmounts a = ComputeLineAmounts(c.qty, c.rpPrice, c.rebate, c.taxRate);
    EXPECT_NEAR(a.rpTotal, c.expected.rpTotal, 1e-9);
    EXPECT_NEAR(a.rebatePrice, c.expected.rebatePrice, 1e-9);
    EXPECT_NEAR(a.rebateTotal, c.expected.rebateTotal, 1e-9);
    EXPECT_NEAR(a.taxPrice, c.expected.taxPrice, 1e-9);
    EXPECT_NEAR(a.taxTotal, c.expected.taxTotal, 1e-9);
    EXPECT_NEAR(a.price, c.expected.price, 1e-9);
    EXPECT_NEAR(a.total, c.expected.total, 1e-9);
}

// rpTotal, rebatePrice, rebateTotal, taxPrice, taxTotal, price, total
INSTANTIATE_TEST_SUITE_P(Cases, LineAmountsTest,
    ::testing::Values(
        AmountCase{"DiscountAndTax", 10, 5, 0.9, 0.17, {50, 4.5, 45, 5.265, 52.65, 5.265, 52.65}},
        AmountCase{"Plain", 3, 2.5, 1, 0, {7.5, 2.5, 7.5, 2.5, 7.5, 2.5, 7.5}},
        AmountCase{"DiscountOnly", 4, 10, 0.8, 0, {40, 8, 32, 8, 32, 8, 32}},
        AmountCase{"TaxOnly", 2, 100, 1, 0.13, {200, 100, 200, 113, 226, 113, 226}},
        AmountCase{"NegativeTaxIsNoTax", 2, 100, 1, -0.1, {200, 100, 200, 100, 200, 100, 200}},
        AmountCase{"ZeroQuantity", 0, 7, 0.9, 0.17, {0, 6.3, 0, 7.371, 0, 7.371, 0}},
        AmountCase{"FreeGoods", 5, 0, 1, 0.17, {0, 0, 0, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bill::Sale is a trade kind, so the amount comes from RpPrice. A missing Rebate is written back
// as 1, so Total is 4 × 3 = 12 with no discount.
TEST(RecalcLineAmounts, TradeLineWithoutRebateIsUndiscountedAndTaxFiguresFollowThePrice)
{
    BillRecord l;
    l.set(QStringLiteral("GoodsNum"), 4.0);
    l.set(QStringLiteral("RpPrice"), 3.0);
    l.set(QStringLiteral("TaxPrice"), 99.0); // from an earlier tax rate
    l.set(QStringLiteral("TaxTotal"), 99.0);
    RecalcLineAmounts(l, Bill::Sale);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("Rebate")), 1.0);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("Total")), 12.0);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("Price")), 3.0);
    // no tax: the taxed figures are the price and amount, not the earlier rate's
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("TaxPrice")), 3.0);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("TaxTotal")), 12.0);
}

// For these types Total is GoodsNum × Price = 3 × 2.5 = 7.5. The RpPrice of 99 is ignored; if it
// were used, Total would be 297.
TEST(RecalcLineAmounts, KindsWithoutDiscountMultiplyQuantityByPrice)
{
    for (int type : {122, 128, 129, 131, 134}) {
        BillRecord l;
        l.set(QStringLiteral("GoodsNum"), 3.0);
        l.set(QStringLiteral("Price"), 2.5);
        l.set(QStringLiteral("RpPrice"), 99.0);
        RecalcLineAmounts(l, ToBillType(type));
        EXPECT_DOUBLE_EQ(l.number(QStringLiteral("Total")), 7.5) << type;
    }
}

// The third line has no Total set and counts as 0, giving 10.5 − 2.5 = 8.
TEST(LinesTotal, SumsTheLinesTotals)
{
    QVector<BillRecord> lines(3);
    lines[0].set(QStringLiteral("Total"), 10.5);
    lines[1].set(QStringLiteral("Total"), -2.5);
    EXPECT_DOUBLE_EQ(LinesTotal(lines), 8.0);
}

class GoodsLineValuesTest : public BooksTest {};

// The FIFO goods proposes batch P1 at cost 4, the LIFO goods proposes P2 at cost 6, and the
// average-cost goods proposes no batch at its cost of 5. Unit and name come from the goods record.
TEST_F(GoodsLineValuesTest, BatchGoodsProposeTheOldestOrNewestStockedBatchWithItsCost)
{
    start();
    const struct { int goods; const char* batch; double cost; } cases[] = {
        {goodsFifo, "P1", 4.0}, {goodsLifo, "P2", 6.0}, {goodsAvg, "", 5.0}};
    for (const auto& c : cases) {
        const BillRecord l = GoodsLineValues(c.goods);
        EXPECT_EQ(l.integer(QStringLiteral("GoodsID")), c.goods);
        EXPECT_EQ(l.text(QStringLiteral("Batch")), QString::fromUtf8(c.batch)) << c.goods;
        EXPECT_DOUBLE_EQ(l.number(QStringLiteral("ConstPrice")), c.cost) << c.goods;
        EXPECT_EQ(l.text(QStringLiteral("GoodsUnit")), QStringLiteral("个"));
    }
    EXPECT_EQ(GoodsLineValues(goodsAvg).text(QStringLiteral("GoodsName")), QStringLiteral("苹果"));
}

// With P1's stock set to 0, the FIFO goods skips to P2. An id with no goods record gives an empty
// record instead of a line with blanks.
TEST_F(GoodsLineValuesTest, ABatchSoldOutIsNotProposedAndUnknownGoodsGiveNothing)
{
    start();
    ExecSQL(QStringLiteral("UPDATE GoodsStock SET Number=0 WHERE GoodsID=? AND Batch='P1'"), {goodsFifo});
    EXPECT_EQ(GoodsLineValues(goodsFifo).text(QStringLiteral("Batch")), QStringLiteral("P2"));
    EXPECT_TRUE(GoodsLineValues(9999).isEmpty());
}
}

namespace {
// Second unit: a box of 12. What the user typed, and the line's figures afterwards.
struct SecondUnitCase {
    const char* name;
    const char* edited;   // field typed, or "" for a base figure
    // Inputs: base quantity, base price (written to RpPrice or Price by boxLine), box count, box
    // price, and the goods' own box price Unit2Price; 0 stands for none.
    double goodsNum, price, number2, price2, unit2Price;
    double expGoodsNum, expPrice, expNumber2, expPrice2;
};

class SecondUnitTest : public ::testing::TestWithParam<SecondUnitCase> {};

// Builds a line whose second unit holds 12 base units. The price goes into whichever field is
// named, so one case can serve both trade and non-trade lines.
BillRecord boxLine(const SecondUnitCase& c, const char* priceField)
{
    BillRecord l;
    l.set(QStringLiteral("Unit2"), QStringLiteral("箱"));
    l.set(QStringLiteral("UnitScale"), 12.0);
    l.set(QStringLiteral("Unit2Price"), c.unit2Price);
    l.set(QStringLiteral("GoodsNum"), c.goodsNum);
    l.set(QString::fromLatin1(priceField), c.price);
    l.set(QStringLiteral("Number2"), c.number2);
    l.set(QStringLiteral("Price2"), c.price2);
    return l;
}

// Every case runs twice, once with the price in RpPrice and once in Price, and must give the same
// figures both times. An edited value of "switch" runs PriceInSecondUnit instead of
// ApplySecondUnitEntry.
TEST_P(SecondUnitTest, BaseFiguresAndSecondUnitStayConsistent)
{
    const SecondUnitCase& c = GetParam();
    for (const char* priceField : {"RpPrice", "Price"}) { // trade lines and the others
        BillRecord l = boxLine(c, priceField);
        if (QLatin1String(c.edited) == QLatin1String("switch"))
            PriceInSecondUnit(l);
        else
            ApplySecondUnitEntry(l, QString::fromLatin1(c.edited));
        EXPECT_NEAR(l.number(QStringLiteral("GoodsNum")), c.expGoodsNum, 1e-9) << priceField;
        EXPECT_NEAR(l.number(QString::fromLatin1(priceField)), c.expPrice, 1e-9) << priceField;
        EXPECT_NEAR(l.number(QStringLiteral("Number2")), c.expNumber2, 1e-9) << priceField;
        EXPECT_NEAR(l.number(QStringLiteral("Price2")), c.expPrice2, 1e-9) << priceField;
        // the stored quantity is always in base units
        EXPECT_NEAR(l.number(QStringLiteral("GoodsNum")), l.number(QStringLiteral("Number2")) * 12, 1e-9) << priceField;
    }
}

// BoxesTyped: 3 boxes give GoodsNum 36, the base price stays 2, and the box price is 2 × 12 = 24.
// BoxPriceTyped: 30 per box gives a base price of 30 / 12 = 2.5 and 12 / 12 = 1 box.
// SwitchTakesTheOwnBoxPrice: Unit2Price 18 becomes Price2, so the base price is 18 / 12 = 1.5 and
// there are 24 / 12 = 2 boxes. Without an own box price, the switch gives 2 × 12 = 24.
INSTANTIATE_TEST_SUITE_P(Cases, SecondUnitTest,
    ::testing::Values(
        SecondUnitCase{"BaseQuantityTyped", "GoodsNum", 24, 2, 0, 0, 0, 24, 2, 2, 24},
        SecondUnitCase{"BoxesTyped", "Number2", 1, 2, 3, 0, 0, 36, 2, 3, 24},
        SecondUnitCase{"BoxPriceTyped", "Price2", 12, 2, 0, 30, 0, 12, 2.5, 1, 30},
        SecondUnitCase{"SwitchWithoutOwnBoxPrice", "switch", 12, 2, 0, 0, 0, 12, 2, 1, 24},
        SecondUnitCase{"SwitchTakesTheOwnBoxPrice", "switch", 24, 2, 0, 0, 18, 24, 1.5, 2, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// A line with no Unit2 keeps GoodsNum as typed and clears a stale Number2 and Price2 to null
// instead of using them.
TEST(SecondUnit, GoodsWithoutSecondUnitLeaveItEmptyAndAScaleBelowOneCountsAsOne)
{
    BillRecord l;
    l.set(QStringLiteral("GoodsNum"), 5.0);
    l.set(QStringLiteral("RpPrice"), 2.0);
    l.set(QStringLiteral("Number2"), 7.0); // from a goods the line held before
    ApplySecondUnitEntry(l, QStringLiteral("Number2"));
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("GoodsNum")), 5.0);
    EXPECT_TRUE(l.value(QStringLiteral("Number2")).isNull());
    EXPECT_TRUE(l.value(QStringLiteral("Price2")).isNull());

    l.set(QStringLiteral("Unit2"), QStringLiteral("包"));
    l.set(QStringLiteral("UnitScale"), 0.0);
    // With a scale of 0 the scale is treated as 1, so Number2 equals GoodsNum (5) and Price2
    // equals RpPrice (2).
    FillSecondUnit(l);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("Number2")), 5.0);
    EXPECT_DOUBLE_EQ(l.number(QStringLiteral("Price2")), 2.0);
}
}
