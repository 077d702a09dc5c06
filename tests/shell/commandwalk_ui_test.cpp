// Every command of the table with the program's real windows: each opens its window, runs its
// action or says that it is not there yet; no key sits on two actions; `shangtong --open TAG`.
#include "app/appstate.h"
#include "app/commandtable.h"
#include "app/dataservices.h"
#include "app/programpages.h"
#include "app/settings.h"
#include "app/ui/basemdiform.h"
#include "app/ui/commandregistry.h"
#include "shell/mainwindow.h"
#include "shell/windowregistration.h"
#include "support/fixture.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <iostream>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <set>

namespace {
class Probe : public BaseMdiForm {};

class CommandWalkTest : public ProgramFolderTest {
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
        for (const CommandInfo& c : CommandTable())
            if (c.tag > 0)
                UnregisterCommand(c.tag);
        ProgramFolderTest::TearDown();
    }
    void start(MainWindow& w)
    {
        w.resize(1280, 800);
        w.show();
        w.reinitialise();
        WriteSysIni(QStringLiteral("bStartAccount"), QStringLiteral("-1"));
        w.reinitialise();
        QCoreApplication::processEvents();
    }
    // Each key with the texts of the actions that hold it, over the main window and every
    // window in it (frames, menus, toolbars).
    // A key is ambiguous when two actions of one scope hold it: the main window's own actions are
    // seen from everywhere, a child window's frame menu only inside that child window.
    static QMap<QString, QStringList> keyOwners(MainWindow& w)
    {
        const auto scopeOf = [](QObject* o) -> QObject* {
            for (; o; o = o->parent())
                if (qobject_cast<QMdiSubWindow*>(o))
                    return o;
            return nullptr;
        };
        QMap<QString, QStringList> shared;
        QHash<QObject*, QMap<QString, QStringList>> scoped;
        for (QAction* a : w.findChildren<QAction*>())
            for (const QKeySequence& k : a->shortcuts()) {
                QObject* scope = scopeOf(a);
                (scope ? scoped[scope] : shared)[k.toString()] << a->text();
            }
        for (QShortcut* s : w.findChildren<QShortcut*>()) {
            QObject* scope = scopeOf(s);
            (scope ? scoped[scope] : shared)[s->key().toString()] << s->objectName();
        }
        QMap<QString, QStringList> owners = shared;
        for (const auto& keys : scoped)
            for (auto [key, names] : keys.asKeyValueRange()) {
                QStringList all = shared.value(key) + names;
                if (all.size() > owners.value(key).size())
                    owners[key] = all;
            }
        return owners;
    }
};
}

TEST_F(CommandWalkTest, EveryCommandOpensItsWindowRunsItsActionOrSaysItIsNotThereYet)
{
    InstallWindows();
    MainWindow w;
    start(w);
    // Dialogs would wait for an answer: a registered one is recorded instead, and any other
    // modal window is noted and left.
    std::set<int> dialogTags;
    std::vector<int> dialogsRun;
    for (const CommandInfo& c : CommandTable())
        if (c.tag > 0 && FindDialogRunner(c.tag)) {
            dialogTags.insert(c.tag);
            RegisterDialog(c.tag, [&](int t, const QVariant&) { dialogsRun.push_back(t); return false; });
        }
    int modals = 0;
    QTimer leaver;
    QObject::connect(&leaver, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++modals;
            d->reject();
        }
    });
    leaver.start(20);

    QStringList silent, notThere, doubleKeys;
    for (const CommandInfo& c : CommandTable()) {
        // Closing the account set ends the walk's books; ClosingTheAccountSet covers it.
        if (c.tag <= 0 || c.tag == kTagCloseAccount)
            continue;
        prompter().shown.clear();
        prompter().answers = {IDCANCEL}; // questions of the actions (start, compact…) are declined
        const size_t ranBefore = dialogsRun.size();
        const int modalsBefore = modals;
        w.menuCommand(c.tag);
        QCoreApplication::processEvents();
        const bool window = w.childWindow(c.tag) != nullptr;
        const bool dialog = dialogsRun.size() > ranBefore || modals > modalsBefore;
        const bool said = !prompter().shown.empty();
        const QString name = QString::number(c.tag) + QLatin1Char(' ') + c.item;
        if (!window && !dialog && !said)
            silent << name;
        if (said && prompter().shown.front().text == kNotAvailableText) {
            notThere << name;
            EXPECT_EQ(prompter().shown.size(), 1u) << name.toStdString();
            EXPECT_FALSE(FindChildFactory(c.tag) || dialogTags.count(c.tag)) << name.toStdString();
        }
        if (window)
            for (auto [key, owners] : keyOwners(w).asKeyValueRange())
                if (owners.size() > 1)
                    doubleKeys << name + QStringLiteral(": ") + key + QStringLiteral(" ") + owners.join(QLatin1Char('/'));
        w.closeChildWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    leaver.stop();
    EXPECT_TRUE(silent.isEmpty()) << silent.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(doubleKeys.isEmpty()) << doubleKeys.join(QStringLiteral("; ")).toStdString();
    // Windows exist for the master data and the bills at least.
    EXPECT_FALSE(notThere.contains(QStringLiteral("64 商品资料")));
    EXPECT_FALSE(notThere.contains(QStringLiteral("112 销售单")));
    std::cout << notThere.size() << " commands say they are not there yet\n";
}

TEST_F(CommandWalkTest, OneKeyOneAction)
{
    RegisterChildWindow(64, [](int, const QVariant&) { return new Probe; });
    int bills = 0;
    RegisterChildWindow(112, [&](int, const QVariant&) { ++bills; return new Probe; });
    MainWindow w;
    start(w);
    ASSERT_TRUE(w.openCommand(64));
    QCoreApplication::processEvents();
    for (auto [key, owners] : keyOwners(w).asKeyValueRange())
        EXPECT_EQ(owners.size(), 1) << key.toStdString() << " " << owners.join(QLatin1Char('/')).toStdString();

    // Ctrl+W in a child window opens the sales bill.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.childWindow(64)->setFocus();
    QTest::keyClick(w.childWindow(64), Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(bills, 1);
    EXPECT_NE(w.childWindow(112), nullptr);
}

// The desktop program started straight into a command, as a till's shortcut does.
TEST(OpenAtStart, PrintsTheWindowsItOpenedAndLeaves)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../shangtong"));
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QTemporaryDir dir;
    const auto run = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SHANGTONG_AUTOLOGIN"), QStringLiteral("0000"));
        env.insert(QStringLiteral("SHANGTONG_QUIT_AFTER_START"), QStringLiteral("1"));
        p.setProcessEnvironment(env);
        p.start(program, QStringList{QStringLiteral("--home"), dir.path() + QStringLiteral("/home")} + args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    };
    // The goods list (a child window); the password change (a dialog, shown and left).
    const auto goods = run({QStringLiteral("--open"), QStringLiteral("64")});
    EXPECT_EQ(goods.first, 0);
    EXPECT_EQ(goods.second, (QStringList{QStringLiteral("导航图"), QStringLiteral("商品资料")}));
    const auto password = run({QStringLiteral("--open=5")});
    EXPECT_EQ(password.first, 0);
    ASSERT_EQ(password.second.size(), 2) << password.second.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(password.second.first(), QStringLiteral("导航图"));
    const auto plain = run({});
    EXPECT_EQ(plain.first, 0);
    EXPECT_EQ(plain.second, QStringList{QStringLiteral("导航图")});
    EXPECT_EQ(run({QStringLiteral("--open"), QStringLiteral("99999")}).first, 2);
}
