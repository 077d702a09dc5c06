/*
 * Checks how the delivered quantity of an order is counted and when delivering more than was
 * ordered warns. SetUp saves order XD-1 without posting it. deliver() saves a sale that names XD-1
 * as its OrderCode, in the mode the test chooses. Only posted deliveries are expected to count,
 * and each goods is counted against its own ordered quantity.
 */
#include "app/dataservices.h"
#include "app/billcatalogue.h"
#include "bills/orderdelivery.h"
#include "support/booksfixture.h"
#include <gtest/gtest.h>

namespace {
class OrderDeliveryTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        // The order holds 5 of goodsAvg and 2 of goodsFixed, both at depotA.
        BillDocument order = trade(Bill::SalesOrder, customer, {{goodsAvg, depotA, 5, 10}, {goodsFixed, depotA, 2, 8}});
        order.header.set(QStringLiteral("BillCode"), QStringLiteral("XD-1"));
        save(order, BillSaved);
    }
    void deliver(double qty, int mode)
    {
        BillDocument sale = trade(Bill::Sale, customer, {{goodsAvg, depotA, qty, 10}});
        sale.header.set(QStringLiteral("OrderCode"), QStringLiteral("XD-1"));
        save(sale, mode);
    }
};

TEST_F(OrderDeliveryTest, OnlyPostedBillsOfTheOrderCountAsDelivered)
{
    deliver(2, BillPosted);
    deliver(1, BillDraft);
    const OrderDelivery d = OrderDeliveryOf(Bill::Sale, QStringLiteral("XD-1"), goodsAvg);
    EXPECT_DOUBLE_EQ(d.ordered, 5.0);
    EXPECT_DOUBLE_EQ(d.delivered, 2.0);
    EXPECT_DOUBLE_EQ(OrderDeliveryOf(Bill::Sale, QStringLiteral("XD-1"), goodsFifo).ordered, 0.0);
    // a purchase of the same number looks at purchase orders only
    EXPECT_DOUBLE_EQ(OrderDeliveryOf(Bill::Purchase, QStringLiteral("XD-1"), goodsAvg).ordered, 0.0);
}

TEST_F(OrderDeliveryTest, WarnsOnlyBeyondTheOpenQuantity)
{
    deliver(2, BillPosted);
    // goodsAvg has 5 ordered and 2 delivered, so 3 is open and 4 warns. goodsFifo is not on the
    // order, so even 99 gives no warning. goodsFixed has 2 open, so 3 warns.
    const struct { int goods; double qty; bool warns; } cases[] = {
        {goodsAvg, 3, false}, {goodsAvg, 4, true}, {goodsAvg, 0, false}, {goodsFifo, 99, false}, {goodsFixed, 2, false}, {goodsFixed, 3, true}};
    for (const auto& c : cases)
        EXPECT_EQ(!OverDeliveryWarning(Bill::Sale, QStringLiteral("XD-1"), c.goods, QStringLiteral("苹果"), c.qty).isEmpty(), c.warns)
            << c.goods << ' ' << c.qty;
    EXPECT_EQ(OverDeliveryWarning(Bill::Sale, QStringLiteral("XD-1"), goodsAvg, QStringLiteral("苹果"), 4),
              QStringLiteral("商品 苹果订货数量为：5  已交货数量为：2 未交数量为：3\r本次交货 4,交货数量已大于订货数量！"));
    // With no order code there is nothing to compare against, so even 40 gives no warning.
    EXPECT_TRUE(OverDeliveryWarning(Bill::Sale, QString(), goodsAvg, QStringLiteral("苹果"), 40).isEmpty());
}
}
