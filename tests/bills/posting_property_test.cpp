#include "app/dataservices.h"
#include "app/billcatalogue.h"
#include "app/settings.h"
#include "bills/billcheck.h"
#include "bills/billfigures.h"
#include "bills/billjson.h"
#include "bills/posting.h"
#include "bills/priceproposal.h"
#include "bills/production.h"
#include "bills/receivables.h"
#include "bills/stockledger.h"
#include "support/booksfixture.h"
#include <QJsonDocument>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <random>

// Random sequences of every postable kind, drafts, copies and reversals keep the invariants
// of the books (I1-I3, I5, I7-I10; I4 and I6 have tests of their own).
namespace {
using books::LineSpec;
using StockMap = std::map<std::pair<int, int>, double>;

double scalar(const QString& sql, const SqlParams& p = {})
{
    return QueryScalar(AccountDb(), sql, p).toDouble();
}

StockMap stockByDepot()
{
    StockMap m;
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT GoodsID,DepotID,SUM(Number) FROM GoodsStock GROUP BY GoodsID,DepotID"));
    while (q.next())
        m[{q.value(0).toInt(), q.value(1).toInt()}] = q.value(2).toDouble();
    return m;
}

double stockValue()
{
    return scalar(QStringLiteral("SELECT COALESCE(SUM(Total),0) FROM GoodsStock"));
}

// What posting the saved bill should do to stock quantities (I2) and value (I3), from the lines
// as saved (with the cost posting recorded on them).
void expectedEffect(int type, int id, int sign, StockMap& qty, double& value)
{
    const BillKind* k = FindBillKind(type);
    BillDocument doc;
    ASSERT_TRUE(LoadBillDocument(ToBillType(type), id, doc));
    const BillRecord& h = doc.header;
    for (const BillRecord& l : doc.lines) {
        const int g = l.integer(QStringLiteral("GoodsID"));
        if (g <= 0 || l.integer(QStringLiteral("OtherGoods")) == 1)
            continue;
        const double n = l.number(QStringLiteral("GoodsNum")) * sign;
        const double c = l.number(QStringLiteral("ConstPrice"));
        const int d = l.integer(QStringLiteral("DepotID"));
        switch (k->stock) {
        case StockEffect::InAtPrice: case StockEffect::InAtCost: qty[{g, d}] += n; value += n * c; break;
        case StockEffect::OutAtCost: qty[{g, d}] -= n; value -= n * c; break;
        case StockEffect::Transfer: qty[{g, d}] += n; qty[{g, h.integer(QStringLiteral("Depot2"))}] -= n; break;
        case StockEffect::Production:
            qty[{g, d}] += h.integer(QStringLiteral("WorkType")) == 0 ? -n : n;
            break;
        case StockEffect::Count: {
            // the difference the count made against the ledger, at the cost it moved at
            const double change = l.number(QStringLiteral("ChangeNum")) * sign;
            qty[{g, d}] += change;
            value += change * c;
            break;
        }
        case StockEffect::None: break;
        }
    }
    if (k->stock == StockEffect::Production) {
        const double n = h.number(QStringLiteral("Number")) * sign;
        qty[{h.integer(QStringLiteral("GoodsID")), h.integer(QStringLiteral("DepotID"))}] += h.integer(QStringLiteral("WorkType")) == 0 ? n : -n;
    }
}

class PostingPropertyTest : public BooksTest, public ::testing::WithParamInterface<unsigned> {
protected:
    std::mt19937 rng;
    // Its own stream, so that the other draws keep the sequences of the seeds.
    std::mt19937 returnDraws;
    std::mt19937 batchDraws;
    bool negativeStock = false; // NumberCan0: average and fixed-cost goods may go below 0
    int pick(int n) { return int(rng() % unsigned(n)); }
    double amount(int lo, int hi) { return double(lo + pick(hi - lo + 1)); }

    std::vector<LineSpec> randomLines(bool withPrice)
    {
        std::vector<LineSpec> lines;
        const int first = pick(4);
        const int n = 1 + pick(2);
        for (int i = 0; i < n; ++i) // distinct goods per bill, so the per-line stock check holds for the bill
            lines.push_back({goods[(first + i) % 4], pick(3) ? depotA : depotB, amount(1, 4), withPrice ? amount(3, 12) : 0});
        // Batch goods come in and go out without a batch or with a known one.
        for (LineSpec& l : lines)
            if ((l.goods == goodsFifo || l.goods == goodsLifo) && batchDraws() % 3 == 0)
                l.batch = QStringLiteral("P1");
        return lines;
    }

    // Warehouse and production lines priced as the editors propose them: what the ledger would
    // give, which below 0 stock can make negative.
    void proposeCosts(BillDocument& d)
    {
        const BillKind* k = FindBillKind(d.billType);
        if (k->family != BillFamily::Warehouse && k->family != BillFamily::Production)
            return;
        for (BillRecord& l : d.lines) {
            const int g = l.integer(QStringLiteral("GoodsID"));
            const int depot = l.integer(QStringLiteral("DepotID"));
            const double q = l.number(QStringLiteral("GoodsNum"));
            const QString batch = l.text(QStringLiteral("Batch"));
            const double c = k->family == BillFamily::Production
                                 ? ProposedComponentCost(d.header.integer(QStringLiteral("WorkType")), g, depot, q, batch)
                                 : ProposedLineCost(d.billType, g, depot, d.header.integer(QStringLiteral("Depot2")), q, batch);
            l.set(QStringLiteral("Price"), c);
            l.set(QStringLiteral("RpPrice"), c);
            l.set(QStringLiteral("Total"), q * c);
        }
    }

    // Whether the bill issues more batch goods than a warehouse holds: a batch never goes below
    // 0, so posting refuses that whatever the negative-stock setting.
    bool batchShort(const BillDocument& doc)
    {
        auto batchGoods = [&](int g) { return g == goodsFifo || g == goodsLifo; };
        BillDocument only = doc;
        only.lines.clear();
        for (const BillRecord& l : doc.lines)
            if (batchGoods(l.integer(QStringLiteral("GoodsID"))))
                only.lines.append(l);
        if (!batchGoods(only.header.integer(QStringLiteral("GoodsID"))))
            only.header.set(QStringLiteral("Number"), 0.0);
        EXPECT_TRUE(WriteSysIni(QStringLiteral("NumberCan0"), QStringLiteral("0")));
        const bool shortOf = !FindStockShortage(only).ok();
        EXPECT_TRUE(WriteSysIni(QStringLiteral("NumberCan0"), QStringLiteral("1")));
        return shortOf;
    }

    double lowestRow() const { return scalar(QStringLiteral("SELECT COALESCE(MIN(Number),0) FROM GoodsStock")); }

    BillDocument randomBill(int& type)
    {
        BillDocument d = drawBill(type);
        if (negativeStock)
            proposeCosts(d);
        return d;
    }

    BillDocument drawBill(int& type)
    {
        const int kinds[] = {102, 102, 104, 112, 112, 115, 116, 122, 123, 124, 125, 128, 129, 131, 134, 103, 113, 152, 153, 154};
        type = kinds[pick(int(std::size(kinds)))];
        switch (type) {
        case 102: case 104: case 112: case 115: case 116: {
            const int partner = FindBillKind(type)->partnerMode == 62 ? supplier : customer;
            BillDocument d = trade(ToBillType(type), partner, randomLines(true), 0, pick(2) ? cash : bank);
            // Returns of goods whose cost is 0, as after a surplus brought them in at no cost.
            if (type == int(Bill::SalesReturn) && returnDraws() % 3 == 0)
                for (BillRecord& l : d.lines)
                    l.set(QStringLiteral("ConstPrice"), 0.0);
            double total = 0;
            for (const BillRecord& l : d.lines)
                total += l.number(QStringLiteral("Total"));
            d.header.set(QStringLiteral("OverTotal"), double(pick(int(total) + 1)));
            return d;
        }
        case 131: {
            const std::vector<LineSpec> lines = randomLines(false);
            std::vector<LineSpec> moved;
            const int to = pick(2) ? depotA : depotB;
            for (LineSpec l : lines) {
                l.depot = to;
                moved.push_back(l);
            }
            return warehouse(Bill::Transfer, moved, to == depotA ? depotB : depotA);
        }
        case 134: {
            const int product = goods[pick(4)];
            std::vector<LineSpec> parts;
            for (const LineSpec& l : randomLines(true))
                if (l.goods != product)
                    parts.push_back(l);
            return production(product, pick(2) ? depotA : depotB, amount(1, 3), pick(2), parts);
        }
        case 103: case 113: {
            const QString table = type == 103 ? QStringLiteral("BillStock") : QStringLiteral("BillSale");
            const int partner = type == 103 ? supplier : customer;
            const int open = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM %1 WHERE BillMode=2 AND Finished=0 AND BillType IN (102,112) "
                                                                     "ORDER BY ID DESC").arg(table)).toInt();
            const double owed = open ? scalar(QStringLiteral("SELECT BillTotal-OverTotal FROM %1 WHERE ID=?").arg(table), {open}) : 0;
            std::vector<std::pair<int, double>> settle{{0, amount(1, 50)}};
            if (open)
                settle.push_back({open, pick(2) ? owed : double(pick(int(owed) + 1))});
            return payment(ToBillType(type), partner, settle, pick(2) ? cash : bank);
        }
        case 152: return money(Bill::Expense, {{expense, amount(10, 90)}}, pick(2) ? cash : bank);
        case 153: return money(Bill::Income, {{income, amount(10, 90)}}, pick(2) ? cash : bank);
        case 154: return pick(2) ? bankTransfer(bank, cash, amount(10, 200)) : bankTransfer(cash, bank, amount(10, 200));
        default: return warehouse(ToBillType(type), randomLines(true));
        }
    }

    // A random saved bill of any header table and mode: (type, id, mode).
    std::tuple<int, int, int> randomSaved()
    {
        const char* tables[] = {"BillStock", "BillSale", "BillDepot", "BillWork", "BillMoney"};
        const QString t = QLatin1String(tables[pick(5)]);
        const int n = QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt();
        if (n == 0)
            return {0, 0, 0};
        QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT BillType,ID,BillMode FROM %1 ORDER BY ID LIMIT 1 OFFSET ?").arg(t), {pick(n)});
        if (!q.next())
            return {0, 0, 0};
        return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
    }

    void checkInvariants(const std::string& when)
    {
        // I1
        QSqlQuery g = RunSql(AccountDb(), QStringLiteral("SELECT G.ID,G.ConstMode,G.Number,G.Total,G.ConstPrice,COALESCE(SUM(S.Number),0),"
                                                         "COALESCE(SUM(S.Total),0) FROM Goods G LEFT JOIN GoodsStock S ON S.GoodsID=G.ID GROUP BY G.ID"));
        while (g.next()) {
            const double n = g.value(2).toDouble(), t = g.value(3).toDouble();
            EXPECT_NEAR(n, g.value(5).toDouble(), 1e-9) << when << " I1 goods " << g.value(0).toInt();
            EXPECT_NEAR(t, g.value(6).toDouble(), 1e-6) << when << " I1";
            if (g.value(1).toInt() != 3 && std::fabs(n) > 1e-9) {
                EXPECT_NEAR(g.value(4).toDouble(), t / n, 1e-6) << when << " I1 cost";
            }
        }
        EXPECT_NEAR(scalar(QStringLiteral("SELECT COALESCE(MAX(ABS(Total-Number*Price)),0) FROM GoodsStock")), 0, 1e-6) << when << " I1 rows";
        if (!negativeStock) {
            EXPECT_GE(lowestRow(), -1e-9) << when << " no negative stock";
        }
        // I8: every bank balance is its opening plus the signed paid amounts of the posted bills naming it.
        QSqlQuery b = RunSql(AccountDb(), QStringLiteral("SELECT B.ID,B.sValues,O.Balance FROM BaseInfo B JOIN BankOpening O ON O.BankID=B.ID"));
        while (b.next()) {
            double expected = b.value(2).toDouble();
            for (const char* t : {"BillStock", "BillSale", "BillMoney"}) {
                QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT BillType,BillMode,OverTotal,BankID,%1 FROM %2 WHERE BillMode IN (2,4,5)")
                                                      .arg(QLatin1String(t) == QLatin1String("BillMoney") ? "OutBankID" : "0", QLatin1String(t)));
                while (q.next()) {
                    const BillKind* k = FindBillKind(q.value(0).toInt());
                    const double s = (q.value(1).toInt() == 5 ? -1 : 1) * q.value(2).toDouble();
                    if (q.value(3).toInt() == b.value(0).toInt())
                        expected += k->bankSign * s;
                    if (k->twoBanks() && q.value(4).toInt() == b.value(0).toInt())
                        expected -= s;
                }
            }
            EXPECT_NEAR(b.value(1).toDouble(), expected, 1e-6) << when << " I8 bank " << b.value(0).toInt();
        }
        // I9
        QSqlQuery c = RunSql(AccountDb(), QStringLiteral("SELECT ID,NowMoney,InitMoney FROM Customer"));
        while (c.next()) {
            const int id = c.value(0).toInt();
            const double rows = scalar(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN BillType IN (104,115) THEN -1 ELSE 1 END*(RpTotal-OverTotal)),0) "
                                                      "FROM CustomerMoney WHERE CustomerID=? AND Initial=0"), {id});
            EXPECT_NEAR(c.value(1).toDouble(), c.value(2).toDouble() + rows, 1e-6) << when << " I9";
            EXPECT_NEAR(c.value(1).toDouble(), ReceivableBalance(id), 1e-6) << when << " I9 summary";
        }
        // I10
        for (const BillKind& k : BillKinds()) {
            if (k.family == BillFamily::Group || !k.hasLines() || k.type == Bill::StockCount)
                continue;
            const QString h = QLatin1String(k.headerTable), l = QLatin1String(k.lineTable);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 L JOIN %2 H ON H.ID=L.BillID WHERE H.BillType=? AND L.BillMode<>H.BillMode").arg(l, h),
                             {int(k.type)}), 0) << when << " I10 modes " << int(k.type);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 L WHERE L.BillType=? AND NOT EXISTS (SELECT 1 FROM %2 H WHERE H.ID=L.BillID)").arg(l, h),
                             {int(k.type)}), 0) << when << " I10 orphans " << int(k.type);
            EXPECT_NEAR(scalar(QStringLiteral("SELECT COALESCE(MAX(ABS(H.BillTotal-COALESCE((SELECT SUM(L.Total) FROM %1 L WHERE L.BillID=H.ID),0))),0) "
                                              "FROM %2 H WHERE H.BillType=?").arg(l, h), {int(k.type)}), 0, 1e-6) << when << " I10 totals " << int(k.type);
        }
    }

    void run();
};

void PostingPropertyTest::run()
{
    rng.seed(GetParam());
    returnDraws.seed(GetParam());
    batchDraws.seed(GetParam());
    if (negativeStock) {
        ASSERT_TRUE(WriteSysIni(QStringLiteral("NumberCan0"), QStringLiteral("1")));
        // Dear stock in B: once B runs below 0 the goods' average over both warehouses can
        // fall below 0, and so can what the ledger gives where a warehouse has no row.
        books::AddOpeningStock(goodsAvg, depotB, 1, 40);
    }
    start();
    for (int step = 0; step < 70; ++step) {
        const std::string when = "seed " + std::to_string(GetParam()) + " step " + std::to_string(step);
        const int action = pick(10);
        const StockMap qty0 = stockByDepot();
        const double value0 = stockValue();
        const double owes0 = scalar(QStringLiteral("SELECT SUM(NowMoney) FROM Customer"));
        const double banks0 = scalar(QStringLiteral("SELECT SUM(sValues) FROM BaseInfo WHERE Mode=36"));
        const double lowest0 = lowestRow();
        StockMap expectQty;
        double expectValue = 0;
        bool changesBooks = true;
        bool reversal = false;
        if (action < 6) { // post a new bill
            int type = 0;
            BillDocument doc = randomBill(type);
            if (const QString problem = CheckBill(doc, 2); !problem.isEmpty()) {
                // What the program computes is never refused for its sign.
                EXPECT_FALSE(negativeStock && problem.contains(QStringLiteral("不能为负数"))) << when << " " << problem.toStdString();
                continue;
            }
            // A sales return comes back at the cost its line gives, or else the goods' current
            // cost, never at its price; a fixed cost is the cost of every move of the goods.
            std::vector<double> returnCost;
            for (const BillRecord& l : doc.lines) {
                const int g = l.integer(QStringLiteral("GoodsID"));
                const double current = scalar(QStringLiteral("SELECT ConstPrice FROM Goods WHERE ID=?"), {g});
                const double given = l.has(QStringLiteral("ConstPrice")) ? l.number(QStringLiteral("ConstPrice")) : current;
                returnCost.push_back(g == goodsFixed && current > 0 ? current : given);
            }
            const bool refusable = negativeStock && batchShort(doc);
            const BillResult r = SaveBill(doc, 2);
            if (refusable && !r.ok()) {
                EXPECT_EQ(r.message(), QStringLiteral("修改商品库存时出错！")) << when;
                changesBooks = false;
            } else {
                ASSERT_TRUE(r.ok()) << when << " type " << type << " " << r.message().toStdString();
                expectedEffect(type, r.billId, 1, expectQty, expectValue);
            }
            if (r.ok() && type == int(Bill::SalesReturn)) {
                for (int i = 0; i < doc.lines.size(); ++i) {
                    EXPECT_NEAR(doc.lines[i].number(QStringLiteral("ConstPrice")), returnCost[size_t(i)], 1e-9) << when << " return cost";
                }
            }
        } else if (action == 6) { // a draft, posted later or not
            int type = 0;
            BillDocument doc = randomBill(type);
            ASSERT_TRUE(SaveBill(doc, 3).ok()) << when;
            changesBooks = false;
        } else if (action == 7) { // post a draft
            const auto [type, id, mode] = randomSaved();
            if (mode != 3)
                continue;
            BillDocument doc;
            ASSERT_TRUE(LoadBillDocument(ToBillType(type), id, doc));
            if (!CheckBill(doc, 2).isEmpty())
                continue;
            const bool refusable = negativeStock && batchShort(doc);
            const BillResult r = SaveBill(doc, 2);
            if (refusable && !r.ok()) {
                changesBooks = false;
            } else {
                ASSERT_TRUE(r.ok()) << when << " draft " << type << " " << r.message().toStdString();
                expectedEffect(type, id, 1, expectQty, expectValue);
            }
        } else if (action == 8) { // copy
            const auto [type, id, mode] = randomSaved();
            if (!type)
                continue;
            ASSERT_TRUE(CopyBill(ToBillType(type), id, 3).ok()) << when;
            changesBooks = false;
        } else { // reverse
            const auto [type, id, mode] = randomSaved();
            if (!type)
                continue;
            const BillResult r = CopyBill(ToBillType(type), id, 5);
            if (mode != 2) {
                EXPECT_FALSE(r.ok()) << when;
                changesBooks = false;
            } else if (r.ok()) {
                expectedEffect(type, r.billId, -1, expectQty, expectValue);
                reversal = true;
            } else {
                // Only taking back goods that have left since may be refused; then nothing changed.
                EXPECT_EQ(r.message(), QStringLiteral("修改商品库存时出错！")) << when;
                changesBooks = false;
            }
        }
        // I2, I3 (and I5 for drafts, copies and refusals)
        const StockMap qty1 = stockByDepot();
        StockMap keys = qty0;
        keys.insert(qty1.begin(), qty1.end());
        keys.insert(expectQty.begin(), expectQty.end());
        for (const auto& [k, v] : keys) {
            const double d = (qty1.count(k) ? qty1.at(k) : 0) - (qty0.count(k) ? qty0.at(k) : 0);
            EXPECT_NEAR(d, changesBooks && expectQty.count(k) ? expectQty.at(k) : 0, 1e-9) << when << " I2 goods " << k.first;
        }
        // A reversal takes a receipt back at its recorded cost, except where the average-cost row
        // it empties was meanwhile issued at the mixed cost: the empty row then holds no value.
        // Below 0 a receipt sets the row's cost (rule of the average), so the value moves by more
        // than the receipt's: checked while no row is below 0.
        const bool belowZero = negativeStock && std::min(lowest0, lowestRow()) < -1e-9;
        if (!reversal && !belowZero) {
            EXPECT_NEAR(stockValue() - value0, changesBooks ? expectValue : 0, 1e-6) << when << " I3";
        }
        if (!changesBooks) {
            EXPECT_NEAR(scalar(QStringLiteral("SELECT SUM(NowMoney) FROM Customer")), owes0, 1e-9) << when << " I5";
            EXPECT_NEAR(scalar(QStringLiteral("SELECT SUM(sValues) FROM BaseInfo WHERE Mode=36")), banks0, 1e-9) << when << " I5";
        }
        checkInvariants(when);
        if (HasFatalFailure() || testing::Test::HasFailure())
            return;
    }
    // I7
    const StockCheckResult check = RebuildStock();
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.corrected, 0);
    const QString once = books::DumpAllTables();
    ASSERT_TRUE(RecalcGoodsTotals());
    ASSERT_TRUE(RecalcGoodsTotals());
    EXPECT_EQ(books::DumpAllTables(), once);
}

TEST_P(PostingPropertyTest, RandomBillsKeepTheBooksConsistent)
{
    run();
}

TEST_P(PostingPropertyTest, RandomBillsKeepTheBooksConsistentWithNegativeStock)
{
    negativeStock = true;
    run();
}

INSTANTIATE_TEST_SUITE_P(Seeds, PostingPropertyTest, ::testing::Values(3u, 11u, 4242u));
}

namespace {
// With negative stock allowed a warehouse can hold less than nothing, and the goods' average
// over all warehouses can fall below 0. Bills that move goods at the ledger's cost post at what
// the ledger gives whatever its sign, and the data check replays them.
class NegativeStockTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        depotC = books::AddDepot(QStringLiteral("C"), QStringLiteral("三号仓"));
        pear = books::AddGoods(QStringLiteral("GB"), QStringLiteral("梨"), 0, 30);
        books::AddOpeningStock(pear, depotA, 1, 30);
        books::AddOpeningStock(pear, depotB, 2, 100);
        ASSERT_TRUE(WriteSysIni(QStringLiteral("NumberCan0"), QStringLiteral("1")));
        start();
    }
    // A bill as a file gives it (no price: the proposal fills it), checked and posted.
    BillDocument post(const char* json)
    {
        const ResultOf<JsonBill> bill = BillFromJson(QJsonDocument::fromJson(QByteArray(json)).object());
        EXPECT_TRUE(bill) << bill.message().toStdString();
        BillDocument doc = bill ? bill.value().doc : BillDocument();
        const BillResult r = SaveCheckedBill(doc, BillPosted);
        EXPECT_TRUE(r.ok()) << json << ": " << r.message().toStdString();
        return doc;
    }
    double goodsCost() const { return scalar(QStringLiteral("SELECT ConstPrice FROM Goods WHERE ID=?"), {pear}); }
    double rowPrice(int depot) const
    {
        return scalar(QStringLiteral("SELECT Price FROM GoodsStock WHERE GoodsID=? AND DepotID=?"), {pear, depot});
    }
    // B sends 4 to A, A buys 6 and sells 8: B holds -2 at 100 and A 3 at about 56.76, so the
    // goods' average over both is below 0.
    void sinkTheAverage()
    {
        post(R"({"type": 131, "warehouse": "A", "fromWarehouse": "B", "lines": [{"goods": "GB", "qty": 4}]})");
        post(R"({"type": 102, "partner": "S1", "warehouse": "A", "lines": [{"goods": "GB", "qty": 6, "price": 32.4}]})");
        post(R"({"type": 112, "partner": "K1", "warehouse": "A", "lines": [{"goods": "GB", "qty": 8, "price": 90}]})");
        ASSERT_LT(goodsCost(), 0);
    }
    void expectDataCheckAgrees()
    {
        const StockCheckResult check = RebuildStock();
        ASSERT_TRUE(check.ok());
        EXPECT_EQ(check.corrected, 0);
    }
    int depotC = 0;
    int pear = 0;
};

TEST_F(NegativeStockTest, ATransferLeavesAtTheSendingRowsCost)
{
    sinkTheAverage();
    const double fromA = rowPrice(depotA);
    ASSERT_GT(fromA, 0);
    const BillDocument t = post(R"({"type": 131, "warehouse": "B", "fromWarehouse": "A", "lines": [{"goods": "GB", "qty": 6}]})");
    ASSERT_EQ(t.lines.size(), 1);
    EXPECT_NEAR(t.lines[0].number(QStringLiteral("Price")), fromA, 1e-9);
    EXPECT_NEAR(t.lines[0].number(QStringLiteral("ConstPrice")), fromA, 1e-9);
    EXPECT_NEAR(stockOf(pear, depotA), -3, 1e-9);
    EXPECT_NEAR(stockOf(pear, depotB), 4, 1e-9);
    EXPECT_NEAR(rowPrice(depotA), fromA, 1e-9);
    EXPECT_NEAR(rowPrice(depotB), fromA, 1e-9); // into a row below 0: the receipt's cost
    expectDataCheckAgrees();
}

// Where the sending warehouse holds no row the ledger gives the goods' cost, below 0 here; each
// kind that moves goods at a cost the program computes posts at it.
TEST_F(NegativeStockTest, CostsBelowZeroThatTheProgramComputesPost)
{
    const struct {
        const char* what;
        const char* bill;
    } cases[] = {
        {"transfer", R"({"type": 131, "warehouse": "A", "fromWarehouse": "C", "lines": [{"goods": "GB", "qty": 2}]})"},
        {"goods out", R"({"type": 129, "warehouse": "C", "lines": [{"goods": "GB", "qty": 2}]})"},
        {"loss", R"({"type": 124, "warehouse": "C", "lines": [{"goods": "GB", "qty": 2}]})"},
        {"requisition", R"({"type": 122, "warehouse": "C", "lines": [{"goods": "GB", "qty": 2}]})"},
        {"sales return", R"({"type": 115, "partner": "K1", "warehouse": "C", "lines": [{"goods": "GB", "qty": 2, "price": 90}]})"},
        {"count surplus", R"({"type": 130, "warehouse": "C", "lines": [{"goods": "GB", "counted": 2}]})"},
        {"assembly", R"({"type": 134, "goods": "G0", "warehouse": "A", "qty": 1, "work": "assembly",
                         "lines": [{"goods": "GB", "warehouse": "C", "qty": 2}]})"},
        {"disassembly", R"({"type": 134, "goods": "GB", "warehouse": "C", "qty": 2, "work": "disassembly",
                            "lines": [{"goods": "G0", "warehouse": "A", "qty": 2}]})"},
    };
    sinkTheAverage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double cost = goodsCost();
        ASSERT_LT(cost, 0);
        const BillDocument d = post(c.bill);
        if (d.billType == Bill::Assembly && d.header.integer(QStringLiteral("WorkType")) == 1) {
            EXPECT_NEAR(d.header.number(QStringLiteral("Price")), cost, 1e-9);
        } else {
            ASSERT_EQ(d.lines.size(), 1);
            EXPECT_NEAR(d.lines[0].number(QStringLiteral("ConstPrice")), cost, 1e-9);
        }
        expectDataCheckAgrees();
        // Each case from the same books.
        ASSERT_TRUE(CopyBill(d.billType, d.billId, 5).ok());
        expectDataCheckAgrees();
    }
}
}
