/*
 * Checks the bill reading functions against saved bills: NeighbourBillId steps to the previous or
 * next bill of one type, and OpenBillLines fills a row set with a bill's lines together with goods
 * and warehouse names.
 */
#include "app/settings.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/billcatalogue.h"
#include "bills/billreading.h"
#include "support/booksfixture.h"
#include <gtest/gtest.h>

namespace {
class BillReadingTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
    }
};

TEST_F(BillReadingTest, NeighboursAreBillsOfTheSameTypeOnly)
{
    const int first = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 10}}));
    const int other = save(trade(Bill::SalesReturn, customer, {{goodsAvg, depotA, 1, 10}})); // same tables
    const int second = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 10}}));
    // Each case steps from a bill id, where 0 stands for a new unsaved bill, and expects the
    // neighbour's id, or 0 when there is none.
    const struct { int from; BillStep step; int expected; } cases[] = {
        {0, BillStep::Prior, second},     // a new bill steps back to the last one
        {0, BillStep::Next, 0},           // and has nothing after it
        {second, BillStep::Prior, first}, // the return in between is skipped
        {first, BillStep::Prior, 0},
        {first, BillStep::Next, second},
        {second, BillStep::Next, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NeighbourBillId(Bill::Sale, c.from, c.step), c.expected) << c.from << ' ' << int(c.step);
    // The return is found only when its own type is asked for; a type with no saved bill gives 0,
    // and so does an unknown type code rather than failing.
    EXPECT_EQ(NeighbourBillId(Bill::SalesReturn, 0, BillStep::Prior), other);
    EXPECT_EQ(NeighbourBillId(Bill::Purchase, 0, BillStep::Prior), 0);
    EXPECT_EQ(NeighbourBillId(ToBillType(9999), 0, BillStep::Prior), 0);
}

TEST_F(BillReadingTest, LinesComeWithTheGoodsAndWarehouseNamesOfTheirKind)
{
    // the sale takes from a warehouse without stock; only the lines read back matter here
    ASSERT_TRUE(WriteSysIni(QStringLiteral("NumberCan0"), QStringLiteral("1")));
    // The same two lines, goodsAvg from depotA and goodsFixed from depotB, go on a sale, a
    // purchase and a goods-in bill; boughtInTick says whether the lines carry an OtherGoods
    // column, which only the sale's do.
    const struct { BillType type; BillDocument doc; bool boughtInTick; } cases[] = {
        {Bill::Sale, trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 10}, {goodsFixed, depotB, 1, 8}}), true},
        {Bill::Purchase, trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 2, 10}, {goodsFixed, depotB, 1, 8}}), false},
        {Bill::GoodsIn, warehouse(Bill::GoodsIn, {{goodsAvg, depotA, 2, 10}, {goodsFixed, depotB, 1, 8}}), false},
    };
    for (const auto& c : cases) {
        const int id = save(c.doc);
        RowSet rs;
        // Each failure message carries the type code, so the failing case can be told apart.
        ASSERT_TRUE(OpenBillLines(rs, c.type, id)) << int(c.type);
        ASSERT_EQ(rs.rowCount(), 2) << int(c.type);
        EXPECT_EQ(rs.value(0, QStringLiteral("GoodsName")).toString(), QStringLiteral("苹果")) << int(c.type);
        EXPECT_EQ(rs.value(1, QStringLiteral("GoodsCode")).toString(), QStringLiteral("G3")) << int(c.type);
        EXPECT_EQ(rs.value(1, QStringLiteral("DepotName")).toString(),
                  QueryScalar(AccountDb(), QStringLiteral("SELECT UserName FROM Depot WHERE ID=?"), {depotB}).toString());
        EXPECT_EQ(rs.hasField(QStringLiteral("OtherGoods")), c.boughtInTick) << int(c.type);
        // a new bill has no lines yet, but the same columns
        RowSet none;
        // Opening with id 0 still succeeds, giving an empty set whose columns match those of the
        // filled one.
        ASSERT_TRUE(OpenBillLines(none, c.type, 0));
        EXPECT_EQ(none.rowCount(), 0);
        EXPECT_EQ(none.fieldNames(), rs.fieldNames());
    }
}
}
