#include "bills/billcatalogue.h"
#include "bills/billjson.h"
#include "support/fixture.h"
#include <QJsonDocument>

namespace {

class BillJsonTest : public ProgramFolderTest {};

// What a bill names must exist; the refusal says what is missing.
TEST_F(BillJsonTest, NamesThatDoNotExistAreRefused)
{
    const struct {
        const char* bill;
        const char* message;
    } cases[] = {
        {R"({"type": 999})", "单据类型不存在：999"},
        {R"({"type": 112, "mode": "posted"})", "mode 必须是 post、draft 或 save：posted"},
        {R"({"type": 112, "date": "2024-02-30"})", "日期不正确：2024-02-30"},
        {R"({"type": 112, "partner": "NOPE"})", "客户不存在：NOPE"},
        {R"({"type": 102, "partner": "NOPE"})", "供应商不存在：NOPE"},
        {R"({"type": 152, "bank": "没有的账户"})", "现金银行账户不存在：没有的账户"},
        {R"({"type": 131, "lines": [{"goods": "NOPE", "qty": 1}]})", "商品不存在：NOPE"},
        {R"({"type": 134, "work": "melt"})", "work 必须是 assembly 或 disassembly：melt"},
    };
    for (const auto& c : cases) {
        const ResultOf<JsonBill> r = BillFromJson(QJsonDocument::fromJson(QByteArray(c.bill)).object());
        EXPECT_FALSE(r) << c.bill;
        EXPECT_EQ(r.message(), QString::fromUtf8(c.message)) << c.bill;
    }
}

TEST_F(BillJsonTest, ModeAndTypeAreTaken)
{
    const ResultOf<JsonBill> r = BillFromJson(QJsonDocument::fromJson(R"({"type": 111, "mode": "save"})").object());
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r.value().mode, BillSaved);
    EXPECT_EQ(r.value().doc.billType, Bill::SalesOrder);
    EXPECT_TRUE(BillFromJson(QJsonDocument::fromJson(R"({"type": 112})").object()).value().mode == BillPosted);
}
}
