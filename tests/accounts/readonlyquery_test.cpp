#include "accounts/readonlyquery.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/dataservices.h"
#include <QFileInfo>
#include "support/fixture.h"

namespace {

class ReadOnlyQueryTest : public ProgramFolderTest {};

TEST_F(ReadOnlyQueryTest, GivesHeaderAndRows)
{
    // The NULL in the second row must come back as a null QVariant, not as an empty string.
    const ResultOf<QueryTable> t = RunReadOnlyQuery(QStringLiteral("SELECT 1 AS A, 'x' AS B UNION ALL SELECT 2, NULL"));
    ASSERT_TRUE(t) << t.message().toStdString();
    EXPECT_EQ(t.value().header, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    ASSERT_EQ(t.value().rows.size(), 2);
    EXPECT_EQ(t.value().rows[1][0].toInt(), 2);
    EXPECT_TRUE(t.value().rows[1][1].isNull());
}

// A statement that writes is refused by the database, and the connection can write again
// afterwards for the program's own work.
TEST_F(ReadOnlyQueryTest, WritesAreRefusedAndTheConnectionRecovers)
{
    const int before = QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BaseInfo")).toInt();
    for (const char* statement : {"INSERT INTO BaseInfo (Name1) VALUES ('x')", "DELETE FROM Customer", "DROP TABLE Goods",
                                  "SELECT nosuchcolumn FROM Goods"}) {
        const ResultOf<QueryTable> t = RunReadOnlyQuery(QString::fromLatin1(statement));
        EXPECT_FALSE(t) << statement;
        EXPECT_FALSE(t.message().isEmpty()) << statement;
    }
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BaseInfo")).toInt(), before);
    // The program's own connection can still insert after the refused writes.
    EXPECT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Company (ID) VALUES (99)")));
}

// Statements that would touch a file through the read-only connection are refused before they
// run; queries that read much give every row.
TEST_F(ReadOnlyQueryTest, NothingButReadingAndEveryRow)
{
    // Inserts 146 goods rows through a recursive query; with the extra UNION ALL row, the query
    // below must return 147 rows.
    ASSERT_TRUE(ExecSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<146) "
                                       "INSERT INTO Goods (ID,UserName) SELECT i, 'g'||i FROM n")));
    const QString other = path(QStringLiteral("other.db"));
    // Each statement would create or change a file, the journal mode, the query_only setting, a
    // write lock or a temporary table.
    for (const QString& statement : {QStringLiteral("ATTACH '%1' AS x").arg(other), QStringLiteral("VACUUM INTO '%1'").arg(other),
                                     QStringLiteral("PRAGMA journal_mode=DELETE"), QStringLiteral("PRAGMA query_only=OFF"),
                                     QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("CREATE TEMP TABLE t (x)")}) {
        const ResultOf<QueryTable> t = RunReadOnlyQuery(statement);
        EXPECT_FALSE(t) << statement.toStdString();
        // other.db must not exist afterwards, so ATTACH and VACUUM INTO were stopped before they
        // ran.
        EXPECT_FALSE(QFileInfo::exists(other)) << statement.toStdString();
    }
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // The correlated subqueries make the read take many steps, and every row must still come
    // through.
    const ResultOf<QueryTable> t = RunReadOnlyQuery(
        QStringLiteral("SELECT G.ID, (SELECT COUNT(*) FROM Goods H WHERE H.ID<=G.ID) FROM Goods G "
                       "WHERE EXISTS (SELECT 1 FROM Goods H WHERE H.ID=G.ID) UNION ALL SELECT 0, 0"));
    ASSERT_TRUE(t) << t.message().toStdString();
    EXPECT_EQ(t.value().rows.size(), 147);
}

TEST_F(ReadOnlyQueryTest, AdministratorsOnlyAndNoPasswords)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,Admin,Pwl) VALUES (7,'0007',1,'secret')")));
    const ResultOf<QueryTable> t = RunReadOnlyQuery(QStringLiteral("SELECT UserCode, Pwl, length(Pwl) FROM Person"));
    ASSERT_TRUE(t) << t.message().toStdString();
    ASSERT_FALSE(t.value().rows.isEmpty());
    // Pwl, and anything computed from it such as length(), reads as null.
    EXPECT_TRUE(t.value().rows[0][1].isNull());
    EXPECT_TRUE(t.value().rows[0][2].isNull());
    // Cleared to show that a non-administrator is refused even for a statement as plain as SELECT
    // 1.
    App().CurrentUserIsAdmin = false;
    const ResultOf<QueryTable> clerk = RunReadOnlyQuery(QStringLiteral("SELECT 1"));
    EXPECT_FALSE(clerk);
    EXPECT_TRUE(clerk.message().contains(QStringLiteral("系统管理员")));
}

TEST(QueryFields, EscapedToStayOneField)
{
    // Tab, newline, backslash and carriage return become two-character escapes, and the backslash
    // is doubled so the escaped text stays unambiguous.
    EXPECT_EQ(EscapeQueryField(QStringLiteral("a\tb\nc\\d\re")), QStringLiteral("a\\tb\\nc\\\\d\\re"));
    // A null value gives an empty string, and a number gives its plain text.
    EXPECT_EQ(EscapeQueryField(QVariant()), QString());
    EXPECT_EQ(EscapeQueryField(2.5), QStringLiteral("2.5"));
}
}
