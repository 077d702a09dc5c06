/*
 * Checks basic data handling on the BaseInfo and Depot tables. OpenBasicList opens one kind's rows
 * at a parent level, and BasicDeleteRefusal returns the message refusing a delete, or an empty
 * string when the delete is allowed. SaveBasicRow stores the row being appended or edited, and
 * DeleteBasicRow removes the current row. The fixture inserts kinds 35 and 32 into BaseInfo, with
 * row 4 under parent 3, plus two Depot rows. In kind 35, ID 1 has sValues 1; in Depot, ID 1 has
 * DefDepot 1.
 */
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "masterdata/basicdata.h"
#include "support/fixture.h"

namespace {

class BasicDataTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run before the inserts, which use its database.
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,ParentID,Mode,Name1,Name2,sValues) VALUES "
                                           "(1,-1,35,'现金','0',1),(2,-1,35,'月结','30',0),(3,-1,32,'五金','',0),"
                                           "(4,3,32,'螺丝','',0)")));
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName,DefDepot,Mode) VALUES "
                                           "(1,'01','默认仓库',1,37),(2,'02','分仓',0,37)")));
    }
    // Makes the row with the given ID current and returns the same set, or nullptr when no row has
    // that ID.
    static RowSet* at(RowSet& rs, int id)
    {
        for (int r = 0; r < rs.rowCount(); ++r)
            if (rs.value(r, QStringLiteral("ID")).toInt() == id) {
                rs.setCurrentRow(r);
                return &rs;
            }
        return nullptr;
    }
};

TEST_F(BasicDataTest, DefaultSettlementAndWarehouseAreKept)
{
    const QString kept = QStringLiteral("系统默认值不能删除");
    RowSet settle, depots;
    ASSERT_TRUE(OpenBasicList(settle, 35, -1));
    ASSERT_TRUE(OpenBasicList(depots, 37, -1));
    // While no setting names the defaults, the rows marked when the set was made are kept.
    EXPECT_EQ(BasicDeleteRefusal(35, *at(settle, 1)), kept);
    EXPECT_EQ(BasicDeleteRefusal(35, *at(settle, 2)), QString());
    EXPECT_EQ(BasicDeleteRefusal(37, *at(depots, 1)), kept);
    // The settings decide once they name a row.
    WriteSysIni(QStringLiteral("DEFMONEYMODE"), QStringLiteral("2"));
    WriteSysIni(QStringLiteral("DEFDEPOT"), QStringLiteral("2"));
    EXPECT_EQ(BasicDeleteRefusal(35, *at(settle, 2)), kept);
    EXPECT_EQ(BasicDeleteRefusal(35, *at(settle, 1)), QString());
    EXPECT_EQ(BasicDeleteRefusal(37, *at(depots, 2)), kept);
    ASSERT_TRUE(DeleteBasicRow(*at(depots, 1)));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Depot")).toInt(), 1);
}

TEST_F(BasicDataTest, ListsShowOneLevelExceptWarehouses)
{
    RowSet rs;
    ASSERT_TRUE(OpenBasicList(rs, 32, -1));
    // Parent -1 lists only the top level: for kind 32 that is row 3, while row 4 sits under parent
    // 3.
    EXPECT_EQ(rs.rowCount(), 1);
    ASSERT_TRUE(OpenBasicList(rs, 32, 3));
    EXPECT_EQ(rs.text(QStringLiteral("Name1")), QStringLiteral("螺丝"));
    // For kind 37 the level is ignored, so both depots appear even at level 3.
    ASSERT_TRUE(OpenBasicList(rs, 37, 3));
    EXPECT_EQ(rs.rowCount(), 2) << "every warehouse at every level";
}

TEST_F(BasicDataTest, NewRowUnderAParentGetsNextIdAndKind)
{
    RowSet rs;
    ASSERT_TRUE(OpenBasicList(rs, 32, 3));
    rs.append();
    rs.setValue(QStringLiteral("ParentID"), 3);
    rs.setValue(QStringLiteral("Name1"), QStringLiteral("螺母"));
    // The saved row gets ID 5, the next after the four inserted IDs 1 to 4. Its Mode comes from
    // the kind argument.
    ASSERT_TRUE(SaveBasicRow(rs, 32));
    RowSet check;
    ASSERT_TRUE(OpenQuery(check, QStringLiteral("SELECT * FROM BaseInfo WHERE Name1=?"), {QStringLiteral("螺母")}));
    ASSERT_EQ(check.rowCount(), 1);
    EXPECT_EQ(check.value(QStringLiteral("ID")).toInt(), 5);
    EXPECT_EQ(check.value(QStringLiteral("ParentID")).toInt(), 3);
    EXPECT_EQ(check.value(QStringLiteral("Mode")).toInt(), 32);

    // an edit keeps the row's ID
    ASSERT_TRUE(OpenBasicList(rs, 35, -1));
    // Saving an edit keeps ID 2, so BaseInfo still has five rows.
    at(rs, 2)->edit();
    rs.setValue(QStringLiteral("Name2"), QStringLiteral("45"));
    ASSERT_TRUE(SaveBasicRow(rs, 35));
    EXPECT_EQ(LookupById(QStringLiteral("2"), QStringLiteral("BaseInfo"), QStringLiteral("Name2")), QStringLiteral("45"));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BaseInfo")).toInt(), 5);
}

TEST_F(BasicDataTest, ARowNotBeingEditedIsNotSaved)
{
    RowSet rs;
    ASSERT_TRUE(OpenBasicList(rs, 35, -1));
    // The set is neither appending nor editing here, so nothing is saved.
    EXPECT_FALSE(SaveBasicRow(rs, 35));
    EXPECT_FALSE(SaveBasicRow(rs, 64)) << "not a basic data kind";
}
}
