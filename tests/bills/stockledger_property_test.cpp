/*
 * Drives the stock ledger with seeded random moves and checks after each move that goods totals
 * equal the sums of their ledger rows and that every row holds Total = Number x Price. A refused
 * move must leave the Goods figures exactly as they were once its transaction is rolled back. Each
 * seed starts from the fixture's opening stock, copied into the ledger. At the end the data check
 * must find nothing to correct, and recomputing totals must give the same figures twice and agree
 * with the live ones.
 */
#include "app/dataservices.h"
#include "app/transaction.h"
#include "bills/stockledger.h"
#include "support/booksfixture.h"
#include <QSqlQuery>
#include <random>

namespace {
// Goods rows in ID order, four numbers each, compared as a whole so that any change in count,
// totals or cost breaks equality.
struct Snapshot {
    QVector<QVector<double>> goods; // ID, Number, Total, ConstPrice
    bool operator==(const Snapshot& o) const { return goods == o.goods; }
};

Snapshot goodsTotals()
{
    Snapshot s;
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID,Number,Total,ConstPrice FROM Goods ORDER BY ID"));
    while (q.next())
        s.goods.append({q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
    return s;
}

// I1: goods totals are the sums of their ledger rows, the average cost is Total/Number, and
// every row holds Total = Number x Price.
void expectTotalsMatchLedger(const char* when)
{
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT G.ID,G.ConstMode,G.Number,G.Total,G.ConstPrice,"
                                                     "COALESCE(SUM(S.Number),0),COALESCE(SUM(S.Total),0) FROM Goods G "
                                                     "LEFT JOIN GoodsStock S ON S.GoodsID=G.ID GROUP BY G.ID"));
    while (q.next()) {
        const double n = q.value(2).toDouble(), t = q.value(3).toDouble();
        EXPECT_NEAR(n, q.value(5).toDouble(), 1e-9) << when;
        EXPECT_NEAR(t, q.value(6).toDouble(), 1e-6) << when;
        // Goods with ConstMode 3 keep a cost not derived from the ledger, so only the others must
        // have ConstPrice = Total/Number; zero stock is skipped to avoid dividing by zero.
        if (q.value(1).toInt() != 3 && std::fabs(n) > 1e-9) {
            EXPECT_NEAR(q.value(4).toDouble(), t / n, 1e-6) << when;
        }
    }
    QSqlQuery rows = RunSql(AccountDb(), QStringLiteral("SELECT Number,Price,Total FROM GoodsStock"));
    while (rows.next())
        EXPECT_NEAR(rows.value(2).toDouble(), rows.value(0).toDouble() * rows.value(1).toDouble(), 1e-6) << when;
}

class StockLedgerPropertyTest : public BooksTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(StockLedgerPropertyTest, RandomMovesKeepLedgerAndTotalsConsistent)
{
    // The opening stock enters the ledger under its own IDs, as account start copies it.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO GoodsStock (ID,GoodsID,DepotID,Number,Price,Total,Batch,Initial) "
                                       "SELECT ID,GoodsID,DepotID,Number,Price,Number*Price,Batch,1 FROM GoodsStock0")));
    books::MarkStarted();
    // The raw insert above does not touch Goods, so totals are rebuilt from the new ledger rows
    // before the first invariant check.
    ASSERT_TRUE(RecalcGoodsTotals());
    std::mt19937 rng(GetParam());
    const int depots[2] = {depotA, depotB};
    const QString batches[4] = {QString(), QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("N1")};
    for (int step = 0; step < 60; ++step) {
        // The method also picks the fixture goods at the same index, so each draw moves a goods
        // under its own cost method.
        const int method = int(rng() % 4);
        StockMoveRequest r;
        r.billType = Bill::Purchase;
        r.goodsId = goods[method];
        r.depotId = depots[rng() % 2];
        r.costMethod = method;
        r.batch = batches[rng() % 4];
        // A nonzero multiple of 0.5 between 0.5 and 6 in size: a draw of 5 gives (5+1) x 0.5 = 3,
        // and an odd sign draw keeps it positive. Negative quantities issue stock through the same
        // purchase type.
        r.quantity = double(int(rng() % 12) + 1) * ((rng() % 2) ? 1 : -1) * 0.5;
        // A price between 1.00 and 9.99 in whole cents: a draw of 250 gives (250+100)/100 = 3.50.
        r.price = double(int(rng() % 900) + 100) / 100;
        // Taken before the transaction opens, so a rollback can be checked to restore exactly
        // these figures.
        const Snapshot before = goodsTotals();
        Transaction tx(AccountDb());
        const StockMoveResult res = MoveStock(r);
        if (res.ok()) {
            ASSERT_TRUE(tx.commit());
        } else {
            // Only batch goods refuse, and only for lack of stock; nothing stays written.
            EXPECT_TRUE(method == 1 || method == 2);
            tx.rollback();
            EXPECT_TRUE(before == goodsTotals());
        }
        expectTotalsMatchLedger("after a move");
    }
    // I7: the data check reproduces the ledger; recomputing totals twice changes nothing.
    const Snapshot live = goodsTotals();
    const StockCheckResult check = RebuildStock();
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.corrected, 0);
    ASSERT_TRUE(RecalcGoodsTotals());
    const Snapshot once = goodsTotals();
    ASSERT_TRUE(RecalcGoodsTotals());
    EXPECT_TRUE(once == goodsTotals());
    // Column 0 is the ID; only Number, Total and ConstPrice are compared, with a tolerance rather
    // than exact equality.
    for (int i = 0; i < live.goods.size(); ++i)
        for (int j = 1; j < 4; ++j)
            EXPECT_NEAR(live.goods[i][j], once.goods[i][j], 1e-6);
}

// Fixed seeds make every random sequence repeatable.
INSTANTIATE_TEST_SUITE_P(Seeds, StockLedgerPropertyTest, ::testing::Values(1u, 7u, 2024u, 31337u));
}
