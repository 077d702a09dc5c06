// The account selection dialog and the wizard that creates or imports an account set.
#include "accounts/accountregistry.h"
#include "accounts/login.h"
#include "accounts/password.h"
#include "accounts/ui/accountlogindialog.h"
#include "accounts/ui/accountloginedit.h"
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/commandtable.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/dataservices.h"
#include "app/ui/basemdiform.h"
#include "app/ui/commandregistry.h"
#include "shell/mainwindow.h"
#include "grid/ui/datagrid.h"
#include "support/fixture.h"
#include "support/pgserver.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Empty MDI child form. The main-window test registers it under command 64 so that the old set has
// an open window whose closing can be checked.
class Probe : public BaseMdiForm {};

// Canonical paths let two spellings of one file compare equal. QFileInfo returns an empty string
// for a file that does not exist, so these comparisons only prove anything for files that exist.
QString shown(const QString& file)
{
    return QFileInfo(file).canonicalFilePath();
}

// Answers the file dialog of 引入 with a chosen path.
class OneFile : public FileChooser {
public:
    explicit OneFile(QString path) : path_(std::move(path)) {}
    // Ignores the caption, folder and filter it is given and returns the stored path. An empty
    // path reads as a cancelled dialog, as the import test uses it.
    QString openFile(const QString&, const QString&, const QString&) override { return path_; }
    // Always returns an empty string, so any save dialog behaves as if it were cancelled.
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }

private:
    QString path_;
};
}

// Each test starts with exactly two registered sets, 甲 then 乙, with no demo file and an empty
// prompter log. The tests below expect 乙 in grid row 1 and 甲 in row 0, the row selected when the
// dialog opens.
class AccountSelectionTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetPasswordPrompt(nullptr);
        ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM AccountInfo"), {}, true));
        // Removes the demo file so that no demo entry can appear when a test empties the registry.
        // It also keeps the demo name free.
        QFile::remove(path(QStringLiteral("Data/演示账套.DAT")));
        jia_ = CreateAccountSet(QStringLiteral("甲"), QStringLiteral("甲公司")).entry;
        yi_ = CreateAccountSet(QStringLiteral("乙"), QStringLiteral("乙公司")).entry;
        // These checks confirm the creation order: 甲 was created first, so it has the smaller
        // positive id.
        ASSERT_GT(yi_.id, jia_.id);
        ASSERT_GT(jia_.id, 0);
        // Creating the two sets may already have shown prompts. Clearing the log makes later
        // checks of lastText() and shown.empty() refer only to the test's own actions.
        prompter().shown.clear();
    }
    void TearDown() override
    {
        // Clears the file chooser and the commands some tests register: kTagOpenAccount through
        // InstallAccountSelection, and 64 for Probe. Otherwise they would carry over into the next
        // test.
        SetFileChooser(nullptr);
        UnregisterCommand(kTagOpenAccount);
        UnregisterCommand(64);
        ProgramFolderTest::TearDown();
    }
    // A login that logs in the first user offered (the administrator added to a new set) or
    // is cancelled, and remembers which file it ran on.
    std::function<bool()> login(bool succeed)
    {
        // Captures this so that each run appends, to loginFiles_, the canonical account file open
        // at that moment. This shows which set the dialog opened before it asked for a login.
        return [this, succeed] {
            loginFiles_ << shown(AccountFilePath());
            // When succeed is false, the && short-circuits, so TryLogin never runs and the current
            // user is left alone. Otherwise the first login user is logged in with an empty
            // password.
            return succeed && TryLogin(EnsureLoginUsers().value(0).id, QString()) == LoginResult::Ok;
        };
    }
    AccountEntry jia_, yi_;
    QStringList loginFiles_;
};

// Column 0 holds the hidden id, column 1 the set name and column 2 the company name.
TEST_F(AccountSelectionTest, ListsTheRegisteredSets)
{
    AccountLoginDialog dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("账套登录"));
    DataGrid* grid = dlg.GridMain();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("账套名称"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("公司名称"));
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral("乙"));
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QStringLiteral("乙公司"));
    EXPECT_EQ(grid->columnWidth(2), 280);
    // The first row is current as soon as the dialog opens.
    EXPECT_EQ(dlg.currentEntry(), 0);
    for (QPushButton* b : {dlg.bbOK(), dlg.bbAdd(), dlg.bbImport(), dlg.bbDelete(), dlg.bbExit()})
        EXPECT_FALSE(b->text().isEmpty());
    EXPECT_EQ(dlg.bbDelete()->text(), QStringLiteral("删 除(&D)"));
}

TEST_F(AccountSelectionTest, ALoginSwitchesTheAccountSetAndACancelledOneKeepsTheOldOne)
{
    // Account id 0 means no registered set is open when the dialog starts.
    App().CurrentAccountId = 0;
    const int user = App().CurrentUserId;
    AccountLoginDialog dlg;
    int switches = 0;
    // Counts calls to the hook. The cancelled login and the later successful one both count, so
    // the expected total is 2; the hook runs before every login attempt.
    dlg.setBeforeSwitch([&] { ++switches; return true; });
    dlg.show();
    ASSERT_TRUE(dlg.selectEntry(QStringLiteral("乙")));

    // A cancelled login keeps the dialog open and reopens Data/SYSTEM.DAT under the name SYSTEM.
    // The current user stays unchanged, even though the chosen set was opened for the login.
    dlg.setLoginRunner(login(false));
    dlg.openAccount();
    EXPECT_EQ(loginFiles_, QStringList{shown(yi_.file())}); // the login ran on the chosen set
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(shown(AccountFilePath()), shown(path(QStringLiteral("Data/SYSTEM.DAT"))));
    EXPECT_EQ(App().CurrentAccountName, QStringLiteral("SYSTEM"));
    EXPECT_EQ(App().CurrentUserId, user);

    // Enter in the grid acts as 确 定.
    dlg.setLoginRunner(login(true));
    dlg.GridMain()->setFocus();
    QTest::keyClick(dlg.GridMain(), Qt::Key_Return);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(shown(AccountFilePath()), shown(yi_.file()));
    EXPECT_EQ(App().CurrentAccountId, yi_.id);
    EXPECT_EQ(App().CurrentAccountName, QStringLiteral("乙"));
    // Two switches: one for the cancelled attempt and one for the successful one.
    EXPECT_EQ(switches, 2);
    // A successful switch shows no message box.
    EXPECT_TRUE(prompter().shown.empty());
}

// With 甲's file removed, opening the current row 0 (甲) fails before the login runner is called, so
// loginFiles_ stays empty.
TEST_F(AccountSelectionTest, AMissingFileIsSaidAndTheOpenSetStays)
{
    ASSERT_TRUE(QFile::remove(jia_.file()));
    AccountLoginDialog dlg;
    dlg.setLoginRunner(login(true));
    dlg.show();
    dlg.openAccount();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("打开账套出错请检查账套文件是否存在!"));
    EXPECT_TRUE(loginFiles_.isEmpty());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(shown(AccountFilePath()), shown(path(QStringLiteral("Data/SYSTEM.DAT"))));
}

// With an empty registry and a demo file present, the grid shows only the demo row.
TEST_F(AccountSelectionTest, TheDemoSetLogsInWithIdZeroAndStaysOutOfTheRegistry)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM AccountInfo"), {}, true));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("SYSTEM.DAT")), path(QStringLiteral("Data/演示账套.DAT"))));
    // Setting the account id to 5 first proves that the login writes id 0, rather than 0 being
    // left over.
    App().CurrentAccountId = 5;
    AccountLoginDialog dlg;
    dlg.setLoginRunner(login(true));
    dlg.show();
    ASSERT_EQ(dlg.GridMain()->model()->rowCount(), 1);
    EXPECT_EQ(dlg.GridMain()->model()->index(0, 1).data().toString(), QStringLiteral("演示账套"));
    const QPoint cell = dlg.GridMain()->visualRect(dlg.GridMain()->model()->index(0, 1)).center();
    // The single click makes the cell current; the double click then opens it like the OK button.
    QTest::mouseClick(dlg.GridMain()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(dlg.GridMain()->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(App().CurrentAccountId, 0);
    EXPECT_EQ(App().CurrentAccountName, QStringLiteral("演示账套"));
    // Logging into the demo set does not register it.
    EXPECT_EQ(QueryScalar(RegistryDb(), QStringLiteral("SELECT COUNT(*) FROM AccountInfo")).toInt(), 0);
}

// The first delete is refused while the account connection is open, and both rows stay.
TEST_F(AccountSelectionTest, DeleteOnlyWithTheSetClosedAndTheAdministratorsPassword)
{
    AccountLoginDialog dlg;
    dlg.show();
    dlg.deleteAccount();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("不能删除已经打的账套！"));
    EXPECT_EQ(dlg.GridMain()->model()->rowCount(), 2);

    CloseConnection(QLatin1String(kAccountConnection));
    // Cancelling the confirmation leaves 甲's file in place.
    prompter().answers = {IDCANCEL};
    dlg.deleteAccount();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("数据删除后不可恢复，确实要删除数据吗？"));
    EXPECT_TRUE(QFileInfo::exists(jia_.file()));

    prompter().answers = {IDOK};
    // A wrong password refuses the delete, and the connection opened to check the password is
    // closed again.
    prompter().inputs = {QStringLiteral("x")}; // the new set's administrator has no password
    dlg.deleteAccount();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("密码错误！"));
    EXPECT_FALSE(IsConnected(QLatin1String(kAccountConnection)));

    // The empty password matches the new set's administrator. The current row 甲 is copied to
    // Backup/甲.RBAK and then removed from the grid and from disk.
    prompter().answers = {IDOK};
    prompter().inputs = {QString()};
    dlg.deleteAccount();
    EXPECT_EQ(dlg.GridMain()->model()->rowCount(), 1);
    EXPECT_EQ(dlg.GridMain()->model()->index(0, 1).data().toString(), QStringLiteral("乙"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Backup/甲.RBAK"))));
    EXPECT_FALSE(QFileInfo::exists(jia_.file()));
}

TEST_F(AccountSelectionTest, ExitEndsTheProgramOnlyWithoutARegisteredSetOpen)
{
    struct Case { int accountId; bool useEsc; bool ends; };
    // Two ids crossed with two ways to close. Id 0 (no registered set open) requests the program's
    // end; 甲's id does not. Esc and the exit button behave the same.
    for (const Case c : {Case{0, false, true}, Case{0, true, true}, Case{jia_.id, false, false}, Case{jia_.id, true, false}}) {
        App().CurrentAccountId = c.accountId;
        AccountLoginDialog dlg;
        dlg.show();
        if (c.useEsc)
            QTest::keyClick(dlg.GridMain(), Qt::Key_Escape);
        else
            dlg.bbExit()->click();
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.exitRequested(), c.ends);
    }
}

TEST_F(AccountSelectionTest, TheWizardChecksTheNameThenCreatesTheSet)
{
    // Mode 0 with no file is the create wizard, starting on page 0 with default names filled in.
    AccountLoginEdit w(0, QString());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("新建账套"));
    EXPECT_EQ(w.edtDBName()->text(), QStringLiteral("演示账套"));
    EXPECT_EQ(w.edtCoName()->text(), QStringLiteral("柏川软件有限公司"));
    EXPECT_FALSE(w.bbPrior()->isEnabled());
    EXPECT_EQ(w.bbNext()->text(), QStringLiteral("下一步(&D)"));

    // The empty company name is refused first, and the wizard stays on page 0.
    w.edtCoName()->clear();
    w.bbNext()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("公司名称不能为空！"));
    EXPECT_EQ(w.page(), 0);
    w.edtCoName()->setText(QStringLiteral("丙公司"));
    // The name is trimmed before it is compared, so " 甲 " clashes with the registered 甲. Focus
    // returns to the name field so it can be retyped.
    w.edtDBName()->setText(QStringLiteral(" 甲 "));
    w.bbNext()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("已存在同名账套,请重新输入账套名称"));
    EXPECT_EQ(w.page(), 0);
    EXPECT_EQ(w.focusWidget(), w.edtDBName());

    // Page 1 shows the fixed login user and the server field disabled. The next button now
    // confirms.
    w.edtDBName()->setText(QStringLiteral("丙"));
    w.bbNext()->click();
    ASSERT_EQ(w.page(), 1);
    EXPECT_TRUE(w.bbPrior()->isEnabled());
    EXPECT_EQ(w.bbNext()->text(), QStringLiteral("确认(&Y)"));
    EXPECT_EQ(w.edtUserName()->text(), QStringLiteral("Admin"));
    EXPECT_EQ(w.edtSerName()->text(), QStringLiteral("本地计算机"));
    for (QLineEdit* e : {w.edtUserName(), w.edtPwl(), w.edtSerName()})
        EXPECT_FALSE(e->isEnabled());
    // Going back and forward again returns to page 1 without creating anything.
    w.bbPrior()->click();
    EXPECT_EQ(w.page(), 0);
    w.bbNext()->click();

    // The second click on page 1 confirms the wizard and creates the set and its Data file.
    w.bbNext()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("新建账套成功！"));
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    EXPECT_EQ(w.created().name, QStringLiteral("丙"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Data/丙.DAT"))));
    EXPECT_TRUE(FindAccountSet(QStringLiteral("丙")));
}

// The wizard's "服务器账套": the location is required, one carrying a password is refused with
// the page kept, and a plain one makes the books in the server database, registered by their
// location with no file in Data.
class ServerWizardTest : public AccountSelectionTest {
protected:
    void SetUp() override
    {
        AccountSelectionTest::SetUp();
        // Skips when no PostgreSQL server is available. Otherwise a scratch database is made for
        // each test, and its location is what the wizard is given.
        SKIP_WITHOUT_PG();
        QString why;
        ASSERT_TRUE(scratch_.create(&why)) << why.toStdString();
    }
    ScratchDatabase scratch_;
};

TEST_F(ServerWizardTest, MakesTheBooksOnTheServerNamedByItsLocation)
{
    AccountLoginEdit w(0, QString());
    w.show();
    w.edtDBName()->setText(QStringLiteral("门店"));
    w.bbNext()->click();
    ASSERT_EQ(w.page(), 1);
    ASSERT_TRUE(w.cbxServer()->isVisible());
    w.cbxServer()->setChecked(true);
    EXPECT_TRUE(w.edtSerName()->isEnabled());
    EXPECT_TRUE(w.edtSerName()->text().isEmpty());

    // An empty location keeps page 1 open and registers nothing.
    w.bbNext()->click(); // no location
    EXPECT_EQ(w.page(), 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(FindAccountSet(QStringLiteral("门店")));

    QString withPassword = scratch_.location();
    // Inserts a user and password after the scheme. The wizard must refuse this with a message
    // about the password and stay on page 1.
    withPassword.replace(QStringLiteral("postgresql://"), QStringLiteral("postgresql://clerk:secret@"));
    w.edtSerName()->setText(withPassword);
    w.bbNext()->click();
    EXPECT_TRUE(prompter().lastText().contains(QStringLiteral("密码"))) << prompter().lastText().toStdString();
    EXPECT_EQ(w.page(), 1);
    EXPECT_FALSE(FindAccountSet(QStringLiteral("门店")));

    w.edtSerName()->setText(scratch_.location());
    w.bbNext()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("新建账套成功！"));
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    // A server set's serName is the location itself, and no Data file is made. file() then returns
    // the location unchanged.
    EXPECT_EQ(w.created().serName, scratch_.location());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Data/门店.DAT"))));
    AccountEntry found;
    ASSERT_TRUE(FindAccountSet(QStringLiteral("门店"), &found));
    EXPECT_EQ(found.file(), scratch_.location());
}

TEST_F(AccountSelectionTest, ImportingAFileThatIsNoAccountSetStaysOnTheSecondPage)
{
    const QString notes = path(QStringLiteral("Save/notes.RBAK"));
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain text");
    f.close();
    // Mode 1 is import, with the chosen file given directly. In this mode the name starts empty.
    AccountLoginEdit w(1, notes);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("引入账套"));
    EXPECT_TRUE(w.edtDBName()->text().isEmpty());
    w.edtDBName()->setText(QStringLiteral("丁"));
    w.edtCoName()->setText(QStringLiteral("丁公司"));
    // The first click moves to page 1; the second tries the import, which fails on the text file
    // and keeps page 1 open.
    w.bbNext()->click();
    w.bbNext()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("所选文件不是账套文件，引入账套失败！"));
    EXPECT_EQ(w.page(), 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(FindAccountSet(QStringLiteral("丁")));

    // No file chosen: the wizard is not shown at all.
    SetFileChooser(std::make_unique<OneFile>(QString()));
    // When the chooser returns an empty path, AccountWizard(1) returns false without showing the
    // wizard.
    EXPECT_FALSE(AccountWizard(1));
}

TEST_F(AccountSelectionTest, ANewEntryIsSelectedAndTheFocusGoesToOK)
{
    AccountLoginDialog dlg;
    // Replaces the wizard. Mode 1 imports SYSTEM.DAT as 戊; any other mode fails with an empty
    // message, which the dialog treats like a cancelled wizard.
    dlg.setWizard([](int mode, AccountEntry* created) {
        const AccountResult r = mode == 1 ? ImportAccountSet(AppFile(QStringLiteral("SYSTEM.DAT")), QStringLiteral("戊"), QStringLiteral("c"))
                                          : AccountResult(Result::failure(QString()));
        *created = r.entry;
        return r.ok();
    });
    dlg.show();
    // The window is activated so that focusWidget() reflects where the dialog puts the focus.
    dlg.activateWindow();
    dlg.addAccount(0); // the wizard was cancelled
    EXPECT_EQ(dlg.GridMain()->model()->rowCount(), 2);
    dlg.addAccount(1);
    // After a successful wizard the grid is reloaded with three rows, the new entry is made
    // current and OK gets the focus.
    ASSERT_EQ(dlg.GridMain()->model()->rowCount(), 3);
    ASSERT_GE(dlg.currentEntry(), 0);
    EXPECT_EQ(dlg.entries()[dlg.currentEntry()].name, QStringLiteral("戊"));
    EXPECT_EQ(dlg.focusWidget(), dlg.bbOK());
}

TEST_F(AccountSelectionTest, TheMainWindowSwitchesClosesTheOldWindowsAndReinitialises)
{
    // The main window needs an administrator in the open SYSTEM books before it can run the
    // commands.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin,\"Limit\") VALUES (1,'0000','系统管理员',1,'')")));
    App().CurrentUserId = 1;
    InstallAccountSelection();
    RegisterChildWindow(64, [](int, const QVariant&) { return new Probe; });
    MainWindow w;
    w.show();
    w.reinitialise();
    ASSERT_TRUE(w.openCommand(64));
    bool ran = false;
    // menuCommand runs the dialog modally and blocks. This zero-delay timer fires inside the
    // dialog's event loop and drives it. An ASSERT inside the lambda only returns from the lambda,
    // so ran is checked afterwards.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<AccountLoginDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        ran = true;
        dlg->setLoginRunner(login(true));
        dlg->selectEntry(QStringLiteral("甲"));
        dlg->bbOK()->click();
    });
    EXPECT_TRUE(w.menuCommand(kTagOpenAccount));
    ASSERT_TRUE(ran);
    EXPECT_EQ(shown(AccountFilePath()), shown(jia_.file()));
    // Switching sets closes the child windows opened on the old set.
    EXPECT_EQ(w.childWindow(64), nullptr); // the old set's window is gone
    EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral(" 当前账套：甲"));
    // Re-initialised on the new set: its settings were seeded.
    EXPECT_FALSE(IsQueryEmpty(QStringLiteral("SELECT 1 FROM SysIni")));
}
