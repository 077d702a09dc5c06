#include "app/dataservices.h"
#include "app/billcatalogue.h"
#include "bills/billcheck.h"
#include "support/booksfixture.h"
#include "bills/posting.h"
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {
class BillCheckTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
    }
};

// A bill date that is no yyyy-MM-dd date would be stored as text outside every period; a
// delivery date may be left out but not be wrong. Drafts are checked the same way.
TEST_F(BillCheckTest, DatesThatAreNoDatesAreRefusedWhateverTheMode)
{
    const struct { const char* billDate; const char* deliveryDate; const char* message; const char* field; } cases[] = {
        {"2024-03-16", "", "", ""},
        {"2024-03-16", "2024-04-01", "", ""},
        {"2024-13-45", "", "开单日期不正确！", "BillDate"},
        {"", "", "开单日期不正确！", "BillDate"},
        {"2024-3-16", "", "开单日期不正确！", "BillDate"},
        {"16.03.2024", "", "开单日期不正确！", "BillDate"},
        {"2024-03-16", "下周", "交货日期不正确！", "DeliveryDate"},
        {"2024-02-30", "下周", "开单日期不正确！", "BillDate"}, // the bill date first
    };
    for (const auto& c : cases) {
        BillDocument doc = trade(Bill::SalesOrder, customer, {{goodsAvg, depotA, 1, 10}});
        doc.header.set(QStringLiteral("BillDate"), QString::fromUtf8(c.billDate));
        doc.header.set(QStringLiteral("DeliveryDate"), QString::fromUtf8(c.deliveryDate));
        for (int mode : {int(BillSaved), int(BillPosted), int(BillDraft)}) {
            const BillProblem p = FindBillProblem(doc, mode);
            EXPECT_EQ(p.message, QString::fromUtf8(c.message)) << c.billDate << " / " << c.deliveryDate << " mode " << mode;
            EXPECT_EQ(p.field, QString::fromLatin1(c.field)) << c.billDate;
            EXPECT_EQ(p.line, 0);
            EXPECT_EQ(CheckBill(doc, mode), p.message);
        }
        EXPECT_EQ(CheckBillEntry(doc).message, QString::fromUtf8(c.message)) << c.billDate << " / " << c.deliveryDate;
    }
}

TEST_F(BillCheckTest, TheCounterpartComesBeforeTheDateAndTheDateBeforeTheLines)
{
    BillDocument doc = trade(Bill::Sale, 0, {{goodsAvg, depotA, 1, 10}, {0, depotA, 1, 10}});
    doc.header.set(QStringLiteral("BillDate"), QStringLiteral("kein Datum"));
    EXPECT_EQ(CheckBillEntry(doc).message, QStringLiteral("客户不能为空！"));
    EXPECT_EQ(CheckBillEntry(doc).field, QStringLiteral("CustomerID"));
    doc.header.set(QStringLiteral("CustomerID"), customer);
    EXPECT_EQ(CheckBillEntry(doc).message, QStringLiteral("开单日期不正确！"));
    doc.header.set(QStringLiteral("BillDate"), QStringLiteral("2024-03-16"));
    const BillProblem p = CheckBillEntry(doc);
    EXPECT_EQ(p.message, QStringLiteral("单据第2行商品名称不能为空"));
    EXPECT_EQ(p.line, 2);
    EXPECT_EQ(FindBillProblem(doc, BillPosted).line, 2);
}

TEST_F(BillCheckTest, EntryChecksLeaveStockAndPricesToThePostingCheck)
{
    // a draft may be short of stock and priced at 0; posting may not
    const BillDocument doc = trade(Bill::Sale, customer, {{goodsAvg, depotA, 11, 0}});
    EXPECT_TRUE(CheckBillEntry(doc).ok());
    const BillProblem p = FindBillProblem(doc, BillPosted);
    EXPECT_EQ(p.message, QStringLiteral("单据第1行单价不能为零"));
    EXPECT_EQ(p.line, 1);
}
}

namespace {
// Figures the books cannot hold: a posting and its reversal of a huge or non-finite amount do
// not cancel, and an infinite total turns balances into NULL. Each refusal names the line and
// the field; nothing reaches the books.
TEST_F(BillCheckTest, FiguresOutOfRangeAreRefusedWithTheirLineAndField)
{
    const double inf = std::numeric_limits<double>::infinity();
    auto line = [&](BillType type, double qty, double price) {
        return trade(type, type == Bill::Purchase ? supplier : customer, {{goodsAvg, depotA, qty, price}});
    };
    BillDocument paid = line(Bill::Purchase, 1, 10);
    paid.header.set(QStringLiteral("OverTotal"), 1e13);
    const struct {
        BillDocument doc;
        const char* message;
        const char* field;
        int line;
    } cases[] = {
        {line(Bill::Purchase, 1e17, 5), "单据第1行数量超出范围", "GoodsNum", 1},
        {line(Bill::Sale, 1, 1e308), "单据第1行单价超出范围", "RpPrice", 1},
        {line(Bill::Purchase, std::nan(""), 5), "单据第1行数量超出范围", "GoodsNum", 1},
        {line(Bill::Purchase, 1, inf), "单据第1行单价超出范围", "RpPrice", 1},
        {trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 1, 5}, {goodsFifo, depotA, 1, 9e11}, {goodsLifo, depotA, 1, 9e11}}),
         "单据金额超出范围！", "BillTotal", 0},
        {paid, "已付金额超出范围！", "OverTotal", 0},
        {money(Bill::Expense, {{expense, inf}}), "单据第1行金额超出范围", "Total", 1},
        {bankTransfer(bank, cash, 1e15), "单据金额超出范围！", "BillTotal", 0},
    };
    for (const auto& c : cases) {
        for (int mode : {int(BillPosted), int(BillDraft)}) {
            const BillProblem p = FindBillProblem(c.doc, mode);
            EXPECT_EQ(p.message, QString::fromUtf8(c.message)) << c.message << " mode " << mode;
            EXPECT_EQ(p.field, QString::fromLatin1(c.field)) << c.message;
            EXPECT_EQ(p.line, c.line) << c.message;
        }
        // the posting engine refuses them too, whoever calls it
        const QString before = books::DumpAllTables();
        BillDocument doc = c.doc;
        EXPECT_EQ(SaveBill(doc, BillPosted).message(), QString::fromUtf8(c.message));
        EXPECT_EQ(books::DumpAllTables(), before) << c.message;
    }
}

// Nothing needs a negative figure (returns are bill kinds of their own), money bills move
// money, a transfer goes somewhere else, and a bill is settled once and no further than open.
TEST_F(BillCheckTest, NegativeAndEmptyFiguresAreRefused)
{
    const int purchase = save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 10, 10}}, 30)); // 70 open
    auto with = [](BillDocument d, const char* field, double v, bool header = false) {
        (header ? d.header : d.lines[0]).set(QString::fromLatin1(field), v);
        return d;
    };
    const BillDocument buy = trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 1, 10}});
    const struct {
        BillDocument doc;
        const char* message;
    } cases[] = {
        {trade(Bill::Purchase, supplier, {{goodsAvg, depotA, -5, 10}}), "单据第1行数量不能为负数"},
        {trade(Bill::Sale, customer, {{goodsAvg, depotA, -1, 10}}), "单据第1行数量不能为负数"},
        {trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 2, -3}}), "单据第1行单价不能为负数"},
        {with(buy, "OverTotal", -10, true), "已付金额不能为负数！"},
        {with(buy, "Rebate", -1), "单据第1行折扣不能为负数"},
        {with(buy, "Taxrate", -0.1), "单据第1行税率不能为负数"},
        {money(Bill::Expense, {{expense, -50}}), "单据第1行金额不能为负数"},
        {money(Bill::Income, {{income, -50}}), "单据第1行金额不能为负数"},
        {money(Bill::Expense, {}), "单据没有明细！"},
        {money(Bill::Expense, {{expense, 0}}), "单据第1行金额不能为零"},
        {bankTransfer(bank, cash, -100), "单据金额不能为负数！"},
        {bankTransfer(cash, cash, 100), "转入和转出不能是同一个账户！"},
        {warehouse(Bill::Transfer, {{goodsAvg, depotA, 1}}, depotA), "单据第1行调入仓库不能与调出仓库相同"},
        {payment(Bill::Payment, supplier, {{purchase, -10}}), "单据第1行结算金额不能为负数"}, // only a return is settled negatively
        {payment(Bill::Payment, supplier, {{purchase, 0}}), "单据第1行金额不能为零"},
        {payment(Bill::Payment, supplier, {{purchase, 70.5}}), "单据第1行结算金额超过未结算金额"},
        {payment(Bill::Payment, supplier, {{0, 301}}), "单据第1行结算金额超过未结算金额"},
        {payment(Bill::Payment, supplier, {{purchase, 20}, {purchase, 20}}), "单据第2行结算的单据重复"},
        {payment(Bill::Payment, supplier, {{0, 20}, {0, 20}}), "单据第2行结算的单据重复"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckBill(c.doc, BillPosted), QString::fromUtf8(c.message)) << c.message;
    // What is open shrinks with every posted settlement.
    save(payment(Bill::Payment, supplier, {{purchase, 50}, {0, 300}}));
    EXPECT_EQ(CheckBill(payment(Bill::Payment, supplier, {{purchase, 20}}), BillPosted), QString());
    EXPECT_EQ(CheckBill(payment(Bill::Payment, supplier, {{purchase, 21}}), BillPosted), QStringLiteral("单据第1行结算金额超过未结算金额"));
    EXPECT_EQ(CheckBill(payment(Bill::Payment, supplier, {{0, 1}}), BillPosted), QStringLiteral("单据第1行结算的单据已结清或不存在"));
}

// A tax rate is a fraction: 13 (meant as 13 %) is refused whether the bill is checked before
// saving or only under the save's lock.
TEST_F(BillCheckTest, TaxRateIsAFraction)
{
    const struct { double rate; const char* message; } cases[] = {
        {0, ""}, {0.13, ""}, {0.99, ""}, {1, "单据第1行税率应为小数，如 0.13"}, {13, "单据第1行税率应为小数，如 0.13"},
    };
    for (const auto& c : cases) {
        for (BillType type : {Bill::Purchase, Bill::Sale}) {
            BillDocument doc = trade(type, type == Bill::Sale ? customer : supplier, {{goodsAvg, depotA, 1, 10}});
            doc.lines[0].set(QStringLiteral("Taxrate"), c.rate);
            EXPECT_EQ(CheckBill(doc, BillPosted), QString::fromUtf8(c.message)) << c.rate;
            EXPECT_EQ(CheckBill(doc, BillDraft), QString::fromUtf8(c.message)) << c.rate;
            const BillResult saved = SaveBill(doc, BillPosted);
            EXPECT_EQ(saved.ok() ? QString() : saved.message(), QString::fromUtf8(c.message)) << c.rate;
        }
    }
}

// A goods is not assembled from itself, an income bill takes income subjects (and an expense
// bill expense ones), and a bill of one warehouse moves no other warehouse's stock.
TEST_F(BillCheckTest, LinesMustFitTheirBillsKind)
{
    const books::LineSpec inA{goodsAvg, depotA, 1, 5}, inB{goodsAvg, depotB, 1, 5};
    const struct { BillDocument doc; const char* message; } cases[] = {
        {production(goodsAvg, depotA, 1, 0, {inA}), "单据第1行配件不能与组装商品相同"},
        {production(goodsAvg, depotA, 1, 1, {{goodsFifo, depotA, 1, 5}, inA}), "单据第2行配件不能与组装商品相同"},
        {production(goodsFifo, depotA, 1, 0, {inA}), ""},
        {money(Bill::Income, {{expense, 50}}), "单据第1行收支项目应为收入项目"},
        {money(Bill::Expense, {{income, 50}}), "单据第1行收支项目应为费用项目"},
        {money(Bill::Income, {{income, 50}}), ""},
        {money(Bill::Expense, {{expense, 50}}), ""},
        {warehouse(Bill::Surplus, {inA, inB}), "单据第2行仓库与单据仓库不同"},
        {warehouse(Bill::Loss, {inA, inB}), "单据第2行仓库与单据仓库不同"},
        {warehouse(Bill::GoodsIn, {inB, inA}), "单据第2行仓库与单据仓库不同"},
        {warehouse(Bill::Surplus, {inA, {goodsFifo, depotA, 1, 5}}), ""},
        {warehouse(Bill::Transfer, {inB, {goodsFifo, depotB, 1, 5}}, depotA), ""},
    };
    for (const auto& c : cases)
        for (int mode : {int(BillPosted), int(BillDraft)})
            EXPECT_EQ(CheckBill(c.doc, mode), QString::fromUtf8(c.message)) << c.message << " mode " << mode;
}

// A posted bill may not change a closed month, drafts may wait there; a date is a real day,
// a line's production and expiry dates too.
TEST_F(BillCheckTest, ClosedMonthsAndDatesThatAreNoDaysAreRefused)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO MonthOfMaster (ID,StartDate,EndDate,Period,AMonth,AYear) "
                                       "VALUES (1,'2024-03-01','2024-03-31','3月',3,2024)")));
    const QString closed = QStringLiteral("开单日期 %1 所在的月份（3月）已经结存，不能过账！");
    const struct { const char* date; const char* field; const char* value; int mode; QString message; } cases[] = {
        {"2024-03-10", "", "", BillPosted, closed.arg(QLatin1String("2024-03-10"))},
        {"2024-03-31", "", "", BillPosted, closed.arg(QLatin1String("2024-03-31"))},
        {"2024-03-10", "", "", BillDraft, QString()},
        {"2024-04-01", "", "", BillPosted, QString()},
        {"1900-01-01", "", "", BillPosted, QStringLiteral("开单日期不正确！")},
        {"9999-12-31", "", "", BillDraft, QStringLiteral("开单日期不正确！")},
        {"2024-04-01", "MakeDate", "2024-02-30", BillPosted, QStringLiteral("单据第1行生产日期不正确：2024-02-30")},
        {"2024-04-01", "ValidDate", "someday", BillDraft, QStringLiteral("单据第1行有效期不正确：someday")},
        {"2024-04-01", "ValidDate", "9999-12-31", BillPosted, QStringLiteral("单据第1行有效期不正确：9999-12-31")},
        {"2024-04-01", "ValidDate", "2026-01-31", BillPosted, QString()},
    };
    for (const auto& c : cases) {
        BillDocument doc = trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 1, 10}});
        doc.header.set(QStringLiteral("BillDate"), QString::fromLatin1(c.date));
        if (*c.field)
            doc.lines[0].set(QString::fromLatin1(c.field), QString::fromLatin1(c.value));
        EXPECT_EQ(CheckBill(doc, c.mode), c.message) << c.date << " " << c.value;
    }
    // the posting's own check under its lock refuses the closed month as well
    BillDocument late = trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 1, 10}});
    late.header.set(QStringLiteral("BillDate"), QStringLiteral("2024-03-20"));
    EXPECT_EQ(SaveBill(late, BillPosted).message(), closed.arg(QLatin1String("2024-03-20")));
    EXPECT_TRUE(SaveBill(late, BillDraft).ok());
}

// Two lines of one goods in one warehouse each fit the stock alone; together they do not.
TEST_F(BillCheckTest, StockIsCheckedForTheBillsWholeDemand)
{
    const struct {
        BillDocument doc;
        const char* message;
    } cases[] = {
        {trade(Bill::Sale, customer, {{goodsAvg, depotA, 6, 10}, {goodsAvg, depotA, 6, 10}}), "单据第1行库存不足"},
        {trade(Bill::Sale, customer, {{goodsFifo, depotA, 4, 10, QStringLiteral("P1")}, {goodsFifo, depotA, 7, 10, QStringLiteral("P2")}}),
         "单据第1行库存不足"},
        {warehouse(Bill::Transfer, {{goodsAvg, depotB, 6}, {goodsAvg, depotB, 5}}, depotA), "单据第1行库存不足"},
        {warehouse(Bill::Loss, {{goodsFixed, depotA, 3}, {goodsLifo, depotA, 2}, {goodsFixed, depotA, 8}}), "单据第1行库存不足"},
        {trade(Bill::Sale, customer, {{goodsAvg, depotA, 5, 10}, {goodsAvg, depotA, 5, 10}}), ""},
    };
    for (const auto& c : cases) {
        // the message goes on with the figures: "…库存不足：现有 10，需要 12"
        const auto head = [](const QString& m) { return m.section(QStringLiteral("："), 0, 0); };
        EXPECT_EQ(head(CheckBill(c.doc, BillPosted)), QString::fromUtf8(c.message)) << c.message;
        EXPECT_EQ(CheckBill(c.doc, BillDraft), QString());
        // the posting engine repeats the check under its write lock
        BillDocument doc = c.doc;
        EXPECT_EQ(head(SaveBill(doc, BillPosted).message()), QString::fromUtf8(c.message));
    }
    EXPECT_GE(stockOf(goodsAvg, depotA), 0);
}
}
