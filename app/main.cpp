// The desktop program: splash picture, data module, main window, login.
#include "app/apppath.h"
#include "app/datamodule.h"
#include "app/programpages.h"
#include "bills/demoaccountset.h"
#include "accounts/login.h"
#include "accounts/ui/userlogindialog.h"
#include "app/ui/bootpic.h"
#include "shell/mainwindow.h"
#include "shell/windowregistration.h"
#include "app/ui/messageboxprompter.h"
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace {
bool AutoLogin(const QString& code)
{
    for (const LoginUser& u : EnsureLoginUsers())
        if (u.code == code)
            return TryLogin(u.id, qEnvironmentVariable("SHANGTONG_PASSWORD")) == LoginResult::Ok;
    return false;
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("柏川商通管理系统"));
    QApplication::setApplicationDisplayName(QStringLiteral("柏川商通管理系统"));
    InstallWidgetServices();
    InstallWindows();

    auto* splash = new BootPic;
    splash->show();
    app.processEvents();

    AddProgramFolderFiller(&WriteProgramPages);
    AddProgramFolderFiller(&FillDemoAccountSet);
    const QString home = ResolveAppPath(app.arguments());
    SetAppPath(home);
    if (!QFileInfo::exists(home)) {
        QString error;
        if (!InitProgramFolder(home, &error)) {
            delete splash;
            ShowSysMsg(10, error);
            return 1;
        }
    }
    const StartupStatus status = CreateDataModule();
    if (status == StartupStatus::RegistryMissing || status == StartupStatus::RegistryUnreadable) {
        delete splash;
        return 1;
    }
    WriteProgramPages(AppPath()); // folders made by older versions lack the pages

    // SHANGTONG_AUTOLOGIN=<user code> logs that user in without the dialog, with the password
    // of $SHANGTONG_PASSWORD checked as the dialog checks it (for timing and scripted runs).
    const QString autoUser = qEnvironmentVariable("SHANGTONG_AUTOLOGIN");
    MainWindow window;
    QObject::connect(&window, &MainWindow::firstShown, &window, [&] {
        delete splash;
        splash = nullptr;
        // The first showing logs in; without a login the program ends.
        if (status != StartupStatus::Ok || !(autoUser.isEmpty() ? UserLogin() : AutoLogin(autoUser))) {
            window.close();
            return;
        }
        window.reinitialise();
        // Timing the start: leave once the first window is up, without the questions of closing.
        if (qEnvironmentVariableIsSet("SHANGTONG_QUIT_AFTER_START"))
            QTimer::singleShot(0, &app, [&app] { app.exit(0); });
    });
    window.showMaximized();
    return app.exec();
}
