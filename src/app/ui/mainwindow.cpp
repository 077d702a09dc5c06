#include "app/ui/mainwindow.h"
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

TfrmMainWindow::TfrmMainWindow()
{
    setWindowTitle(QStringLiteral("柏川商通管理系统"));
    mdi_ = new QMdiArea(this);
    setCentralWidget(mdi_);
    statusBar();
    if (QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
}

void TfrmMainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!shown_) {
        shown_ = true;
        QTimer::singleShot(0, this, &TfrmMainWindow::firstShown);
    }
}
