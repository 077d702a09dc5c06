#include "shell/navigator.h"
#include "app/appstate.h"
#include "app/commanddispatch.h"
#include "app/commandtable.h"
#include "app/programpages.h"
#include "app/prompter.h"
#include "app/uiservices.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>
#include <QTextBrowser>
#include <QVBoxLayout>

Navigator::Navigator(QWidget* parent) : BaseMdiForm(parent)
{
    setWindowTitle(kNavigatorTitle);
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(false);
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(browser_);
    const QString page = NavigatorPagePath();
    if (QFileInfo::exists(page))
        browser_->setSource(QUrl::fromLocalFile(page));
    connect(browser_, &QTextBrowser::anchorClicked, this, &Navigator::linkClicked);
}

void Navigator::linkClicked(const QUrl& url)
{
    const QString text = url.toString();
    if (const int tag = CommandForUrl(text)) {
        // Run once the click is done: the command may close this page (opening another account
        // set closes every child window), and the text browser still works in its mouse release.
        // The main window refuses bookkeeping before the account start with what to do.
        QTimer::singleShot(0, qApp, [tag] { RunMenuCommand(tag); });
        return;
    }
    if (text.contains(QLatin1Char('@'))) {
        ShowMsgBox(kNotAvailableText); // a command word this program does not know
        return;
    }
    // Any other link is followed: pages of the folder here, the rest by their program.
    const QUrl target = browser_->source().resolved(url);
    if (target.isLocalFile() && QFileInfo(target.toLocalFile()).suffix().startsWith(QLatin1String("htm"), Qt::CaseInsensitive))
        browser_->setSource(target);
    else if (target.isLocalFile())
        ShellOpenFile(target.toLocalFile());
}

void Navigator::keyPressEvent(QKeyEvent* e)
{
    // Esc closes child windows, not this page: it is the way to several commands.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    BaseMdiForm::keyPressEvent(e);
}
