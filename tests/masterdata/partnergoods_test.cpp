/*
 * Tests two master-data services: PartnerDetails, which returns the counterpart fields a bill
 * shows as an optional, and AddBoughtInGoods, which inserts a Goods row and returns its new ID in
 * a ResultOf<int>. A DumpAllTables snapshot taken before a call shows that a refused call writes
 * nothing. It also shows that an insert made inside the caller's Transaction is undone when that
 * transaction ends without a commit.
 */
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/transaction.h"
#include "masterdata/goods.h"
#include "masterdata/partners.h"
#include "support/booksfixture.h"
#include <gtest/gtest.h>

namespace {
// Adds nothing; the customer, supplier and monthly payment mode all come from BooksTest.
class PartnerGoodsTest : public BooksTest {};

TEST_F(PartnerGoodsTest, PartnerDetailsAreWhatABillShowsOfItsCounterpart)
{
    // Fills every contact field so that each PartnerInfo member can be checked against a known
    // value.
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Customer SET LinkMan='王', Tel='123', Address='北京路1号', Fax='020-555', SaleManID=7 "
                                       "WHERE ID=?"), {customer}));
    const std::optional<PartnerInfo> p = PartnerDetails(customer);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, QStringLiteral("华联超市"));
    EXPECT_EQ(p->linkMan, QStringLiteral("王"));
    EXPECT_EQ(p->tel, QStringLiteral("123"));
    EXPECT_EQ(p->address, QStringLiteral("北京路1号"));
    EXPECT_EQ(p->fax, QStringLiteral("020-555"));
    // The payment mode is not set by the UPDATE; it is the fixture customer's monthly mode.
    EXPECT_EQ(p->moneyMode, monthly);
    EXPECT_EQ(p->saleManId, 7);
    // ID 0 and an ID with no row both give an empty optional.
    EXPECT_FALSE(PartnerDetails(0));
    EXPECT_FALSE(PartnerDetails(9999));
}

TEST_F(PartnerGoodsTest, BoughtInGoodsAreRecordedOutOfUseAtTheirPurchasePrice)
{
    BoughtInGoods g;
    g.code = QStringLiteral("X1");
    // The surrounding spaces are trimmed before the name is stored.
    g.name = QStringLiteral(" 荔枝 ");
    g.unit = QStringLiteral("箱");
    g.purchasePrice = 15;
    const ResultOf<int> added = AddBoughtInGoods(g);
    ASSERT_TRUE(added) << added.message().toStdString();
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT UserCode,UserName,Unit,InPrice,IfUse FROM Goods WHERE ID=?"), {added.value()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("X1"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("荔枝"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("箱"));
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 15.0);
    // The goods are created with IfUse 0, not in use, at the given purchase price.
    EXPECT_EQ(q.value(4).toInt(), 0);

    const QString before = books::DumpAllTables();
    // A name of spaces only is empty once trimmed, so it is refused and no table changes.
    g.name = QStringLiteral("  ");
    const ResultOf<int> refused = AddBoughtInGoods(g);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message(), QStringLiteral("外购商品名称不能为空！"));
    EXPECT_EQ(books::DumpAllTables(), before);
}

TEST_F(PartnerGoodsTest, BoughtInGoodsGoWithTheCallersTransaction)
{
    const QString before = books::DumpAllTables();
    {
        // While the caller's transaction is open, AddBoughtInGoods works inside it and does not
        // commit on its own.
        Transaction tx(AccountDb());
        ASSERT_TRUE(tx.isActive());
        BoughtInGoods g;
        g.name = QStringLiteral("荔枝");
        // Only a name is given; code, unit and price keep their defaults.
        ASSERT_TRUE(AddBoughtInGoods(g));
        // not committed: rolled back with the caller's work
    }
    EXPECT_EQ(books::DumpAllTables(), before);
}

}
