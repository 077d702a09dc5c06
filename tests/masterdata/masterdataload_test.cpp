/*
 * Tests LoadMasterData, which takes a JSON object of master records (customers, suppliers,
 * warehouses, goods, opening stock and more) and writes them into the account database. Each test
 * builds its input from a raw JSON literal through json() and calls the loader. Most tests then
 * read the tables directly through count(), so the assertions see what was stored rather than what
 * the loader reports. Together they check four things: reloads update rows by code, any refusal
 * writes nothing, wrong types are refused by field name, and opening figures are locked once the
 * books are started.
 */
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/settings.h"
#include "masterdata/masterdataload.h"
#include "masterdata/partners.h"
#include "support/fixture.h"
#include <QJsonDocument>

namespace {

// A parse error is not reported: invalid JSON or a non-object top level gives an empty object, so
// a broken literal loads nothing instead of failing the test.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Runs a one-value query on the account database; a NULL result, such as SUM over no rows, becomes
// 0 through QVariant::toInt.
int count(const char* sql)
{
    return QueryScalar(AccountDb(), QString::fromUtf8(sql)).toInt();
}

class MasterDataLoadTest : public ProgramFolderTest {};

// A second load of the same codes updates the rows it finds instead of adding new ones, and a
// loaded partner is the one the bill editors find by its code.
TEST_F(MasterDataLoadTest, ReloadUpdatesByCodeAndPartnersAreFoundAsInABill)
{
    // Counted first so the final check holds whatever customers the fixture's database already
    // has.
    const int before = count("SELECT COUNT(*) FROM Customer");
    ASSERT_TRUE(LoadMasterData(json(R"({"customers": [{"code": "K1", "name": "华联"}],
                                        "suppliers": [{"code": "K1", "name": "青果"}],
                                        "warehouses": [{"code": "A", "name": "一号仓"}]})")));
    // The second file has no suppliers and renames both rows; the supplier K1 stays untouched,
    // while customer K1 and warehouse A are updated in place.
    ASSERT_TRUE(LoadMasterData(json(R"({"customers": [{"code": "K1", "name": "华联超市"}],
                                        "warehouses": [{"code": "A", "name": "总仓", "default": true}]})")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Customer"), before + 2); // one customer, one supplier
    // Customers and suppliers share the Customer table and are told apart by the lookup kind, so
    // the same code K1 yields two different IDs.
    const int customer = PartnerIdByCode(QStringLiteral("K1"), Lookup::Customer);
    ASSERT_NE(customer, 0);
    EXPECT_NE(customer, PartnerIdByCode(QStringLiteral("K1"), Lookup::Supplier));
    // Searching by the new name finds exactly the updated row, so the rename was stored on the old
    // row and not on a copy.
    EXPECT_EQ(FindPartners(QStringLiteral("华联超市"), Lookup::Customer), QList<int>{customer});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Depot WHERE UserCode='A' AND UserName='总仓' AND DefDepot=1"), 1);
}

// Each refusal leaves nothing of the file written, also what came before the refused row.
TEST_F(MasterDataLoadTest, ARefusedRowLeavesNothingWritten)
{
    // The unit is valid in every case; finding no BaseInfo row for it afterwards shows that the
    // refusal undid the whole file.
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {R"({"units": ["箱"], "subjects": [{"code": "F1", "name": "房租", "kind": "rent"}]})", "收支项目类别必须是 income 或 expense：rent"},
        {R"({"units": ["箱"], "customers": [{"code": "K9", "name": "甲", "settlement": "季结"}]})", "结算方式不存在：季结"},
        {R"({"units": ["箱"], "goods": [{"code": "G9", "name": "乙", "costMethod": 7}]})", "商品出库顺序不正确：G9"},
        {R"({"units": ["箱"], "openingStock": [{"goods": "nope", "warehouse": "A", "qty": 1}]})", "期初库存的商品或仓库不存在：nope/A"},
        {R"({"units": ["箱"], "employees": [{"name": "无编号"}]})", "employees缺少code"},
    };
    for (const auto& c : cases) {
        const Result r = LoadMasterData(json(c.file));
        // Streaming the file text into the failure message names the case that broke.
        EXPECT_FALSE(r) << c.file;
        EXPECT_EQ(r.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(count("SELECT COUNT(*) FROM BaseInfo WHERE Name1='箱'"), 0) << c.file;
        // Only the settlement case uses K9, but checking it in every round also catches a row left
        // behind by an earlier case.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Customer WHERE UserCode='K9'"), 0);
    }
}

TEST_F(MasterDataLoadTest, OpeningFiguresAreRefusedOnceStarted)
{
    // Setting bStartAccount to 1 marks the books as started for the loader. Opening receivables
    // and opening bank balances are then each refused with their own message.
    ASSERT_TRUE(WriteSysIni(QStringLiteral("bStartAccount"), QStringLiteral("1")));
    EXPECT_EQ(LoadMasterData(json(R"({"customers": [{"code": "K1", "initMoney": 5}]})")).message(),
              QStringLiteral("账套已经启用，不能再修改期初应收应付款！"));
    EXPECT_EQ(LoadMasterData(json(R"({"banks": [{"name": "现金", "balance": 5}]})")).message(),
              QStringLiteral("账套已经启用，不能再修改期初余额！"));
    // The file has no initMoney key, so the lock touches only the opening figures that are present
    // and lets a plain rename through.
    EXPECT_TRUE(LoadMasterData(json(R"({"customers": [{"code": "K1", "name": "改名照样可以"}]})")));
}
}

namespace {
// Loading the same file again replaces each opening row, found by goods, warehouse and batch
// with no batch and an empty batch alike; it never adds the stock a second time.
TEST_F(MasterDataLoadTest, ReloadReplacesOpeningStockWithOrWithoutBatch)
{
    // G1 has two rows that differ only in batch, "" and "P1", so they are two distinct rows; G1
    // totals 5+7=12.
    const char* file = R"({"warehouses": [{"code": "A", "name": "一号仓"}],
        "goods": [{"code": "G0", "name": "苹果"}, {"code": "G1", "name": "香蕉", "costMethod": 1}],
        "openingStock": [{"goods": "G0", "warehouse": "A", "qty": 1000, "price": 5},
                         {"goods": "G1", "warehouse": "A", "qty": 5, "price": 4, "batch": ""},
                         {"goods": "G1", "warehouse": "A", "qty": 7, "price": 6, "batch": "P1"}]})";
    // The same file is loaded three times; if rows were added on each load, G0 would reach 3000.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(LoadMasterData(json(file)));
    // Three rows in all: one for G0 and two for G1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsStock0 S JOIN Goods G ON G.ID=S.GoodsID WHERE G.UserCode IN ('G0','G1')"), 3);
    EXPECT_EQ(count("SELECT SUM(S.Number) FROM GoodsStock0 S JOIN Goods G ON G.ID=S.GoodsID WHERE G.UserCode='G0'"), 1000);
    // Goods.Number holds the sum of the goods' opening rows: 1000 for G0 and 5+7=12 for G1.
    EXPECT_EQ(count("SELECT Number FROM Goods WHERE UserCode='G0'"), 1000);
    EXPECT_EQ(count("SELECT Number FROM Goods WHERE UserCode='G1'"), 12);
    // a row without a batch and one with an empty batch are the same row
    ASSERT_TRUE(LoadMasterData(json(R"({"openingStock": [{"goods": "G1", "warehouse": "A", "qty": 2, "price": 4}]})")));
    // The row without a batch replaces the empty-batch row, 5 becoming 2, and keeps P1's 7, giving
    // 2+7=9.
    EXPECT_EQ(count("SELECT Number FROM Goods WHERE UserCode='G1'"), 9);
}

// A value of the wrong type is refused with its field's name, never read as 0 or as another
// setting; text may not hold NUL characters. Nothing of the file is written.
TEST_F(MasterDataLoadTest, WrongTypesAndNulCharactersAreRefusedByName)
{
    // Each file breaks one field's type or shape. A float where an integer is needed (1.5), a
    // number too large (1e300) and an object where an array is needed are each refused, not
    // converted.
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {R"({"units": ["箱"], "customers": [{"code": "K9", "name": "甲", "initMoney": "9999"}]})", "initMoney 必须是数字"},
        {R"({"units": ["箱"], "goods": [{"code": "G9", "name": "乙", "costMethod": "FIFO"}]})", "costMethod 必须是数字"},
        {R"({"units": ["箱"], "goods": [{"code": "G9", "name": "乙", "costMethod": 1.5}]})", "costMethod 必须是整数"},
        {R"({"units": ["箱"], "goods": [{"code": "G9", "name": "乙", "inPrice": "5"}]})", "inPrice 必须是数字"},
        {R"({"units": ["箱"], "goods": [{"code": "G9", "name": "乙", "prices": [1, "2"]}]})", "prices 必须是数字"},
        {R"({"units": ["箱"], "goods": [{"code": "G9", "name": "乙", "prices": 3}]})", "prices 必须是数组"},
        {R"({"units": ["箱"], "goods": [{"code": 9, "name": "乙"}]})", "code 必须是文本"},
        {R"({"units": ["箱"], "goods": [{"code": "G9", "name": "乙\u0000丙"}]})", "name 不能含有 NUL 字符"},
        {R"({"units": ["箱"], "banks": [{"name": "现金", "balance": true}]})", "balance 必须是数字"},
        {R"({"units": ["箱"], "banks": [{"name": "现金", "balance": 1e300}]})", "balance 超出范围"},
        {R"({"units": ["箱"], "warehouses": [{"code": "A", "default": "yes"}]})", "default 必须是 true 或 false"},
        {R"({"units": ["箱"], "settlements": [{"name": "月结", "days": "30"}]})", "days 必须是数字"},
        {R"({"units": ["箱"], "warehouses": {"code": "A"}})", "warehouses 必须是数组"},
        {R"({"units": ["箱"], "employees": ["E1"]})", "employees 的每一项必须是对象"},
        {R"({"units": ["箱", 7]})", "units 必须是文本"},
        {R"({"units": ["箱"], "company": "某公司"})", "company 必须是对象"},
        {R"({"units": ["箱"], "warehouses": [{"code": "A"}], "goods": [{"code": "G0"}],
             "openingStock": [{"goods": "G0", "warehouse": "A", "qty": "10"}]})", "qty 必须是数字"},
    };
    for (const auto& c : cases) {
        const Result r = LoadMasterData(json(c.file));
        EXPECT_FALSE(r) << c.file;
        EXPECT_EQ(r.message(), QString::fromUtf8(c.message)) << c.file;
        EXPECT_EQ(count("SELECT COUNT(*) FROM BaseInfo WHERE Name1='箱'"), 0) << c.file;
    }
}
}
