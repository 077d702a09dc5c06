/*
 * Checks which price and discount DefaultPrice proposes for a goods line and which price list
 * GoodsPriceChoices offers. SetUp gives goodsAvg distinct reference prices so each source can be
 * told apart by value. The agree helper inserts a partner's price row with a custom price, last
 * price, discount and own goods code and name.
 */
#include "app/dataservices.h"
#include "bills/posting.h"
#include "bills/priceproposal.h"
#include "support/booksfixture.h"
#include <gtest/gtest.h>

namespace {
class PriceProposalTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        // goods G0: cost 5, purchase price 5, sales price 10 (see the fixture)
        ExecSQL(QStringLiteral("UPDATE Goods SET InPrice=8, OutPrice=12, Price1=11, Price2=10.5, Price3=10, Price4=9.5 WHERE ID=?"), {goodsAvg});
    }
    void agree(int partner, double custom, double last, double rebate = 1, const QString& code = QString(), const QString& name = QString())
    {
        // Every agreed row gets a last quote price of 3.3, which appears third in the sales price
        // list.
        ExecSQL(QStringLiteral("INSERT INTO CustomerPrice (CustomerID,GoodsID,CustomPrice,LastPrice,Rebate,GoodsCode,GoodsName,LastQuotePrice) "
                               "VALUES (?,?,?,?,?,?,?,3.3)"),
                {partner, goodsAvg, custom, last, rebate, code, name});
    }
};

TEST_F(PriceProposalTest, ReferencePriceOfTheBillsSide)
{
    // Purchase-side types propose the purchase price 8 and sales-side types the sales price 12,
    // both with a discount. Warehouse types propose cost 5 and set no discount.
    const struct { int type; double price; bool rebate; } cases[] = {
        {101, 8, true}, {102, 8, true}, {104, 8, true}, {105, 8, true}, {111, 12, true}, {112, 12, true},
        {115, 12, true}, {117, 12, true}, {122, 5, false}, {129, 5, false}, {131, 5, false}};
    for (const auto& c : cases) {
        // Types below 110 are priced for the supplier, the rest for the customer. With no agreed
        // row, the discount is always 1.
        const PriceProposal p = DefaultPrice(ToBillType(c.type), goodsAvg, c.type < 110 ? supplier : customer);
        EXPECT_DOUBLE_EQ(p.price, c.price) << c.type;
        EXPECT_EQ(p.setsRebate, c.rebate) << c.type;
        EXPECT_DOUBLE_EQ(p.rebate, 1.0) << c.type;
    }
}

TEST_F(PriceProposalTest, LastPriceBeatsReferenceAndAgreedPriceBeatsBoth)
{
    start();
    EXPECT_DOUBLE_EQ(DefaultPrice(Bill::Purchase, goodsAvg, supplier).price, 8.0);
    // Posting a purchase at 7.5 records it as the supplier's last price, which then beats the
    // reference price.
    save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 2, 7.5}}));
    EXPECT_DOUBLE_EQ(DefaultPrice(Bill::Purchase, goodsAvg, supplier).price, 7.5);
    // An agreed custom price on the same row beats the last price.
    ExecSQL(QStringLiteral("UPDATE CustomerPrice SET CustomPrice=7 WHERE CustomerID=? AND GoodsID=?"), {supplier, goodsAvg});
    EXPECT_DOUBLE_EQ(DefaultPrice(Bill::Purchase, goodsAvg, supplier).price, 7.0);
    // another partner still gets the reference price
    EXPECT_DOUBLE_EQ(DefaultPrice(Bill::Purchase, goodsAvg, 0).price, 8.0);
}

TEST_F(PriceProposalTest, PartnersDiscountAndOwnGoodsNamesOnlyWhenAskedFor)
{
    // Custom and last prices of 0 leave the sales price 12 in place while the 0.95 discount still
    // applies.
    agree(customer, 0, 0, 0.95, QStringLiteral("HL-1"), QStringLiteral("红富士"));
    const PriceProposal plain = DefaultPrice(Bill::Sale, goodsAvg, customer);
    EXPECT_DOUBLE_EQ(plain.price, 12.0);
    EXPECT_DOUBLE_EQ(plain.rebate, 0.95);
    EXPECT_TRUE(plain.goodsName.isEmpty());
    // The partner's own goods code and name are filled in only when the fourth argument is true.
    const PriceProposal named = DefaultPrice(Bill::Sale, goodsAvg, customer, true);
    EXPECT_EQ(named.goodsCode, QStringLiteral("HL-1"));
    EXPECT_EQ(named.goodsName, QStringLiteral("红富士"));
    // a discount of 0 recorded for the partner means none
    ExecSQL(QStringLiteral("UPDATE CustomerPrice SET Rebate=0"));
    EXPECT_DOUBLE_EQ(DefaultPrice(Bill::Sale, goodsAvg, customer).rebate, 1.0);
}

TEST_F(PriceProposalTest, PriceListOffersThePricesOfTheSide)
{
    agree(customer, 0, 11.8);
    // The sales list has 9 entries in a fixed order: cost, last price, last quote, purchase price,
    // sales price, then the four preset prices.
    const QVector<PriceChoice> sales = GoodsPriceChoices(Bill::Sale, customer, goodsAvg);
    ASSERT_EQ(sales.size(), 9);
    const double values[] = {5, 11.8, 3.3, 8, 12, 11, 10.5, 10, 9.5};
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(sales[i].value, values[i]) << sales[i].label.toStdString();
    EXPECT_EQ(sales[0].label, QStringLiteral("成 本 价："));
    EXPECT_EQ(sales[8].label, QStringLiteral("预设售价4："));
    const QVector<PriceChoice> purchase = GoodsPriceChoices(Bill::Purchase, supplier, goodsAvg);
    // The purchase list has 4 entries, ending with the reference purchase price.
    ASSERT_EQ(purchase.size(), 4);
    EXPECT_EQ(purchase[3].label, QStringLiteral("参考进价："));
    EXPECT_DOUBLE_EQ(purchase[1].value, 0.0); // no last price with this supplier
    // A goods-out bill offers no price list at all.
    EXPECT_TRUE(GoodsPriceChoices(Bill::GoodsOut, 0, goodsAvg).isEmpty());
}
}
