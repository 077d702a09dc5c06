#include "app/connection.h"
#include "app/dataservices.h"
#include "app/datamodule.h"
#include "app/statementcache.h"
#include "support/fixture.h"
#include <QFile>

// Kept statements follow the connection: after the account set is switched the same text reads
// the new file, and connections that keep nothing still run every statement.
namespace {
class StatementCacheTest : public ProgramFolderTest {};

int goodsCount(QSqlDatabase db)
{
    return QueryScalar(db, QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt();
}

TEST_F(StatementCacheTest, SwitchingTheAccountSetReadsTheNewFile)
{
    const QString other = path(QStringLiteral("Data/other.DAT"));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("SYSTEM.DAT")), other));
    EXPECT_EQ(goodsCount(AccountDb()), 0);
    ASSERT_TRUE(OpenAccountFile(other));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserCode) VALUES (?,?)"), {1, QStringLiteral("G1")}));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserCode) VALUES (?,?)"), {2, QStringLiteral("G2")}));
    EXPECT_EQ(goodsCount(AccountDb()), 2);
    ASSERT_TRUE(OpenAccountFile(path(QStringLiteral("Data/SYSTEM.DAT"))));
    EXPECT_EQ(goodsCount(AccountDb()), 0);
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT UserCode FROM Goods WHERE ID=?"), {2}, QStringLiteral("UserCode")), QString());
}

TEST_F(StatementCacheTest, AFailedRunDoesNotSpoilTheNextAndRowsAreCountedPerRun)
{
    const QString insert = QStringLiteral("INSERT INTO Goods (ID,UserCode) VALUES (?,?)");
    ASSERT_TRUE(ExecSQL(insert, {1, QStringLiteral("G1")}));
    EXPECT_FALSE(ExecSQL(insert, {1, QStringLiteral("again")})); // the key is taken
    EXPECT_TRUE(ExecSQL(insert, {2, QStringLiteral("G2")}));
    const QString update = QStringLiteral("UPDATE Goods SET Memo=? WHERE ID>=?");
    EXPECT_EQ(ExecSQLCount(AccountDb(), update, {QStringLiteral("x"), 1}), 2);
    EXPECT_EQ(ExecSQLCount(AccountDb(), update, {QStringLiteral("y"), 2}), 1);
    EXPECT_EQ(ExecSQLCount(AccountDb(), update, {QStringLiteral("z"), 9}), 0);
    // A kept SELECT read once does not hold the file: a write transaction and compaction go on.
    EXPECT_EQ(goodsCount(AccountDb()), 2);
    EXPECT_TRUE(ExecSQL(QStringLiteral("VACUUM")));
}

TEST_F(StatementCacheTest, OtherConnectionsRunWithoutKeptStatements)
{
    const QString file = path(QStringLiteral("Data/side.DAT"));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("SYSTEM.DAT")), file));
    ASSERT_TRUE(OpenConnection(QStringLiteral("side"), AccountFileConnection(file)));
    QSqlDatabase side = QSqlDatabase::database(QStringLiteral("side"), false);
    EXPECT_TRUE(ExecSQLOn(side, QStringLiteral("INSERT INTO Goods (ID,UserCode) VALUES (?,?)"), {1, QStringLiteral("S1")}));
    EXPECT_EQ(goodsCount(side), 1);
    EXPECT_EQ(goodsCount(AccountDb()), 0);
    CloseConnection(QStringLiteral("side"));
}
}
