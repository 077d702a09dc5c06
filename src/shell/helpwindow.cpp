/*
 * Shows the bundled help pages in a single top-level browser window with back, forward and
 * contents actions. showHelp keeps one instance in a static QPointer that empties when the window
 * is deleted on close, so the next call builds a new window. The parent is used only when the
 * window is created.
 */
#include "shell/helpwindow.h"
#include "app/ui/programicon.h"
#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const char* const kHelpPage = "qrc:/html/help.htm";
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("柏川商通 帮助"));
    setWindowIcon(ProgramIcon());
    resize(820, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_);
    QAction* back = bar->addAction(QStringLiteral("后退"), browser_, &QTextBrowser::backward);
    QAction* forward = bar->addAction(QStringLiteral("前进"), browser_, &QTextBrowser::forward);
    bar->addAction(QStringLiteral("目录"), browser_, &QTextBrowser::home);
    // Both actions start disabled and then follow the browser's history signals.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    browser_->setSource(QUrl(QString::fromLatin1(kHelpPage)));
}

HelpWindow* HelpWindow::showHelp(QWidget* parent)
{
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void HelpWindow::keyPressEvent(QKeyEvent* e)
{
    // Plain Escape closes the window. Any other key, or Escape with a modifier, goes on to
    // QWidget.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}
