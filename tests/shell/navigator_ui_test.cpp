// The navigator page on the first day: opening another account set with the mouse, what it
// reaches before the account start, and that Esc leaves it open.
#include "accounts/accountregistry.h"
#include "accounts/ui/accountlogindialog.h"
#include "accounts/ui/userlogindialog.h"
#include "app/appstate.h"
#include "app/commandtable.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/dataservices.h"
#include "app/programpages.h"
#include "app/settings.h"
#include "app/ui/basemdiform.h"
#include "app/ui/commandregistry.h"
#include "shell/mainwindow.h"
#include "shell/navigator.h"
#include "support/fixture.h"
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

namespace {
// An empty form returned by the bill factory, only so that opens can be counted.
class Probe : public BaseMdiForm {};

// Each test starts as the administrator, user 1, on account set SYSTEM, with the program pages
// written into the fixture's home. TearDown removes every tag the tests register, whether as a
// dialog or as a child window.
class NavigatorTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin,\"Limit\") VALUES "
                                           "(1,'0000','系统管理员',1,'')")));
        App().CurrentUserId = 1;
        App().CurrentAccountName = QStringLiteral("SYSTEM");
        WriteProgramPages(home());
    }
    void TearDown() override
    {
        for (int tag : {int(kTagOpenAccount), int(kTagSetupGuide), int(kTagBackup), 112})
            UnregisterCommand(tag);
        ProgramFolderTest::TearDown();
    }
    void start(MainWindow& w, bool started)
    {
        // Sized and shown first, so that mouse clicks on link positions land on a visible
        // viewport.
        w.resize(1280, 800);
        w.show();
        // The first pass seeds the settings, so the flag is written only after it, and the second
        // pass reads the flag.
        w.reinitialise(); // seeds the settings of a new set
        WriteSysIni(QStringLiteral("bStartAccount"), started ? QStringLiteral("-1") : QStringLiteral("0"));
        w.reinitialise();
        QCoreApplication::processEvents();
    }
    static QList<Navigator*> pages(MainWindow& w)
    {
        // Deferred deletes are flushed first, so a page that was closed or replaced no longer
        // appears as a sub-window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<Navigator*> found;
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
            if (auto* p = qobject_cast<Navigator*>(s->widget()))
                found << p;
        return found;
    }
    // Clicks the link whose target holds word with the mouse, on the text browser's viewport,
    // then lets the command run.
    static void clickLink(Navigator* page, const QString& word)
    {
        QTextBrowser* b = page->browser();
        QTextDocument* doc = b->document();
        // Walks every text fragment in document order. The first fragment whose anchor href
        // contains the word is clicked, and the search ends there.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (!f.charFormat().anchorHref().contains(word))
                    continue;
                QTextCursor c(doc);
                // Aims at the middle of the fragment, for example position 10 and length 6 give
                // 13, so the click lands inside the link rather than on its edge.
                c.setPosition(f.position() + f.length() / 2);
                b->setTextCursor(c);
                // Scrolled into view first, because cursorRect is in viewport coordinates and a
                // link outside the view could not be hit.
                b->ensureCursorVisible();
                QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, b->cursorRect(c).center());
                QCoreApplication::processEvents();
                return;
            }
        // Reached only when no fragment's href contains the word.
        ADD_FAILURE() << "no link " << word.toStdString();
    }
};
}

TEST_F(NavigatorTest, OpeningAnotherAccountSetWithTheMouseLogsInThere)
{
    const AccountEntry jia = CreateAccountSet(QStringLiteral("甲"), QStringLiteral("甲公司")).entry;
    ASSERT_GT(jia.id, 0);
    InstallAccountSelection();
    MainWindow w;
    start(w, true);
    ASSERT_EQ(pages(w).size(), 1);

    // The selection and then the login come up modally: each is answered by its own timer.
    bool chose = false, loggedIn = false;
    QTimer selection, login;
    // Each timer acts once, guarded by its flag, and only while its own dialog type is the active
    // modal widget, so neither timer answers the other's dialog.
    QObject::connect(&selection, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<AccountLoginDialog*>(QApplication::activeModalWidget());
        if (!dlg || chose)
            return;
        chose = true;
        dlg->selectEntry(QStringLiteral("甲"));
        QTest::mouseClick(dlg->bbOK(), Qt::LeftButton);
    });
    QObject::connect(&login, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<UserLoginDialog*>(QApplication::activeModalWidget());
        if (!dlg || loggedIn)
            return;
        loggedIn = true;
        QTest::mouseClick(dlg->bbOK(), Qt::LeftButton);
    });
    selection.start(10);
    login.start(10);
    clickLink(pages(w).first(), QStringLiteral("@FILE_OPEN_ACCOUNT"));
    // Waits at most 500 rounds of 10 ms, about five seconds, until both dialogs have been answered
    // and no modal window is left.
    for (int i = 0; i < 500 && !(chose && loggedIn && QApplication::activeModalWidget() == nullptr); ++i)
        QTest::qWait(10);
    selection.stop();
    login.stop();

    EXPECT_TRUE(chose);
    EXPECT_TRUE(loggedIn);
    // Canonical paths are compared so that two spellings of the same file count as equal.
    EXPECT_EQ(QFileInfo(AccountFilePath()).canonicalFilePath(), QFileInfo(jia.file()).canonicalFilePath());
    EXPECT_EQ(w.statusPanel(2)->text(), QStringLiteral(" 当前账套：甲"));
    // The old page went once its click was done; the new set has its own.
    const QList<Navigator*> now = pages(w);
    ASSERT_EQ(now.size(), 1);
    EXPECT_TRUE(now.first()->isVisible());
}

TEST_F(NavigatorTest, BeforeTheStartOnlyBookkeepingWaits)
{
    std::vector<int> ran;
    // Registered as dialogs that return false, so each run is recorded without opening anything.
    for (int tag : {kTagOpenAccount, kTagSetupGuide, kTagBackup})
        RegisterDialog(tag, [&](int t, const QVariant&) { ran.push_back(t); return false; });
    int bills = 0;
    RegisterChildWindow(112, [&](int, const QVariant&) { ++bills; return new Probe; });
    MainWindow w;
    start(w, false);
    ASSERT_FALSE(App().AccountStarted);
    EXPECT_TRUE(w.commandAction(kTagOpenAccount)->isVisible());
    EXPECT_TRUE(w.menuAction(QStringLiteral("帮助"), QStringLiteral("帮助"))->isVisible());

    Navigator* page = pages(w).value(0);
    ASSERT_NE(page, nullptr);
    prompter().shown.clear();
    for (const char* word : {"@FILE_OPEN_ACCOUNT", "@FILE_SYSTEM_GUIDE", "@FILE_DATA_BACKUP"})
        clickLink(page, QLatin1String(word));
    EXPECT_EQ(ran, (std::vector<int>{kTagOpenAccount, kTagSetupGuide, kTagBackup}));
    // None of the three links allowed before the start shows a message.
    EXPECT_TRUE(prompter().shown.empty()) << prompter().lastText().toStdString();

    // A bill waits, by the link and by the menu, and the refusal says what to do.
    clickLink(page, QStringLiteral("@SALE_BILL_FORMAL"));
    EXPECT_FALSE(w.menuCommand(112));
    EXPECT_EQ(bills, 0);
    // Two refusals: one from the link and one from the menu command.
    ASSERT_EQ(prompter().shown.size(), 2u);
    for (const auto& m : prompter().shown)
        EXPECT_TRUE(m.text.contains(QStringLiteral("请先录入期初数据并启用账套"))) << m.text.toStdString();

    WriteSysIni(QStringLiteral("bStartAccount"), QStringLiteral("-1"));
    w.reinitialise();
    // The page is looked up again after reinitialise instead of reusing the earlier pointer.
    clickLink(pages(w).value(0), QStringLiteral("@SALE_BILL_FORMAL"));
    EXPECT_EQ(bills, 1);
}

TEST_F(NavigatorTest, EscLeavesThePageOpenAndTheWindowMenuBringsItBack)
{
    MainWindow w;
    start(w, true);
    ASSERT_EQ(pages(w).size(), 1);
    QTest::keyClick(pages(w).first()->browser(), Qt::Key_Escape);
    // Esc goes both to the browser and to the page itself; neither one closes the page.
    QTest::keyClick(pages(w).first(), Qt::Key_Escape);
    ASSERT_EQ(pages(w).size(), 1);

    // Closed by its frame: the 窗口 menu shows it again.
    qobject_cast<QMdiSubWindow*>(pages(w).first()->parentWidget())->close();
    EXPECT_TRUE(pages(w).isEmpty());
    QAction* show = w.menuAction(QStringLiteral("窗口"), QStringLiteral("导航图"));
    ASSERT_NE(show, nullptr);
    EXPECT_TRUE(show->isVisible());
    show->trigger();
    ASSERT_EQ(pages(w).size(), 1);
    // The page comes back maximised, as it was at the start.
    EXPECT_TRUE(pages(w).first()->parentWidget()->isMaximized());
}
