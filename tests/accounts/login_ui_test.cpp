/*
 * Drives the login, change-password and password-prompt dialogs through their widgets and key
 * presses. The fixture holds an administrator with a set password and a clerk with none. Messages
 * go to the test prompter, so checks read the last text or caption from it. A successful login
 * shows in App().CurrentUserId, which the fixture resets to 0 first.
 */
#include "accounts/login.h"
#include "accounts/password.h"
#include "accounts/ui/changepassworddialog.h"
#include "accounts/ui/enterpassworddialog.h"
#include "accounts/ui/userlogindialog.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "support/fixture.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class LoginDialogTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The Limit column is quoted as an identifier; the clerk gets Limit '11' and the
        // administrator an empty one.
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin,\"Limit\",IfQuit) VALUES "
                                           "(1,'0000','系统管理员',1,'',0),(2,'E1','会计',0,'11',0)")));
        // The quote character in the password must survive storage and comparison.
        ASSERT_TRUE(SetUserPassword(1, QStringLiteral("Pw'1")));
        // Reset so that only a login made by the test itself can change it.
        App().CurrentUserId = 0;
    }
};

TEST_F(LoginDialogTest, WrongPasswordKeepsTheDialogAndATrimmedRightOneLogsIn)
{
    UserLoginDialog dlg;
    dlg.show();
    ASSERT_EQ(dlg.cbxUserName()->count(), 2);
    EXPECT_EQ(dlg.cbxUserName()->currentText(), QStringLiteral("系统管理员"));
    // Only the first letter's case differs, and case counts, so this attempt must fail.
    dlg.edtPassword()->setText(QStringLiteral("pw'1"));
    dlg.bbOK()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("用户密码不正确,请重新输入！"));
    EXPECT_EQ(prompter().shown.back().caption, QStringLiteral("提示"));
    // A result of 0 with the dialog still visible means the failed attempt neither accepted nor
    // rejected the dialog.
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.focusWidget(), dlg.edtPassword());
    EXPECT_EQ(App().CurrentUserId, 0);

    // Enter in the password field acts as 确 定.
    dlg.edtPassword()->setText(QStringLiteral(" Pw'1 "));
    QTest::keyClick(dlg.edtPassword(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(App().CurrentUserId, 1);
}

TEST_F(LoginDialogTest, AKeyInTheUserListGoesOnToThePassword)
{
    UserLoginDialog dlg;
    dlg.show();
    dlg.cbxUserName()->setFocus();
    // A single arrow key moves the selection to the second user and also hands focus to the
    // password field.
    QTest::keyClick(dlg.cbxUserName(), Qt::Key_Down);
    EXPECT_EQ(dlg.focusWidget(), dlg.edtPassword());
    EXPECT_EQ(dlg.cbxUserName()->currentText(), QStringLiteral("会计"));
    dlg.bbOK()->click(); // 会计 has no password
    EXPECT_EQ(App().CurrentUserId, 2);
}

TEST_F(LoginDialogTest, CancelAndEscLeaveWithoutLogin)
{
    // Each way out is tried on a fresh dialog.
    for (bool useEsc : {false, true}) {
        UserLoginDialog dlg;
        dlg.show();
        if (useEsc)
            QTest::keyClick(dlg.edtPassword(), Qt::Key_Escape);
        else
            dlg.bbCancel()->click();
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_EQ(App().CurrentUserId, 0);
}

TEST_F(LoginDialogTest, ChangePasswordDialogStaysOpenUntilTheChecksPass)
{
    ChangePasswordDialog dlg(1);
    dlg.show();
    dlg.edtOld()->setText(QStringLiteral("Pw'1"));
    // A new password equal to the old one is refused first, and the dialog stays open.
    dlg.edtNew()->setText(QStringLiteral("Pw'1"));
    dlg.edtConfirm()->setText(QStringLiteral("Pw'1"));
    dlg.bbOK()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("新密码和原密码相同!"));
    EXPECT_TRUE(dlg.isVisible());
    // The blanks around the new password are trimmed before storing, so plain neu logs in
    // afterwards.
    dlg.edtNew()->setText(QStringLiteral(" neu "));
    dlg.edtConfirm()->setText(QStringLiteral(" neu "));
    dlg.bbOK()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("修改密码成功！"));
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(TryLogin(1, QStringLiteral("neu")), LoginResult::Ok);
    // The title bar is customised and offers no close button.
    EXPECT_TRUE(dlg.windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(LoginDialogTest, PasswordPromptGivesTheTypedTextOrNothing)
{
    {
        EnterPasswordDialog dlg(kLockPrompt);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("用户密码"));
        EXPECT_EQ(dlg.edtPassword()->echoMode(), QLineEdit::Password);
        QTest::keyClicks(dlg.edtPassword(), QStringLiteral(" a b"));
        QTest::keyClick(dlg.edtPassword(), Qt::Key_Return);
        EXPECT_EQ(dlg.typed(), QStringLiteral(" a b")); // not trimmed
    }
    {
        EnterPasswordDialog dlg(kLockPrompt);
        dlg.show();
        QTest::keyClicks(dlg.edtPassword(), QStringLiteral("abc"));
        // Closing without pressing Return throws away what was typed.
        dlg.close();
        EXPECT_EQ(dlg.typed(), QString());
    }
}
