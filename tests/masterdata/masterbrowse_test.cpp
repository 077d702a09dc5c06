/*
 * Tests the master-data layer without any window, against goods, partners and employees seeded by
 * the fixture. OpenMasterQuery fills a RowSet with one kind of record. BuildSearchFilter,
 * BuildCategoryFilter and BuildFilterFromRows turn typed or chosen input into a RowFilter, and
 * setFilter applies it to those rows. MasterDeleteRefusal and DeleteMasterRow act on the RowSet's
 * current row, so each delete test first moves the cursor to the record it means. The lookup
 * helpers resolve typed text to a single ID, using the search column remembered in the sys ini
 * under FindIndexKey.
 */
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "masterdata/categorylevels.h"
#include "grid/filterbuilder.h"
#include "masterdata/lookupkinds.h"
#include "masterdata/masterdelete.h"
#include "masterdata/masterkind.h"
#include "masterdata/mastersearch.h"
#include "support/fixture.h"

namespace {

// A few goods, partners and employees as the lists show them.
class MasterBrowseTest : public ProgramFolderTest {
protected:
    // The seed rows set up the edge cases the tests rely on. Goods 3 is out of use (IfUse 0) and
    // goods 1 has a NULL UnitScale. Customer 1 is the default retail partner (DefPos 1), and
    // customer 4 is a supplier because its Mode is 62, not 61. Employee 3 has left (IfQuit 1).
    void SetUp() override
    {
        // Base setup runs before the inserts. A failing ASSERT_TRUE here ends SetUp, and gtest
        // then skips the test body.
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(ExecSQL(QStringLiteral(
            "INSERT INTO Goods (ID,UserCode,UserName,PinYin,Spec,Model,Sort,Number,Total,UnitScale,IfUse) VALUES "
            "(1,'G001','六角螺丝','lljls','M6','A1','五金/螺丝',10,15,NULL,1),"
            "(2,'G002','法兰螺母','fllm','M8','B2','五金',20,16,4,1),"
            "(3,'G003','停用垫片','tydp','5','C3','配件',0,0,1,0),"
            "(4,'G004','胶带','jd','50mm','5','辅料',5,15,1,1)")));
        ASSERT_TRUE(ExecSQL(QStringLiteral(
            "INSERT INTO Customer (ID,UserCode,UserName,Area,Mode,DefPos) VALUES "
            "(1,'0000','零售','',61,1),(2,'C01','华北商行','华北',61,0),(3,'C02','华北东商行','华北东',61,0),"
            "(4,'S01','华北供应','华北',62,0)")));
        ASSERT_TRUE(ExecSQL(QStringLiteral(
            "INSERT INTO Person (ID,UserCode,UserName,Admin,IfQuit) VALUES "
            "(1,'00','系统管理员',1,0),(2,'E01','张三',0,0),(3,'E02','李四',0,1)")));
    }
    // Collects the ID column in row order, so a comparison checks the order of the rows as well as
    // which rows are present.
    static QStringList ids(const RowSet& rs)
    {
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.value(r, QStringLiteral("ID")).toString();
        return out;
    }
};

TEST_F(MasterBrowseTest, QueriesListTheKindOnly)
{
    RowSet rs;
    // Customer and Supplier both read the Customer table; Mode 61 or 62 decides which list a
    // partner falls into.
    ASSERT_TRUE(OpenMasterQuery(rs, Lookup::Customer));
    EXPECT_EQ(ids(rs), QStringList({"1", "2", "3"}));
    ASSERT_TRUE(OpenMasterQuery(rs, Lookup::Supplier));
    EXPECT_EQ(ids(rs), QStringList({"4"}));
    ASSERT_TRUE(OpenMasterQuery(rs, Lookup::Employee));
    EXPECT_EQ(ids(rs), QStringList({"1", "2"})) << "employees who left are not listed";
    ASSERT_TRUE(OpenMasterQuery(rs, Lookup::Goods));
    // Goods 3 is missing because it is out of use.
    EXPECT_EQ(ids(rs), QStringList({"1", "2", "4"}));
    // stock in the second unit; a missing unit scale counts as 1
    EXPECT_DOUBLE_EQ(rs.value(0, QStringLiteral("Number2")).toDouble(), 10.0);
    // Goods 2 has Number 20 and UnitScale 4, so its stock in the second unit is 20 / 4 = 5.
    EXPECT_DOUBLE_EQ(rs.value(1, QStringLiteral("Number2")).toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(rs.value(1, QStringLiteral("SumTotal")).toDouble(), 16.0);
    // Passing true includes out-of-use goods, which brings goods 3 back.
    ASSERT_TRUE(OpenMasterQuery(rs, Lookup::Goods, true));
    EXPECT_EQ(rs.rowCount(), 4) << "全部 lists goods out of use too";
}

TEST_F(MasterBrowseTest, SearchBoxFilters)
{
    RowSet goods;
    ASSERT_TRUE(OpenMasterQuery(goods, Lookup::Goods, true));
    // An empty field means the fuzzy search. Rows lists the IDs that remain after the filter the
    // builder returned is applied.
    const struct {
        const char* field;
        const char* text;
        SearchOutcome outcome;
        QStringList rows;
    } cases[] = {
        {"", "螺", SearchOutcome::Filter, {"1", "2"}},        // fuzzy: name
        {"", "flLM", SearchOutcome::Filter, {"2"}},           // fuzzy: pinyin, any letter case
        {"", "5", SearchOutcome::Filter, {"3", "4"}},         // fuzzy on goods: spec and model too
        {"", "  ", SearchOutcome::Clear, {"1", "2", "3", "4"}},
        {"UserName", "垫", SearchOutcome::Filter, {"3"}},
        {"SumNumber", "20", SearchOutcome::Filter, {"2"}},    // a number column equals the number
        {"SumNumber", "2", SearchOutcome::Filter, {}},
        {"SumNumber", "abc", SearchOutcome::Invalid, {"1", "2", "3", "4"}},
        {"NoSuchField", "x", SearchOutcome::Nothing, {"1", "2", "3", "4"}},
    };
    // The same goods RowSet is filtered over and over. For the Clear, Invalid and Nothing outcomes
    // the test expects all four rows, so the filter left in f must not hide anything. In the
    // SumNumber cases, "20" equals goods 2's stock, but "2" matches nothing, because a number
    // column is compared for equality and not as a substring.
    for (const auto& c : cases) {
        RowFilter f;
        const SearchOutcome got = BuildSearchFilter(goods, Lookup::Goods, QLatin1String(c.field), QString::fromUtf8(c.text), f);
        EXPECT_EQ(got, c.outcome) << c.field << " " << c.text;
        goods.setFilter(f);
        EXPECT_EQ(ids(goods), c.rows) << c.field << " " << c.text;
    }
    // For partners the fuzzy search does not look at specifications.
    RowSet customers;
    // The "C0" search matches the codes C01 and C02 but not retail's 0000. The supplier S01 is not
    // in the customer rows at all.
    OpenMasterQuery(customers, Lookup::Customer);
    RowFilter f;
    BuildSearchFilter(customers, Lookup::Customer, QString(), QStringLiteral("C0"), f);
    // Pins how many partner columns the fuzzy search ORs together.
    EXPECT_EQ(f.conditions.size(), 3);
    customers.setFilter(f);
    EXPECT_EQ(ids(customers), QStringList({"2", "3"}));
}

TEST_F(MasterBrowseTest, CategoryClickMatchesAreaWholeAndGoodsCategoryInside)
{
    RowSet customers;
    OpenMasterQuery(customers, Lookup::Customer);
    // Area matches the whole value: 华北 keeps customer 2 and drops 华北东 (customer 3).
    customers.setFilter(BuildCategoryFilter(Lookup::Customer, QStringLiteral("华北")));
    EXPECT_EQ(ids(customers), QStringList({"2"}));
    RowSet goods;
    OpenMasterQuery(goods, Lookup::Goods);
    // The goods category matches inside the value, so 五金 keeps both 五金 and 五金/螺丝.
    goods.setFilter(BuildCategoryFilter(Lookup::Goods, QStringLiteral("五金")));
    EXPECT_EQ(ids(goods), QStringList({"1", "2"}));
    // An empty category yields an empty filter, which shows every row.
    EXPECT_TRUE(BuildCategoryFilter(Lookup::Goods, QString()).isEmpty());
}

TEST_F(MasterBrowseTest, DeleteRefusesDefaultsAndRecordsInUse)
{
    // Each bill row ties up one record: customer 2 through the sale bill, supplier 4 through the
    // stock bill, goods 2 through the sale list and employee 2 through the stock list. The ID 0
    // fields point at no record.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BillSale (ID,BillType,CustomerID) VALUES (1,112,2)")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BillStock (ID,BillType,CustomerID) VALUES (1,102,4)")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BillSaleList (BillID,GoodsID,PersonID) VALUES (1,2,0)")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BillStockList (BillID,GoodsID,PersonID) VALUES (1,0,2)")));
    const QString inUse = QStringLiteral("该基础资料在单据或凭证中有使用，不能删除，请先删除相应单据！");
    // An empty refusal means the delete is allowed.
    const struct {
        int kind;
        int id;
        QString refusal;
    } cases[] = {
        {Lookup::Customer, 1, QStringLiteral("默认零售客户不能删除！")},
        {Lookup::Customer, 2, inUse},
        {Lookup::Customer, 3, QString()},
        {Lookup::Supplier, 4, inUse},
        {Lookup::Employee, 1, QStringLiteral("默认系统管理员不能删除！")},
        {Lookup::Employee, 2, inUse},
        {Lookup::Goods, 2, inUse},
        {Lookup::Goods, 1, QString()},
    };
    for (const auto& c : cases) {
        RowSet rs;
        ASSERT_TRUE(OpenMasterQuery(rs, c.kind, true));
        // Moves the cursor to the case's record. The assert that follows proves the record was
        // found, because the refusal is judged on the current row.
        for (int r = 0; r < rs.rowCount(); ++r)
            if (rs.value(r, QStringLiteral("ID")).toInt() == c.id)
                rs.setCurrentRow(r);
        ASSERT_EQ(rs.value(QStringLiteral("ID")).toInt(), c.id);
        EXPECT_EQ(MasterDeleteRefusal(c.kind, rs), c.refusal) << c.kind << "/" << c.id;
    }
}

// Goods 1 is not in use, so deleting it must also remove its zero stock rows and its partner
// price. Goods 2's rows must stay.
TEST_F(MasterBrowseTest, DeletingGoodsTakesItsStockAndPricesAlong)
{
    // Goods 1 is in no bill and its stock rows are empty (a bill or stock would keep it).
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO GoodsStock (GoodsID,DepotID,Number) VALUES (1,1,0),(2,1,20)")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO GoodsStock0 (GoodsID,DepotID,Number) VALUES (1,1,0)")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO CustomerPrice (CustomerID,GoodsID,CustomPrice) VALUES (2,1,3),(2,2,4)")));
    RowSet rs;
    ASSERT_TRUE(OpenMasterQuery(rs, Lookup::Goods));
    // Goods 1 is the first row of the in-use goods list.
    rs.first();
    ASSERT_TRUE(MasterDeleteRefusal(Lookup::Goods, rs).isEmpty());
    ASSERT_TRUE(DeleteMasterRow(Lookup::Goods, rs));
    // DeleteMasterRow removes the row from the open RowSet as well as from the database.
    EXPECT_EQ(ids(rs), QStringList({"2", "4"}));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Goods WHERE ID=1")).toInt(), 0);
    // Only goods 2's stock row (Number 20) remains.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM GoodsStock")).toInt(), 1);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM GoodsStock0")).toInt(), 0);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT GoodsID FROM CustomerPrice")).toInt(), 2);
}

TEST_F(MasterBrowseTest, DeletingACustomerLeavesOtherTablesAlone)
{
    // GoodsID 3 equals the customer ID about to be deleted, so any delete that reached the goods
    // tables by ID would remove this row.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO GoodsStock (GoodsID,DepotID,Number) VALUES (3,1,10)")));
    RowSet rs;
    OpenMasterQuery(rs, Lookup::Customer);
    // Customers are listed as IDs 1, 2, 3, so row index 2 is ID 3.
    rs.setCurrentRow(2); // ID 3
    ASSERT_TRUE(DeleteMasterRow(Lookup::Customer, rs));
    // The Customer table also holds supplier 4, so four rows minus one leaves 3.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Customer")).toInt(), 3);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM GoodsStock")).toInt(), 1);
}

// OpenCategoryLevel lists the children of a parent ID with the given Mode, and -1 is the top
// level. LevelAbove looks up the ParentID of the record given as its second argument, or of its
// third argument when the second is empty. For example, it maps 11 to 10 and 10 to -1, and it
// returns no value when asked to go above -1.
TEST_F(MasterBrowseTest, CategoryLevelsGoUpByTheParentsParent)
{
    // 五金 (10) > 螺丝 (11) > 小螺丝 (12)
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,ParentID,Mode,Name1) VALUES "
                                       "(10,-1,32,'五金'),(11,10,32,'螺丝'),(12,11,32,'小螺丝'),(13,-1,33,'华北')")));
    RowSet rs;
    ASSERT_TRUE(OpenCategoryLevel(rs, QStringLiteral("BaseInfo"), 32, -1));
    // Record 13 is also at the top level, but its Mode is 33.
    EXPECT_EQ(ids(rs), QStringList({"10"})) << "areas are another kind";
    ASSERT_TRUE(OpenCategoryLevel(rs, QStringLiteral("BaseInfo"), 32, 11));
    EXPECT_EQ(ids(rs), QStringList({"12"}));
    EXPECT_EQ(LevelAbove(QStringLiteral("BaseInfo"), rs.value(QStringLiteral("ParentID")), 11), 10);
    EXPECT_EQ(LevelAbove(QStringLiteral("BaseInfo"), QVariant(), 11), 10) << "an empty level goes up from itself";
    EXPECT_EQ(LevelAbove(QStringLiteral("BaseInfo"), 10, 10), -1);
    EXPECT_FALSE(LevelAbove(QStringLiteral("BaseInfo"), -1, -1).has_value()) << "nothing above the top";
    EXPECT_FALSE(LevelAbove(QStringLiteral("BaseInfo"), QVariant(), -1).has_value());
}

// Each row holds a field, a relation index, a value and the word that joins it to the next row.
// Relation 0 becomes Like and relation 3 becomes GreaterEqual.
TEST(FilterBuilder, RowsBecomeTypedConditions)
{
    RowFilter f;
    // 商品名称 / 含有 / abc / 而且: one like condition, the trailing word dropped
    ASSERT_TRUE(BuildFilterFromRows({{QStringLiteral("UserName"), 0, QStringLiteral("abc"), kLogicAnd}}, f));
    ASSERT_EQ(f.conditions.size(), 1);
    EXPECT_TRUE(f.groups.empty());
    EXPECT_EQ(f.conditions[0].field, QStringLiteral("UserName"));
    EXPECT_EQ(f.conditions[0].op, FilterCondition::Like);
    EXPECT_EQ(f.conditions[0].value.toString(), QStringLiteral("abc"));

    // rows missing a part do not count; a and b or c = (a and b) or c
    ASSERT_TRUE(BuildFilterFromRows({{QStringLiteral("Sort"), 1, QStringLiteral("五金"), kLogicAnd},
                                     {QStringLiteral("Spec"), 0, QString(), kLogicOr},
                                     {QStringLiteral("SumNumber"), 3, QStringLiteral("10"), kLogicOr},
                                     {QString(), 0, QStringLiteral("x"), kLogicAnd},
                                     {QStringLiteral("UserName"), 0, QStringLiteral("胶"), -1}},
                                    f));
    // Row 2 has no value and row 4 has no field, so both are dropped. Sort AND SumNumber form the
    // first group, the OR starts a second group holding UserName, and the groups are joined with
    // Or. The last row's logic of -1 is ignored.
    ASSERT_EQ(f.join, RowFilter::Or);
    ASSERT_EQ(f.groups.size(), 2u);
    EXPECT_EQ(f.groups[0].conditions.size(), 2);
    EXPECT_EQ(f.groups[0].conditions[1].op, FilterCondition::GreaterEqual);
    EXPECT_EQ(f.groups[1].conditions[0].field, QStringLiteral("UserName"));

    // A relation of -1 and an empty row give no usable condition. The call returns false and
    // empties the filter left by the previous call.
    EXPECT_FALSE(BuildFilterFromRows({{QStringLiteral("UserName"), -1, QStringLiteral("abc"), 1}, {}}, f));
    EXPECT_TRUE(f.isEmpty());
}

TEST_F(MasterBrowseTest, FilterDialogConditionsSelectRows)
{
    RowSet goods;
    OpenMasterQuery(goods, Lookup::Goods, true);
    RowFilter f;
    // (category equals 五金 and stock >= 20) or name contains 胶
    BuildFilterFromRows({{QStringLiteral("Sort"), 1, QStringLiteral("五金"), kLogicAnd},
                         {QStringLiteral("SumNumber"), 3, QStringLiteral("20"), kLogicOr},
                         {QStringLiteral("UserName"), 0, QStringLiteral("胶"), kLogicAnd}},
                        f);
    goods.setFilter(f);
    // Goods 2 passes the first group (五金 with stock 20). Goods 1 fails the equality because its
    // category is 五金/螺丝. Goods 4 passes through its name 胶带.
    EXPECT_EQ(ids(goods), QStringList({"2", "4"}));
}

class LookupTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Three depots with Mode 37. Index 1 stored under the depot key makes UserName the filter
        // column.
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName,Mode) VALUES "
                                           "(1,'01','北京仓',37),(2,'02','上海仓',37),(3,'03','南京仓',37)")));
        WriteSysIni(FindIndexKey(37), QStringLiteral("1")); // filter on the name
    }
};

TEST_F(LookupTest, OneMatchIsPickedWithoutTheForm)
{
    EXPECT_EQ(LookupFilterField(37), QStringLiteral("UserName"));
    // Only 北京仓 contains 北, so its ID comes back without any form.
    EXPECT_EQ(LookupSingleId(37, QStringLiteral("北")), QStringLiteral("1"));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName,Mode) VALUES (4,'04','北郊仓',37)")));
    // With 北郊仓 added there are two matches, and LookupSingleId returns empty.
    EXPECT_TRUE(LookupSingleId(37, QStringLiteral("北")).isEmpty()) << "two matches need the form";
    RowSet rs;
    ASSERT_TRUE(OpenLookupQuery(rs, 37, QString()));
    rs.setFilter(BuildLikeFilter(LookupFilterField(37), QStringLiteral("北")));
    EXPECT_EQ(rs.rowCount(), 2);
}

TEST_F(LookupTest, RememberedIndexOutOfRangeFallsBackToTheFirstColumn)
{
    // Index 9 is past the column list, so the first column, UserCode, is used.
    WriteSysIni(FindIndexKey(37), QStringLiteral("9"));
    EXPECT_EQ(LookupFilterField(37), QStringLiteral("UserCode"));
    // a code column is matched with the like pattern too
    EXPECT_EQ(LookupSingleId(37, QStringLiteral("3")), QStringLiteral("3"));
}

TEST_F(LookupTest, BillsAreListedWithoutHandlerOrCounterpart)
{
    // Customer 7 supplies the counterpart name that the bill list joins in as CName.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode) VALUES (7,'C7','客七',61)")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BillSale (ID,BillType,BillMode,BillCode,CustomerID,PersonID) VALUES "
                                       "(1,112,2,'XS-1',7,0),(2,112,3,'XS-2',7,0),(3,115,2,'XT-1',7,0)")));
    RowSet rs;
    ASSERT_TRUE(OpenLookupQuery(rs, 112, QString()));
    // Both BillMode 2 and 3 of type 112 are listed. The type 115 bill is left out.
    EXPECT_EQ(rs.rowCount(), 2) << "posted bills and drafts of the kind";
    EXPECT_EQ(rs.value(0, QStringLiteral("CName")).toString(), QStringLiteral("客七"));
    LookupKindInfo info;
    EXPECT_TRUE(FindLookupKind(112, info));
    EXPECT_EQ(info.caption, QStringLiteral("单据查询"));
    // Kind 64 has no lookup entry, and FindLookupKind reports false.
    EXPECT_FALSE(FindLookupKind(64, info)) << "goods go to the browser";
}
}
