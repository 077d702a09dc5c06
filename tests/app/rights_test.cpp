/*
 * Checks HasRight and CheckCommandRight against UserLimit rows for the non-admin user 7 set up in
 * SetUp. A tag can be answered from the row of the command it belongs to rather than from a row of
 * its own, and each RightKind reads its own column. Administrators pass without any rows.
 */
#include "app/rights.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "support/fixture.h"

class RightsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        App().CurrentUserIsAdmin = false;
        App().CurrentUserId = 7;
    }
    // Inserts one UserLimit row. Columns after view default to 0, which means denied.
    void grant(int person, int tag, int view, int edit = 0, int config = 0, int saveAs = 0, int print = 0)
    {
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO UserLimit (PersonID,Tag,AcView,AcEdit,AcConfig,AcSaveAs,AcPrint) "
                                           "VALUES (?,?,?,?,?,?,?)"),
                            {person, tag, view, edit, config, saveAs, print}));
    }
};

TEST_F(RightsTest, ReadsTheRowOfTheUserAndTheCommandItBelongsTo)
{
    grant(7, 71, 1);
    grant(7, 61, 0, 1);
    grant(7, 129, 1);
    grant(7, 134, 1);
    grant(7, 6, 1);
    grant(7, 64, 1, 0, 1, 0, 1);
    // This row belongs to user 8, so tag 112 stays refused for user 7.
    grant(8, 112, 1); // another user's right
    // 35 passes with no row of its own. 66 passes Edit through the edit-only row of 61 but fails
    // View. A kind value outside the named ones, 9, passes.
    const struct { int tag; RightKind kind; bool has; } cases[] = {
        {35, RightKind::View, true},  {71, RightKind::View, true},  {66, RightKind::Edit, true},
        {66, RightKind::View, false}, {61, RightKind::View, false}, {122, RightKind::View, true},
        {124, RightKind::View, true}, {123, RightKind::View, false}, {135, RightKind::View, true},
        {3, RightKind::View, true},   {15, RightKind::View, true},  {112, RightKind::View, false},
        {64, RightKind::Config, true}, {64, RightKind::Print, true}, {64, RightKind::Export, false},
        {64, RightKind::Edit, false}, {69, RightKind::Edit, false}, {64, static_cast<RightKind>(9), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasRight(c.tag, c.kind), c.has) << c.tag << " kind " << int(c.kind);
}

TEST_F(RightsTest, AdministratorsPassWithoutRows)
{
    App().CurrentUserIsAdmin = true;
    for (int tag : {1, 35, 64, 112, 358})
        EXPECT_TRUE(HasRight(tag, RightKind::Edit));
}

TEST_F(RightsTest, ARefusedCommandSaysSo)
{
    grant(7, 69, 1, 1); // the editor's own row does not count: 69 reads 64
    // CheckCommandRight returns the refusal as a Result message and shows nothing itself.
    const Result refused = CheckCommandRight(69);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.message(), QStringLiteral("您没有权限开启此模块 ! "));
    EXPECT_TRUE(prompter().shown.empty()); // the core only answers; the window shows it
    grant(7, 64, 0, 1);
    EXPECT_TRUE(CheckCommandRight(69).ok()); // editors need the edit right
    // The same edit-only row of 64 passes command 69 but fails command 64, because each command
    // checks a different column.
    EXPECT_FALSE(CheckCommandRight(64).ok()); // the browser needs the view right
    EXPECT_TRUE(CheckCommandRight(15).ok());
}
