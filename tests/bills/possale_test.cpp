// The till's sale: what a scan adds, what it refuses at once, and what saving writes to the
// books through the posting engine.
#include "accounts/systemsettings.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "app/billcatalogue.h"
#include "bills/possale.h"
#include "bills/stockledger.h"
#include "support/booksfixture.h"
#include <functional>

namespace {
class PosSaleTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        // 苹果 sells at 12.50, 香蕉 at 8.50; 果篮 has no reference price.
        ExecSQL(QStringLiteral("UPDATE Goods SET BarCode='6901234567892', OutPrice=12.5 WHERE ID=?"), {goodsAvg});
        ExecSQL(QStringLiteral("UPDATE Goods SET BarCode='6907777000015', OutPrice=8.5 WHERE ID=?"), {goodsFifo});
        ExecSQL(QStringLiteral("UPDATE Goods SET OutPrice=0 WHERE ID=?"), {goodsFixed});
    }

    PosSale newSale()
    {
        const ResultOf<PosSale> s = PosSale::start();
        EXPECT_TRUE(s.ok()) << s.message().toStdString();
        return s.value();
    }

    int retailCustomer() const
    {
        return QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM Customer WHERE DefPos=1")).toInt();
    }
};

TEST_F(PosSaleTest, CodesFindGoodsByBarCodeCodeOrNameAndARepeatedScanAddsToItsLine)
{
    EXPECT_EQ(GoodsForCode(QStringLiteral("6901234567892")), QVector<int>{goodsAvg});
    EXPECT_EQ(GoodsForCode(QStringLiteral(" G1 ")), QVector<int>{goodsFifo});
    EXPECT_EQ(GoodsForCode(QStringLiteral("橙子")), QVector<int>{goodsLifo});
    EXPECT_TRUE(GoodsForCode(QStringLiteral("0000000000000")).isEmpty());
    EXPECT_TRUE(GoodsForCode(QString()).isEmpty());
    // a code another goods carries as its bar code offers both
    ExecSQL(QStringLiteral("UPDATE Goods SET BarCode='G1' WHERE ID=?"), {goodsLifo});
    EXPECT_EQ(GoodsForCode(QStringLiteral("G1")), (QVector<int>{goodsFifo, goodsLifo}));

    PosSale sale = newSale();
    EXPECT_EQ(sale.ringUp(goodsAvg).valueOr(-1), 0);
    EXPECT_EQ(sale.ringUp(goodsFifo).valueOr(-1), 1);
    EXPECT_EQ(sale.ringUp(goodsAvg).valueOr(-1), 0);
    ASSERT_EQ(sale.lines().size(), 2);
    const BillRecord& apple = sale.lines()[0];
    EXPECT_EQ(apple.text(QStringLiteral("GoodsName")), QStringLiteral("苹果"));
    EXPECT_DOUBLE_EQ(apple.number(QStringLiteral("GoodsNum")), 2);
    EXPECT_DOUBLE_EQ(apple.number(QStringLiteral("Price")), 12.5);
    EXPECT_DOUBLE_EQ(apple.number(QStringLiteral("Total")), 25);
    EXPECT_EQ(apple.integer(QStringLiteral("DepotID")), depotA);
    EXPECT_DOUBLE_EQ(sale.totalQuantity(), 3);
    EXPECT_DOUBLE_EQ(sale.total(), 33.5);
}

TEST_F(PosSaleTest, ReceivedAmountGivesTheChange)
{
    PosSale sale = newSale();
    ASSERT_TRUE(sale.ringUp(goodsAvg).ok());
    ASSERT_TRUE(sale.setQuantity(0, 3).ok()); // 37.50
    ASSERT_TRUE(sale.ringUp(goodsLifo).ok()); // 8.00: the fixture's price, twice the cost
    EXPECT_DOUBLE_EQ(sale.due(), 45.5);
    EXPECT_DOUBLE_EQ(sale.change(), 0); // nothing entered: paid exactly
    EXPECT_DOUBLE_EQ(sale.paid(), 45.5);
    const struct {
        double received;
        double change;
    } cases[] = {{50, 4.5}, {45.5, 0}, {100, 54.5}};
    for (const auto& c : cases) {
        sale.setReceived(c.received);
        EXPECT_NEAR(sale.change(), c.change, 1e-9) << c.received;
        EXPECT_DOUBLE_EQ(sale.paid(), 45.5) << "the change goes back to the customer";
    }
}

TEST_F(PosSaleTest, SavingPostsTheSaleThroughThePostingEngine)
{
    EXPECT_EQ(retailCustomer(), 0);
    PosSale sale = newSale();
    // the first retail sale brings the walk-in customer
    const int walkIn = retailCustomer();
    ASSERT_GT(walkIn, 0);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT UserCode||' '||UserName FROM Customer WHERE ID=?"), {walkIn}).toString(),
              QStringLiteral("0000 零售"));
    ASSERT_TRUE(sale.ringUp(goodsAvg).ok());
    ASSERT_TRUE(sale.setQuantity(0, 3).ok());
    ExecSQL(QStringLiteral("UPDATE Goods SET OutPrice=10 WHERE ID=?"), {goodsAvg}); // a later price change does not touch the line
    sale.setBankId(bank);
    sale.setReceived(50);
    const QString previewed = sale.document().header.text(QStringLiteral("BillCode"));

    const BillResult r = sale.save();
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_TRUE(sale.isSaved());
    EXPECT_EQ(r.billCode, previewed);
    // 3 at 12.50 sold from stock at 5.00; the bank takes what was due, not what was handed over
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 7);
    EXPECT_DOUBLE_EQ(bankBalance(bank), 2037.5);
    EXPECT_DOUBLE_EQ(bankBalance(cash), 1000);
    EXPECT_DOUBLE_EQ(nowMoney(walkIn), 0);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillType||'/'||BillMode||'/'||BillTotal||'/'||OverTotal||'/'||CustomerID "
                                                      "FROM BillSale WHERE ID=?"),
                          {r.billId})
                  .toString(),
              QStringLiteral("116/2/37.5/37.5/%1").arg(walkIn));
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Constprice FROM BillSaleList WHERE BillID=?"), {r.billId}).toDouble(), 5);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT RpTotal||'/'||OverTotal FROM CustomerMoney WHERE BillID=? AND BillType=116"),
                          {r.billId})
                  .toString(),
              QStringLiteral("37.5/37.5"));
    // the data check replays the sale to the same ledger
    const StockCheckResult check = RebuildStock();
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.corrected, 0);

    // saved is final: nothing more is rung up on it, and it reads back as it was written
    EXPECT_FALSE(sale.ringUp(goodsAvg).ok());
    const ResultOf<PosSale> again = PosSale::open(r.billId);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.value().isSaved());
    EXPECT_EQ(again.value().lines().value(0).text(QStringLiteral("GoodsName")), QStringLiteral("苹果"));
    EXPECT_DOUBLE_EQ(again.value().total(), 37.5);
    // the next sale takes the next number
    EXPECT_NE(newSale().document().header.text(QStringLiteral("BillCode")), previewed);
}

// Each refusal comes with its message and leaves every table as it was; the switch of the
// settings that allows it lets the same sale through.
TEST_F(PosSaleTest, RefusalsWriteNothingAndTheirSettingLiftsThem)
{
    struct Case {
        const char* name;
        const char* setting; // SysIni key that lifts the refusal ("" none)
        std::function<Result(PosSale&)> enter;
        const char* message;
        bool atOnce; // refused when entered, not only on saving
    };
    const int fixed = goodsFixed, apple = goodsAvg, banana = goodsFifo, orange = goodsLifo;
    const Case cases[] = {
        {"no stock left", "NumberCan0",
         [&](PosSale& s) { s.ringUp(apple).ok(); return s.setQuantity(0, 11); }, "商品[苹果]库存不足：现有 10，需要 11", true},
        {"short payment", "PosCredit",
         [&](PosSale& s) { s.ringUp(banana).ok(); s.setReceived(5); return Result::success(); },
         "收款金额不足：应收 ￥8.50，实收 ￥5.00！", false},
        {"no price", "EditPosPrice", [&](PosSale& s) { s.ringUp(orange).ok(); return s.ringUp(fixed).result(); },
         "表格第2行单价不能为0！", false},
        {"zero quantity", "", [&](PosSale& s) { s.ringUp(orange).ok(); return s.setQuantity(0, 0); }, "表格第1行数量不能为0！", true},
        {"nothing rung up", "", [](PosSale&) { return Result::success(); }, "还没有录入商品！", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSysIni(QStringLiteral("NumberCan0"), QStringLiteral("0"));
        WriteSysIni(QStringLiteral("EditPosPrice"), QStringLiteral("0"));
        ASSERT_TRUE(WriteIndexSetting(IndexSetting::RetailCredit, 0).ok());
        PosSale sale = newSale();
        const QString before = books::DumpAllTables();
        const Result entered = c.enter(sale);
        const QString message = entered.ok() ? sale.save().message() : entered.message();
        EXPECT_EQ(entered.ok(), !c.atOnce);
        EXPECT_EQ(message, QString::fromUtf8(c.message));
        EXPECT_FALSE(sale.isSaved());
        EXPECT_EQ(books::DumpAllTables(), before);
        if (!*c.setting)
            continue;
        if (QLatin1String(c.setting) == QLatin1String("PosCredit"))
            ASSERT_TRUE(WriteIndexSetting(IndexSetting::RetailCredit, 1).ok());
        else
            WriteSysIni(QLatin1String(c.setting), QStringLiteral("1"));
        PosSale allowed = newSale();
        ASSERT_TRUE(c.enter(allowed).ok());
        const BillResult r = allowed.save();
        EXPECT_TRUE(r.ok()) << r.message().toStdString();
    }
    // on credit the walk-in customer owes what was short; below zero stock the ledger follows
    EXPECT_DOUBLE_EQ(nowMoney(retailCustomer()), 3.5);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), -1);
    const StockCheckResult check = RebuildStock();
    EXPECT_EQ(check.corrected, 0);
}

TEST_F(PosSaleTest, TheTillNeedsItsWarehouseAndTheCashierMayChangeAPriceOnlyWhenAllowed)
{
    PosSale sale = newSale();
    ASSERT_TRUE(sale.ringUp(goodsAvg).ok());
    EXPECT_EQ(sale.setPrice(0, 9).message(), QStringLiteral("账套选项不允许修改零售单价！"));
    WriteSysIni(QStringLiteral("EditPosPrice"), QStringLiteral("1"));
    PosSale priced = newSale();
    ASSERT_TRUE(priced.ringUp(goodsAvg).ok());
    ASSERT_TRUE(priced.setPrice(0, 9).ok());
    EXPECT_DOUBLE_EQ(priced.total(), 9);
    EXPECT_FALSE(priced.setPrice(0, -1).ok());

    WriteSysIni(QStringLiteral("DefDepot"), QStringLiteral("0"));
    EXPECT_EQ(PosSale::start().message(), QStringLiteral("还没有设置默认仓库,请先到账套选项中设置仓库！"));
}
}
