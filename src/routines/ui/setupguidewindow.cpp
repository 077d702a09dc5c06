/*
 * Runs the five-step setup guide as one non-modal window whose pages are built once in the
 * constructor and switched by goTo. A function-local pointer holds the open guide and clears
 * itself when the window is deleted on close, so showGuide either brings that guide back or
 * creates a fresh one. Step markers and page titles come from GuideSteps by index. The command
 * pages open other windows through OpenCommand, and the last page starts or reverses the account
 * set, re-reading App().AccountStarted through showState.
 */
#include "routines/ui/setupguidewindow.h"
#include "routines/setupguide.h"
#include "accounts/ui/billdefaultspanel.h"
#include "accounts/ui/companyfields.h"
#include "accounts/ui/numberingpanel.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/conversions.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/ui/colorbitbtn.h"
#include "app/ui/windowhost.h"
#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QPointer<SetupGuideWindow>& current()
{
    // QPointer turns null when the guide is deleted, so a closed guide is never handed out again.
    static QPointer<SetupGuideWindow> guide;
    return guide;
}

std::function<void()>& programEnd()
{
    // By default this clears the pending restart and leaves the event loop with code 0.
    // setProgramEnd swaps it for another function.
    static std::function<void()> end = [] {
        App().RestartPending = false;
        QCoreApplication::exit(0);
    };
    return end;
}
}

SetupGuideWindow* SetupGuideWindow::showGuide()
{
    SetupGuideWindow* guide = current();
    if (!guide) {
        guide = new SetupGuideWindow(QApplication::activeWindow());
        // The guide is deleted on close, which also clears current().
        guide->setAttribute(Qt::WA_DeleteOnClose);
        current() = guide;
    }
    // showNormal also restores a minimised guide before it is raised.
    guide->showNormal();
    guide->raise();
    guide->activateWindow();
    return guide;
}

SetupGuideWindow* SetupGuideWindow::openGuide()
{
    return current();
}

void SetupGuideWindow::setProgramEnd(std::function<void()> end)
{
    programEnd() = std::move(end);
}

SetupGuideWindow::SetupGuideWindow(QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("系统向导"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setModal(false);
    auto* banner = new QLabel(QStringLiteral("系统向导：按照以下五个步骤完成账套的初始设置"), this);
    banner->setObjectName(QStringLiteral("lblBanner"));
    banner->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; padding: 8px;"));

    auto* markerBox = new QWidget(this);
    markerBox->setObjectName(QStringLiteral("stepPanel"));
    markerBox->setAutoFillBackground(true);
    markerBox->setStyleSheet(QStringLiteral("#stepPanel { background: #4a7ab5; }"));
    auto* markerLay = new QVBoxLayout(markerBox);
    // There is one marker per GuideSteps entry, and goTo relabels them by the same index.
    for (const GuideStep& s : GuideSteps()) {
        auto* l = new QLabel(s.name, markerBox);
        l->setMinimumWidth(110);
        markerLay->addWidget(l);
        markers_ << l;
    }
    markerLay->addStretch();

    pages_ = new QStackedWidget(this);
    // Pages are added in step order, so a page's index is its step number. page() reads
    // GuideSteps()[0] to [4], so that list needs at least five entries.
    pages_->addWidget(page(0, companyPage()));
    pages_->addWidget(page(1, settingsPage()));
    pages_->addWidget(page(2, commandsPage(2)));
    pages_->addWidget(page(3, commandsPage(3)));
    pages_->addWidget(page(4, startPage()));

    prior_ = new ColorBitBtn(QStringLiteral("上一步(&P)"), this);
    next_ = new ColorBitBtn(QStringLiteral("下一步(&N)"), this);
    finish_ = new ColorBitBtn(QStringLiteral("完成(&O)"), this);
    cancel_ = new ColorBitBtn(QStringLiteral("取 消(&Q)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {prior_, next_, finish_, cancel_})
        buttons->addWidget(b);
    auto* middle = new QHBoxLayout;
    middle->addWidget(markerBox);
    middle->addWidget(pages_, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(banner);
    lay->addLayout(middle, 1);
    lay->addLayout(buttons);
    resize(760, 520);
    connect(prior_, &QPushButton::clicked, this, [this] { goTo(step() - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { goTo(step() + 1); });
    connect(finish_, &QPushButton::clicked, this, &SetupGuideWindow::finish);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // This call comes last because goTo touches the navigation buttons, which exist only from this
    // point.
    goTo(0);
}

QWidget* SetupGuideWindow::page(int step, QWidget* body)
{
    auto* w = new QWidget;
    auto* lay = new QVBoxLayout(w);
    auto* title = new QLabel(GuideSteps()[step].title, w);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: #1f4e8c; font-weight: bold;"));
    lay->addWidget(title);
    lay->addWidget(body, 1);
    return w;
}

QWidget* SetupGuideWindow::companyPage()
{
    company_ = new CompanyFields;
    company_->load(ReadCompanyDetails());
    return company_;
}

QWidget* SetupGuideWindow::settingsPage()
{
    auto* w = new QWidget;
    defaults_ = new BillDefaultsPanel(true, w);
    numbering_ = new NumberingPanel(false, w);
    auto* lay = new QHBoxLayout(w);
    lay->addWidget(defaults_, 1);
    lay->addWidget(numbering_, 1);
    return w;
}

QWidget* SetupGuideWindow::commandsPage(int step)
{
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    // Step 2 lists the master data commands, and any other step lists the opening commands.
    const QVector<GuideCommand>& commands = step == 2 ? GuideMasterDataCommands() : GuideOpeningCommands();
    for (int i = 0; i < commands.size(); ++i) {
        auto* b = new ColorBitBtn(commands[i].caption, w);
        b->setMinimumSize(150, 40);
        const int tag = commands[i].tag;
        // The windows open in the main window; the guide stays above them.
        connect(b, &QPushButton::clicked, this, [tag] { OpenCommand(tag); });
        // Buttons go two per row: for example, the fifth button (i = 4) lands in row 2, column 0.
        grid->addWidget(b, i / 2, i % 2);
        commandButtons_ << b;
    }
    // The row below the last button takes the spare height: 5 commands give (5 + 1) / 2 = 3, and 4
    // commands give 2.
    grid->setRowStretch(int(commands.size() + 1) / 2, 1);
    return w;
}

QWidget* SetupGuideWindow::startPage()
{
    auto* w = new QWidget;
    auto* notes = new QListWidget(w);
    notes->addItems(GuideStartNotes());
    notes->setEnabled(false);
    state_ = new QLabel(w);
    state_->setObjectName(QStringLiteral("lblState"));
    state_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    startDate_ = new QDateEdit(w);
    startDate_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    startDate_->setDate(StrToDateOrClock(ReadSysIni(QStringLiteral("StartAccountDate"))).date());
    start_ = new ColorBitBtn(QStringLiteral("启用账套"), w);
    reverse_ = new ColorBitBtn(QStringLiteral("系统反开账"), w);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("账套启用日期："), w));
    row->addWidget(startDate_);
    row->addStretch();
    row->addWidget(start_);
    row->addWidget(reverse_);
    auto* lay = new QVBoxLayout(w);
    lay->addWidget(notes, 1);
    lay->addWidget(state_);
    lay->addLayout(row);
    connect(start_, &QPushButton::clicked, this, &SetupGuideWindow::startAccount);
    connect(reverse_, &QPushButton::clicked, this, &SetupGuideWindow::reverseOpening);
    // Fills the state label now, and goTo refreshes it on each later visit.
    showState();
    return w;
}

int SetupGuideWindow::step() const
{
    return pages_->currentIndex();
}

void SetupGuideWindow::goTo(int s)
{
    // Out-of-range steps are clamped: with five pages, goTo(-1) shows step 0 and goTo(7) shows
    // step 4.
    s = qBound(0, s, int(pages_->count()) - 1);
    pages_->setCurrentIndex(s);
    for (int i = 0; i < markers_.size(); ++i) {
        // The current step gets an arrow and the others get three spaces, so the names stay
        // aligned.
        markers_[i]->setText((i == s ? QStringLiteral("→ ") : QStringLiteral("   ")) + GuideSteps()[i].name);
        markers_[i]->setStyleSheet(i == s ? QStringLiteral("color: white; font-weight: bold;") : QStringLiteral("color: black;"));
    }
    prior_->setEnabled(s > 0);
    next_->setEnabled(s < pages_->count() - 1);
    // The start state is re-read on each visit to the last page.
    if (s == 4)
        showState();
}

QPushButton* SetupGuideWindow::commandButton(const QString& caption) const
{
    // Matches the exact text, and the first match wins. nullptr means no command page has that
    // caption.
    for (QPushButton* b : commandButtons_)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void SetupGuideWindow::showState()
{
    // The start date and start button are enabled only while the books are not started, and
    // reverse only once they are.
    const bool started = App().AccountStarted;
    state_->setText(started ? QStringLiteral("当前账套已启用") : QStringLiteral("当前账套尚未启用"));
    startDate_->setEnabled(!started);
    start_->setEnabled(!started);
    reverse_->setEnabled(started);
}

void SetupGuideWindow::startAccount()
{
    // The company's details typed on the first page belong to the books being started.
    if (const Result r = company_->saveIfModified(); !r)
        ShowSysMsg(12, r.message());
    // The books are started even when saving the details failed. Menu rights are reapplied only
    // when the start succeeds.
    if (RunStartAccount())
        ApplyMenuRights();
    showState();
}

void SetupGuideWindow::reverseOpening()
{
    // Without the account connection, the click does nothing.
    if (!IsConnected(QLatin1String(kAccountConnection)))
        return;
    // On failure the guide stays open with its state refreshed.
    if (!RunReverseOpeningCommand()) {
        showState();
        return;
    }
    ShowMsgBox(QStringLiteral("反开账成功,账套已恢复到期初状态。程序将关闭，请重新登陆账套!"), QStringLiteral("提示"));
    close();
    // The end routine is called through the static holder, so it does not depend on the guide
    // being alive.
    programEnd()();
}

void SetupGuideWindow::finish()
{
    // A failed save keeps the guide open on the error.
    if (const Result r = company_->saveIfModified(); !r) {
        ShowSysMsg(12, r.message());
        return;
    }
    accept();
}
