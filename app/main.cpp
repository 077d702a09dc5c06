// The desktop program: splash picture, data module, main window, login.
#include "app/apppath.h"
#include "app/datamodule.h"
#include "app/programpages.h"
#include "bills/demoaccountset.h"
#include "accounts/ui/enterpwl.h"
#include "accounts/ui/userlogin.h"
#include "app/ui/bootpic.h"
#include "app/ui/mainwindow.h"
#include "app/ui/messageboxprompter.h"
#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("柏川商通管理系统"));
    QApplication::setApplicationDisplayName(QStringLiteral("柏川商通管理系统"));
    InstallWidgetServices();
    InstallPasswordWindow();

    auto* splash = new TfrmBootPic;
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

    TfrmMainWindow window;
    QObject::connect(&window, &TfrmMainWindow::firstShown, &window, [&] {
        delete splash;
        splash = nullptr;
        // The first showing logs in; without a login the program ends.
        if (status != StartupStatus::Ok || !UserLogin()) {
            window.close();
            return;
        }
        window.reinitialise();
    });
    window.showMaximized();
    return app.exec();
}
