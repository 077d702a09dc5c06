#include "app/dataservices.h"
#include "bills/billcheck.h"
#include "bills/ledgerrows.h"
#include "bills/posting.h"
#include "bills/production.h"
#include "bills/stockledger.h"
#include "support/booksfixture.h"
#include <QSqlQuery>

namespace {
double scalar(const QString& sql, const SqlParams& p = {})
{
    return QueryScalar(AccountDb(), sql, p).toDouble();
}

double stockValue()
{
    return scalar(QStringLiteral("SELECT COALESCE(SUM(Total),0) FROM GoodsStock"));
}

// The net value a bill's moves brought into the ledger: 0 when what came in is what went out.
double journalValue(int billId)
{
    return scalar(QStringLiteral("SELECT COALESCE(SUM(Total),0) FROM StockMove WHERE BillType=134 AND BillID=?"), {billId});
}

// Every ledger row that holds something, and every goods' totals, as text.
QString ledger()
{
    QString out;
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID,Number,printf('%.6f',Total) FROM GoodsStock WHERE Number<>0 OR ABS(Total)>1e-9 "
                                                     "ORDER BY ID"));
    while (q.next())
        out += QStringLiteral("%1:%2:%3;").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    QSqlQuery g = RunSql(AccountDb(), QStringLiteral("SELECT ID,Number,printf('%.6f',Total),printf('%.6f',CASE WHEN Number<>0 THEN ConstPrice ELSE 0 END) FROM Goods ORDER BY ID"));
    while (g.next())
        out += QStringLiteral("g%1:%2:%3:%4;").arg(g.value(0).toString(), g.value(1).toString(), g.value(2).toString(), g.value(3).toString());
    return out;
}

class ProductionTest : public BooksTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
    }

    void expectDataCheckAgrees(const std::string& when)
    {
        const QString live = ledger();
        const StockCheckResult check = RebuildStock();
        ASSERT_TRUE(check.ok()) << when;
        EXPECT_EQ(check.corrected, 0) << when;
        EXPECT_EQ(ledger().toStdString(), live.toStdString()) << when;
    }
};

// A gift box of each cost method is made of 7 bananas (FIFO: 5 at 4 and 2 at 6) and 2 apples (5
// each), 42 for two boxes; then one box is taken apart into a fruit basket of fixed cost 4, 3
// bananas and an apple; then both bills are reversed.
TEST_P(ProductionTest, AssemblyDisassemblyAndReversalKeepTheValue)
{
    const int method = GetParam();
    // a fixed-cost box is set at what its components cost
    const int box = books::AddGoods(QStringLiteral("H1"), QStringLiteral("礼盒"), method, method == CostFixed ? 21 : 0);
    const QString opening = ledger();
    const double value0 = stockValue();

    const int made = save(production(box, depotA, 2, WorkAssembly, {{goodsFifo, depotA, 7}, {goodsAvg, depotA, 2}}));
    ASSERT_GT(made, 0);
    EXPECT_DOUBLE_EQ(stockOf(box, depotA), 2);
    EXPECT_DOUBLE_EQ(stockOf(goodsFifo, depotA), 3);
    EXPECT_NEAR(scalar(QStringLiteral("SELECT SUM(Total) FROM GoodsStock WHERE GoodsID=?"), {box}), 42, 1e-9);
    EXPECT_NEAR(stockValue(), value0, 1e-9);
    EXPECT_NEAR(journalValue(made), 0, 1e-9);
    // each component records the cost it left at, the header what the product came in at
    EXPECT_NEAR(scalar(QStringLiteral("SELECT ConstPrice FROM BillWorkList WHERE BillID=? AND GoodsID=?"), {made, goodsFifo}), 32.0 / 7, 1e-9);
    EXPECT_NEAR(scalar(QStringLiteral("SELECT ConstPrice FROM BillWorkList WHERE BillID=? AND GoodsID=?"), {made, goodsAvg}), 5, 1e-9);
    EXPECT_NEAR(scalar(QStringLiteral("SELECT Price FROM BillWork WHERE ID=?"), {made}), 21, 1e-9);
    expectDataCheckAgrees("after assembly");

    // 21 out: the basket takes its set cost 4, the rest 17 goes to bananas (cost 6 now, 18) and
    // the apple (5) by those shares, to the cent, the remainder on the last line
    const int taken = save(production(box, depotA, 1, WorkDisassembly, {{goodsFixed, depotA, 1}, {goodsFifo, depotA, 3}, {goodsAvg, depotA, 1}}));
    ASSERT_GT(taken, 0);
    EXPECT_NEAR(stockValue(), value0, 1e-9);
    EXPECT_NEAR(journalValue(taken), 0, 1e-9);
    const auto lineCost = [&](int goods) {
        return scalar(QStringLiteral("SELECT ConstPrice*GoodsNum FROM BillWorkList WHERE BillID=? AND GoodsID=?"), {taken, goods});
    };
    EXPECT_NEAR(lineCost(goodsFixed), 4, 1e-9);
    EXPECT_NEAR(lineCost(goodsFifo), 13.30, 1e-9);
    EXPECT_NEAR(lineCost(goodsAvg), 3.70, 1e-9);
    expectDataCheckAgrees("after disassembly");

    ASSERT_TRUE(CopyBill(Bill::Assembly, taken, BillReversal).ok());
    EXPECT_NEAR(stockValue(), value0, 1e-9);
    expectDataCheckAgrees("after reversing the disassembly");
    const BillResult back = CopyBill(Bill::Assembly, made, BillReversal);
    ASSERT_TRUE(back.ok()) << back.message().toStdString();
    EXPECT_EQ(ledger().toStdString(), opening.toStdString());
    expectDataCheckAgrees("after reversing both");
}

INSTANTIATE_TEST_SUITE_P(CostMethods, ProductionTest, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return "method" + std::to_string(info.param); });

// Fixed-cost goods move at their set cost. Posting used to let that stand on the side of a
// production bill that should take the other side's value, so the stock value changed: a
// basket (set cost 4) taken apart received 4 where its share was another figure, and an
// assembled basket came in at 4 whatever its components cost. The other side now takes the
// difference; where there is none the bill is refused and nothing moves.
class FixedCostProductionTest : public BooksTest {};

TEST_F(FixedCostProductionTest, FixedCostGoodsNeverChangeTheStockValue)
{
    start();
    // two baskets out (8) into a basket and an apple: the basket comes in at its set cost 4 and
    // the apple takes the other 4 (before, the basket came in at 4 while its share was 8 x 4/9)
    const int taken = save(production(goodsFixed, depotA, 2, WorkDisassembly, {{goodsFixed, depotB, 1}, {goodsAvg, depotB, 1}}));
    ASSERT_GT(taken, 0);
    EXPECT_NEAR(journalValue(taken), 0, 1e-9);
    EXPECT_NEAR(scalar(QStringLiteral("SELECT Total FROM GoodsStock WHERE GoodsID=? AND DepotID=?"), {goodsAvg, depotB}), 4, 1e-9);

    struct Refused {
        const char* what;
        BillDocument doc;
        const char* message;
    };
    const Refused cases[] = {
        {"basket assembled from 2 apples (10) at set cost 4", production(goodsFixed, depotA, 1, WorkAssembly, {{goodsAvg, depotA, 2}}),
         "组装商品是固定成本商品，按设定成本入库共4.00，组件出库成本共10.00，两者不符会改变库存金额！"},
        {"an apple (5) taken apart into one basket (4)", production(goodsAvg, depotA, 1, WorkDisassembly, {{goodsFixed, depotA, 1}}),
         "拆卸的组件都是固定成本商品，按设定成本共4.00，与拆卸商品的成本5.00不符！"},
        {"an apple (5) taken apart into two baskets (8) and a banana",
         production(goodsAvg, depotA, 1, WorkDisassembly, {{goodsFixed, depotA, 2}, {goodsFifo, depotA, 1}}),
         "固定成本组件按设定成本共8.00，超过了拆卸商品的成本5.00！"},
    };
    for (const Refused& c : cases) {
        EXPECT_EQ(CheckBill(c.doc, BillPosted).toStdString(), c.message) << c.what;
        const QString before = books::DumpAllTables();
        BillDocument doc = c.doc;
        const BillResult r = SaveBill(doc, BillPosted);
        EXPECT_EQ(r.message().toStdString(), c.message) << c.what;
        EXPECT_EQ(books::DumpAllTables(), before) << c.what;
    }
}

TEST(SpreadCost, SharesAddUpToTheValueWithTheRemainderOnTheLastLine)
{
    struct Case {
        double value;
        QVector<double> weights;
        QVector<double> shares;
    };
    const Case cases[] = {
        {10, {1, 1, 1}, {3.33, 3.33, 3.34}},
        {17, {18, 5}, {13.30, 3.70}},
        {1, {0, 0}, {0.5, 0.5}}, // no weights: equal parts
        {7.005, {1, 0, 1}, {3.5, 0, 3.505}},
    };
    for (const Case& c : cases) {
        const QVector<double> got = SpreadCost(c.value, c.weights);
        ASSERT_EQ(got.size(), c.shares.size());
        double sum = 0;
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], c.shares[i], 1e-9) << c.value << " share " << i;
            sum += got[i];
        }
        EXPECT_DOUBLE_EQ(sum, c.value) << c.value;
    }
}
}
