/*
 * Checks the three opening-figure setters: opening stock rows in GoodsStock0, a partner's opening
 * amount and a bank account's opening balance. SetUp builds fresh books with one depot, one goods
 * item, one partner and one bank account, and each test reads the results back from AccountDb with
 * QueryScalar. DumpAllTables snapshots before and after a call prove that a refused call leaves
 * every table unchanged. Once MarkStarted has run, every setter refuses with its own message.
 */
#include "app/dataservices.h"
#include "masterdata/openingbalances.h"
#include "support/booksfixture.h"

// The opening figures the load command and the opening views write.
namespace {
class OpeningBalancesTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        depot = books::AddDepot(QStringLiteral("A"), QStringLiteral("一号仓"));
        goods = books::AddGoods(QStringLiteral("G1"), QStringLiteral("香蕉"), 1);
        partner = books::AddPartner(61, QStringLiteral("K1"), QStringLiteral("华联超市"));
        bank = books::AddBank(QStringLiteral("工行基本户"), 0);
    }
    // Counts every row in GoodsStock0, which holds only this test's rows because SetUp starts from
    // fresh books.
    static int rows() { return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM GoodsStock0")).toInt(); }
    int depot = 0, goods = 0, partner = 0, bank = 0;
};

TEST_F(OpeningBalancesTest, OpeningStockRowsAreMatchedByBatchOrByTheirRow)
{
    // The fourth and fifth values are the quantity and the unit cost; the refusal cases show that
    // either one below zero is rejected.
    ASSERT_TRUE(SetOpeningStock({goods, depot, QStringLiteral("P1"), 5, 2}));
    ASSERT_TRUE(SetOpeningStock({goods, depot, QStringLiteral("P1"), 6, 2})); // the same batch again replaces it
    // A blank batch does not match the P1 row, so it gets a row of its own, and the count becomes
    // 2: one P1 row, replaced in place, plus this one.
    ASSERT_TRUE(SetOpeningStock({goods, depot, QString(), 1, 3}));
    EXPECT_EQ(rows(), 2);
    const int p1 = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM GoodsStock0 WHERE Batch='P1'")).toInt();
    // the row itself may take another batch
    ASSERT_TRUE(SetOpeningStock({goods, depot, QStringLiteral("P7"), 6, 2.5, p1}));
    EXPECT_EQ(rows(), 2);
    // Total is quantity times cost: 6 × 2.5 = 15.0. Concatenating it in SQL shows how the stored
    // number reads as text.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Batch||':'||Total FROM GoodsStock0 WHERE ID=?"), {p1}).toString(),
              QStringLiteral("P7:15.0"));
}

TEST_F(OpeningBalancesTest, RefusalsWriteNothing)
{
    // The whole database is snapshotted before the cases, because every call in the array below
    // runs while the array is initialised.
    const QString before = books::DumpAllTables();
    struct Case {
        Result result;
        QString message;
    };
    // Adding 100 to a fixture ID gives an ID no row has. 4711 is a GoodsStock0 row ID that does
    // not exist, and the setter reports it as a row someone else has changed.
    const Case cases[] = {
        {SetOpeningStock({goods, depot, QString(), -1, 2}), QStringLiteral("期初库存的数量和成本价不能小于零！")},
        {SetOpeningStock({goods, depot, QString(), 1, -2}), QStringLiteral("期初库存的数量和成本价不能小于零！")},
        {SetOpeningStock({goods, depot + 100, QString(), 1, 2}), QStringLiteral("期初库存的仓库不存在")},
        {SetOpeningStock({goods, depot, QString(), 1, 2, 4711}), QStringLiteral("期初库存已被他人修改，请刷新后再试")},
        {SetPartnerOpening(partner + 100, 5), QStringLiteral("往来单位不存在")},
        {SetBankOpening(bank + 100, 5), QStringLiteral("现金银行账户不存在")},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result);
        EXPECT_EQ(c.result.message(), c.message);
    }
    // Comparing the full dumps shows that no refusal left a partial write in any table.
    EXPECT_EQ(books::DumpAllTables(), before);
}

TEST_F(OpeningBalancesTest, AStartedAccountSetRefusesEveryOpeningFigure)
{
    // Before the books start, a partner's opening amount is stored as that Customer row's
    // NowMoney.
    ASSERT_TRUE(SetPartnerOpening(partner, 80));
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT NowMoney FROM Customer WHERE ID=?"), {partner}).toDouble(), 80);
    // From here the books count as started, and each setter refuses with a message naming its own
    // figure.
    books::MarkStarted();
    EXPECT_EQ(SetOpeningStock({goods, depot, QString(), 1, 2}).message(), QStringLiteral("账套已经启用，不能再修改期初库存！"));
    EXPECT_EQ(SetPartnerOpening(partner, 5).message(), QStringLiteral("账套已经启用，不能再修改期初应收应付款！"));
    EXPECT_EQ(SetBankOpening(bank, 5).message(), QStringLiteral("账套已经启用，不能再修改期初余额！"));
}
}
