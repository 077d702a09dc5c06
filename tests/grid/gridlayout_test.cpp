/*
 * Checks per-user column layouts for one grid. SaveStoredLayout writes a user's columns as
 * ColAttribute rows under the grid number, and LoadStoredLayout reads them back as StoredColumn
 * values. ApplyStoredLayout then merges those with the columns the program builds. Columns are
 * matched by field name, not by position, so moves, widths, own captions and visibility follow
 * each field. The merge also handles fields the program adds or drops later. A reset clears only
 * one user's rows.
 */
#include "app/appstate.h"
#include "app/dataservices.h"
#include "grid/gridlayoutstore.h"
#include "support/fixture.h"

namespace {

class GridLayoutTest : public ProgramFolderTest {
protected:
    // The grid number is stored in ColAttribute's Mode column, which the count query filters on.
    static constexpr int kGrid = 64;
    // The "H" token on ID makes that column load hidden; describe shows it as "ID:40h".
    QVector<GridColumn> builtIn() const
    {
        return BuildColumnsFromLists(QStringLiteral("ID,UserCode,UserName,Qty,Price"),
                                     QStringLiteral("编码,编号,名称,数量,单价"), QStringLiteral("40,80,150,60,60"),
                                     QStringLiteral("H,0,0,N,P"));
    }
    // This expects a stored layout to exist for the user. It returns the program columns reordered
    // and resized by the stored rows.
    QVector<GridColumn> loadFor(int user, const QVector<GridColumn>& program)
    {
        QVector<StoredColumn> stored;
        EXPECT_TRUE(LoadStoredLayout(kGrid, user, stored));
        return ApplyStoredLayout(program, stored);
    }
    // Each column is rendered as field:width, with an "h" suffix when the column is hidden.
    static QString describe(const QVector<GridColumn>& cols)
    {
        QStringList out;
        for (const auto& c : cols)
            out << QStringLiteral("%1:%2%3").arg(c.field).arg(c.width).arg(c.visible ? "" : "h");
        return out.join(' ');
    }
};

TEST_F(GridLayoutTest, TwoUsersKeepTheirOwnMovesAndWidthsByField)
{
    // user 1 moves 名称 to the front and widens 单价; user 2 only narrows 编号
    QVector<GridColumn> one = builtIn();
    // Moving index 2 to 0 gives UserName, ID, UserCode, Qty, Price, so index 4 is still Price when
    // its width is set to 99.
    one.move(2, 0);
    one[4].width = 99;
    ASSERT_TRUE(SaveStoredLayout(kGrid, 1, one));
    QVector<GridColumn> two = builtIn();
    two[1].width = 33;
    ASSERT_TRUE(SaveStoredLayout(kGrid, 2, two));
    // user 1 later moves 单价 before 数量: the row of each field follows
    one.move(4, 3);
    ASSERT_TRUE(SaveStoredLayout(kGrid, 1, one));

    EXPECT_EQ(describe(loadFor(1, builtIn())), QStringLiteral("UserName:150 ID:40h UserCode:80 Price:99 Qty:60"));
    EXPECT_EQ(describe(loadFor(2, builtIn())), QStringLiteral("ID:40h UserCode:33 UserName:150 Qty:60 Price:60"));
    // There are five fields for each of the two users, so ten rows; user 1's resave added none.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM ColAttribute WHERE Mode=?"), {kGrid}).toInt(), 10);
}

TEST_F(GridLayoutTest, FormatTokensAreStoredSoLaterDecimalsApply)
{
    ASSERT_TRUE(SaveStoredLayout(kGrid, 1, builtIn()));
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT DisplayFormat FROM ColAttribute WHERE Mode=? AND FieldName=?"),
                            {kGrid, QStringLiteral("Qty")}, QStringLiteral("DisplayFormat")),
              QStringLiteral("N"));
    // With an empty program list, all five stored rows come back in saved order, each with its
    // stored format token.
    const auto fromStore = loadFor(1, {}); // no program columns: the stored rows alone
    ASSERT_EQ(fromStore.size(), 5);
    EXPECT_EQ(fromStore[3].format, QStringLiteral("N"));
    EXPECT_EQ(fromStore[4].format, QStringLiteral("P"));
}

TEST_F(GridLayoutTest, AColumnAddedLaterAppearsInAnOldLayoutAndADroppedOneGoes)
{
    QVector<GridColumn> old = builtIn();
    old.move(2, 0); // 名称 first
    ASSERT_TRUE(SaveStoredLayout(kGrid, 1, old));
    // the next version shows 条码 after 编号 and no longer shows 单价
    QVector<GridColumn> next = BuildColumnsFromLists(QStringLiteral("ID,UserCode,BarCode,UserName,Qty"),
                                                         QStringLiteral("编码,编号,条码,名称,数量"),
                                                         QStringLiteral("40,80,90,150,60"), QStringLiteral("H"));
    // The stored order still leads: UserName first, then ID and UserCode. BarCode, which is
    // unknown to the stored layout, follows UserCode as the program lists it. Price, which the
    // program dropped, does not appear.
    EXPECT_EQ(describe(loadFor(1, next)), QStringLiteral("UserName:150 ID:40h UserCode:80 BarCode:90 Qty:60"));
}

TEST_F(GridLayoutTest, OwnTitlesAndVisibilitySurviveAndResetIsPerUser)
{
    ASSERT_TRUE(SaveStoredLayout(kGrid, 1, builtIn()));
    ASSERT_TRUE(SaveStoredLayout(kGrid, 2, builtIn()));
    // The caption and visibility are changed directly in the table, and only for user 1's UserName
    // row.
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE ColAttribute SET NewCaption=?, IfDisplay=0 WHERE Mode=? AND PersonID=1 AND FieldName=?"),
                        {QStringLiteral("品名"), kGrid, QStringLiteral("UserName")}));
    auto cols = loadFor(1, builtIn());
    EXPECT_EQ(cols[2].title(), QStringLiteral("品名"));
    EXPECT_FALSE(cols[2].visible);
    // a later resize keeps the own title
    cols[2].width = 77;
    // Saving after a width change keeps the caption that was set in the table.
    ASSERT_TRUE(SaveStoredLayout(kGrid, 1, cols));
    EXPECT_EQ(loadFor(1, builtIn())[2].title(), QStringLiteral("品名"));

    // The reset removes user 1's rows only. LoadStoredLayout returns false when a user has no
    // rows, and user 2 still has all five.
    ASSERT_TRUE(ResetStoredLayout(kGrid, 1));
    QVector<StoredColumn> stored;
    EXPECT_FALSE(LoadStoredLayout(kGrid, 1, stored));
    EXPECT_TRUE(LoadStoredLayout(kGrid, 2, stored));
    EXPECT_EQ(stored.size(), 5);
}

} // namespace
