/*
 * Runs JSON bill text through BillFromJson and checks both what it refuses and what a successful
 * parse fills in. Each case table pairs a bill text with the whole message expected, so any change
 * to a refusal's wording fails here. Partners, goods, accounts and subjects are looked up in the
 * master data of the program folder that ProgramFolderTest prepares. The handler comes from
 * App().CurrentUserId, so the test that sets it puts it back to 0 at its end.
 */
#include "app/billcatalogue.h"
#include "bills/billjson.h"
#include "app/appstate.h"
#include "app/lookupkind.h"
#include "masterdata/masterdataload.h"
#include "masterdata/partners.h"
#include "support/fixture.h"
#include <QJsonDocument>

namespace {

// Adds nothing to ProgramFolderTest; it exists so these tests share its per-test program folder.
class BillJsonTest : public ProgramFolderTest {};

// What a bill names must exist; the refusal says what is missing.
TEST_F(BillJsonTest, NamesThatDoNotExistAreRefused)
{
    // The same unknown partner code gives a different message for type 112 and type 102, so the
    // kind of partner looked up depends on the bill type. A bad date such as 2024-02-30 is refused
    // rather than rolled over into March.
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
    // Each failing expectation streams the bill text, so a failure names the row that caused it.
    for (const auto& c : cases) {
        // ResultOf converts to false on failure, and message() then holds the refusal.
        const ResultOf<JsonBill> r = BillFromJson(QJsonDocument::fromJson(QByteArray(c.bill)).object());
        EXPECT_FALSE(r) << c.bill;
        EXPECT_EQ(r.message(), QString::fromUtf8(c.message)) << c.bill;
    }
}

// A "mode" of "save" is read as BillSaved, and type 111 becomes Bill::SalesOrder in doc.billType.
TEST_F(BillJsonTest, ModeAndTypeAreTaken)
{
    const ResultOf<JsonBill> r = BillFromJson(QJsonDocument::fromJson(R"({"type": 111, "mode": "save"})").object());
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(r.value().mode, BillSaved);
    EXPECT_EQ(r.value().doc.billType, Bill::SalesOrder);
    // With no "mode" at all, the bill defaults to BillPosted.
    EXPECT_TRUE(BillFromJson(QJsonDocument::fromJson(R"({"type": 112})").object()).value().mode == BillPosted);
}
}

namespace {
// Parses the text and passes its top-level object to BillFromJson; text that is not a JSON object
// gives QJsonDocument an empty object to hand on.
ResultOf<JsonBill> fromJson(const char* text)
{
    return BillFromJson(QJsonDocument::fromJson(QByteArray(text)).object());
}

// A value of the wrong type is refused with its field's name instead of being read as 0.
TEST_F(BillJsonTest, WrongTypesAndNulCharactersAreRefusedByName)
{
    // Type checks name only the field itself, even when it is nested: goods inside a line and
    // amount inside a settle entry or a money line report just "goods" or "amount". A number that
    // is too large, such as paid of 1e13, is refused as out of range instead of being stored.
    const struct {
        const char* bill;
        const char* message;
    } cases[] = {
        {R"({"type": "112"})", "type 必须是数字"},
        {R"({"type": 112.5})", "type 必须是整数"},
        {R"({"type": 112, "paid": "5"})", "paid 必须是数字"},
        {R"({"type": 112, "paid": 1e13})", "paid 超出范围"},
        {R"({"type": 112, "mode": 2})", "mode 必须是文本"},
        {R"({"type": 112, "memo": "a\u0000b"})", "memo 不能含有 NUL 字符"},
        {R"({"type": 112, "lines": {"goods": "G0"}})", "lines 必须是数组"},
        {R"({"type": 112, "lines": ["G0"]})", "lines 的每一项必须是对象"},
        {R"({"type": 112, "lines": [{"goods": 5}]})", "goods 必须是文本"},
        {R"({"type": 154, "amount": "500"})", "amount 必须是数字"},
        {R"({"type": 113, "settle": [{"bill": "opening", "amount": "5"}]})", "amount 必须是数字"},
        {R"({"type": 152, "lines": [{"amount": [1]}]})", "amount 必须是数字"},
    };
    for (const auto& c : cases) {
        const ResultOf<JsonBill> r = fromJson(c.bill);
        EXPECT_FALSE(r) << c.bill;
        EXPECT_EQ(r.message(), QString::fromUtf8(c.message)) << c.bill;
    }
}

// The handler is the logged-in user, as in the editors; an expense or income keeps the partner
// it names.
TEST_F(BillJsonTest, HandlerIsTheUserAndExpensesKeepTheirPartner)
{
    // One customer K1, one supplier S1, one expense subject F01 and one income subject R01, so
    // both partner kinds can be named on money bills.
    ASSERT_TRUE(LoadMasterData(QJsonDocument::fromJson(R"({"customers": [{"code": "K1", "name": "华联"}],
        "suppliers": [{"code": "S1", "name": "青果"}], "subjects": [{"code": "F01", "name": "房租", "kind": "expense"},
        {"code": "R01", "name": "利息", "kind": "income"}]})").object()));
    // The handler written into PersonID is taken from this value, not from the JSON.
    App().CurrentUserId = 7;
    const ResultOf<JsonBill> expense = fromJson(R"({"type": 152, "partner": "S1", "lines": [{"subject": "F01", "amount": 10}]})");
    ASSERT_TRUE(expense) << expense.message().toStdString();
    EXPECT_EQ(expense.value().doc.header.integer(QStringLiteral("PersonID")), 7);
    // Type 152 names supplier S1, and its id is still stored in the CustomerID header field.
    EXPECT_EQ(expense.value().doc.header.integer(QStringLiteral("CustomerID")), PartnerIdByCode(QStringLiteral("S1"), Lookup::Supplier));
    const ResultOf<JsonBill> income = fromJson(R"({"type": 153, "partner": "K1", "lines": [{"subject": "R01", "amount": 10}]})");
    ASSERT_TRUE(income) << income.message().toStdString();
    // Type 153 accepts a customer instead, so these bill kinds take a partner of either kind.
    EXPECT_EQ(income.value().doc.header.integer(QStringLiteral("CustomerID")), PartnerIdByCode(QStringLiteral("K1"), Lookup::Customer));
    // On these bill kinds an unknown partner gets the general partner message, not the customer or
    // supplier one shown in the first test.
    EXPECT_EQ(fromJson(R"({"type": 152, "partner": "NOPE"})").message(), QStringLiteral("往来单位不存在：NOPE"));
    // A trade bill with no partner and no lines also gets the current user as its handler.
    EXPECT_EQ(fromJson(R"({"type": 112})").value().doc.header.integer(QStringLiteral("PersonID")), 7);
    App().CurrentUserId = 0;
}
}
