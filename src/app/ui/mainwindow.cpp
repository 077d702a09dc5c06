/*
 * Sets up the main window frame: an MDI area as the central widget, three status labels and a
 * hidden progress bar on the status bar, and a one-minute timer that refreshes the labels.
 * reinitialise loads the account set for the current user, then refreshes the caption and the
 * status and starts the timer. refreshStatus fills the labels. layoutPanels sizes the first two
 * labels to a third of the bar and runs on each refresh and resize.
 */
#include "app/ui/mainwindow.h"
#include "app/accountinit.h"
#include "app/appstate.h"
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

TfrmMainWindow::TfrmMainWindow()
{
    setWindowTitle(QStringLiteral("柏川商通管理系统"));
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    const int widths[3] = {200, 250, 50};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setAlignment(Qt::AlignCenter);
        panels_[i]->setMinimumWidth(widths[i]);
        // Only the third label and the progress bar stretch, with factor 1; layoutPanels later
        // fixes the widths of the first two.
        statusBar()->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    statusBar()->addWidget(progress_, 1);
    progress_->hide();
    clock_ = new QTimer(this);
    clock_->setInterval(60000);
    connect(clock_, &QTimer::timeout, this, &TfrmMainWindow::refreshStatus);
    if (QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
}

bool TfrmMainWindow::reinitialise()
{
    // The caption, the status and the timer are set even when InitAccountSet fails; the failure
    // shows only in the return value.
    const bool ok = InitAccountSet(App().CurrentUserId);
    setWindowTitle(MainWindowCaption());
    refreshStatus();
    progress_->hide();
    clock_->start();
    return ok;
}

void TfrmMainWindow::refreshStatus()
{
    panels_[0]->setText(StatusUserText());
    panels_[1]->setText(StatusClockText());
    panels_[2]->setText(StatusAccountText());
    layoutPanels();
}

void TfrmMainWindow::layoutPanels()
{
    // The user and the clock take one third of the bar each.
    const int third = statusBar()->width() / 3;
    // The minimums take over on narrow bars. On a 300-pixel bar a third is 100, so the user panel
    // gets 120 and the clock 200.
    panels_[0]->setFixedWidth(qMax(third, 120));
    panels_[1]->setFixedWidth(qMax(third, 200));
}

void TfrmMainWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    layoutPanels();
}

void TfrmMainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // firstShown is emitted only on the first show, and through a zero-delay timer, so it fires
    // after this show event has finished.
    if (!shown_) {
        shown_ = true;
        QTimer::singleShot(0, this, &TfrmMainWindow::firstShown);
    }
}
