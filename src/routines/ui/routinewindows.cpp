/*
 * Binds four command tags to the routines' windows, and each handler ignores its arguments. Month
 * and year closing always return true. The reset returns whether its dialog was accepted, and the
 * guide returns false because showGuide returns without waiting.
 */
#include "routines/ui/routinewindows.h"
#include "app/commandtable.h"
#include "app/ui/commandregistry.h"
#include "routines/ui/monthaggregate.h"
#include "routines/ui/setupguidewindow.h"
#include "routines/ui/systemresetdialog.h"
#include "routines/ui/yearaggregate.h"
#include <QApplication>

void InstallRoutineWindows()
{
    RegisterDialog(kTagMonthClosing, [](int, const QVariant&) {
        ShowMonthAggregate();
        return true;
    });
    RegisterDialog(kTagYearClosing, [](int, const QVariant&) {
        ShowYearAggregate();
        return true;
    });
    RegisterDialog(kTagSystemReset, [](int, const QVariant&) {
        SystemResetDialog dialog(QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    });
    RegisterDialog(kTagSetupGuide, [](int, const QVariant&) {
        SetupGuideWindow::showGuide();
        return false;
    });
}
