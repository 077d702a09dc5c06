/*
 * Uses an event filter on the whole application to note the title of each top-level dialog and
 * each BaseMdiForm held in an MDI subwindow, at its first show. When asked, it also rejects each
 * such dialog right after it is shown. It never stops any event from going on.
 */
#include "shell/openedwindowlog.h"
#include "app/ui/basemdiform.h"
#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QTimer>

OpenedWindowLog::OpenedWindowLog(bool leaveDialogs, QObject* parent) : QObject(parent), leaveDialogs_(leaveDialogs)
{
    qApp->installEventFilter(this);
}

OpenedWindowLog::~OpenedWindowLog()
{
    qApp->removeEventFilter(this);
}

bool OpenedWindowLog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    auto* dialog = qobject_cast<QDialog*>(w);
    // Only forms sitting directly in a QMdiSubWindow count.
    const bool child = qobject_cast<BaseMdiForm*>(w) && qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!(dialog && dialog->isWindow()) && !child)
        return false;
    // A window shown again (brought back from minimised, a dialog run twice) is noted once.
    for (const QPointer<QObject>& p : seen_)
        if (p == watched)
            return false;
    // A QPointer becomes null when its object is destroyed, so a new object at a reused address is
    // not taken for one already seen.
    seen_.append(QPointer<QObject>(watched));
    titles_ << w->windowTitle();
    if (dialog && leaveDialogs_)
        QTimer::singleShot(0, dialog, &QDialog::reject);
    return false;
}
