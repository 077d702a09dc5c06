// Account sets on a database server: registered by location, never with a password, opened
// and initialised as a file's are.
#include "accounts/accountregistry.h"
#include "app/accountinit.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/dataservices.h"
#include "app/dialect.h"
#include "app/serverconnection.h"
#include "app/settings.h"
#include "support/fixture.h"
#include <QFileInfo>
#include <QSqlQuery>

namespace {
// Each test gets a newly created scratch database, made after the SKIP_WITHOUT_PG check, whose
// location string is what gets registered.
class ServerAccountTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SKIP_WITHOUT_PG();
        QString why;
        ASSERT_TRUE(scratch_.create(&why)) << why.toStdString();
    }
    // Counts registry rows, so a refused creation can be shown to add none.
    int registryRows() { return QueryScalar(RegistryDb(), QStringLiteral("SELECT COUNT(*) FROM AccountInfo")).toInt(); }
    ScratchDatabase scratch_;
};

TEST_F(ServerAccountTest, IsRegisteredByItsLocationAndOpensLikeAFile)
{
    // The blanks around the name are trimmed before it is registered.
    const AccountResult r = CreateServerAccountSet(QStringLiteral(" 门店 "), QStringLiteral("柏川商行"), scratch_.location());
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(r.entry.name, QStringLiteral("门店"));
    EXPECT_EQ(r.entry.serName, scratch_.location());
    // The location is stored as serName and serves as the entry's file, so no .DAT file appears
    // under Data.
    EXPECT_EQ(r.entry.file(), scratch_.location());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Data/门店.DAT"))));
    // Nothing in the registry resembles a password.
    EXPECT_EQ(QueryScalar(RegistryDb(), QStringLiteral("SELECT COALESCE(PWL,'') FROM AccountInfo WHERE DBName=?"), {r.entry.name})
                  .toString(),
              QString());

    QString why;
    // Opened through the same call as a file, with the location in place of a path.
    ASSERT_TRUE(OpenAccountAt(r.entry.file(), &why)) << why.toStdString();
    EXPECT_TRUE(DialectFor(AccountDb()).isServer());
    EXPECT_EQ(AccountFilePath(), scratch_.location());
    // InitAccountSet fills SysIni, which then holds a DataBaseVer value.
    EXPECT_TRUE(InitAccountSet(0)); // seeded and upgraded as a file's would be
    EXPECT_GT(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM SysIni")).toInt(), 0);
    EXPECT_FALSE(ReadSysIni(QStringLiteral("DataBaseVer")).isEmpty());
}

TEST_F(ServerAccountTest, RefusesAPasswordABusyDatabaseAndATakenName)
{
    const int before = registryRows();
    QString location = scratch_.location();
    // Putting a user and password into the location gives one that carries a password, and it is
    // refused.
    location.replace(QStringLiteral("postgresql://"), QStringLiteral("postgresql://clerk:secret@"));
    AccountResult r = CreateServerAccountSet(QStringLiteral("门店"), QStringLiteral("柏川商行"), location);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message().contains(QStringLiteral("密码"))) << r.message().toStdString();

    ASSERT_TRUE(CreateServerAccountSet(QStringLiteral("门店"), QStringLiteral("柏川商行"), scratch_.location()).ok());
    // A second set with the same name is refused with nameFault set, and the registry keeps only
    // one new row.
    r = CreateServerAccountSet(QStringLiteral("门店"), QStringLiteral("柏川商行"), scratch_.location());
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.nameFault);
    EXPECT_EQ(registryRows(), before + 1);

    // A database holding part of an account set (or anything of that name) is not books to join.
    ScratchDatabase other;
    QString why;
    ASSERT_TRUE(other.create(&why)) << why.toStdString();
    const QString conn = QStringLiteral("server-account-other");
    // A separate connection puts a single Goods table into an otherwise empty database, like part
    // of an account set.
    ASSERT_TRUE(OpenServerConnection(conn, other.location(), &why)) << why.toStdString();
    ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(conn, false)).exec(QStringLiteral("CREATE TABLE Goods (ID INTEGER)")));
    CloseConnection(conn);
    r = CreateServerAccountSet(QStringLiteral("仓库"), QStringLiteral("柏川商行"), other.location());
    EXPECT_FALSE(r.ok());
    // This refusal names an existing account set, not a foreign database.
    EXPECT_TRUE(r.message().contains(QStringLiteral("已有账套"))) << r.message().toStdString();
    EXPECT_EQ(registryRows(), before + 1);
}

// New books are made only in an empty database: one that holds anything else (a table, view,
// sequence, function or schema of another program) is refused and left as it was.
TEST_F(ServerAccountTest, ADatabaseHoldingSomethingElseIsRefused)
{
    const int before = registryRows();
    // One kind of foreign object per turn: a table, a view, a sequence, a function and a schema.
    const char* const others[] = {"CREATE TABLE orders (id INTEGER)", "CREATE VIEW open_orders AS SELECT 1 AS id",
                                  "CREATE SEQUENCE order_numbers", "CREATE FUNCTION answer() RETURNS INTEGER AS 'SELECT 42' LANGUAGE SQL",
                                  "CREATE SCHEMA shop"};
    for (const char* sql : others) {
        // A fresh scratch database each turn, so each refusal is caused by that object alone.
        ScratchDatabase db;
        QString why;
        ASSERT_TRUE(db.create(&why)) << why.toStdString();
        const QString conn = QStringLiteral("server-account-foreign");
        ASSERT_TRUE(OpenServerConnection(conn, db.location(), &why)) << why.toStdString();
        ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(conn, false)).exec(QString::fromLatin1(sql))) << sql;
        const AccountResult r = CreateServerAccountSet(QStringLiteral("别家"), QStringLiteral("柏川商行"), db.location());
        EXPECT_FALSE(r.ok()) << sql;
        EXPECT_TRUE(r.message().contains(QStringLiteral("不属于本程序"))) << r.message().toStdString();
        // No goods table may appear in the refused database; the name is compared without case
        // because PostgreSQL folds unquoted names to lower case.
        EXPECT_FALSE(DialectFor(QSqlDatabase::database(conn, false)).tableNames(QSqlDatabase::database(conn, false))
                         .contains(QStringLiteral("goods"), Qt::CaseInsensitive))
            << sql;
        // The same connection name is used each turn, so it is closed before the next turn.
        CloseConnection(conn);
    }
    EXPECT_EQ(registryRows(), before);
}

// Each workstation registers the shop's books on the server as they stand: nothing is made
// anew and the second sees what the first wrote.
TEST_F(ServerAccountTest, ASecondWorkstationJoinsTheBooks)
{
    ASSERT_TRUE(CreateServerAccountSet(QStringLiteral("门店"), QStringLiteral("柏川商行"), scratch_.location()).ok());
    QString why;
    ASSERT_TRUE(OpenAccountAt(scratch_.location(), &why)) << why.toStdString();
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName) VALUES (1,'A','一号仓')")));
    // The account connection is closed and every registry row deleted, leaving the server database
    // as a second workstation would find it.
    CloseConnection(QLatin1String(kAccountConnection));
    ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM AccountInfo"), {}, true));
    // Creating with the same name and location now joins the existing books instead of making new
    // ones.
    const AccountResult joined = CreateServerAccountSet(QStringLiteral("门店"), QStringLiteral("柏川商行"), scratch_.location());
    ASSERT_TRUE(joined.ok()) << joined.message().toStdString();
    ASSERT_TRUE(OpenAccountAt(joined.entry.file(), &why)) << why.toStdString();
    // The depot written through the first registration is read back through the second.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT UserName FROM Depot WHERE ID=1")).toString(), QStringLiteral("一号仓"));
}
}
