#include "app/dataservices.h"
#include "bills/billcheck.h"
#include "bills/posting.h"
#include "bills/stockcount.h"
#include "bills/stockledger.h"
#include "support/booksfixture.h"
#include <functional>

namespace {
double scalar(const QString& sql, const SqlParams& p = {})
{
    return QueryScalar(AccountDb(), sql, p).toDouble();
}

double valueOf(int goods)
{
    return scalar(QStringLiteral("SELECT COALESCE(SUM(Total),0) FROM GoodsStock WHERE GoodsID=?"), {goods});
}

class StockCountTest : public BooksTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
    }

    // A count of warehouse A as the editor makes it: the sheet, then what was counted.
    BillDocument count(const std::vector<std::pair<int, double>>& counted)
    {
        BillDocument doc = NewBillDocument(Bill::StockCount);
        doc.header.set(QStringLiteral("DepotID"), depotA);
        for (const auto& [goods, qty] : counted) {
            BillRecord l = StockCountLine(goods, depotA);
            l.set(QStringLiteral("CheckNum"), qty);
            RecalcCountLine(l);
            doc.lines.append(l);
        }
        return doc;
    }
};

// Each goods (10 in A) is counted at 13, a surplus of 3 at its current cost; the next goods
// at 6, a shortage of 4 at the cost its method gives. Posted, checked and reversed.
TEST_P(StockCountTest, SurplusAndShortageReachTheLedgerAndGoBack)
{
    const int surplus = goods[GetParam()];
    const int shortage = goods[(GetParam() + 1) % 4];
    const double cost = scalar(QStringLiteral("SELECT ConstPrice FROM Goods WHERE ID=?"), {surplus});
    const double surplusValue0 = valueOf(surplus), shortageValue0 = valueOf(shortage);
    BillDocument doc = count({{surplus, 13}, {shortage, 6}});
    EXPECT_EQ(CheckBill(doc, BillPosted), QString());
    const BillResult r = SaveBill(doc, BillPosted);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();

    EXPECT_DOUBLE_EQ(stockOf(surplus, depotA), 13);
    EXPECT_DOUBLE_EQ(stockOf(shortage, depotA), 6);
    // the lines live in the count's own table, with the figures posting took
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CheckGoods WHERE BillID=?"), {r.billId}), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BillDepotList WHERE BillID=?"), {r.billId}), 0);
    const auto line = [&](int goods, const char* field) {
        return scalar(QStringLiteral("SELECT %1 FROM CheckGoods WHERE BillID=? AND GoodsID=?").arg(QLatin1String(field)), {r.billId, goods});
    };
    EXPECT_DOUBLE_EQ(line(surplus, "GoodsNum"), 10);
    EXPECT_DOUBLE_EQ(line(surplus, "ChangeNum"), 3);
    EXPECT_DOUBLE_EQ(line(shortage, "ChangeNum"), -4);
    EXPECT_NEAR(line(surplus, "Constprice"), cost, 1e-9);
    // value: in at the current cost, out at the cost the ledger gave (recorded on the line)
    EXPECT_NEAR(valueOf(surplus) - surplusValue0, 3 * cost, 1e-9);
    EXPECT_NEAR(valueOf(shortage) - shortageValue0, -4 * line(shortage, "Constprice"), 1e-9);

    const StockCheckResult check = RebuildStock();
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.corrected, 0);

    const BillResult back = CopyBill(Bill::StockCount, r.billId, BillReversal);
    ASSERT_TRUE(back.ok()) << back.message().toStdString();
    EXPECT_DOUBLE_EQ(stockOf(surplus, depotA), 10);
    EXPECT_DOUBLE_EQ(stockOf(shortage, depotA), 10);
    EXPECT_NEAR(valueOf(surplus), surplusValue0, 1e-9);
    EXPECT_NEAR(valueOf(shortage), shortageValue0, 1e-9);
    EXPECT_EQ(RebuildStock().corrected, 0);
    EXPECT_FALSE(CopyBill(Bill::StockCount, r.billId, BillReversal).ok());
}

INSTANTIATE_TEST_SUITE_P(CostMethods, StockCountTest, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) { return "method" + std::to_string(info.param); });

class StockCountRulesTest : public StockCountTest {};

// Stock that moved after the count was taken: the editor is told which lines, and posting
// brings the ledger to what was counted, against the stock as it is then.
TEST_F(StockCountRulesTest, ACountAfterMovesWarnsAndCountsAgainstTheLedgerNow)
{
    BillDocument doc = count({{goodsAvg, 12}, {goodsFifo, 10}});
    EXPECT_TRUE(FindCountDrifts(doc).isEmpty());
    save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 3, 9}}));
    const QVector<CountDrift> drifts = FindCountDrifts(doc);
    ASSERT_EQ(drifts.size(), 1);
    EXPECT_EQ(drifts[0].line, 1);
    EXPECT_DOUBLE_EQ(drifts[0].recorded, 10);
    EXPECT_DOUBLE_EQ(drifts[0].now, 7);
    EXPECT_TRUE(CountDriftQuestion(drifts).contains(QStringLiteral("第1行 苹果：盘点时 10，现在 7")));
    ASSERT_TRUE(SaveBill(doc, BillPosted).ok());
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 12);
    EXPECT_DOUBLE_EQ(doc.lines[0].number(QStringLiteral("ChangeNum")), 5);
}

TEST_F(StockCountRulesTest, ACountIsRefusedWhenItCannotSayWhatIsOnTheShelf)
{
    struct Case {
        const char* what;
        std::function<void(BillDocument&)> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"no warehouse", [](BillDocument& d) { d.header.set(QStringLiteral("DepotID"), 0); }, "仓库不能为空！"},
        {"counted below 0", [](BillDocument& d) { d.lines[1].set(QStringLiteral("CheckNum"), -1.0); }, "单据第2行盘点数量不能为负数"},
        {"goods counted twice", [this](BillDocument& d) { d.lines.append(StockCountLine(goodsAvg, depotA)); }, "单据第3行商品重复盘点"},
        {"a line of another warehouse", [this](BillDocument& d) { d.lines[0].set(QStringLiteral("DepotID"), depotB); },
         "单据第1行仓库与盘点仓库不同"},
    };
    for (const Case& c : cases) {
        BillDocument doc = count({{goodsAvg, 9}, {goodsLifo, 10}});
        c.spoil(doc);
        const QString before = books::DumpAllTables();
        EXPECT_EQ(SaveBill(doc, BillDraft).message().toStdString(), c.message) << c.what;
        EXPECT_EQ(books::DumpAllTables(), before) << c.what;
    }
}

// The sheet lists what a warehouse holds, by category when one is named; goods without stock
// there can still be counted in (a line with nothing in the ledger).
TEST_F(StockCountRulesTest, TheSheetListsTheWarehousesGoods)
{
    ExecSQL(QStringLiteral("UPDATE Goods SET Sort='水果' WHERE ID IN (%1,%2)").arg(goodsAvg).arg(goodsFifo));
    EXPECT_EQ(StockCountSheet(depotA).size(), 4);
    const QVector<BillRecord> fruit = StockCountSheet(depotA, QStringLiteral("水果"));
    ASSERT_EQ(fruit.size(), 2);
    EXPECT_EQ(fruit[0].text(QStringLiteral("GoodsCode")), QStringLiteral("G0"));
    EXPECT_DOUBLE_EQ(fruit[1].number(QStringLiteral("GoodsNum")), 10);
    EXPECT_DOUBLE_EQ(fruit[1].number(QStringLiteral("ChangeNum")), 0);
    EXPECT_TRUE(StockCountSheet(depotB).isEmpty());
    const BillRecord none = StockCountLine(goodsAvg, depotB);
    EXPECT_DOUBLE_EQ(none.number(QStringLiteral("GoodsNum")), 0);
    EXPECT_EQ(none.text(QStringLiteral("DepotName")), QStringLiteral("二号仓"));
}
}
