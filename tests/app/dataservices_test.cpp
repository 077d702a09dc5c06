// Data services over a real account set: every value is bound, so an apostrophe is just text.
#include "app/appstate.h"
#include "app/dataservices.h"
#include "masterdata/lookup.h"
#include "app/settings.h"
#include "app/transaction.h"
#include "support/fixture.h"

namespace {
// Each test runs against the account database prepared by ProgramFolderTest.
class DataServices : public ProgramFolderTest {};

// Holds apostrophes and non-ASCII characters, so any service that pasted values into SQL text
// would break on it.
const QString kQuote = QStringLiteral("O'Brien's 商行");

TEST_F(DataServices, ValuesHoldingApostrophesWorkInEveryService)
{
    // Values go in a list bound to the ? placeholders in order.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode) VALUES (?,?,?,61)"),
                        {1, QStringLiteral("K'1"), kQuote}));
    EXPECT_FALSE(IsQueryEmpty(QStringLiteral("SELECT ID FROM Customer WHERE UserName=?"), {kQuote}));
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT UserName FROM Customer WHERE UserCode=?"), {QStringLiteral("K'1")},
                            QStringLiteral("UserName")),
              kQuote);
    EXPECT_EQ(GetSingleRowValue(QStringLiteral("SELECT ID FROM Customer WHERE UserName=?"), {kQuote},
                                QStringLiteral("ID")),
              QStringLiteral("1"));
    EXPECT_EQ(LookupById(QStringLiteral("1"), QStringLiteral("Customer"), QStringLiteral("UserName")), kQuote);
    // FindIdByCode finds the row by its code here and by its name on the next line.
    EXPECT_EQ(FindIdByCode(61, QStringLiteral("K'1"), true), QStringLiteral("1"));
    EXPECT_EQ(FindIdByCode(61, kQuote, true), QStringLiteral("1"));
    QString f1 = QStringLiteral("UserName"), f2, f3;
    // f1 names the field to read and receives the joined values. Each value is followed by the
    // separator, so one row yields the name plus a trailing comma.
    EXPECT_TRUE(JoinFieldValues(QStringLiteral("SELECT UserName FROM Customer WHERE UserName=?"), {kQuote}, f1, f2, f3,
                                QStringLiteral(",")));
    EXPECT_EQ(f1, kQuote + QStringLiteral(","));
    QStringList list;
    QList<int> ids;
    // Fills list from the named column and ids from the ID column, row for row.
    FillListFromQuery(QStringLiteral("SELECT ID,UserName FROM Customer WHERE UserName=?"), {kQuote},
                      QStringLiteral("UserName"), list, &ids);
    EXPECT_EQ(list, QStringList{kQuote});
    EXPECT_EQ(ids, QList<int>{1});
    ASSERT_TRUE(WriteSysIni(QStringLiteral("Memo'Key"), kQuote));
    // The key is written with one casing and read with another, and still matches.
    EXPECT_EQ(ReadSysIni(QStringLiteral("memo'key")), kQuote);
    App().CurrentUserName = kQuote;
    // The log row takes the user name from App().CurrentUserName and stores the operation text as
    // given.
    WriteOperationLog(kQuote, QStringLiteral("打开"));
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT UserName FROM Operation WHERE Opration=?"), {kQuote},
                            QStringLiteral("UserName")),
              kQuote);
}

TEST_F(DataServices, MaxIdOfAnEmptyTableIsZero)
{
    // An empty table gives 0, not a failure.
    EXPECT_EQ(GetMaxId(QStringLiteral("Goods")), 0);
    ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserCode) VALUES (7,'A')"));
    EXPECT_EQ(GetMaxId(QStringLiteral("Goods")), 7);
}

TEST_F(DataServices, BlankStatementRunsNothing)
{
    // A blank statement and a failing one both report false, and a query that fails counts as
    // empty.
    EXPECT_FALSE(ExecSQL(QStringLiteral("   ")));
    EXPECT_FALSE(ExecSQL(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")));
    EXPECT_TRUE(IsQueryEmpty(QStringLiteral("SELECT * FROM NoSuchTable")));
}

TEST_F(DataServices, SingleRowValueNeedsExactlyOneRow)
{
    ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName) VALUES (1,'A','一号仓'),(2,'B','一号仓')"));
    // Both depots share the name, so two rows match and the result is a null string rather than
    // either ID.
    EXPECT_EQ(GetSingleRowValue(QStringLiteral("SELECT ID FROM Depot WHERE UserName=?"), {QStringLiteral("一号仓")},
                                QStringLiteral("ID")),
              QString());
    EXPECT_EQ(GetSingleRowValue(QStringLiteral("SELECT ID FROM Depot WHERE UserCode=?"), {QStringLiteral("B")},
                                QStringLiteral("ID")),
              QStringLiteral("2"));
}

TEST_F(DataServices, DueDateAddsTheCreditDays)
{
    // Rows of mode 35 keep a day count in Name2: id 1 has 30 days and id 2 has none.
    ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,Mode,Name1,Name2) VALUES (1,35,'月结','30'),(2,35,'现金','')"));
    // 15 January plus 30 days: 16 days reach 31 January and 14 more reach 14 February.
    EXPECT_EQ(DueDate(QDate(2024, 1, 15), 1), QDate(2024, 2, 14));
    // An empty day count leaves the date unchanged.
    EXPECT_EQ(DueDate(QDate(2024, 1, 15), 2), QDate(2024, 1, 15));
}

TEST_F(DataServices, TransactionRollsBackUnlessCommitted)
{
    {
        // Leaving this scope without commit rolls the insert back.
        Transaction tx(AccountDb());
        ASSERT_TRUE(tx.isActive());
        ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode) VALUES (1,'A')"));
    }
    EXPECT_EQ(GetMaxId(QStringLiteral("Depot")), 0);
    {
        Transaction tx(AccountDb());
        ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode) VALUES (1,'A')"));
        // Only a committed transaction keeps the row.
        EXPECT_TRUE(tx.commit());
    }
    EXPECT_EQ(GetMaxId(QStringLiteral("Depot")), 1);
}

TEST_F(DataServices, FindGoodsByBarCodeWithoutThePicker)
{
    ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserCode,UserName,BarCode) VALUES "
                           "(1,'G1','苹果','6900000000011'),(2,'G2','梨','6900000000028'),(3,'G3','梨','x')"));
    // An exact barcode match returns at once, without opening the picker.
    EXPECT_EQ(FindIdByCode(64, QStringLiteral("6900000000011"), true), QStringLiteral("1"));
    EXPECT_TRUE(picker().calls.empty());
    // Two goods named 梨: the browser opens with the typed text, and its choice comes back.
    picker().answers.push_back(QStringLiteral("3"));
    EXPECT_EQ(FindIdByCode(64, QStringLiteral("梨"), true), QStringLiteral("3"));
    ASSERT_EQ(picker().calls.size(), 1u);
    EXPECT_EQ(picker().calls[0].kind, 64);
    EXPECT_EQ(picker().calls[0].code, QStringLiteral("梨"));
    // Cancelled picker: nothing chosen.
    EXPECT_EQ(FindIdByCode(64, QStringLiteral("桃"), true), QString());
}

TEST_F(DataServices, FindIdByCodeChecksTheViewRight)
{
    // A non-admin user with no UserLimit row for kind 64 is refused. On this path the refusal is
    // also shown through the prompter.
    App().CurrentUserIsAdmin = false;
    App().CurrentUserId = 5;
    ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserCode) VALUES (1,'G1')"));
    EXPECT_EQ(FindIdByCode(64, QStringLiteral("G1"), true), QString());
    EXPECT_EQ(prompter().lastText(), QStringLiteral("您没有权限开启此模块 ! "));
    // Granting AcView on tag 64 is enough for the lookup to succeed.
    ExecSQL(QStringLiteral("INSERT INTO UserLimit (PersonID,Tag,AcView) VALUES (5,64,1)"));
    EXPECT_EQ(FindIdByCode(64, QStringLiteral("G1"), true), QStringLiteral("1"));
}

TEST_F(DataServices, WriteSysIniKeepsOneRowPerKeyAndMode)
{
    // Numbering rows of two bill kinds share key names; each is written for its own mode.
    ASSERT_TRUE(WriteSysIni(QStringLiteral("BillSerial"), QStringLiteral("5"), 102));
    // Rows are keyed by key name and mode together. Writing the same key and mode again overwrites
    // the row, so these three writes leave two rows.
    ASSERT_TRUE(WriteSysIni(QStringLiteral("BillSerial"), QStringLiteral("9"), 112));
    ASSERT_TRUE(WriteSysIni(QStringLiteral("BillSerial"), QStringLiteral("6"), 102));
    EXPECT_EQ(ReadSysIni(QStringLiteral("BillSerial"), 102), QStringLiteral("6"));
    // Mode 112 still reads its own 9 after mode 102 was rewritten, and the key matches in any
    // case.
    EXPECT_EQ(ReadSysIni(QStringLiteral("BILLSERIAL"), 112), QStringLiteral("9"));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM SysIni")).toInt(), 2);
}
}
