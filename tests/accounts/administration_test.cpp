// Settings, company details and user rights as the administration dialogs write them.
#include "accounts/companydetails.h"
#include "accounts/systemsettings.h"
#include "accounts/userrights.h"
#include "app/appstate.h"
#include "app/commandtable.h"
#include "app/menurights.h"
#include "app/dataservices.h"
#include "app/rights.h"
#include "app/settings.h"
#include "bills/billnumber.h"
#include "support/fixture.h"

namespace {
// Counts rows in the open account books, which is where the administration settings are stored.
int count(const QString& sql, const SqlParams& params = {})
{
    return QueryScalar(AccountDb(), sql, params).toInt();
}
}

class AdministrationTest : public ProgramFolderTest {};

TEST_F(AdministrationTest, CompanyDetailsAreOneRowWhateverHowOftenSaved)
{
    EXPECT_EQ(ReadCompanyDetails(), CompanyDetails{});
    CompanyDetails c;
    c.userName = QStringLiteral("柏川贸易");
    // The newline and the quote check that the memo round-trips unchanged.
    c.memo = QStringLiteral("第一行\n第二行'");
    ASSERT_TRUE(SaveCompanyDetails(c).ok());
    c.tel = QStringLiteral("0571-1234");
    // A second save updates the single Company row instead of adding one.
    ASSERT_TRUE(SaveCompanyDetails(c).ok());
    EXPECT_EQ(ReadCompanyDetails(), c);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Company")), 1);
}

TEST_F(AdministrationTest, OptionsAndDecimalsTakeEffectWithoutANewLogin)
{
    // Two seeded option rows of mode 6, one stored as "0" and one as "-1".
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO SysIni (Mode,sName,sValue,sMemo) VALUES "
                                       "(6,'bUserStyle','0','启用自定义窗口风格功能'),(6,'bOperation','-1','启用操作日志记录功能')")));
    QVector<SystemOption> options = ReadSystemOptions();
    ASSERT_EQ(options.size(), 2);
    EXPECT_FALSE(options[0].on());
    EXPECT_TRUE(options[1].on()); // "-1" is the seeded "on"
    options[0].value = QStringLiteral("1");
    options[1].value = QStringLiteral("0");
    // Saving sets the matching App flags at once, so no new login is needed.
    ASSERT_TRUE(SaveSystemOptions(options).ok());
    EXPECT_TRUE(App().UserStyleEnabled);
    EXPECT_FALSE(App().OperationLogEnabled);
    EXPECT_EQ(ReadSysIni(QStringLiteral("bOperation")), QStringLiteral("0"));

    // Decimal settings are written to SysIni and take effect in App at once.
    ASSERT_TRUE(WriteIndexSetting(IndexSetting::PriceDecimals, 4).ok());
    ASSERT_TRUE(WriteIndexSetting(IndexSetting::QtyDecimals, 1).ok());
    EXPECT_EQ(App().PriceDecimals, 4);
    EXPECT_EQ(App().QtyDecimals, 1);
    EXPECT_EQ(ReadSysIni(QStringLiteral("PriceFloat")), QStringLiteral("4"));
    // Value 3 is refused for AfterSaveBill, and the stored value stays 0.
    EXPECT_FALSE(WriteIndexSetting(IndexSetting::AfterSaveBill, 3).ok());
    EXPECT_EQ(ReadIndexSetting(IndexSetting::AfterSaveBill), 0);
}

TEST_F(AdministrationTest, ExactlyOneCustomerIsTheRetailDefault)
{
    // Customers 1 and 2 have mode 61; row 3 has mode 62, the supplier the later comment refers to.
    // Customer 1 starts as the default.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode,DefPos) VALUES "
                                       "(1,'K1','零售',61,1),(2,'K2','华联',61,0),(3,'S1','青果',62,0)")));
    ASSERT_TRUE(SetDefaultRetailCustomer(2).ok());
    EXPECT_EQ(DefaultRetailCustomerName(), QStringLiteral("华联"));
    // Moving the default clears the old one, so exactly one row keeps DefPos=1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Customer WHERE DefPos=1")), 1);
    // A supplier or a missing row is no retail customer; the default stays.
    EXPECT_FALSE(SetDefaultRetailCustomer(3).ok());
    EXPECT_FALSE(SetDefaultRetailCustomer(9).ok());
    EXPECT_EQ(DefaultRetailCustomerName(), QStringLiteral("华联"));
}

TEST_F(AdministrationTest, BillDefaultsNameRowsOfTheirKind)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName) VALUES (4,'A','一号仓')")));
    // BaseInfo mode 35 holds a settlement method and mode 36 a cash account.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,Mode,Name1) VALUES (5,35,'月结'),(6,36,'现金')")));
    ASSERT_TRUE(SetBillDefault(BillDefault::Depot, 4).ok());
    ASSERT_TRUE(SetBillDefault(BillDefault::Settlement, 5).ok());
    ASSERT_TRUE(SetBillDefault(BillDefault::CashAccount, 6).ok());
    EXPECT_EQ(BillDefaultName(BillDefault::Depot), QStringLiteral("一号仓"));
    EXPECT_EQ(BillDefaultName(BillDefault::Settlement), QStringLiteral("月结"));
    EXPECT_EQ(BillDefaultName(BillDefault::CashAccount), QStringLiteral("现金"));
    // A settlement method is no cash account.
    EXPECT_FALSE(SetBillDefault(BillDefault::CashAccount, 5).ok());
    // The refused settlement leaves DefBank on cash account 6.
    EXPECT_EQ(ReadSysIni(QStringLiteral("DefBank")), QStringLiteral("6"));
}

TEST_F(AdministrationTest, NumberingRulesAreStoredPerTypeAndCheckedBeforehand)
{
    // A fixed clock makes the date part of every number predictable.
    App().setClock(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
    const NumberingRule rule{NumberingFormats()[2], QStringLiteral("-"), QStringLiteral("0041"), QStringLiteral("HZ")};
    // Format 2 with prefix HZ, separator "-" and serial 0041 gives "HZ20240315-0041".
    EXPECT_EQ(NumberingExample(Bill::Sale, rule), QStringLiteral("HZ20240315-0041"));
    ASSERT_TRUE(SaveNumberingRule(Bill::Sale, rule).ok());
    EXPECT_EQ(ReadNumberingRule(Bill::Purchase).format, QString()); // another type keeps its own
    const ResultOf<QString> next = NewBillNumber(Bill::Sale, false);
    ASSERT_TRUE(next.ok());
    // The next number increments the stored serial: 0041 becomes 0042, with its width kept.
    EXPECT_EQ(next.value(), QStringLiteral("HZ20240315-0042"));

    struct Case { NumberingRule rule; const char* why; };
    const Case refused[] = {
        {{NumberingFormats()[0], QStringLiteral("---"), QStringLiteral("1"), QString()}, "separator of three"},
        {{NumberingFormats()[0], QStringLiteral("-"), QStringLiteral("1a"), QString()}, "serial not digits"},
        {{QStringLiteral("随便"), QStringLiteral("-"), QStringLiteral("1"), QString()}, "unknown format"},
    };
    // Each refused rule leaves the stored serial at 0041.
    for (const Case& c : refused) {
        EXPECT_FALSE(SaveNumberingRule(Bill::Sale, c.rule).ok()) << c.why;
        EXPECT_EQ(ReadNumberingRule(Bill::Sale).serial, QStringLiteral("0041")) << c.why;
    }
    EXPECT_FALSE(ResetBillSerial(Bill::Sale, QStringLiteral(" ")).ok());
    EXPECT_FALSE(ResetBillSerial(Bill::Sale, QStringLiteral("x9")).ok());
    // The serial is trimmed, so " 100 " is stored as "100".
    ASSERT_TRUE(ResetBillSerial(Bill::Sale, QStringLiteral(" 100 ")).ok());
    EXPECT_EQ(ReadNumberingRule(Bill::Sale).serial, QStringLiteral("100"));
    // Going back to the default format, also for a type that never had one.
    ASSERT_TRUE(UseDefaultNumbering(Bill::Sale).ok());
    ASSERT_TRUE(UseDefaultNumbering(Bill::PurchaseOrder).ok());
    // The default format starts the number with XS, then the date, then the next serial 101 with
    // no separator.
    EXPECT_EQ(NewBillNumber(Bill::Sale, false).value(), QStringLiteral("XS20240315101"));
}

class UserRightsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // User 1 is the administrator, 2 a regular user and 3 has left (IfQuit=1).
        // EnsureCommandList builds the Operation table the rights refer to.
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin,IfQuit) VALUES "
                                           "(1,'0000','系统管理员',1,0),(2,'E1','会计',0,0),(3,'E2','离职',0,1)")));
        ASSERT_TRUE(EnsureCommandList().ok());
    }
    // Sets the flag on every row with the given tag. A tag without a row changes nothing.
    static void grant(QVector<RightsRow>& rows, int tag, RightFlag flag)
    {
        for (RightsRow& r : rows)
            if (r.tag == tag)
                r.flags[flag] = 1;
    }
};

TEST_F(UserRightsTest, TheCommandListFollowsTheMenuRightsPositions)
{
    // The Operation table has one row per menu-rights position, and a second build adds none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Operation")), MenuRightsLength());
    ASSERT_TRUE(EnsureCommandList().ok()); // built once
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Operation")), MenuRightsLength());
    const ResultOf<QVector<RightsRow>> rows = LoadUserRights(2);
    ASSERT_TRUE(rows.ok());
    int pos = 0;
    // Rights rows follow CommandTable order, skipping commands outside the menu and those with tag
    // 0 or less.
    for (const CommandInfo& c : CommandTable())
        if (c.inMenu() && c.tag > 0) {
            ASSERT_LT(pos, rows.value().size());
            EXPECT_EQ(rows.value()[pos].tag, c.tag);
            EXPECT_EQ(rows.value()[pos].caption, c.item);
            ++pos;
        }
    const QVector<RightsUser> users = RightsUsers();
    // The user who has left is not listed.
    ASSERT_EQ(users.size(), 2); // who has left is not listed
    EXPECT_TRUE(users[0].admin);
    EXPECT_EQ(users[1].name, QStringLiteral("会计"));
}

TEST_F(UserRightsTest, SavedRightsCountAtOnceAndStayOneRowPerTag)
{
    QVector<RightsRow> rows = LoadUserRights(2).value();
    grant(rows, 112, FlagView);
    grant(rows, 112, FlagPrint);
    // Tag 35 has no rights row, so granting it has no effect.
    grant(rows, 35, FlagView); // nothing: 35 is no menu command
    ASSERT_TRUE(SaveUserRights(2, rows).ok());
    // Saving the same rows twice still leaves one UserLimit row, for tag 112.
    ASSERT_TRUE(SaveUserRights(2, rows).ok()); // a second save changes nothing
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserLimit WHERE PersonID=2")), 1);

    // HasRight is checked as user 2 without administrator rights, right after the save.
    App().CurrentUserIsAdmin = false;
    App().CurrentUserId = 2;
    EXPECT_TRUE(HasRight(112, RightKind::View));
    EXPECT_TRUE(HasRight(112, RightKind::Print));
    EXPECT_FALSE(HasRight(112, RightKind::Export));
    EXPECT_FALSE(HasRight(102, RightKind::View));

    const QString limit = GetFieldValue(QStringLiteral("SELECT \"Limit\" FROM Person WHERE ID=2"), {}, QStringLiteral("Limit"));
    // Person.Limit is keyed by tag and holds an entry for every command in the list; only 112 is
    // granted.
    const QHash<int, bool> flags = MenuRightFlags(limit);
    EXPECT_EQ(flags.size(), MenuRightsLength()); // every command of the list, by tag
    EXPECT_EQ(flags.keys(true), QList<int>{112});

    // Taking the right away removes it at once, and its row.
    rows = LoadUserRights(2).value();
    // Clearing view and print leaves no flag set, so the row for 112 is deleted and no tag stays
    // granted in Limit.
    for (RightsRow& r : rows)
        r.flags[FlagView] = r.flags[FlagPrint] = 0;
    ASSERT_TRUE(SaveUserRights(2, rows).ok());
    EXPECT_FALSE(HasRight(112, RightKind::View));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserLimit WHERE PersonID=2")), 0);
    EXPECT_TRUE(MenuRightFlags(GetFieldValue(QStringLiteral("SELECT \"Limit\" FROM Person WHERE ID=2"), {},
                                             QStringLiteral("Limit")))
                    .keys(true)
                    .isEmpty());
}

// Books of an older program keep menu rights by position; converted at login they give every
// user exactly the menu they had.
TEST_F(UserRightsTest, OlderMenuRightsAreConvertedToTagsUnchanged)
{
    // A position-based Limit string of 27 characters, as older books stored it.
    const QString older = QStringLiteral("1") + QStringLiteral("0").repeated(13) + QStringLiteral("1011") + QStringLiteral("0").repeated(7)
        + QStringLiteral("11");
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Person SET \"Limit\"=? WHERE ID=2"), {older}));
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Person SET \"Limit\"='000' WHERE Admin=1")));
    const auto stored = [this](const QString& where) {
        return GetFieldValue(QStringLiteral("SELECT \"Limit\" FROM Person WHERE ") + where, {}, QStringLiteral("Limit"));
    };
    // Menus computed from the old strings before conversion are the baseline that the converted
    // strings must match, item by item.
    const MenuVisibility user = ComputeMenuRights(older, false, true);
    const MenuVisibility admin = ComputeMenuRights(QStringLiteral("000"), true, true);
    ASSERT_TRUE(ConvertMenuRights(AccountDb()).ok());
    // Converting again is accepted and changes nothing, since every string already carries the
    // prefix.
    ASSERT_TRUE(ConvertMenuRights(AccountDb()).ok()); // nothing left to convert
    ASSERT_TRUE(stored(QStringLiteral("ID=2")).startsWith(kMenuRightsPrefix));
    const MenuVisibility userAfter = ComputeMenuRights(stored(QStringLiteral("ID=2")), false, true);
    const MenuVisibility adminAfter = ComputeMenuRights(stored(QStringLiteral("Admin=1")), true, true);
    for (const CommandInfo& c : CommandTable()) {
        if (!c.inMenu())
            continue;
        EXPECT_EQ(userAfter.itemVisible(c.menu, c.item), user.itemVisible(c.menu, c.item)) << c.tag;
        EXPECT_EQ(adminAfter.itemVisible(c.menu, c.item), admin.itemVisible(c.menu, c.item)) << c.tag;
    }
    EXPECT_TRUE(userAfter.itemVisible(112));
    EXPECT_FALSE(adminAfter.itemVisible(14));
}

TEST_F(UserRightsTest, DoubledRowsOfAnOlderProgramBecomeOne)
{
    // Two rows for the same user and tag that disagree on AcEdit.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO UserLimit (PersonID,Tag,AcView,AcEdit) VALUES (2,112,1,0),(2,112,1,1)")));
    QVector<RightsRow> rows = LoadUserRights(2).value();
    int shown = 0;
    for (const RightsRow& r : rows)
        if (r.tag == 112) {
            ++shown;
            EXPECT_TRUE(r.stored);
            EXPECT_EQ(r.flags[FlagEdit], 0); // the first row, as HasRight reads it
        }
    // The load shows one row for 112, taken from the first stored row, and saving collapses the
    // table to that one row.
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(SaveUserRights(2, rows).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserLimit WHERE PersonID=2 AND Tag=112")), 1);
}

TEST_F(UserRightsTest, AdministratorsAreRefusedRightsAndTheLastOneKeepsTheFlag)
{
    // Rights cannot be saved for an administrator or for a user who does not exist.
    EXPECT_FALSE(SaveUserRights(1, LoadUserRights(1).value()).ok());
    EXPECT_FALSE(SaveUserRights(9, {}).ok());
    // The only administrator cannot lose the flag. Once user 2 is also an administrator, user 1
    // can; after that, user 2 is the last one.
    const Result last = SetUserAdministrator(1, false);
    EXPECT_FALSE(last.ok());
    EXPECT_EQ(count(QStringLiteral("SELECT Admin FROM Person WHERE ID=1")), 1);
    ASSERT_TRUE(SetUserAdministrator(2, true).ok());
    ASSERT_TRUE(SetUserAdministrator(1, false).ok());
    EXPECT_FALSE(SetUserAdministrator(2, false).ok());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Person WHERE Admin=1")), 1);

    App().CurrentUserIsAdmin = false;
    // RequireAdministrator fails once the current user is no longer an administrator.
    EXPECT_FALSE(RequireAdministrator().ok());
}
