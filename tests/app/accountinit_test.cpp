/*
 * Tests the work done when an account set is opened. InitAccountSet seeds a set on its first login
 * and loads the user and settings into App(). SeedAccountSet writes, in one transaction, the
 * default SysIni settings: eight Mode 6 options and five Mode 0 values. It also adds a warehouse,
 * settlement method, cash account and retail customer where none exist, and records DefDepot,
 * DefMoneyMode and DefBank from the marked or added rows. UpgradeDatabase runs the schema steps
 * newer than the stored DataBaseVer, adds missing ledger indexes and then writes the new version.
 * The caption and status-bar text builders are checked too.
 */
#include "app/accountinit.h"
#include "app/version.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "app/shortdate.h"
#include "support/fixture.h"
#include <QSqlRecord>

namespace {
// Scalar count over the account database, with optional bound parameters.
int count(const QString& sql, const SqlParams& params = {})
{
    return QueryScalar(AccountDb(), sql, params).toInt();
}

// Adds person 1 as an administrator and returns that ID for InitAccountSet; the insert result is
// not checked.
int addAdmin()
{
    ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin) VALUES (1,'0000','系统管理员',1)"));
    return 1;
}
}

class AccountInitTest : public ProgramFolderTest {};

// BaseInfo ID 7 and Customer ID 4 already exist, so the seeded rows must take IDs above them.
// Depot is empty, so the new warehouse takes ID 1.
TEST_F(AccountInitTest, FirstLoginSeedsTheSettingsAndRowsOnce)
{
    // Larger IDs already in use: the seeded rows take the next ones.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,Name1,Mode) VALUES (7,'个',31)")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode) VALUES (4,'K1','华联',61)")));
    const int user = addAdmin();
    ASSERT_TRUE(InitAccountSet(user));

    // The eight Mode 6 options, each with its value and memo text; BillSavePrint alone is on, as
    // -1.
    const struct { const char* key; const char* value; const char* memo; } options[] = {
        {"BillSavePrint", "-1", "启用单据必需保存才能打印"}, {"PriceCan0", "0", "启用录单时商品单价可以为零"},
        {"NumberCan0", "0", "启用允许产生负库存商品"}, {"FastQuery", "0", "启用商品资料快速查询功能"},
        {"EditPosPrice", "0", "启用零售单可以修改单价"}, {"bUserStyle", "0", "启用自定义窗口风格功能"},
        {"bOperation", "0", "启用操作日志记录功能"}, {"bGoodsName", "0", "启用同一商品多个名称功能"},
    };
    // Exactly eight, so no option is written twice.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysIni WHERE Mode=6")), 8);
    for (const auto& o : options) {
        EXPECT_EQ(ReadSysIni(QLatin1String(o.key), 6), QLatin1String(o.value)) << o.key;
        EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT sMemo FROM SysIni WHERE sName=? AND Mode=6"), {QLatin1String(o.key)},
                                QStringLiteral("sMemo")),
                  QString::fromUtf8(o.memo));
    }
    // Settings stored under Mode 0.
    const struct { const char* key; const char* value; } singles[] = {
        {"bStartAccount", "0"}, {"GoodsAutoCode", "0"}, {"NumFloat", "0"}, {"PriceFloat", "2"}, {"AfterSaveBill", "0"},
    };
    for (const auto& s : singles)
        EXPECT_EQ(ReadSysIni(QLatin1String(s.key), 0), QLatin1String(s.value)) << s.key;

    // The settlement method (Mode 35) takes ID 8, the first above the existing 7, and the cash
    // account (Mode 36) takes 9, so the method is inserted first.
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT ID FROM BaseInfo WHERE Mode=35 AND Name1='现金' AND Name2='0' AND sValues=1"),
                            {}, QStringLiteral("ID")),
              QStringLiteral("8"));
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT ID FROM Depot WHERE UserName='总仓' AND DefDepot=1 AND Mode=37"),
                            {}, QStringLiteral("ID")),
              QStringLiteral("1"));
    // the first bill takes these, or its lines have no warehouse
    EXPECT_EQ(ReadSysIni(QStringLiteral("DefDepot")), QStringLiteral("1"));
    EXPECT_EQ(ReadSysIni(QStringLiteral("DefMoneyMode")), QStringLiteral("8"));
    // The retail customer takes ID 5, after the existing 4.
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT ID FROM Customer WHERE UserCode='0000' AND UserName='零售' AND Mode=61 AND DefPos=1"),
                            {}, QStringLiteral("ID")),
              QStringLiteral("5"));
    // The cash account that bills pay from by default.
    const QString cash = GetFieldValue(QStringLiteral("SELECT ID FROM BaseInfo WHERE Mode=36 AND Name1='现金'"), {}, QStringLiteral("ID"));
    EXPECT_EQ(cash, QStringLiteral("9"));
    EXPECT_EQ(ReadSysIni(QStringLiteral("DefBank")), cash);

    // A second login adds nothing, even with the warehouses gone.
    ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM Depot")));
    const int settings = count(QStringLiteral("SELECT COUNT(*) FROM SysIni"));
    ASSERT_TRUE(InitAccountSet(user));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysIni")), settings);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot")), 0);
    // 3 means the pre-existing ID 7 plus the two seeded rows 8 and 9; 2 customers means ID 4 plus
    // the seeded ID 5.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BaseInfo")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Customer")), 2);
}

TEST_F(AccountInitTest, ExistingRowsAreNotAddedTwice)
{
    // A Mode 37 warehouse and a Mode 36 cash account already exist, so seeding adds neither and
    // DefBank points at the existing ID 2.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName,Mode) VALUES (3,'A','一号仓',37)")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,Name1,Mode,sValues) VALUES (2,'现金',36,500)")));
    ASSERT_TRUE(SeedAccountSet());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysIni WHERE Mode=6")), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BaseInfo WHERE Mode=36")), 1);
    EXPECT_EQ(ReadSysIni(QStringLiteral("DefBank")), QStringLiteral("2"));
}

TEST_F(AccountInitTest, DefaultsFollowTheMarkedRowsAndAreRecordedForSetsSeededWithoutThem)
{
    // a template with its own warehouses and settlement methods: the marked ones become defaults
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName,DefDepot,Mode) VALUES "
                                       "(2,'A','一号仓',0,37),(5,'B','二号仓',1,37)")));
    // Rows flagged by DefDepot=1 and sValues=1 become the recorded defaults: warehouse 5 and
    // method 4. Seeding adds no rows of its own beside them.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,Name1,sValues,Mode) VALUES (3,'支票',0,35),(4,'月结',1,35)")));
    ASSERT_TRUE(SeedAccountSet());
    EXPECT_EQ(ReadSysIni(QStringLiteral("DefDepot")), QStringLiteral("5"));
    EXPECT_EQ(ReadSysIni(QStringLiteral("DefMoneyMode")), QStringLiteral("4"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BaseInfo WHERE Mode=35")), 2);

    // a set seeded before the defaults were recorded, or whose default row went: the next login
    // records them again, and a default that still names a row is kept
    ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM SysIni WHERE sName='DefMoneyMode'")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM Depot WHERE ID=5")));
    ASSERT_TRUE(SeedAccountSet());
    EXPECT_EQ(ReadSysIni(QStringLiteral("DefDepot")), QStringLiteral("2"));
    EXPECT_EQ(ReadSysIni(QStringLiteral("DefMoneyMode")), QStringLiteral("4"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot")), 1);
}

TEST_F(AccountInitTest, AFailedSeedingKeepsNothingAndIsTriedAgain)
{
    // Without a Customer table the seeding fails part way. The prompt is shown, and empty SysIni
    // and Depot tables show that the earlier inserts were rolled back, so the next call can try
    // again and succeeds.
    ASSERT_TRUE(ExecSQL(QStringLiteral("ALTER TABLE Customer RENAME TO CustomerAway")));
    EXPECT_FALSE(SeedAccountSet());
    EXPECT_EQ(prompter().lastText(), QStringLiteral("系统试图更新数据出错,请检查后再试一次！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysIni")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot")), 0);
    ASSERT_TRUE(ExecSQL(QStringLiteral("ALTER TABLE CustomerAway RENAME TO Customer")));
    EXPECT_TRUE(SeedAccountSet());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SysIni WHERE Mode=6")), 8);
}

TEST_F(AccountInitTest, LoadsTheApplicationState)
{
    // Person 5 is not an administrator, with Limit '1'.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin,\"Limit\") VALUES (5,'E1','张三',0,'1')")));
    ASSERT_TRUE(SeedAccountSet());
    // Without a mode these go to Mode 0, where the singles above live; bOperation is the Mode 6
    // option.
    WriteSysIni(QStringLiteral("NumFloat"), QStringLiteral("3"));
    WriteSysIni(QStringLiteral("PriceFloat"), QStringLiteral("4"));
    WriteSysIni(QStringLiteral("bStartAccount"), QStringLiteral("1"));
    WriteSysIni(QStringLiteral("bOperation"), QStringLiteral("1"), 6);
    // Set to true beforehand so the check below shows InitAccountSet overwrites it from the Person
    // row.
    App().CurrentUserIsAdmin = true;
    ASSERT_TRUE(InitAccountSet(5));
    EXPECT_EQ(App().CurrentUserId, 5);
    EXPECT_EQ(App().CurrentUserName, QStringLiteral("张三"));
    EXPECT_FALSE(App().CurrentUserIsAdmin);
    EXPECT_TRUE(App().AccountStarted);
    EXPECT_EQ(App().QtyDecimals, 3);
    EXPECT_EQ(App().PriceDecimals, 4);
    EXPECT_TRUE(App().OperationLogEnabled);
    EXPECT_FALSE(App().UserStyleEnabled);
    EXPECT_EQ(App().LikeWildcard, QStringLiteral("%"));
    EXPECT_EQ(SystemShortDate(), QStringLiteral("yyyy-MM-dd"));
    // The application clock is set from the current time; two minutes of slack allows for a slow
    // run.
    EXPECT_LT(qAbs(App().clock().secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(AccountInitTest, CaptionAndStatusTexts)
{
    // With no Company row, or one whose UserName is empty, the caption keeps its fixed name; a
    // non-empty UserName replaces that prefix.
    EXPECT_EQ(MainWindowCaption(), QStringLiteral("柏川商通管理系统普及版 V") + ProgramVersion());
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Company (ID,UserName) VALUES (1,'')")));
    EXPECT_EQ(MainWindowCaption(), QStringLiteral("柏川商通管理系统普及版 V") + ProgramVersion());
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Company SET UserName='青果商行'")));
    EXPECT_EQ(MainWindowCaption(), QStringLiteral("青果商行管理系统普及版 V") + ProgramVersion());

    App().CurrentUserName = QStringLiteral("张三");
    App().CurrentAccountName = QStringLiteral("SYSTEM");
    EXPECT_EQ(StatusUserText(), QStringLiteral(" 当前用户：张三"));
    EXPECT_EQ(StatusAccountText(), QStringLiteral(" 当前账套：SYSTEM"));
    // Month, day and hour are zero-padded on a 24-hour clock: 00:30 stays 00:30 and 09:59 keeps
    // its leading zero.
    const struct { const char* at; const char* text; } clocks[] = {
        {"2024-03-05 14:07", "2024年03月05日 14:07"},
        {"2024-12-31 00:30", "2024年12月31日 00:30"},
        {"2024-01-01 12:00", "2024年01月01日 12:00"},
        {"2024-01-01 09:59", "2024年01月01日 09:59"},
    };
    for (const auto& c : clocks)
        EXPECT_EQ(ClockDisplayText(QDateTime::fromString(QLatin1String(c.at), QStringLiteral("yyyy-MM-dd hh:mm"))),
                  QString::fromUtf8(c.text));
    // StatusClockText formats the application clock set here, not the wall clock.
    App().setClock(QDateTime::fromString(QStringLiteral("2024-03-05 14:07"), QStringLiteral("yyyy-MM-dd hh:mm")));
    EXPECT_EQ(StatusClockText(), QStringLiteral("当前时间：2024年03月05日 14:07"));
}

// Upgrades start from the stored version; columns that exist already are kept as they are.
struct UpgradeCase {
    const char* version; // empty: no DataBaseVer row
    bool addsGoodsColumn;   // step for versions below 2007091301
    bool addsBatchColumns;  // step for versions below 2007091317
};

// Lets gtest show a case by its stored version in failure output.
void PrintTo(const UpgradeCase& c, std::ostream* os)
{
    *os << "DataBaseVer '" << c.version << "'";
}

class UpgradeTest : public ProgramFolderTest, public ::testing::WithParamInterface<UpgradeCase> {};

// Every other step's columns already exist in a new set, so the steps must tolerate columns that
// are present. Only t10 and ValidDate are dropped, so their presence after the upgrade shows which
// steps ran. The GoodsStock batch row must survive, and no prompt may appear.
TEST_P(UpgradeTest, RunsTheStepsOfTheStoredVersion)
{
    const UpgradeCase c = GetParam();
    // An empty version writes no DataBaseVer row, which must behave like the oldest version.
    if (*c.version) {
        ASSERT_TRUE(WriteSysIni(QStringLiteral("DataBaseVer"), QLatin1String(c.version)));
    }
    // Columns of every step already present except the two removed here; batches kept in stock.
    ASSERT_TRUE(ExecSQL(QStringLiteral("ALTER TABLE Goods DROP COLUMN t10")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("ALTER TABLE BillWork DROP COLUMN ValidDate")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO GoodsStock (GoodsID,DepotID,Batch) VALUES (1,1,'B7')")));

    EXPECT_TRUE(UpgradeDatabase());
    EXPECT_EQ(ReadSysIni(QStringLiteral("DataBaseVer")), QStringLiteral("2007091319"));
    EXPECT_EQ(AccountDb().record(QStringLiteral("Goods")).contains(QStringLiteral("t10")), c.addsGoodsColumn);
    EXPECT_EQ(AccountDb().record(QStringLiteral("BillWork")).contains(QStringLiteral("ValidDate")), c.addsBatchColumns);
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT Batch FROM GoodsStock"), {}, QStringLiteral("Batch")), QStringLiteral("B7"));
    EXPECT_TRUE(prompter().shown.empty());
    // A second run finds the version current.
    EXPECT_TRUE(UpgradeDatabase());
}

// A step runs only for versions strictly below its bound. 2007091301 skips the Goods step but runs
// the batch step, and 2007091317 and the current 2007091319 run neither.
INSTANTIATE_TEST_SUITE_P(Versions, UpgradeTest,
                         ::testing::Values(UpgradeCase{"", true, true}, UpgradeCase{"2007091300", true, true},
                                           UpgradeCase{"2007091301", false, true},
                                           UpgradeCase{"2007091317", false, false},
                                           UpgradeCase{"2007091319", false, false}));

// Indexes added after a set was made come with the upgrade, whatever version the set records.
TEST_F(ProgramFolderTest, UpgradeAddsTheLedgerIndexesAnOlderSetLacks)
{
    // Counts the two ledger indexes on GoodsStock by name.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name IN "
                                         "('ixGoodsStockLive','ixGoodsStockBatch')");
    ASSERT_EQ(QueryScalar(AccountDb(), count).toInt(), 2) << "a new set has them";
    ASSERT_TRUE(ExecSQL(QStringLiteral("DROP INDEX ixGoodsStockLive")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("DROP INDEX ixGoodsStockBatch")));
    // Marking the set current does not skip the index check: both indexes come back, so they are
    // added regardless of the stored version.
    ASSERT_TRUE(WriteSysIni(QStringLiteral("DataBaseVer"), QStringLiteral("2007091319")));
    EXPECT_TRUE(UpgradeDatabase());
    EXPECT_EQ(QueryScalar(AccountDb(), count).toInt(), 2);
    EXPECT_TRUE(UpgradeDatabase()) << "a second run finds them there";
}

TEST_F(AccountInitTest, UpgradeOnAFreshFileSucceedsAndAFailingStepStopsBeforeTheVersion)
{
    // On a new file, upgrading only writes the current version.
    EXPECT_TRUE(UpgradeDatabase());
    EXPECT_EQ(ReadSysIni(QStringLiteral("DataBaseVer")), QStringLiteral("2007091319"));

    // With SysIni empty there is no version, so every step runs again, and the step altering the
    // dropped CheckGoods table fails. The prompt quotes the failing statement, and no version is
    // written, so the next start retries.
    ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM SysIni")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("DROP TABLE CheckGoods")));
    EXPECT_FALSE(UpgradeDatabase());
    EXPECT_TRUE(prompter().lastText().startsWith(QStringLiteral("升级账套时出现错误，错语代码：ALTER TABLE CheckGoods")));
    EXPECT_EQ(ReadSysIni(QStringLiteral("DataBaseVer")), QString());
}
