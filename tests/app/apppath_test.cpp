// Where the program folder is, and where the desktop proposes to save what the user exports.
#include "app/apppath.h"
#include "support/scopedenvironment.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Every path field is relative to the temporary HOME of the test.
struct FolderCase {
    const char* label;
    const char* args;      // blank-separated; "" for none
    const char* home;      // $SHANGTONG_HOME; nullptr unset
    const char* dataHome;  // $XDG_DATA_HOME under the temporary HOME; nullptr unset
    const char* expected;  // under the temporary HOME
};

class ProgramFolderChoice : public testing::TestWithParam<FolderCase> {};

TEST_P(ProgramFolderChoice, OptionThenVariableThenXdgDataHome)
{
    const FolderCase& c = GetParam();
    QTemporaryDir user;
    const QString home = user.path() + QLatin1Char('/');
    ScopedEnvironment env;
    env.set("HOME", user.path());
    // A null field passes a null QString for the variable.
    env.set("SHANGTONG_HOME", c.home ? home + QString::fromUtf8(c.home) : QString());
    env.set("XDG_DATA_HOME", c.dataHome ? home + QString::fromUtf8(c.dataHome) : QString());
    QStringList args{QStringLiteral("shangtong")};
    // Words starting with '-' stay options; the others become absolute under the temporary home,
    // so "--home shop" names <home>/shop.
    for (const QString& a : QString::fromUtf8(c.args).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        args << (a.startsWith(QLatin1Char('-')) ? a : home + a);
    EXPECT_EQ(ResolveAppPath(args), home + QString::fromUtf8(c.expected));
}

// Precedence, checked case by case: --home beats SHANGTONG_HOME, which beats shangtong under
// XDG_DATA_HOME, which beats .local/share/shangtong; the lambda names each instance by its label.
INSTANTIATE_TEST_SUITE_P(
    Choices, ProgramFolderChoice,
    testing::Values(FolderCase{"Default", "", nullptr, nullptr, ".local/share/shangtong"},
                    FolderCase{"XdgDataHome", "", nullptr, "data", "data/shangtong"},
                    FolderCase{"VariableBeforeXdg", "", "books", "data", "books"},
                    FolderCase{"OptionFirst", "--home shop", "books", "data", "shop"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.label); });

// The result always ends with a slash; Documents is used only once it exists under the home
// folder.
TEST(UserSaveFolder, TheDocumentsFolderElseHome)
{
    QTemporaryDir user;
    ScopedEnvironment env;
    env.setUserHome(user.path());
    EXPECT_EQ(UserSaveFolder(), user.path() + QLatin1Char('/'));
    ASSERT_TRUE(QDir(user.path()).mkdir(QStringLiteral("Documents")));
    EXPECT_EQ(UserSaveFolder(), user.path() + QStringLiteral("/Documents/"));
}
}
