/*
 * Builds the program's frame. It makes menus from the command table, a multiple-document area for
 * the child windows, and a status bar with three text panels and a progress bar. Tagged menu
 * items, the F8 and F9 keys and the handler given to SetMenuCommandHandler all lead to
 * menuCommand. menuCommand checks the account start and the rights, then reaches openCommand.
 * openCommand brings an open window to the front, or makes one through a registered child factory
 * or dialog runner. Account changes end in reinitialise, and closing can offer a backup and then
 * relaunch the program.
 */
#include "shell/mainwindow.h"
#include "routines/periodroutines.h"
#include "shell/helpwindow.h"
#include "app/version.h"
#include "accounts/backup.h"
#include "accounts/password.h"
#include "routines/setupguide.h"
#include "app/rights.h"
#include "accounts/ui/changepassworddialog.h"
#include "accounts/ui/backuponexitdialog.h"
#include "accounts/ui/userlogindialog.h"
#include "app/accountinit.h"
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/commanddispatch.h"
#include "app/commandtable.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/menurights.h"
#include "app/programpages.h"
#include "app/prompter.h"
#include "app/uiservices.h"
#include "app/ui/basemdiform.h"
#include "app/ui/commandregistry.h"
#include "app/ui/programicon.h"
#include "app/ui/windowhost.h"
#include "app/billcatalogue.h"
#include "bills/ui/billeditbase.h"
#include "shell/navigator.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace {
// Set by the constructor and cleared by the destructor only while it still points at that window.
// instance() returns it, so it is null before construction and after destruction.
MainWindow* g_main = nullptr;

// The main window's progress bar for long work in core code.
class StatusProgress : public ProgressSink {
public:
    explicit StatusProgress(QProgressBar* bar) : bar_(bar) {}
    // The range is at least 0..1, so a maximum of 0 or below gives 0..1 and not Qt's busy
    // indicator. Text shows only when a caption is given, and then the percentage follows it.
    // processEvents without user input repaints the bar during long synchronous work, and clicks
    // cannot start other work meanwhile.
    void show(const QString& text, int maximum) override
    {
        bar_->setRange(0, qMax(1, maximum));
        bar_->setValue(0);
        bar_->setFormat(text.isEmpty() ? QStringLiteral("%p%") : text + QStringLiteral(" %p%"));
        bar_->setTextVisible(!text.isEmpty());
        bar_->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Ignored once the bar is hidden, so late steps never bring it back. Reaching or passing the
    // maximum hides the bar: after show(text, 10), step(10) hides it instead of showing 100%.
    void step(int position) override
    {
        if (bar_->isHidden())
            return;
        if (position >= bar_->maximum()) {
            bar_->hide();
            return;
        }
        bar_->setValue(position);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void hide() override { bar_->hide(); }

private:
    QProgressBar* bar_;
};

// The commands of this part that open dialogs of their own.
void registerBuiltInCommands()
{
    // Change password takes the user id from the parameter when one is given, else the current
    // user. Lock asks for the current user's password with the lock prompt.
    RegisterDialog(kTagChangeUser, [](int, const QVariant&) { return UserLogin(); });
    RegisterDialog(kTagChangePassword, [](int, const QVariant& param) {
        return ChangePassword(param.isValid() ? param.toInt() : App().CurrentUserId);
    });
    RegisterDialog(kTagLock, [](int, const QVariant&) {
        return ConfirmPassword(kLockPrompt, App().CurrentUserId, true);
    });
}
}

MainWindow::MainWindow()
{
    g_main = this;
    SetWindowHost(this);
    setWindowTitle(QStringLiteral("柏川商通管理系统"));
    setWindowIcon(ProgramIcon());
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    // These widths are minimums. Only the third panel, the account, gets stretch 1 and takes the
    // spare room. layoutPanels later fixes the first two panels at a third of the bar each.
    const int widths[3] = {200, 250, 50};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setAlignment(Qt::AlignCenter);
        panels_[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    // Placed after the panels with stretch 1, and hidden until StatusProgress shows it.
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    statusBar()->addWidget(progress_, 1);
    progress_->hide();
    // Refreshes all three panels every minute, but it only starts in reinitialise, after a login.
    clock_ = new QTimer(this);
    clock_->setInterval(60000);
    connect(clock_, &QTimer::timeout, this, &MainWindow::refreshStatus);

    registerBuiltInCommands();
    buildMenus();
    // From here on, the shared menu handler and progress sink go to this window. The destructor
    // resets both.
    SetMenuCommandHandler([this](int tag) { return menuCommand(tag); });
    SetProgressSink(std::make_unique<StatusProgress>(progress_));

    // F8 and F9 from every child window, not only from the frame.
    auto* changeUser = new QAction(this);
    changeUser->setShortcut(Qt::Key_F8);
    changeUser->setShortcutContext(Qt::ApplicationShortcut);
    connect(changeUser, &QAction::triggered, this, [this] { menuCommand(kTagChangeUser); });
    auto* lock = new QAction(this);
    lock->setShortcut(Qt::Key_F9);
    lock->setShortcutContext(Qt::ApplicationShortcut);
    connect(lock, &QAction::triggered, this, [this] { menuCommand(kTagLock); });
    // The actions must belong to a widget for their keys to work. Adding them to the frame, not to
    // a menu, keeps them out of sight.
    addAction(changeUser);
    addAction(lock);

    // Covers the primary screen's available area. With no screen, the default geometry stays.
    if (QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
}

// The globals are reset only when they still refer to this window, so a window made later stays
// registered.
MainWindow::~MainWindow()
{
    SetMenuCommandHandler(nullptr);
    SetProgressSink(nullptr);
    if (g_main == this)
        g_main = nullptr;
    if (CurrentWindowHost() == this)
        SetWindowHost(nullptr);
}

MainWindow* MainWindow::instance()
{
    return g_main;
}

// Top menus are made first, in TopMenus order, so each item finds its parent by title. Submenus
// are keyed by "menu/holder" so that equal holder names under different menus stay apart, and each
// is made at its first item. Item keys go into commandKeys_ for addChild. Only tags above zero are
// connected to menuCommand; the other items get their behaviour from the connects by text below.
void MainWindow::buildMenus()
{
    for (const QString& title : TopMenus()) {
        QMenu* m = menuBar()->addMenu(title);
        tops_.insert(title, m);
    }
    for (const CommandInfo& c : CommandTable()) {
        if (!c.inMenu())
            continue;
        QMenu* parent = tops_.value(c.menu);
        if (!c.holder.isEmpty()) {
            const QString key = c.menu + QLatin1Char('/') + c.holder;
            if (!holders_.contains(key))
                holders_.insert(key, parent->addMenu(c.holder));
            parent = holders_.value(key);
        }
        QAction* a = parent->addAction(c.item);
        if (!c.key.isEmpty()) {
            a->setShortcut(QKeySequence(c.key));
            commandKeys_.insert(QKeySequence(c.key));
        }
        a->setData(c.tag);
        itemActions_.append({c.menu + QLatin1Char('/') + c.item, a});
        if (c.tag > 0) {
            actions_.insert(c.tag, a);
            const int tag = c.tag;
            connect(a, &QAction::triggered, this, [this, tag] { menuCommand(tag); });
        }
        // The one fixed separator in 文件 comes after this item.
        if (c.menu == QStringLiteral("文件") && c.item == QStringLiteral("月结存信息表"))
            parent->addSeparator();
    }
    // These items are found by their menu and item text, not by tag, so the texts here must match
    // the command table.
    connect(menuAction(QStringLiteral("文件"), QStringLiteral("退出")), &QAction::triggered, this, &QWidget::close);
    connect(menuAction(QStringLiteral("窗口"), QStringLiteral("上一窗口")), &QAction::triggered, mdi_,
            &QMdiArea::activatePreviousSubWindow);
    connect(menuAction(QStringLiteral("窗口"), QStringLiteral("下一窗口")), &QAction::triggered, mdi_,
            &QMdiArea::activateNextSubWindow);
    connect(menuAction(QStringLiteral("帮助"), QStringLiteral("帮助")), &QAction::triggered, this,
            [this] { HelpWindow::showHelp(this); });
    connect(menuAction(QStringLiteral("帮助"), QStringLiteral("智能升级")), &QAction::triggered, this,
            &MainWindow::upgradeLauncher);
    connect(menuAction(QStringLiteral("帮助"), QStringLiteral("关于")), &QAction::triggered, this, [] {
        ShowMsgBox(MainWindowCaption() + QStringLiteral("\r版本 ") + ProgramVersion() + QStringLiteral("\r小型商贸企业的进销存与往来账。"),
                   QStringLiteral("关于"),
                   MB_OK | MB_ICONINFORMATION);
    });
    // There is no company site to open yet; the item says so rather than doing nothing.
    connect(menuAction(QStringLiteral("帮助"), QStringLiteral("公司网站")), &QAction::triggered, this,
            [] { ShowMsgBox(kNotAvailableText); });
    // The navigator page is the only way to several commands: it can always be shown again.
    connect(menuAction(QStringLiteral("窗口"), QStringLiteral("导航图")), &QAction::triggered, this,
            &MainWindow::showNavigator);
    // At this point the 窗口 menu holds only its fixed items. fillWindowMenu keeps them and rebuilds
    // everything after them each time the menu opens.
    windowMenu_ = tops_.value(QStringLiteral("窗口"));
    windowFixed_ = windowMenu_->actions();
    connect(windowMenu_, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);
}

// Searches itemActions_ in menu order, so when two items share a "menu/item" key the first one
// wins. Returns nullptr when there is no match.
QAction* MainWindow::menuAction(const QString& menu, const QString& item) const
{
    const QString key = menu + QLatin1Char('/') + item;
    for (const auto& p : itemActions_)
        if (p.first == key)
            return p.second;
    return nullptr;
}

void MainWindow::fillWindowMenu()
{
    // The fixed items, then one item per open child window.
    for (QAction* a : windowMenu_->actions())
        if (!windowFixed_.contains(a)) {
            windowMenu_->removeAction(a);
            a->deleteLater();
        }
    // With no child windows, no separator is added and only the fixed items show.
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    if (windows.isEmpty())
        return;
    windowMenu_->addSeparator();
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        // Numbered from 1, with & making the digit the mnemonic, as in "&1 导航图". The active
        // window's item is checked.
        QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { mdi_->setActiveSubWindow(w); });
    }
}

// v.items is indexed by position in the command table, so it must run parallel to CommandTable().
// The start-account and reverse-opening commands are enabled as opposites of each other, by
// whether the account set is started.
void MainWindow::applyMenuRights()
{
    const MenuVisibility v = CurrentMenuRights();
    for (auto it = tops_.begin(); it != tops_.end(); ++it)
        it.value()->menuAction()->setVisible(v.topMenus.contains(it.key()));
    for (auto it = holders_.begin(); it != holders_.end(); ++it)
        it.value()->menuAction()->setVisible(v.holders.contains(it.key()));
    const auto& table = CommandTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].inMenu())
            if (QAction* a = menuAction(table[i].menu, table[i].item))
                a->setVisible(v.items[i]);
    if (QAction* a = commandAction(kTagReverseOpening))
        a->setEnabled(App().AccountStarted);
    if (QAction* a = commandAction(kTagStartAccount))
        a->setEnabled(!App().AccountStarted);
}

// initialised_ is set even when InitAccountSet fails, so leaving asks about a backup from then on.
// The remaining steps always run, and InitAccountSet's result is returned last.
bool MainWindow::reinitialise()
{
    const bool ok = InitAccountSet(App().CurrentUserId);
    initialised_ = true;
    setWindowTitle(MainWindowCaption());
    applyMenuRights();
    showNavigator();
    refreshStatus();
    progress_->hide();
    clock_->start();
    return ok;
}

void MainWindow::refreshStatus()
{
    panels_[0]->setText(StatusUserText());
    panels_[1]->setText(StatusClockText());
    panels_[2]->setText(StatusAccountText());
    layoutPanels();
}

void MainWindow::layoutPanels()
{
    // The user and the clock take one third of the bar each.
    const int third = statusBar()->width() / 3;
    panels_[0]->setFixedWidth(qMax(third, 120));
    panels_[1]->setFixedWidth(qMax(third, 200));
}

void MainWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    layoutPanels();
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!shown_) {
        shown_ = true;
        // Emitted once, from the event loop after the first show has finished, not inside
        // showEvent.
        QTimer::singleShot(0, this, &MainWindow::firstShown);
    }
}

bool MainWindow::startedFor(int tag)
{
    // Passes when the account set is started or the command does not need a started account.
    if (App().AccountStarted || !CommandNeedsStartedAccount(tag))
        return true;
    ShowMsgBox(kStartAccountFirstText);
    return false;
}

bool MainWindow::menuCommand(int tag)
{
    // Tags of 0 or below skip the start check and reach default, which returns false. The account
    // maintenance cases return true whether or not AllowCommand lets them run. Change user
    // re-initialises only after its dialog succeeds.
    if (tag > 0 && !startedFor(tag))
        return false;
    switch (tag) {
    case kTagOpenAccount: openAnotherAccountSet(); return true;
    case kTagCloseAccount: if (AllowCommand(tag)) closeAccountSet(); return true;
    case kTagChangeUser:
        if (openCommand(tag))
            return reinitialise();
        return false;
    case kTagChangePassword: return openCommand(tag, App().CurrentUserId);
    case kTagCompany:
    case kTagSettings: {
        // The company's name is the caption's first word.
        const bool done = openCommand(tag);
        // The caption is refreshed even when the dialog was cancelled.
        setWindowTitle(MainWindowCaption());
        return done;
    }
    case kTagStartAccount: if (AllowCommand(tag)) startAccountSet(); return true;
    case kTagReverseOpening: if (AllowCommand(tag)) reverseOpening(); return true;
    case kTagCompact: if (AllowCommand(tag)) compact(); return true;
    case kTagDataCheck: if (AllowCommand(tag)) dataCheck(); return true;
    default: return tag > 0 && openCommand(tag);
    }
}

BaseMdiForm* MainWindow::childWindow(int tag) const
{
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    // Walks from the end of subWindowList, which is in creation order, so with several windows for
    // one tag the newest is returned.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (auto* f = qobject_cast<BaseMdiForm*>((*it)->widget()); f && f->commandTag() == tag)
            return f;
    return nullptr;
}

namespace {
// Marks the windows opened for a saved bill.
constexpr char kSavedBillWindow[] = "savedBillWindow";
}

BaseMdiForm* MainWindow::windowFor(int tag, const QVariant& param) const
{
    // A saved bill asked for by its id opens in a window of its own, unless one shows it
    // already: the editor of a new bill of that kind is no answer to it, and the window of a
    // saved bill is none to the command that starts a new one.
    const int billId = FindBillKind(tag) ? param.toInt() : 0;
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        auto* f = qobject_cast<BaseMdiForm*>((*it)->widget());
        if (!f || f->commandTag() != tag)
            continue;
        if (billId <= 0 && !f->property(kSavedBillWindow).toBool())
            return f;
        if (auto* e = qobject_cast<BillEditBase*>(f); billId > 0 && e && e->billId() == billId)
            return e;
    }
    return nullptr;
}

QList<BaseMdiForm*> MainWindow::childForms() const
{
    QList<BaseMdiForm*> forms;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* f = qobject_cast<BaseMdiForm*>(w->widget()))
            forms << f;
    return forms;
}

QMdiSubWindow* MainWindow::addChild(BaseMdiForm* form, int tag)
{
    form->setCommandTag(tag);
    QMdiSubWindow* sub = mdi_->addSubWindow(form);
    // Closing the frame then destroys the form as well.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(ProgramIcon());
    // The frame's own menu closes with Ctrl+W, the key of 销售单: two actions on one key fire
    // neither. The menu's commands keep their keys; the frame keeps the others (Ctrl+F4).
    if (QMenu* frameMenu = sub->systemMenu())
        for (QAction* a : frameMenu->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            // removeIf returns how many keys it removed, and the shortcuts are rewritten only when
            // a clash was found.
            if (keys.removeIf([this](const QKeySequence& k) { return commandKeys_.contains(k); }) > 0)
                a->setShortcuts(keys);
        }
    return sub;
}

bool MainWindow::openCommand(int tag, const QVariant& param)
{
    if (!startedFor(tag) || !AllowCommand(tag))
        return false; // refused: no caller goes on to re-initialise
    // Only commands with a caption are brought forward when already open. Commands without one
    // always open a new window.
    if (!CommandCaption(tag).isEmpty()) {
        if (BaseMdiForm* open = windowFor(tag, param)) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget())) {
                if (sub->isMinimized())
                    sub->showNormal();
                mdi_->setActiveSubWindow(sub);
            }
            return true;
        }
    }
    if (const ChildFactory* make = FindChildFactory(tag)) {
        BaseMdiForm* form = (*make)(tag, param);
        // A factory that returns null counts as failure, and nothing is added.
        if (!form)
            return false;
        // Marks bill windows opened for an id above zero, so that windowFor never gives them to
        // the new-bill command.
        if (FindBillKind(tag) && param.toInt() > 0)
            form->setProperty(kSavedBillWindow, true);
        QMdiSubWindow* sub = addChild(form, tag);
        if (form->windowTitle().isEmpty()) {
            const CommandInfo* c = FindCommand(tag);
            // The title falls back to the caption, then to the command table's item text, then to
            // empty.
            form->setWindowTitle(!CommandCaption(tag).isEmpty() ? CommandCaption(tag) : c ? c->item : QString());
        }
        sub->show();
        mdi_->setActiveSubWindow(sub);
        return true;
    }
    if (const DialogRunner* run = FindDialogRunner(tag))
        return (*run)(tag, param);
    // No window for this command yet: said plainly, never a silent nothing.
    ShowMsgBox(kNotAvailableText);
    return false;
}

bool MainWindow::showNavigator()
{
    // Any existing navigator is reused.
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (qobject_cast<Navigator*>(w->widget())) {
            mdi_->setActiveSubWindow(w);
            return true;
        }
    auto* page = new Navigator;
    // A new navigator gets tag 0 and a frameless, maximised frame, so it fills the area like a
    // background page.
    QMdiSubWindow* sub = addChild(page, 0);
    sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    sub->showMaximized();
    return true;
}

bool MainWindow::closeChildWindows()
{
    // The windows go with deleteLater, when the event that closes them is done: a window may be
    // closing because of its own click (the navigator's 打开账套).
    mdi_->closeAllSubWindows();
    return mdi_->subWindowList().isEmpty();
}

void MainWindow::openAnotherAccountSet()
{
    // The demo and the default account set both have the ID 0: the file tells them apart.
    const int account = App().CurrentAccountId, user = App().CurrentUserId;
    const QString file = AccountFilePath();
    const DialogRunner* select = FindDialogRunner(kTagOpenAccount);
    if (!select)
        ShowMsgBox(kNotAvailableText);
    if (!select || !(*select)(kTagOpenAccount, QVariant())) {
        // On cancel, or with no runner, the navigator comes back only if an account set is still
        // connected and no window is open.
        if (IsConnected(QLatin1String(kAccountConnection)) && mdi_->subWindowList().isEmpty())
            showNavigator();
        return;
    }
    if (account != App().CurrentAccountId || user != App().CurrentUserId || file != AccountFilePath() ||
        !IsConnected(QLatin1String(kAccountConnection)))
        reinitialise();
}

void MainWindow::closeAccountSet()
{
    closeChildWindows();
    // With no account set, only 文件, 窗口 and 帮助 stay visible. A later reinitialise reapplies the
    // rights for all the menus.
    for (auto it = tops_.begin(); it != tops_.end(); ++it) {
        const bool keep = it.key() == QStringLiteral("文件") || it.key() == QStringLiteral("窗口") ||
                          it.key() == QStringLiteral("帮助");
        it.value()->menuAction()->setVisible(keep);
    }
    CloseConnection(QLatin1String(kAccountConnection));
    App().CurrentAccountId = 0;
    App().CurrentAccountName.clear();
    refreshStatus();
    // Offers the choice of another account set at once.
    openAnotherAccountSet();
}

void MainWindow::startAccountSet()
{
    if (RunStartAccount())
        reinitialise();
}

void MainWindow::reverseOpening()
{
    if (!IsConnected(QLatin1String(kAccountConnection)))
        return;
    if (RunReverseOpeningCommand()) {
        ShowMsgBox(QStringLiteral("反开账成功,账套已恢复到期初状态。请重新登陆账套!"));
        // RestartPending makes leaveAllowed skip the backup question and makes closeEvent relaunch
        // the program.
        App().RestartPending = true;
        close();
    }
}

void MainWindow::compact()
{
    // Only IDOK goes on.
    if (ShowSysMsg(20, QStringLiteral("压缩账套可使数据库更小，程序运行速度更快，\r压缩要操作数据库文件，使用之前先关闭账套,\r"
                                      "为了您的数据安全，请对数据库文件做好备份。\r你确定要对当前账套进行压缩吗？")) != IDOK)
        return;
    const ResultOf<qint64> saved = CompactAccountSetSaving();
    // On success, the saved byte count is shown with the locale's digit grouping (%L1). Otherwise
    // the result's message is shown.
    ShowMsgBox(saved ? QStringLiteral("账套维护成功！文件减小了 %L1 字节。").arg(saved.value()) : saved.message());
}

void MainWindow::dataCheck()
{
    // Returns silently before the account start, although menuCommand has normally refused such
    // calls already.
    if (!App().AccountStarted)
        return;
    if (ShowSysMsg(20, QStringLiteral("系统使用一段时间后，可能会产生一些冗余数据，导致部分数据异常。\r"
                                      "如果在使用中发现系统有部分数据不准确，可使用数据校验功能重新统计数据！\r"
                                      "数据校验可能需要几分钟时间，请不要按动鼠标键盘！\r确认要校验数据吗？")) != IDOK)
        return;
    if (RunDataCheck())
        ShowMsgBox(QStringLiteral("数据校验成功！如发现数据与实际有出入，可通过账套恢复进行还原！"));
}

void MainWindow::upgradeLauncher()
{
    if (ShowSysMsg(20, QStringLiteral("软件升级需要退出当前程序，确实要继续吗？")) != IDOK)
        return;
    QString error;
    // The update ini is written first. If it fails, its error is shown and neither the upgrader
    // nor the exit goes ahead.
    if (!WriteLocalUpdateIni(QCoreApplication::applicationFilePath(), &error)) {
        ShowMsgBox(error);
        return;
    }
    const QString upgrader = UpgradeProgramPath();
    if (QFileInfo(upgrader).isExecutable() && QProcess::startDetached(upgrader, {})) {
        // RestartPending is cleared, so no relaunch follows. exit(0) ends the event loop directly,
        // without a close event.
        App().RestartPending = false;
        QCoreApplication::exit(0);
        return;
    }
    ShowSysMsg(10, QStringLiteral("无法打开升级程序！"));
}

bool MainWindow::leaveAllowed()
{
    // Before the first login there is nothing to keep; a restart skips the question.
    if (!initialised_ || App().RestartPending)
        return true;
    ExitChoice choice = ExitChoice::ReturnToProgram;
    if (exitChooser_) {
        choice = exitChooser_();
    } else {
        switch (AskBackupBeforeExit()) {
        case BackupOnExitDialog::BackupAndExit: choice = ExitChoice::BackupAndExit; break;
        case BackupOnExitDialog::ExitOnly: choice = ExitChoice::ExitOnly; break;
        // Any other answer from the dialog counts as returning to the program.
        default: break;
        }
    }
    if (choice == ExitChoice::ReturnToProgram)
        return false;
    if (choice == ExitChoice::ExitOnly)
        return true;
    QString path;
    // Exit goes ahead unless the backup reports Failed. After a failure, the user's yes or no
    // decides.
    if (BackupOnExit(&path) != ExitBackup::Failed)
        return true;
    // A backup that failed is said, not passed over.
    return ShowMsgBox(QStringLiteral("账套") + App().CurrentAccountName + QStringLiteral("备份失败！\r仍然要退出系统吗？"),
                      QStringLiteral("提示"), MB_YESNO | MB_ICONWARNING) == IDYES;
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    if (!leaveAllowed()) {
        e->ignore();
        return;
    }
    clock_->stop();
    if (App().RestartPending)
        ShellRun(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    e->accept();
}
