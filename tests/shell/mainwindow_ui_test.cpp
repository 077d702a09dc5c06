/*
 * Drives the main window and checks what a user sees: the title and status panels, menus shaped by
 * the user's rights, how commands open child windows or dialogs, leaving with or without a backup,
 * keys, progress, help and the screen lock. Each test builds a MainWindow and calls start, which
 * reinitialises it with the account set marked started or not. Tests register child-window or
 * dialog factories for command tags, so bare probe forms are created and can be counted. Messages
 * go to the fixture's prompter, which gives out its queued answers and inputs in order and records
 * every message it shows.
 */
#include "accounts/backup.h"
#include "accounts/ui/backuponexitdialog.h"
#include "app/commanddispatch.h"
#include "app/appstate.h"
#include "app/commandtable.h"
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/programpages.h"
#include "app/settings.h"
#include "app/uiservices.h"
#include "app/ui/basemdiform.h"
#include "app/ui/commandregistry.h"
#include "app/ui/programicon.h"
#include "bills/ui/billeditbase.h"
#include "shell/mainwindow.h"
#include "shell/helpwindow.h"
#include "app/version.h"
#include "shell/navigator.h"
#include "support/fixture.h"
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QLabel>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QTextBrowser>
#include <QApplication>
#include <QTest>

namespace {
// A bare form carrying a fixed object name, so that probes() counts only the windows the
// registered factories made and skips the navigator page.
class Probe : public BaseMdiForm {
public:
    Probe() { setObjectName(QStringLiteral("probe")); }
};

// A bill editor that shows nothing but knows its bill.
class ProbeEditor : public BillEditBase {
public:
    // loadBill records the type and id, so billId() can tell the windows apart; a bill opened
    // without a parameter reports id 0.
    ProbeEditor(BillType type, int id) { loadBill(type, id); }

protected:
    // Left empty because the tests only read billId().
    void showBill() override {}
};

// Each test begins with two users and SYSTEM as the current account set. User 1 is an
// administrator and is the current user. User 2 is not an administrator, and its Limit is a string
// of 108 '0' characters. The program pages are written into the fixture's home before any window
// exists.
class MainWindowTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The ? is bound to the second row's Limit, which is the repeated string; the first row's
        // Limit is a literal in the SQL.
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin,\"Limit\") VALUES "
                                           "(1,'0000','系统管理员',1,''),(2,'E1','会计',0,?)"),
                            {QStringLiteral("0").repeated(108)}));
        // Set directly instead of through a login; the test that switches to user 2 shows that
        // reinitialise reads this value.
        App().CurrentUserId = 1;
        App().CurrentAccountName = QStringLiteral("SYSTEM");
        WriteProgramPages(home());
    }
    void TearDown() override
    {
        // These are the only tags the tests here register, so no factory outlives its test.
        for (int tag : {64, 72, 207, 112})
            UnregisterCommand(tag);
        ProgramFolderTest::TearDown();
    }
    // The first reinitialise runs with the requested flag. For a started set the flag is then
    // written again, because the first pass may seed "0" for a new set, and the second
    // reinitialise reads that final value. For started=false the second pass only repeats the
    // first.
    void start(MainWindow& w, bool started)
    {
        WriteSysIni(QStringLiteral("bStartAccount"), started ? QStringLiteral("-1") : QStringLiteral("0"));
        w.reinitialise();
        if (started) // seeding wrote "0" for a new set; account start comes with its own part
            WriteSysIni(QStringLiteral("bStartAccount"), QStringLiteral("-1"));
        w.reinitialise();
    }
    // Counts child forms named "probe". In the titled/untitled test the opens 64, 72, 72, 64 give
    // 3.
    static int probes(MainWindow& w)
    {
        int n = 0;
        for (BaseMdiForm* f : w.childForms())
            n += f->objectName() == QLatin1String("probe") ? 1 : 0;
        return n;
    }
};

// A top menu counts as shown when its menu action is visible; a null menu, meaning no menu with
// that title, counts as hidden.
bool visible(QMenu* m)
{
    return m && m->menuAction()->isVisible();
}
}

TEST_F(MainWindowTest, MenusFollowTheUsersRights)
{
    MainWindow w;
    start(w, true);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("柏川商通管理系统普及版 V") + ProgramVersion());
    EXPECT_EQ(w.statusPanel(0)->text(), QStringLiteral(" 当前用户：系统管理员"));
    EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral(" 当前账套：SYSTEM"));
    EXPECT_TRUE(w.statusPanel(1)->text().startsWith(QStringLiteral("当前时间：")));
    EXPECT_TRUE(w.clockTimer()->isActive());
    EXPECT_TRUE(visible(w.topMenu(QStringLiteral("业务管理"))));
    EXPECT_FALSE(visible(w.topMenu(QStringLiteral("库存管理"))));
    EXPECT_TRUE(w.commandAction(64)->isVisible());
    EXPECT_TRUE(w.commandAction(1)->isVisible()); // 打开账套 for whoever holds its right
    EXPECT_TRUE(w.commandAction(11)->isEnabled());
    EXPECT_FALSE(w.commandAction(10)->isEnabled());

    // The user with an all-"0" string: 文件 with 退出 only, 帮助 without items.
    App().CurrentUserId = 2;
    // Reloading user 2 without starting a new window rebuilds both the status panel and the menus
    // for that user.
    w.reinitialise();
    EXPECT_EQ(w.statusPanel(0)->text(), QStringLiteral(" 当前用户：会计"));
    // Titles are gathered in the order TopMenus gives them, so the comparison below also checks
    // their order.
    QStringList tops;
    for (const QString& t : TopMenus())
        if (visible(w.topMenu(t)))
            tops << t;
    EXPECT_EQ(tops, (QStringList{QStringLiteral("文件"), QStringLiteral("帮助")}));
    EXPECT_TRUE(w.menuAction(QStringLiteral("文件"), QStringLiteral("退出"))->isVisible());
    EXPECT_FALSE(w.commandAction(14)->isVisible());
    EXPECT_FALSE(w.menuAction(QStringLiteral("帮助"), QStringLiteral("帮助"))->isVisible());
}

TEST_F(MainWindowTest, ATitledCommandOpensOneWindowAnUntitledOneEachTime)
{
    int made = 0;
    RegisterChildWindow(64, [&](int, const QVariant&) { ++made; return new Probe; });
    RegisterChildWindow(72, [&](int, const QVariant&) { ++made; return new Probe; });
    MainWindow w;
    // The window is shown and activated before the start so that the activeSubWindow checks below
    // have an active window to read.
    w.show();
    w.activateWindow();
    QCoreApplication::processEvents();
    start(w, true);
    EXPECT_TRUE(w.openCommand(64));
    EXPECT_TRUE(w.openCommand(72));
    EXPECT_TRUE(w.openCommand(72));
    EXPECT_TRUE(w.openCommand(64)); // the open one comes to the front
    QCoreApplication::processEvents();
    // Three windows are made, not four: each open of 72 makes a new window, while the second open
    // of 64 reuses the first one and makes it the active window.
    EXPECT_EQ(made, 3);
    EXPECT_EQ(probes(w), 3);
    ASSERT_NE(w.childWindow(64), nullptr);
    EXPECT_EQ(w.childWindow(64)->windowTitle(), QStringLiteral("商品资料"));
    ASSERT_NE(w.mdiArea()->activeSubWindow(), nullptr);
    EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget(), w.childWindow(64));
    EXPECT_EQ(w.childWindow(72)->windowTitle(), QStringLiteral("导入数据"));
}

TEST_F(MainWindowTest, ASavedBillOpensInAWindowOfItsOwn)
{
    RegisterChildWindow(112, [](int tag, const QVariant& param) { return new ProbeEditor(ToBillType(tag), param.toInt()); });
    MainWindow w;
    w.show();
    start(w, true);
    const auto editors = [&w] {
        QList<int> ids;
        for (BaseMdiForm* f : w.childForms())
            if (auto* e = qobject_cast<BillEditBase*>(f))
                ids << e->billId();
        return ids;
    };
    EXPECT_TRUE(w.openCommand(112));    // a new sale
    EXPECT_TRUE(w.openCommand(112, 7)); // saved sale 7: not the new sale's window
    EXPECT_TRUE(w.openCommand(112, 7)); // its window to the front
    EXPECT_TRUE(w.openCommand(112));    // the new sale's window to the front
    QCoreApplication::processEvents();
    // Two editors, not four: the repeated opens are matched by id, 0 for the new sale and 7 for
    // the saved one.
    EXPECT_EQ(editors(), (QList<int>{0, 7}));
    ASSERT_NE(w.mdiArea()->activeSubWindow(), nullptr);
    // The last open targeted id 0, so the new sale's window is at the front.
    EXPECT_EQ(qobject_cast<BillEditBase*>(w.mdiArea()->activeSubWindow()->widget())->billId(), 0);
}

TEST_F(MainWindowTest, ARefusedCommandOpensNothing)
{
    int made = 0;
    RegisterChildWindow(64, [&](int, const QVariant&) { ++made; return new Probe; });
    MainWindow w;
    start(w, true);
    // Switching to user 2 after the start means both the direct open and the menu path go through
    // the rights check.
    App().CurrentUserId = 2;
    w.reinitialise();
    EXPECT_FALSE(w.openCommand(64));
    EXPECT_FALSE(w.menuCommand(64));
    // The factory was never called, so the refusal happens before any window is built.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(probes(w), 0);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("您没有权限开启此模块 ! "));
    EXPECT_EQ(prompter().shown.back().caption, QStringLiteral("权限不够"));
    // Change of user (4) refused: no re-initialisation follows.
    const int shown = int(prompter().shown.size());
    EXPECT_FALSE(w.menuCommand(kTagChangeUser));
    // Exactly one more message is shown, the refusal.
    EXPECT_EQ(int(prompter().shown.size()), shown + 1);
}

TEST_F(MainWindowTest, NavigatorLinksRunCommandsOnlyAfterTheStart)
{
    std::vector<int> ran;
    RegisterDialog(207, [&](int tag, const QVariant&) { ran.push_back(tag); return true; });
    MainWindow w;
    start(w, false);
    Navigator* page = nullptr;
    // The navigator is picked out of the sub-windows by its type.
    for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
        if (auto* p = qobject_cast<Navigator*>(s->widget()))
            page = p;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->windowTitle(), QStringLiteral("导航图"));
    // With openLinks off, a click only emits anchorClicked, which runs a command; the browser
    // itself does not navigate.
    EXPECT_FALSE(page->browser()->openLinks());
    EXPECT_TRUE(page->browser()->toPlainText().contains(QStringLiteral("销售单")));

    // Before the start this link is refused with kStartAccountFirstText, and dialog 207 does not
    // run.
    emit page->browser()->anchorClicked(QUrl(QStringLiteral("@Query_FORDAY")));
    QCoreApplication::processEvents(); // a link's command runs after its click
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(prompter().lastText(), kStartAccountFirstText);

    start(w, true);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1); // one navigator page, brought forward
    emit page->browser()->anchorClicked(QUrl(QStringLiteral("@Query_FORDAY")));
    // The two clicks differ only in letter case, and exactly one run of 207 is recorded from them.
    emit page->browser()->anchorClicked(QUrl(QStringLiteral("@QUERY_FORDAY")));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, std::vector<int>{207});
}

TEST_F(MainWindowTest, LeavingWithBackupKeepsEachBackup)
{
    App().setClock(QDateTime(QDate(2024, 3, 15), QTime(18, 5)));
    // The clock is pinned to the same minute in both rounds, so the second backup would get the
    // first one's name. The expected list shows it gets a "-2" suffix instead, and each round adds
    // one AccountBackup row.
    for (int round = 0; round < 2; ++round) {
        MainWindow w;
        w.show();
        start(w, true);
        // Pinned again after start so that each round's backup is named for the same minute.
        App().setClock(QDateTime(QDate(2024, 3, 15), QTime(18, 5)));
        w.setExitChooser([] { return MainWindow::ExitChoice::BackupAndExit; });
        EXPECT_TRUE(w.close());
    }
    // With name order, the "-2" file comes first because '-' sorts before '.'.
    const QStringList files = QDir(path(QStringLiteral("Backup"))).entryList({QStringLiteral("*.RBAK")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{QStringLiteral("SYSTEM20240315-1805-2.RBAK"), QStringLiteral("SYSTEM20240315-1805.RBAK")}));
    EXPECT_EQ(QueryScalar(RegistryDb(), QStringLiteral("SELECT COUNT(*) FROM AccountBackup")).toInt(), 2);
}

TEST_F(MainWindowTest, ReturningOrAFailedBackupKeepsTheProgramOpen)
{
    MainWindow w;
    w.show();
    start(w, true);
    w.setExitChooser([] { return MainWindow::ExitChoice::ReturnToProgram; });
    // With the return choice, close() reports false and the window stays visible.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());

    // The backup cannot be written: the user is asked, "否" stays.
    QDir(path(QStringLiteral("Backup"))).removeRecursively();
    // A plain file named Backup takes the place of the removed folder, so the backup cannot be
    // written.
    QFile blocker(path(QStringLiteral("Backup")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.setExitChooser([] { return MainWindow::ExitChoice::BackupAndExit; });
    // Answering IDNO to the failure question keeps the program open; answering IDYES on the next
    // close lets it exit.
    prompter().answers = {IDNO};
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(prompter().lastText().contains(QStringLiteral("备份失败")));
    prompter().answers = {IDYES};
    EXPECT_TRUE(w.close());
}

TEST_F(MainWindowTest, KeysAndProgress)
{
    MainWindow w;
    start(w, true);
    // F8 and F9 reach every child window; no key sits on two actions.
    QHash<QString, int> keys;
    // Only each action's primary shortcut is counted, so a key held as a second shortcut is not
    // seen here.
    for (QAction* a : w.findChildren<QAction*>())
        if (!a->shortcut().isEmpty())
            ++keys[a->shortcut().toString()];
    for (auto it = keys.begin(); it != keys.end(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_EQ(keys.value(QStringLiteral("Ctrl+Q")), 1);
    EXPECT_EQ(w.menuAction(QStringLiteral("文件"), QStringLiteral("退出"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // w.actions() lists only actions added to the main window itself. Exactly two of them must be
    // ApplicationShortcut actions on F8 or F9.
    int appWide = 0;
    for (QAction* a : w.actions())
        if (a->shortcutContext() == Qt::ApplicationShortcut &&
            (a->shortcut() == QKeySequence(Qt::Key_F8) || a->shortcut() == QKeySequence(Qt::Key_F9)))
            ++appWide;
    EXPECT_EQ(appWide, 2);

    // With a total of 3 the bar shows; a step to 2 sets the value to 2, and a step to 3 hides the
    // bar again.
    ShowProgress(QStringLiteral("过账"), 3);
    EXPECT_FALSE(w.progressBar()->isHidden());
    StepProgress(2);
    EXPECT_EQ(w.progressBar()->value(), 2);
    StepProgress(3);
    EXPECT_TRUE(w.progressBar()->isHidden());
}

// The picture in docs/: set SHANGTONG_SCREENSHOT to a file name to write it.
TEST_F(MainWindowTest, NavigatorPageFillsTheWindow)
{
    MainWindow w;
    w.resize(1280, 800);
    w.show();
    start(w, true);
    // Resized again after start, so the grab below is 1280 by 800 whatever start did to the
    // geometry.
    w.resize(1280, 800);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* sub = w.mdiArea()->subWindowList().first();
    EXPECT_TRUE(sub->isMaximized());
    // A maximised page must fill most of the 1280-pixel width.
    EXPECT_GT(sub->width(), 1000);
    // A maximised child window shows the program's icon in the menu bar, not Qt's.
    EXPECT_EQ(sub->windowIcon().pixmap(32).toImage(), ProgramIcon().pixmap(32).toImage());
    const QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.size(), QSize(1280, 800));
    const QString out = qEnvironmentVariable("SHANGTONG_SCREENSHOT");
    // The picture is written only when the variable is set, so normal runs leave no file behind.
    if (!out.isEmpty())
        shot.save(out);
}

TEST_F(MainWindowTest, ClosingTheAccountSetLeavesFileWindowAndHelp)
{
    RegisterChildWindow(64, [](int, const QVariant&) { return new Probe; });
    MainWindow w;
    w.show();
    start(w, true);
    ASSERT_TRUE(w.openCommand(64));
    EXPECT_TRUE(w.menuCommand(kTagCloseAccount));
    // Deferred deletes are flushed so that closed sub-windows are gone from the list before it is
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(IsConnected(QLatin1String(kAccountConnection)));
    EXPECT_EQ(App().CurrentAccountId, 0);
    EXPECT_TRUE(App().CurrentAccountName.isEmpty());
    QStringList tops;
    for (const QString& t : TopMenus())
        if (visible(w.topMenu(t)))
            tops << t;
    // With no account set, only these three top menus remain, in TopMenus' order.
    EXPECT_EQ(tops, (QStringList{QStringLiteral("文件"), QStringLiteral("窗口"), QStringLiteral("帮助")}));
    // With nothing open there is nothing to back up on leaving.
    w.setExitChooser([] { return MainWindow::ExitChoice::BackupAndExit; });
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(QDir(path(QStringLiteral("Backup"))).entryList(QDir::Files).isEmpty());
}

TEST_F(MainWindowTest, AStartRefusedByTheBooksSaysWhyAndTheUpgradeLauncherSaysItFoundNothing)
{
    MainWindow w;
    start(w, false);
    // Another workstation started the books after this one logged in.
    ASSERT_TRUE(WriteSysIni(QStringLiteral("bStartAccount"), QStringLiteral("1")));
    prompter().answers = {IDOK};
    // menuCommand still returns true. The first message is the reminder about opening data, and
    // the last one refuses the second start.
    EXPECT_TRUE(w.menuCommand(kTagStartAccount));
    EXPECT_TRUE(prompter().shown.front().text.startsWith(QStringLiteral("启用账套之前请先设置期初数据")));
    EXPECT_EQ(prompter().lastText(), QStringLiteral("账套已经启用，不能重复启用！"));

    // The upgrade launcher writes its settings file and finds no upgrade program.
    prompter().shown.clear();
    prompter().answers = {IDOK};
    w.menuAction(QStringLiteral("帮助"), QStringLiteral("智能升级"))->trigger();
    // The settings file exists even though the launch then fails.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Update/LocalUpdate.ini"))));
    EXPECT_EQ(prompter().lastText(), QStringLiteral("无法打开升级程序！"));
}

TEST_F(MainWindowTest, HelpOpensTheProgramsOwnPageAndAboutNamesTheVersion)
{
    MainWindow w;
    start(w, false);
    QAction* help = w.menuAction(QStringLiteral("帮助"), QStringLiteral("帮助"));
    EXPECT_EQ(help->shortcut(), QKeySequence(QStringLiteral("F1")));
    help->trigger();
    HelpWindow* page = nullptr;
    // The help page is a top-level window, so it is looked up there and must be visible.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<HelpWindow*>(top); h && h->isVisible())
            page = h;
    ASSERT_NE(page, nullptr);
    const QString text = page->browser()->toPlainText();
    for (const char* topic : {"期初库存数量", "启用账套", "销售单", "红字冲销", "月结存", "账套备份"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
    // the contents links move within the page; Esc closes the window
    page->browser()->setSource(QUrl(QStringLiteral("#backup")));
    EXPECT_TRUE(page->browser()->isBackwardAvailable());
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_FALSE(page->isVisible());

    prompter().answers = {IDOK};
    w.menuAction(QStringLiteral("帮助"), QStringLiteral("关于"))->trigger();
    EXPECT_TRUE(prompter().lastText().contains(QStringLiteral("版本 ") + ProgramVersion())) << prompter().lastText().toStdString();
}

TEST_F(MainWindowTest, ScreenLockAsksForTheOwnPassword)
{
    MainWindow w;
    start(w, true);
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Person SET Pwl='lock' WHERE ID=1")));
    // Inputs are used in order: the wrong "x" first, then the right password. Both are used up,
    // and exactly one error message is shown.
    prompter().inputs = {QStringLiteral("x"), QStringLiteral("lock")};
    EXPECT_TRUE(RunMenuCommand(kTagLock)); // F9 of every dialog goes here
    EXPECT_TRUE(prompter().inputs.empty());
    EXPECT_EQ(prompter().texts().count(QStringLiteral("密码错误，请重新输入！")), 1);
}

TEST_F(MainWindowTest, ExitDialogShowsTheLastBackup)
{
    {
        BackupOnExitDialog dlg;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("退出前是否备份"));
        EXPECT_EQ(dlg.lblLastBackup()->text(), QStringLiteral("上次备份时间：没有作任何备份！"));
        // Without any backup, the label is styled in red.
        EXPECT_TRUE(dlg.lblLastBackup()->styleSheet().contains(QStringLiteral("red")));
        dlg.show();
        dlg.bbExit()->click();
        EXPECT_EQ(dlg.choice(), BackupOnExitDialog::ExitOnly);
    }
    App().setClock(QDateTime(QDate(2024, 5, 2), QTime(7, 30)));
    // One backup taken with the clock pinned gives the label that exact minute.
    ASSERT_TRUE(BackupAccountFile(CurrentAccountFile(), path(QStringLiteral("Backup/a.RBAK"))));
    BackupOnExitDialog dlg;
    EXPECT_EQ(dlg.lblLastBackup()->text(), QStringLiteral("上次备份时间：2024-05-02 07:30"));
    dlg.show();
    dlg.close(); // the title bar: back to the program
    EXPECT_EQ(dlg.choice(), BackupOnExitDialog::ReturnToProgram);
}
