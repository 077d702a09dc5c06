/*
 * Checks password hashing and matching, the list of users offered at login, and the login,
 * change-password and confirm-password routines against Person rows inserted by each test. Stored
 * passwords are salted hashes, but a clear-text Pwl still matches and is rewritten as a hash at
 * the first good login. TryLogin and ChangeUserPassword trim the typed text, while
 * ConfirmPassword's prompt does not. Prompt answers come from prompter().inputs and are used up in
 * order.
 */
#include "accounts/login.h"
#include "accounts/password.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "support/fixture.h"

namespace {
// Inserts one Person row; the default null pwl leaves the user without a password. Limit is quoted
// because LIMIT is an SQL keyword.
void addPerson(int id, const QString& code, const QString& name, int admin, const QVariant& limit, int quit,
               const QVariant& pwl = QVariant())
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin,\"Limit\",IfQuit,Pwl) VALUES (?,?,?,?,?,?,?)"),
                        {id, code, name, admin, limit, quit, pwl}));
}

// Reads the stored Pwl as text, so a test can tell a hash from clear text.
QString storedPwl(int id)
{
    return GetFieldValue(QStringLiteral("SELECT Pwl FROM Person WHERE ID=?"), {id}, QStringLiteral("Pwl"));
}
}

TEST(Password, HashesAreNotTheTextAndMatchOnlyIt)
{
    const QString hash = HashPassword(QStringLiteral("Secret'1"));
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("Secret")));
    // Two hashes of the same text differ, so any comparison must go through PasswordMatches, not
    // string equality.
    EXPECT_NE(hash, HashPassword(QStringLiteral("Secret'1"))); // salted
    // An empty password is stored as an empty string, which matches only empty input.
    EXPECT_TRUE(HashPassword(QString()).isEmpty());

    // Each case pairs a stored value with typed text. An empty stored value matches only empty
    // input. A hash matches only the exact text, with no trimming. A clear-text value is compared
    // case-sensitively.
    const struct { QString stored; const char* typed; bool match; } cases[] = {
        {QString(), "", true}, {QString(), "x", false},
        {hash, "Secret'1", true}, {hash, "secret'1", false}, {hash, "", false}, {hash, " Secret'1", false},
        {QStringLiteral("abc"), "abc", true}, {QStringLiteral("abc"), "ABC", false},
        {QStringLiteral("abc"), "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordMatches(c.stored, QString::fromUtf8(c.typed)), c.match) << c.typed;
}

using LoginTest = ProgramFolderTest;

TEST_F(LoginTest, AnAccountSetWithoutUsableUsersGetsTheAdministrator)
{
    // Neither row is listed: the first has an empty Limit and the second has IfQuit 1.
    addPerson(1, QStringLiteral("E1"), QStringLiteral("没有权限"), 0, QString(), 0);
    addPerson(2, QStringLiteral("E2"), QStringLiteral("已离职"), 0, QStringLiteral("1"), 1);
    const QVector<LoginUser> users = EnsureLoginUsers();
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users[0].name, QStringLiteral("系统管理员"));
    EXPECT_EQ(users[0].code, QStringLiteral("0000"));
    // The added administrator takes the next free ID after the two rows, 3, with code 0000.
    EXPECT_EQ(users[0].id, 3);
    EXPECT_TRUE(users[0].admin);
    // The added administrator has no password, so an empty one logs it in.
    EXPECT_EQ(TryLogin(users[0].id, QString()), LoginResult::Ok);
    EXPECT_EQ(App().CurrentUserId, 3);
    EXPECT_EQ(EnsureLoginUsers().size(), 1); // the row stays, no second one
}

TEST_F(LoginTest, ListsAdministratorsAndEmployeesWithRightsWhoStayed)
{
    // The administrator with IfQuit 1 is still listed, while row 3 (IfQuit 1) and row 4 (empty
    // Limit) are left out.
    addPerson(1, QStringLiteral("A"), QStringLiteral("老板"), 1, QString(), 1);
    addPerson(2, QStringLiteral("B"), QStringLiteral("会计"), 0, QStringLiteral("101"), 0);
    addPerson(3, QStringLiteral("C"), QStringLiteral("走了"), 0, QStringLiteral("101"), 1);
    addPerson(4, QStringLiteral("D"), QStringLiteral("新人"), 0, QString(), 0);
    QStringList names;
    for (const LoginUser& u : EnsureLoginUsers())
        names << u.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("老板"), QStringLiteral("会计")}));
}

TEST_F(LoginTest, TypedPasswordIsTrimmedAndLetterCaseCounts)
{
    addPerson(1, QStringLiteral("0000"), QStringLiteral("系统管理员"), 1, QString(), 0);
    ASSERT_TRUE(SetUserPassword(1, QStringLiteral("O'Neil")));
    App().CurrentUserId = 0;
    // ID 0 names no user, and that is reported before any password check.
    EXPECT_EQ(TryLogin(0, QStringLiteral("O'Neil")), LoginResult::NoUser);
    EXPECT_EQ(TryLogin(1, QStringLiteral("o'neil")), LoginResult::WrongPassword);
    // A failed attempt leaves the current user unchanged.
    EXPECT_EQ(App().CurrentUserId, 0);
    EXPECT_EQ(TryLogin(1, QStringLiteral("  O'Neil ")), LoginResult::Ok);
    EXPECT_EQ(App().CurrentUserId, 1);
    EXPECT_EQ(LoginMessage(LoginResult::WrongPassword), QStringLiteral("用户密码不正确,请重新输入！"));
    EXPECT_EQ(LoginMessage(LoginResult::NoUser), QStringLiteral("请选择用户名称！"));
    // Only the hash is stored.
    EXPECT_TRUE(IsPasswordHash(storedPwl(1)));
    EXPECT_FALSE(storedPwl(1).contains(QStringLiteral("Neil")));
}

TEST_F(LoginTest, AClearTextPasswordIsReplacedByItsHashAtTheFirstGoodLogin)
{
    addPerson(1, QStringLiteral("0000"), QStringLiteral("系统管理员"), 1, QString(), 0, QStringLiteral("abc"));
    EXPECT_EQ(TryLogin(1, QStringLiteral("abd")), LoginResult::WrongPassword);
    // A wrong attempt leaves the clear text untouched.
    EXPECT_EQ(storedPwl(1), QStringLiteral("abc"));
    EXPECT_EQ(TryLogin(1, QStringLiteral("abc")), LoginResult::Ok);
    EXPECT_TRUE(IsPasswordHash(storedPwl(1)));
    // The rewritten hash still accepts the same text.
    EXPECT_EQ(TryLogin(1, QStringLiteral("abc")), LoginResult::Ok);
}

TEST_F(LoginTest, ChangePasswordChecksInOrder)
{
    addPerson(1, QStringLiteral("0000"), QStringLiteral("系统管理员"), 1, QString(), 0);
    ASSERT_TRUE(SetUserPassword(1, QStringLiteral("old")));
    // The steps run in order against the same user, and only the last one succeeds, so every
    // earlier step is checked against old.
    const struct { const char* old; const char* nw; const char* confirm; bool ok; const char* message; } steps[] = {
        {"bad", "new", "new", false, "原密码不正确，请重新输入原密码!"},
        {"bad", "old", "x", false, "原密码不正确，请重新输入原密码!"}, // the old one is checked first
        {" old ", "old", "old", false, "新密码和原密码相同!"},
        {"old", "new", "New", false, "用户密码和确认密码必须相同!"},
        {"old", "  n'w  ", "  n'w  ", true, ""},
    };
    for (const auto& s : steps) {
        const Result r = ChangeUserPassword(1, QString::fromUtf8(s.old), QString::fromUtf8(s.nw), QString::fromUtf8(s.confirm));
        EXPECT_EQ(r.ok(), s.ok) << s.message;
        EXPECT_EQ(r.message(), QString::fromUtf8(s.message));
    }
    // Stored without the blanks, effective at once.
    EXPECT_TRUE(PasswordMatches(storedPwl(1), QStringLiteral("n'w")));
    EXPECT_EQ(TryLogin(1, QStringLiteral("old")), LoginResult::WrongPassword);
}

TEST_F(LoginTest, ConfirmPasswordAsksUntilItMatchesWhenRetrying)
{
    addPerson(1, QStringLiteral("0000"), QStringLiteral("系统管理员"), 1, QString(), 0);
    ASSERT_TRUE(SetUserPassword(1, QStringLiteral("pw")));
    // Three answers: x is wrong, " pw" is wrong because this prompt does not trim, and pw matches;
    // with retry all three are used up.
    prompter().inputs = {QStringLiteral("x"), QStringLiteral(" pw"), QStringLiteral("pw")};
    EXPECT_TRUE(ConfirmPassword(kLockPrompt, 1, true));
    EXPECT_EQ(prompter().texts().count(QStringLiteral("密码错误，请重新输入！")), 2); // " pw" is not trimmed
    EXPECT_TRUE(prompter().inputs.empty());

    // Without retry one wrong entry (or a closed window) is the answer.
    prompter().inputs = {QStringLiteral("x")};
    // Without retry, the single wrong answer ends the confirmation as false.
    EXPECT_FALSE(ConfirmPassword(kLockPrompt, 1, false));
    EXPECT_FALSE(ConfirmPassword(kLockPrompt, 1, false)); // closed: empty entry
    // Closing the prompt unlocks only a user without a password.
    addPerson(2, QStringLiteral("E2"), QStringLiteral("无密码"), 1, QString(), 0);
    // The inputs are now empty, so it is the prompt's empty answer that is checked, and it matches
    // user 2's null Pwl.
    EXPECT_TRUE(ConfirmPassword(kLockPrompt, 2, true));
}
