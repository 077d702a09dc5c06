/*
 * Checks RowSet, an in-memory row buffer opened from a query. It covers case-insensitive field
 * lookup, filtering and sorting done in memory, and an edit cycle where post() queues changes that
 * applyUpdates() writes to the update table all at once. The fixture seeds four goods rows whose
 * codes, names and numbers each hit a filter or sort case. EnsureEditing and SaveDataSetToTable
 * drive the same edit states from outside.
 */
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "support/fixture.h"

namespace {
class RowSetTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // G3 against g4 tests case, 'Apple 100%' holds a literal percent sign, and two rows share
        // Number 5 to show sort stability.
        ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserCode,UserName,Number) VALUES "
                               "(1,'G3','苹果',5),(2,'G1','香蕉',10),(3,'G2','Apple 100%',5),(4,'g4','梨',2)"));
    }
};

TEST_F(RowSetTest, FieldNamesMatchInAnyCase)
{
    RowSet rs;
    ASSERT_TRUE(OpenQuery(rs, QStringLiteral("SELECT ID,UserCode,UserName,Number FROM Goods ORDER BY ID")));
    EXPECT_EQ(rs.rowCount(), 4);
    EXPECT_EQ(rs.value(0, QStringLiteral("usercode")).toString(), QStringLiteral("G3"));
    EXPECT_EQ(rs.fieldIndex(QStringLiteral("USERNAME")), 2);
    // A failed open leaves the set closed rather than still holding the previous rows.
    EXPECT_FALSE(OpenQuery(rs, QStringLiteral("SELECT nothing FROM nowhere")));
    EXPECT_FALSE(rs.isOpen());
}

TEST_F(RowSetTest, TypedFilterTreatsWildcardsAsText)
{
    RowSet rs;
    OpenQuery(rs, QStringLiteral("SELECT * FROM Goods ORDER BY ID"));
    // Like matches a substring and treats % as an ordinary character.
    rs.setFilter({RowFilter::And, {{QStringLiteral("UserName"), FilterCondition::Like, QStringLiteral("100%")}}});
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, QStringLiteral("ID")).toInt(), 3);
    rs.setFilter({RowFilter::And, {{QStringLiteral("UserName"), FilterCondition::Like, QStringLiteral("%")}}});
    EXPECT_EQ(rs.rowCount(), 1); // only the name that holds a real '%'
    rs.setFilter({RowFilter::And, {{QStringLiteral("UserCode"), FilterCondition::Like, QStringLiteral("G")}}});
    EXPECT_EQ(rs.rowCount(), 4); // case-insensitive: g4 too
    // Or keeps a row when any condition holds: Number 10 gives ID 2 and code g4 gives ID 4.
    rs.setFilter({RowFilter::Or,
                  {{QStringLiteral("Number"), FilterCondition::Greater, 6}, {QStringLiteral("UserCode"), FilterCondition::Equal, QStringLiteral("g4")}}});
    EXPECT_EQ(rs.rowCount(), 2);
    rs.clearFilter();
    EXPECT_EQ(rs.rowCount(), 4);
}

TEST_F(RowSetTest, SortIsStableAndTyped)
{
    RowSet rs;
    OpenQuery(rs, QStringLiteral("SELECT * FROM Goods ORDER BY ID"));
    // Numbers are compared as numbers.
    rs.sortBy(QStringLiteral("Number"));
    QList<int> ids;
    for (int r = 0; r < rs.rowCount(); ++r)
        ids << rs.value(r, QStringLiteral("ID")).toInt();
    EXPECT_EQ(ids, (QList<int>{4, 1, 3, 2})); // 1 and 3 (both 5) keep their order
    // false sorts descending, so ID 2 with Number 10 comes first.
    rs.sortBy(QStringLiteral("Number"), false);
    EXPECT_EQ(rs.value(0, QStringLiteral("ID")).toInt(), 2);
    // Chinese by pinyin: 梨 (li) < 苹果 (ping) < 香蕉 (xiang)
    rs.setFilter({RowFilter::And, {{QStringLiteral("ID"), FilterCondition::NotEqual, 3}}});
    rs.sortBy(QStringLiteral("UserName"));
    EXPECT_EQ(rs.value(0, QStringLiteral("UserName")).toString(), QStringLiteral("梨"));
    EXPECT_EQ(rs.value(2, QStringLiteral("UserName")).toString(), QStringLiteral("香蕉"));
}

TEST_F(RowSetTest, ApplyUpdatesWritesEditsInsertsAndDeletes)
{
    RowSet rs;
    OpenQuery(rs, QStringLiteral("SELECT ID,UserCode,UserName FROM Goods ORDER BY ID"));
    rs.setUpdateTable(QStringLiteral("Goods"));
    rs.setCurrentRow(0);
    rs.setValue(QStringLiteral("UserName"), QStringLiteral("红'富士"));
    // post() queues the change, and nothing reaches the database until applyUpdates.
    rs.post();
    rs.setCurrentRow(1);
    // The delete counts as one pending change, like the edit and the insert.
    rs.removeCurrent();
    rs.append();
    rs.setValue(QStringLiteral("ID"), 9);
    rs.setValue(QStringLiteral("UserCode"), QStringLiteral("G9"));
    rs.post();
    EXPECT_EQ(rs.pendingCount(), 3);
    // All three changes are written and the pending queue is emptied.
    ASSERT_TRUE(rs.applyUpdates(AccountDb()));
    EXPECT_EQ(rs.pendingCount(), 0);
    EXPECT_EQ(LookupById(QStringLiteral("1"), QStringLiteral("Goods"), QStringLiteral("UserName")), QStringLiteral("红'富士"));
    EXPECT_TRUE(IsQueryEmpty(QStringLiteral("SELECT ID FROM Goods WHERE ID=2")));
    EXPECT_EQ(LookupById(QStringLiteral("9"), QStringLiteral("Goods"), QStringLiteral("UserCode")), QStringLiteral("G9"));
}

TEST_F(RowSetTest, FailedApplyWritesNothing)
{
    RowSet rs;
    OpenQuery(rs, QStringLiteral("SELECT ID,UserCode FROM Goods ORDER BY ID"));
    rs.setUpdateTable(QStringLiteral("Goods"));
    rs.setCurrentRow(0);
    rs.setValue(QStringLiteral("UserCode"), QStringLiteral("changed"));
    rs.post();
    rs.append();
    // ID 2 is already in Goods, so this insert fails.
    rs.setValue(QStringLiteral("ID"), 2); // clashes with an existing key
    rs.post();
    // The failed insert also keeps the earlier edit out of the table, and both changes stay
    // pending.
    EXPECT_FALSE(rs.applyUpdates(AccountDb()));
    EXPECT_EQ(LookupById(QStringLiteral("1"), QStringLiteral("Goods"), QStringLiteral("UserCode")), QStringLiteral("G3"));
    EXPECT_EQ(rs.pendingCount(), 2);
}

TEST_F(RowSetTest, CancelRestoresTheRowAndEnsureEditingReports)
{
    RowSet rs;
    OpenQuery(rs, QStringLiteral("SELECT ID,UserCode FROM Goods ORDER BY ID"));
    // With false, EnsureEditing only reports: the set is not editing and stays in Browse.
    EXPECT_FALSE(EnsureEditing(rs, false));
    EXPECT_EQ(rs.state(), RowSet::Browse);
    // With true it starts editing but still returns false, since the set was not editing before
    // the call. The next plain call then sees it editing.
    EXPECT_FALSE(EnsureEditing(rs, true));
    EXPECT_TRUE(EnsureEditing(rs, false));
    rs.setValue(QStringLiteral("UserCode"), QStringLiteral("X"));
    // cancel discards the unposted change to the current row.
    rs.cancel();
    EXPECT_EQ(rs.text(QStringLiteral("UserCode")), QStringLiteral("G3"));
    rs.append();
    // Cancelling an unposted append removes the new row, leaving four.
    rs.cancel();
    EXPECT_EQ(rs.rowCount(), 4);
}

TEST_F(RowSetTest, SaveDataSetToTableInsertsOrUpdatesByKey)
{
    RowSet buffer;
    // A buffer not opened from a query gets its columns from setFields.
    buffer.setFields({QStringLiteral("ID"), QStringLiteral("UserCode"), QStringLiteral("UserName"), QStringLiteral("Flag")});
    buffer.append();
    buffer.setValue(QStringLiteral("ID"), 1);
    buffer.setValue(QStringLiteral("UserName"), QStringLiteral("新苹果"));
    buffer.setValue(QStringLiteral("Flag"), 1);
    buffer.append();
    // No Goods row has ID 0, so this row is inserted, while ID 1 above updates the existing row.
    buffer.setValue(QStringLiteral("ID"), 0);
    buffer.setValue(QStringLiteral("UserCode"), QStringLiteral("N1"));
    buffer.setValue(QStringLiteral("Flag"), 1);
    buffer.append();
    // This row has no Flag, so SaveDataSetToTable skips it.
    buffer.setValue(QStringLiteral("UserCode"), QStringLiteral("skipped"));
    buffer.post();
    // The arguments are the target table, the key column and the flag column that picks which rows
    // to save.
    ASSERT_TRUE(SaveDataSetToTable(buffer, QStringLiteral("Goods"), QStringLiteral("ID"), QStringLiteral("Flag")));
    EXPECT_EQ(LookupById(QStringLiteral("1"), QStringLiteral("Goods"), QStringLiteral("UserName")), QStringLiteral("新苹果"));
    EXPECT_FALSE(IsQueryEmpty(QStringLiteral("SELECT ID FROM Goods WHERE UserCode='N1'")));
    EXPECT_TRUE(IsQueryEmpty(QStringLiteral("SELECT ID FROM Goods WHERE UserCode='skipped'")));
}
}

namespace {
TEST_F(RowSetTest, NestedFilterGroupsJoinAndBeforeOr)
{
    RowSet rs;
    OpenQuery(rs, QStringLiteral("SELECT * FROM Goods ORDER BY ID"));
    // (Number = 5 and code like G2) or name = 梨
    RowFilter both{RowFilter::And,
                   {{QStringLiteral("Number"), FilterCondition::Equal, 5}, {QStringLiteral("UserCode"), FilterCondition::Like, QStringLiteral("G2")}}};
    RowFilter pear{RowFilter::And, {{QStringLiteral("UserName"), FilterCondition::Equal, QStringLiteral("梨")}}};
    RowFilter f;
    f.join = RowFilter::Or;
    // Groups are filters in their own right, joined here with Or: row 3 passes the first group and
    // row 4 the second.
    f.groups = {both, pear};
    rs.setFilter(f);
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.value(0, QStringLiteral("ID")).toInt(), 3);
    EXPECT_EQ(rs.value(1, QStringLiteral("ID")).toInt(), 4);
    // An And filter needs its own conditions and every group.
    RowFilter all{RowFilter::And, {{QStringLiteral("Number"), FilterCondition::Equal, 5}}};
    // With And, the filter's own condition Number=5 and the group (name 梨, Number 2) can never
    // both hold, so no row is left.
    all.groups = {pear};
    rs.setFilter(all);
    EXPECT_EQ(rs.rowCount(), 0);
}
}
