#include "app/connection.h"
#include "app/dataservices.h"
#include "app/datamodule.h"
#include "app/statementcache.h"
#include "support/fixture.h"
#include <QDateTime>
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
// The account connection binds and reads on SQLite's C API, a connection that keeps nothing
// through Qt's driver: the same values must be stored, and read back, the same way on both.
TEST_F(StatementCacheTest, KeptStatementsStoreAndReadValuesAsQtDoes)
{
    const QString file = path(QStringLiteral("Data/side.DAT"));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("SYSTEM.DAT")), file));
    ASSERT_TRUE(OpenConnection(QStringLiteral("side"), AccountFileConnection(file)));
    QSqlDatabase side = QSqlDatabase::database(QStringLiteral("side"), false);
    const QVariantList values = {QVariant(), QVariant(QString()), QString(""), QStringLiteral("商品 ü"), 7, qint64(1) << 40,
                                 0.1, -2.5e-9, true, 5u, QDate(2026, 12, 13), QVariant(QDate()),
                                 QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6)), QByteArray("ab\0c", 4), QTime(1, 2, 3)};
    const QString create = QStringLiteral("CREATE TABLE Probe (ID INTEGER PRIMARY KEY, V)"); // no affinity: stored as bound
    ASSERT_TRUE(ExecSQLOn(AccountDb(), create));
    ASSERT_TRUE(ExecSQLOn(side, create));
    const QString insert = QStringLiteral("INSERT INTO Probe (ID,V) VALUES (?,?)");
    const QString stored = QStringLiteral("SELECT typeof(V)||':'||quote(V) FROM Probe WHERE ID=?");
    const QString read = QStringLiteral("SELECT V FROM Probe WHERE ID=?");
    for (int i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(ExecSQLOn(AccountDb(), insert, {i, values[i]}));
        ASSERT_TRUE(ExecSQLOn(side, insert, {i, values[i]}));
        EXPECT_EQ(QueryScalar(AccountDb(), stored, {i}).toString(), QueryScalar(side, stored, {i}).toString());
        const QVariant kept = QueryScalar(AccountDb(), read, {i});
        const QVariant qt = QueryScalar(side, read, {i});
        EXPECT_EQ(kept.typeId(), qt.typeId());
        EXPECT_EQ(kept.isNull(), qt.isNull());
        EXPECT_EQ(kept, qt);
        EXPECT_EQ(GetFieldValue(read, {i}, QStringLiteral("v")), GetFieldValue(read, {i}, QStringLiteral("V"), side));
    }
    // Rows changed and the new row's id, as the Qt path reports them.
    EXPECT_EQ(ExecSQLCount(AccountDb(), QStringLiteral("UPDATE Probe SET V=V WHERE ID<?"), {3}), 3);
    EXPECT_EQ(ExecSQLCount(AccountDb(), QStringLiteral("UPDATE Probe SET V=? WHERE ID=?"), {1, 99}), 0);
    EXPECT_EQ(ExecSQLCount(AccountDb(), QStringLiteral("UPDATE Probe SET V=? WHERE ID=?"), {1}), -1); // a value short
    CloseConnection(QStringLiteral("side"));
}
}
