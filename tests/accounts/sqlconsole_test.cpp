/*
 * Tests the SQL console in two layers. SplitConsoleText cuts a script into statements at lines
 * holding only GO, and tags each statement with the line where it ends. RunConsoleText runs those
 * statements, or the selection alone, against the account database. Before each write it calls
 * back, and it returns a ConsoleRun with ran, failed and cancelled flags, a message and an
 * optional result table. The fixture seeds two Depot rows and counts the callbacks in asked, so
 * tests can tell which statements were treated as writes and that refused or failed runs leave
 * both rows in place.
 */
#include "accounts/sqlconsole.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "support/fixture.h"

namespace {
// Reads the first column of the first row as an int; with COUNT(*) queries it shows what a run
// left in the tables.
int count(const QString& sql)
{
    return QueryScalar(AccountDb(), sql).toInt();
}
}

class SqlConsoleTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Rows with IDs 1 and 2: the tests below expect 2 rows before any delete and 1 after
        // deleting ID 1.
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName) VALUES (1,'A','一号仓'),(2,'B','二号仓')")));
    }
    // Runs text, answering the write question with answer; counts the questions.
    ConsoleRun run(const QString& text, bool answer = true, const QString& selection = QString())
    {
        // The lambda captures this so every question bumps the fixture's counter; answer false
        // declines the write, which the tests read as a cancelled run.
        return RunConsoleText(text, selection, [this, answer] {
            ++asked;
            return answer;
        });
    }
    // Never reset inside a test, so checks are cumulative: in the comment-before-select test it is
    // 0 after the query and 1 after the update.
    int asked = 0;
};

TEST(SqlConsoleText, GoLinesCutTheTextIntoStatements)
{
    // lines holds each statement's lastLine; statements are trimmed, their lines joined with
    // single spaces and led by one space.
    struct Case { QString text; QStringList statements; QList<int> lines; };
    const Case cases[] = {
        {QStringLiteral("select 1\n  from Depot  \n"), {QStringLiteral(" select 1 from Depot")}, {3}},
        {QStringLiteral("delete from Depot\nGO\nselect 1"), {QStringLiteral(" delete from Depot"), QStringLiteral(" select 1")}, {2, 3}},
        // Only the two capitals alone on a line separate; "go" and " GO" are text.
        {QStringLiteral("select 'go'\ngo\n GO\nGO\nGO\n"), {QStringLiteral(" select 'go' go GO")}, {4}},
        {QStringLiteral("\r\n  \r\nGO\r\n"), {}, {}},
    };
    for (const Case& c : cases) {
        const QVector<ConsoleStatement> got = SplitConsoleText(c.text);
        // Asserted first so the loop never indexes past c.statements or c.lines.
        ASSERT_EQ(got.size(), c.statements.size()) << c.text.toStdString();
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].sql, c.statements[i]);
            EXPECT_EQ(got[i].lastLine, c.lines[i]);
        }
    }
}

TEST_F(SqlConsoleTest, ADeleteThenASelectDeletesShowsTheEmptyResultAndReportsSuccess)
{
    const ConsoleRun r = run(QStringLiteral("DELETE FROM Depot WHERE ID=1\nGO\nSELECT UserCode FROM Depot WHERE ID=1"));
    // Only the delete asks; the select runs without a question.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.message, QStringLiteral("SQL语句执行成功！"));
    // The select still yields a table with its header even though the deleted row leaves no rows.
    ASSERT_TRUE(r.hasTable);
    EXPECT_EQ(r.table.header, QStringList{QStringLiteral("UserCode")});
    EXPECT_TRUE(r.table.rows.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot")), 1);
}

TEST_F(SqlConsoleTest, WhatTheStatementDoesDecidesNotItsFirstWords)
{
    // A query behind a long comment is still a query: no question, rows shown.
    const ConsoleRun q = run(QStringLiteral("/* the warehouses, by code */ SELECT UserName FROM Depot ORDER BY UserCode"));
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(q.hasTable);
    EXPECT_EQ(q.table.rows.size(), 2);
    // A write whose text mentions select is asked about.
    run(QStringLiteral("UPDATE Depot SET UserName=(SELECT 'x') WHERE ID=2"), false);
    EXPECT_EQ(asked, 1);
    // The update was declined, so no row was renamed.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot WHERE UserName='x'")), 0);
}

TEST_F(SqlConsoleTest, ADeclinedWriteRunsNothingAfterIt)
{
    // Declining the delete cancels the whole run: the select after it never runs, so there is no
    // table, and both rows stay.
    const ConsoleRun r = run(QStringLiteral("DELETE FROM Depot\nGO\nSELECT * FROM Depot"), false);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.hasTable);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot")), 2);
}

TEST_F(SqlConsoleTest, RefusedStatementsChangeNothingAndSayWhereTheyStood)
{
    struct Case { QString text; int line; };
    const Case cases[] = {
        {QStringLiteral("UPDATE Depot SET ID=1"), 1}, // the second row collides: rolled back
        {QStringLiteral("DELETE FROM Depot WHERE ID=1; DELETE FROM Depot"), 1},
        {QStringLiteral("ATTACH DATABASE 'x.db' AS x"), 1},
        {QStringLiteral("DELETE FROM Depot WHERE ID=2\nGO\nCOMMIT\nGO\nSELECT 1"), 4},
        {QStringLiteral("SELEC nonsense\n\n"), 3},
    };
    for (const Case& c : cases) {
        const ConsoleRun r = run(c.text);
        EXPECT_TRUE(r.failed) << c.text.toStdString();
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("SQL语句第%1行执行出错").arg(c.line))) << r.message.toStdString();
        // Puts row 2 back only if it is missing, so each case starts again from the two seeded
        // rows; the ID=1 check then shows that deletes of row 1 did not stay.
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT OR IGNORE INTO Depot (ID,UserCode,UserName) VALUES (2,'B','二号仓')")));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot")), 2) << c.text.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot WHERE ID=1")), 1) << c.text.toStdString();
    }
    // The refused ATTACH must not have created the named file.
    EXPECT_FALSE(QFile::exists(QStringLiteral("x.db")));
}

TEST_F(SqlConsoleTest, TheSelectionRunsAloneAndOnlyAdministratorsRunAnything)
{
    // With a selection only the selection runs, so the DELETE in the text never happens and the
    // count is still 2.
    const ConsoleRun r = run(QStringLiteral("DELETE FROM Depot\nGO\n"), true, QStringLiteral("SELECT COUNT(*) FROM Depot"));
    ASSERT_TRUE(r.hasTable);
    EXPECT_EQ(r.table.rows[0][0].toInt(), 2);
    // Text of blanks alone runs nothing.
    EXPECT_EQ(run(QStringLiteral("   \n")).ran, false);

    // Without administrator rights both the console and RunConsoleWrite refuse the delete, and the
    // write question is never asked.
    App().CurrentUserIsAdmin = false;
    const ConsoleRun refused = run(QStringLiteral("DELETE FROM Depot"));
    EXPECT_TRUE(refused.failed);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(RunConsoleWrite(QStringLiteral("DELETE FROM Depot")).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot")), 2);
}
