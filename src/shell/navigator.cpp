#include "shell/navigator.h"
#include "app/appstate.h"
#include "app/commanddispatch.h"
#include "app/commandtable.h"
#include "app/programpages.h"
#include "app/prompter.h"
#include "app/uiservices.h"
#include <QFileInfo>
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
    if (!App().AccountStarted && text.contains(QLatin1Char('@'))) {
        ShowMsgBox(QStringLiteral("必需启用账套以后才能使用图形界面，请在文件菜单中启用账套！"));
        return;
    }
    if (const int tag = CommandForUrl(text)) {
        RunMenuCommand(tag);
        return;
    }
    // Any other link is followed: pages of the folder here, the rest by their program.
    const QUrl target = browser_->source().resolved(url);
    if (target.isLocalFile() && QFileInfo(target.toLocalFile()).suffix().startsWith(QLatin1String("htm"), Qt::CaseInsensitive))
        browser_->setSource(target);
    else if (target.isLocalFile())
        ShellOpenFile(target.toLocalFile());
}
