/*
 * Checks the SysIni settings store on the fixture's account connection: keys match in any letter
 * case, each mode keeps its own row, a read in mode zero finds any mode, values come back exactly
 * as written, and failed writes return false.
 */
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "support/fixture.h"

using SettingsTest = ProgramFolderTest;

TEST_F(SettingsTest, KeysMatchInAnyLetterCaseAndModeZeroReadsAnyMode)
{
    ASSERT_TRUE(WriteSysIni(QStringLiteral("DefDepot"), QStringLiteral("3"), 0));
    ASSERT_TRUE(WriteSysIni(QStringLiteral("NumFloat"), QStringLiteral("2"), 9));
    EXPECT_EQ(ReadSysIni(QStringLiteral("DEFDEPOT")), QStringLiteral("3"));
    EXPECT_EQ(ReadSysIni(QStringLiteral("numfloat")), QStringLiteral("2")); // stored under mode 9
    EXPECT_EQ(ReadSysIni(QStringLiteral("NumFloat"), 9), QStringLiteral("2"));
    // Mode 4 was never written, so an explicit mode other than zero gets an empty string, as a
    // missing key does.
    EXPECT_EQ(ReadSysIni(QStringLiteral("NumFloat"), 4), QString());
    EXPECT_EQ(ReadSysIni(QStringLiteral("Missing")), QString());
}

TEST_F(SettingsTest, EachModeKeepsItsOwnRowOfAKey)
{
    // Numbering rows: the same keys under every bill type.
    ASSERT_TRUE(WriteSysIni(QStringLiteral("BillSerial"), QStringLiteral("5"), 102));
    ASSERT_TRUE(WriteSysIni(QStringLiteral("BillSerial"), QStringLiteral("8"), 112));
    // The same key in another case under mode 112 overwrites that row, so the table ends with two
    // rows, not three.
    ASSERT_TRUE(WriteSysIni(QStringLiteral("billserial"), QStringLiteral("9"), 112));
    EXPECT_EQ(ReadSysIni(QStringLiteral("BillSerial"), 102), QStringLiteral("5"));
    EXPECT_EQ(ReadSysIni(QStringLiteral("BillSerial"), 112), QStringLiteral("9"));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM SysIni WHERE sName='BillSerial'")).toInt(), 2);
}

TEST_F(SettingsTest, ValuesWithQuotesAreStoredAsTyped)
{
    const QString v = QStringLiteral("it's'; DROP TABLE SysIni; --");
    ASSERT_TRUE(WriteSysIni(QStringLiteral("Odd'Key"), v, 0));
    EXPECT_EQ(ReadSysIni(QStringLiteral("Odd'Key")), v);
}

TEST_F(SettingsTest, FailuresAreReturned)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("DROP TABLE SysIni")));
    EXPECT_FALSE(WriteSysIni(QStringLiteral("NumFloat"), QStringLiteral("2"), 0));
    CloseConnection(QLatin1String(kAccountConnection));
    // With the account connection closed as well, a write fails the same way.
    EXPECT_FALSE(WriteSysIni(QStringLiteral("NumFloat"), QStringLiteral("2"), 0));
}
