#include "accounts/readonlyquery.h"
#include "app/dataservices.h"
#include "support/fixture.h"

namespace {

class ReadOnlyQueryTest : public ProgramFolderTest {};

TEST_F(ReadOnlyQueryTest, GivesHeaderAndRows)
{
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
    EXPECT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Company (ID) VALUES (99)")));
}
}
