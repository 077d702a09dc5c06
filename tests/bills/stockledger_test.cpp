/*
 * Tests how the stock ledger moves rows under each cost method. Each LedgerCase sets up opening
 * rows for one goods in one warehouse, applies its moves, each in its own transaction, and
 * compares the resulting GoodsStock rows, the last move's unit cost and the Goods totals. Every
 * case runs twice: once with MoveStock reading its own rows and once with rows read ahead through
 * LedgerRowsAhead, and both runs must leave the same ledger. Further tests cover totals computed
 * from opening stock before start, the data check repairing a row changed outside posting, reading
 * a batch by its ledger row, and the batch lookup list.
 */
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/rowset.h"
#include "app/transaction.h"
#include "bills/posting.h"
#include "bills/stockledger.h"
#include "masterdata/lookupkinds.h"
#include "support/booksfixture.h"
#include <QSqlQuery>

namespace {
// One expected or read ledger row. The batch is a C string that must outlive the Row, which is why
// rows() keeps the text it points into.
struct Row {
    double number;
    double price;
    const char* batch;
};
// One stock move. Type is a raw bill type code passed through ToBillType, and qty is signed, with
// negative values issuing stock. Price is the cost for the methods that take it; FIFO and LIFO
// issues pass 0 and are costed from the rows.
struct Move {
    int type;
    double qty;
    double price;
    const char* batch;
};
// A whole scenario. Method selects the cost method as the case names use it: 0 average, 1 FIFO, 2
// LIFO, 3 fixed cost.
struct LedgerCase {
    const char* what;
    int method;
    std::vector<Row> before;   // ledger rows of the goods in warehouse A, oldest first
    std::vector<Move> moves;
    bool ok;                   // the last move succeeds
    double lastCost;           // unit cost the last move reports
    std::vector<Row> after;    // expected rows (Total = Number x Price)
};
// Lets gtest name a failing case by its description instead of printing the struct's raw bytes.
void PrintTo(const LedgerCase& c, std::ostream* os) { *os << c.what; }

class StockLedgerTest : public ProgramFolderTest, public ::testing::WithParamInterface<LedgerCase> {
protected:
    // Reads the goods' rows in ID order, which is the oldest-first order of LedgerCase::after, and
    // checks each row's Total on the way. Batch text is pushed into a deque, which keeps existing
    // elements in place on push_back, so the c_str pointers in earlier Rows stay valid.
    std::vector<Row> rows(int goods)
    {
        std::vector<Row> out;
        QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT Number,Price,Total,COALESCE(Batch,'') FROM GoodsStock "
                                                         "WHERE GoodsID=? ORDER BY ID"), {goods});
        while (q.next()) {
            EXPECT_NEAR(q.value(2).toDouble(), q.value(0).toDouble() * q.value(1).toDouble(), 1e-9) << "Total = Number x Price";
            batches_.push_back(q.value(3).toString().toStdString());
            out.push_back({q.value(0).toDouble(), q.value(1).toDouble(), batches_.back().c_str()});
        }
        return out;
    }
    void runCase(const LedgerCase& c, bool readAhead);
    // Owns the batch strings that returned Rows point into; it only grows during a test.
    std::deque<std::string> batches_;
};

// Runs a case's moves, each with its rows read from the ledger by the move itself or (readAhead)
// read ahead as posting reads them for all of a bill's goods.
void StockLedgerTest::runCase(const LedgerCase& c, bool readAhead)
{
    const int depot = books::AddDepot(QStringLiteral("A"), QStringLiteral("一号仓"), true);
    const int goods = books::AddGoods(QStringLiteral("G"), QStringLiteral("货"), c.method, 4);
    books::MarkStarted();
    // Rows before the case are opening stock, copied into the ledger under the same IDs.
    for (const Row& r : c.before)
        books::AddOpeningStock(goods, depot, r.number, r.price, QString::fromUtf8(r.batch));
    // Copies opening rows into the ledger under the same IDs with Initial=1 and Total computed as
    // Number*Price. RefreshGoodsTotals then brings the Goods row in line, since this insert does
    // not touch it.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO GoodsStock (ID,GoodsID,DepotID,Number,Price,Total,Batch,Initial) "
                                       "SELECT ID,GoodsID,DepotID,Number,Price,Number*Price,Batch,1 FROM GoodsStock0")));
    ASSERT_TRUE(RefreshGoodsTotals(goods));
    // Captured before any move, so fixed-cost goods can be checked to keep exactly this cost after
    // receipts at other prices.
    const double constBefore = QueryScalar(AccountDb(), QStringLiteral("SELECT ConstPrice FROM Goods WHERE ID=?"), {goods}).toDouble();
    StockMoveResult last;
    for (const Move& m : c.moves) {
        // One transaction per move. A move that succeeds is committed; a refused move is not, and
        // the expected rows of a failing case show nothing of it staying written.
        Transaction tx(AccountDb());
        StockMoveRequest r;
        r.billType = ToBillType(m.type);
        r.goodsId = goods;
        r.depotId = depot;
        r.batch = QString::fromUtf8(m.batch);
        r.costMethod = c.method;
        r.price = m.price;
        r.quantity = m.qty;
        LedgerRowsAhead ahead;
        // Loads the rows for this one goods, warehouse and method before the move, the way posting
        // loads them for all of a bill's goods; the result must match the plain run.
        if (readAhead) {
            ASSERT_TRUE(ahead.read({{goods, depot, c.method}}));
        }
        // KeepNothing is passed in both modes, so the two runs differ only in where the rows come
        // from.
        last = MoveStock(r, KeepNothing, readAhead ? &ahead : nullptr);
        if (last.ok()) {
            ASSERT_TRUE(tx.commit());
        }
    }
    // Only the last move's result is judged; the earlier moves build the stock it acts on and are
    // expected to succeed.
    ASSERT_EQ(last.ok(), c.ok) << c.what;
    // The reported cost is the value taken divided by the quantity. For a FIFO issue of 7 from A
    // 5@4 and B 5@6, that is (5x4 + 2x6)/7 = 32/7.
    if (c.ok)
        EXPECT_NEAR(last.unitCost, c.lastCost, 1e-9) << c.what;
    else
        EXPECT_EQ(last.message(), QStringLiteral("修改商品库存时出错！"));
    const std::vector<Row> got = rows(goods);
    ASSERT_EQ(got.size(), c.after.size()) << c.what;
    // Quantity and value are summed from the rows just read, so the Goods row can be checked
    // against them.
    double n = 0, t = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].number, c.after[i].number, 1e-9) << c.what << " row " << i;
        EXPECT_NEAR(got[i].price, c.after[i].price, 1e-9) << c.what << " row " << i;
        EXPECT_STREQ(got[i].batch, c.after[i].batch) << c.what << " row " << i;
        n += got[i].number;
        t += got[i].number * got[i].price;
    }
    // Goods totals follow the ledger; a fixed cost is never recomputed.
    QSqlQuery g = RunSql(AccountDb(), QStringLiteral("SELECT Number,Total,ConstPrice FROM Goods WHERE ID=?"), {goods});
    ASSERT_TRUE(g.next());
    EXPECT_NEAR(g.value(0).toDouble(), n, 1e-9) << c.what;
    EXPECT_NEAR(g.value(1).toDouble(), t, 1e-9) << c.what;
    // Fixed cost must not move even after receipts at another price. For the other methods the
    // cost is the average t/n, which is skipped at zero stock.
    if (c.method == 3) {
        EXPECT_DOUBLE_EQ(g.value(2).toDouble(), constBefore);
    } else if (n != 0) {
        EXPECT_NEAR(g.value(2).toDouble(), t / n, 1e-9) << c.what;
    }
    // The journal replays to the same ledger.
    const StockCheckResult check = RebuildStock();
    EXPECT_TRUE(check.ok());
    EXPECT_EQ(check.corrected, 0) << c.what;
}

TEST_P(StockLedgerTest, MovesRowsByCostMethod)
{
    runCase(GetParam(), false);
}

// The same cases with rows read ahead; any case that fails only here points at the read-ahead
// path.
TEST_P(StockLedgerTest, RowsReadAheadMoveTheSame)
{
    runCase(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StockLedgerTest,
    ::testing::Values(
        LedgerCase{"average 10@5 + 10@8 = 20@6.50, sale of 5 at 6.50", 0, {},
                   {{102, 10, 5, ""}, {102, 10, 8, ""}, {112, -5, 4, ""}}, true, 6.5, {{15, 6.5, ""}}},
        LedgerCase{"average sale without a row goes negative at the passed cost", 0, {}, {{112, -3, 6, ""}}, true, 6, {{-3, 6, ""}}},
        LedgerCase{"average to exactly 0 keeps the price", 0, {}, {{102, 10, 5, ""}, {112, -10, 1, ""}}, true, 5, {{0, 5, ""}}},
        LedgerCase{"surplus then issue keeps value", 0, {}, {{102, 10, 5, ""}, {125, 5, 8, ""}, {124, -15, 1, ""}}, true, 6, {{0, 6, ""}}},
        LedgerCase{"goods-in receipt reprices the average", 0, {}, {{102, 10, 5, ""}, {128, 10, 7, ""}}, true, 7, {{20, 6, ""}}},
        LedgerCase{"negative stock then a receipt takes the receipt price", 0, {}, {{112, -3, 5, ""}, {102, 10, 8, ""}}, true, 8, {{7, 8, ""}}},
        LedgerCase{"FIFO issue of 7 of batch A from A5 and B5", 1, {},
                   {{102, 5, 4, "A"}, {102, 5, 6, "B"}, {112, -7, 0, "A"}}, true, (20.0 + 12) / 7, {{0, 4, "A"}, {3, 6, "B"}}},
        LedgerCase{"LIFO issue of 7 of batch B from A5 and B5", 2, {},
                   {{102, 5, 4, "A"}, {102, 5, 6, "B"}, {112, -7, 0, "B"}}, true, (30.0 + 8) / 7, {{3, 4, "A"}, {0, 6, "B"}}},
        LedgerCase{"FIFO blank batch walks oldest first", 1, {},
                   {{102, 5, 4, "A"}, {102, 5, 6, "B"}, {112, -7, 0, ""}}, true, (20.0 + 12) / 7, {{0, 4, "A"}, {3, 6, "B"}}},
        LedgerCase{"LIFO unknown batch walks newest first", 2, {},
                   {{102, 5, 4, "A"}, {102, 5, 6, "B"}, {112, -6, 0, "X"}}, true, (30.0 + 4) / 6, {{4, 4, "A"}, {0, 6, "B"}}},
        LedgerCase{"issuing 12 of 10 fails and leaves the rows", 1, {},
                   {{102, 5, 4, "A"}, {102, 5, 6, "B"}, {112, -12, 0, "A"}}, false, 0, {{5, 4, "A"}, {5, 6, "B"}}},
        LedgerCase{"a receipt of a known batch adds to its row", 1, {}, {{102, 5, 4, "A"}, {102, 5, 6, "B"}, {102, 5, 8, "A"}},
                   true, 8, {{10, 6, "A"}, {5, 6, "B"}}},
        LedgerCase{"FIFO receipt into an existing batch grows the oldest row", 1, {{5, 4, "A"}, {5, 6, "B"}, {2, 5, "A"}},
                   {{102, 3, 8, "A"}}, true, 8, {{8, (20.0 + 24) / 8, "A"}, {5, 6, "B"}, {2, 5, "A"}}},
        LedgerCase{"LIFO receipt into an existing batch grows the newest row", 2, {{5, 4, "A"}, {5, 6, "B"}, {2, 5, "A"}},
                   {{102, 3, 8, "A"}}, true, 8, {{5, 4, "A"}, {5, 6, "B"}, {5, (10.0 + 24) / 5, "A"}}},
        LedgerCase{"opening batches: FIFO issue of 7 of batch A", 1, {{5, 4, "A"}, {5, 6, "B"}}, {{112, -7, 0, "A"}}, true,
                   (20.0 + 12) / 7, {{0, 4, "A"}, {3, 6, "B"}}},
        LedgerCase{"FIFO blank receipt is a layer of its own behind the blank rows", 1, {{5, 4, ""}, {5, 6, "B"}, {1, 5, ""}},
                   {{102, 5, 8, ""}}, true, 8, {{5, 4, ""}, {5, 6, "B"}, {1, 5, ""}, {5, 8, ""}}},
        LedgerCase{"FIFO blank receipt beside an emptied blank row and a live batch is issued after the batch", 1,
                   {{0, 4, ""}, {5, 6, "B"}}, {{102, 3, 8, ""}, {112, -6, 0, ""}}, true, (30.0 + 8) / 6,
                   {{0, 4, ""}, {0, 6, "B"}, {2, 8, ""}}},
        LedgerCase{"LIFO blank receipt beside an emptied blank row and a live batch is issued first", 2,
                   {{0, 4, ""}, {5, 6, "B"}}, {{102, 3, 8, ""}, {112, -4, 0, ""}}, true, (24.0 + 6) / 4,
                   {{0, 4, ""}, {4, 6, "B"}, {0, 8, ""}}},
        LedgerCase{"FIFO transfer back comes in as a new layer", 1, {{2, 4, ""}, {3, 6, "B"}},
                   {{131, -2, 0, ""}, {131, 2, 4, ""}}, true, 4, {{0, 4, ""}, {3, 6, "B"}, {2, 4, ""}}},
        LedgerCase{"LIFO sales return comes in as a new layer", 2, {{3, 4, ""}}, {{115, 2, 5, ""}}, true, 5, {{3, 4, ""}, {2, 5, ""}}},
        LedgerCase{"FIFO goods received three times without a batch go out oldest layer first", 1, {},
                   {{102, 2, 4, ""}, {102, 2, 6, ""}, {102, 2, 8, ""}, {112, -5, 0, ""}}, true, (8.0 + 12 + 8) / 5,
                   {{0, 4, ""}, {0, 6, ""}, {1, 8, ""}}},
        LedgerCase{"LIFO goods received three times without a batch go out newest layer first", 2, {},
                   {{102, 2, 4, ""}, {102, 2, 6, ""}, {102, 2, 8, ""}, {112, -5, 0, ""}}, true, (16.0 + 12 + 4) / 5,
                   {{1, 4, ""}, {0, 6, ""}, {0, 8, ""}}},
        LedgerCase{"average goods keep one row: a receipt into an emptied row takes its price", 0, {{0, 4, ""}},
                   {{102, 3, 8, ""}}, true, 8, {{3, 8, ""}}},
        LedgerCase{"average issue from a row below 0 takes the row's price, not the cost passed", 0, {{-3, 56, ""}},
                   {{131, -6, -29.7, ""}}, true, 56, {{-9, 56, ""}}},
        LedgerCase{"LIFO receipt of a batch whose rows were emptied grows the newest of them", 2, {{0, 4, "A"}, {5, 6, "B"}, {0, 5, "A"}},
                   {{102, 2, 8, "A"}}, true, 8, {{0, 4, "A"}, {5, 6, "B"}, {2, 8, "A"}}},
        LedgerCase{"FIFO issue of a batch passes emptied rows and ends on the oldest stock", 1,
                   {{0, 4, "A"}, {0, 5, "B"}, {3, 6, "C"}, {4, 7, "D"}, {2, 9, "E"}}, {{112, -5, 0, "D"}}, true, (28.0 + 6) / 5,
                   {{0, 4, "A"}, {0, 5, "B"}, {2, 6, "C"}, {0, 7, "D"}, {2, 9, "E"}}},
        LedgerCase{"LIFO issue takes the newest rows it needs and no more", 2, {{3, 4, "A"}, {3, 5, "B"}, {3, 6, "C"}},
                   {{112, -4, 0, ""}}, true, (18.0 + 5) / 4, {{3, 4, "A"}, {2, 5, "B"}, {0, 6, "C"}}},
        LedgerCase{"FIFO issue of all there is, own batch first", 1, {{2, 4, "A"}, {0, 5, "B"}, {3, 6, "C"}},
                   {{112, -5, 0, "C"}}, true, (18.0 + 8) / 5, {{0, 4, "A"}, {0, 5, "B"}, {0, 6, "C"}}},
        LedgerCase{"FIFO issue of a batch takes its own rows although older stock would cover it", 1,
                   {{5, 4, "A"}, {5, 6, "B"}, {5, 8, "C"}}, {{112, -3, 0, "C"}}, true, 8, {{5, 4, "A"}, {5, 6, "B"}, {2, 8, "C"}}},
        LedgerCase{"fixed cost takes the move's price", 3, {}, {{102, 10, 4, ""}, {102, 5, 6, ""}}, true, 6, {{15, 6, ""}}},
        LedgerCase{"fixed cost issue", 3, {}, {{102, 10, 4, ""}, {112, -4, 4, ""}}, true, 4, {{6, 4, ""}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Before start, Goods totals come from opening stock alone. The average goods has 10@5 and 10@8,
// giving 20 worth 130 at a cost of 6.5. The fixed-cost goods keeps the cost of 9 it was created
// with although its stock is 2@4. Goods without stock get zeros.
TEST_F(ProgramFolderTest, TotalsBeforeStartFollowOpeningStock)
{
    const int depot = books::AddDepot(QStringLiteral("A"), QStringLiteral("一号仓"), true);
    const int avg = books::AddGoods(QStringLiteral("G0"), QStringLiteral("苹果"), 0);
    const int fixedCost = books::AddGoods(QStringLiteral("G3"), QStringLiteral("果篮"), 3, 9);
    const int none = books::AddGoods(QStringLiteral("G9"), QStringLiteral("空"), 0);
    books::AddOpeningStock(avg, depot, 10, 5);
    books::AddOpeningStock(avg, depot, 10, 8);
    books::AddOpeningStock(fixedCost, depot, 2, 4);
    ASSERT_TRUE(RecalcGoodsTotals());
    struct Want { int id; double n, t, c; };
    for (const Want& w : {Want{avg, 20, 130, 6.5}, Want{fixedCost, 2, 8, 9}, Want{none, 0, 0, 0}}) {
        QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT Number,Total,ConstPrice FROM Goods WHERE ID=?"), {w.id});
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), w.n);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), w.t);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), w.c);
    }
}

TEST_F(ProgramFolderTest, DataCheckRepairsALedgerRowChangedBehindPosting)
{
    const int depot = books::AddDepot(QStringLiteral("A"), QStringLiteral("一号仓"), true);
    const int goods = books::AddGoods(QStringLiteral("G0"), QStringLiteral("苹果"), 0);
    books::MarkStarted();
    StockMoveRequest r;
    r.billType = Bill::Purchase;
    r.goodsId = goods;
    r.depotId = depot;
    r.price = 5;
    r.quantity = 10;
    // A receipt of 10@5 writes both the journal and a single ledger row.
    ASSERT_TRUE(MoveStock(r).ok());
    // Writes around posting, so only the ledger row disagrees with the journal; the data check
    // must count exactly this one correction and restore 10.
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE GoodsStock SET Number=99,Total=495")));
    const StockCheckResult check = RebuildStock();
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.corrected, 1);
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Number FROM GoodsStock")).toDouble(), 10);
    // The repair reaches the Goods total as well as the ledger row.
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Number FROM Goods")).toDouble(), 10);
    // A second run finds nothing left, so the repair held.
    EXPECT_EQ(RebuildStock().corrected, 0);
}
}

namespace {
class StockBatchTest : public BooksTest {};

TEST_F(StockBatchTest, AStockBatchIsReadByItsLedgerRow)
{
    start();
    // The fixture's FIFO goods has a ledger row with batch P2; its dates are set here so the
    // lookup can be checked to carry them.
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE GoodsStock SET MakeDate='2024-01-02', ValidDate='2025-01-02' WHERE GoodsID=? AND Batch='P2'"),
                        {goodsFifo}));
    const int row = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM GoodsStock WHERE GoodsID=? AND Batch='P2'"), {goodsFifo}).toInt();
    ASSERT_GT(row, 0);
    const std::optional<StockBatch> b = StockBatchOfRow(row);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->batch, QStringLiteral("P2"));
    EXPECT_EQ(b->makeDate, QStringLiteral("2024-01-02"));
    EXPECT_EQ(b->validDate, QStringLiteral("2025-01-02"));
    // An ID with no ledger row gives an empty optional rather than a default batch.
    EXPECT_FALSE(StockBatchOfRow(999999));
}

TEST_F(StockBatchTest, TheBatchListShowsTheLayersHoldingStock)
{
    start();
    // A sale of 5 from batch P1, then two receipts of 3@7 and 2@8 without a batch.
    save(trade(Bill::Sale, customer, {{goodsFifo, depotA, 5, 9, QStringLiteral("P1")}}));
    save(trade(Bill::Purchase, supplier, {{goodsFifo, depotA, 3, 7}}));
    save(trade(Bill::Purchase, supplier, {{goodsFifo, depotA, 2, 8}}));
    RowSet rs;
    // The goods ID is passed as text, as the lookup's filter argument.
    ASSERT_TRUE(OpenLookupQuery(rs, Lookup::StockBatch, QString::number(goodsFifo)));
    // Three rows are expected in ledger order: batch P2 first, then the two batchless receipts of
    // 3 and 2.
    ASSERT_EQ(rs.rowCount(), 3);
    EXPECT_EQ(rs.value(0, QStringLiteral("Batch")).toString(), QStringLiteral("P2"));
    EXPECT_DOUBLE_EQ(rs.value(1, QStringLiteral("Number")).toDouble(), 3);
    EXPECT_DOUBLE_EQ(rs.value(2, QStringLiteral("Number")).toDouble(), 2);
}
}
