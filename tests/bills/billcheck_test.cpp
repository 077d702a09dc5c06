#include "app/dataservices.h"
#include "bills/billcatalogue.h"
#include "bills/billcheck.h"
#include "support/booksfixture.h"
#include <gtest/gtest.h>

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
