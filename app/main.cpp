// The desktop program: splash picture, data module, main window, login, and the command of
// `--open TAG` when one is given.
#include "app/apppath.h"
#include "app/connectionloss.h"
#include "app/datamodule.h"
#include "app/programpages.h"
#include "app/version.h"
#include "routines/demoaccountset.h"
#include "accounts/login.h"
#include "accounts/ui/userlogindialog.h"
#include "app/commandtable.h"
#include "app/ui/bootpic.h"
#include "app/ui/programicon.h"
#include "shell/mainwindow.h"
#include "shell/openedwindowlog.h"
#include "shell/qttranslations.h"
#include "shell/windowregistration.h"
#include "app/ui/messageboxprompter.h"
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {
const char kUsage[] =
    "usage: shangtong [--home DIR] [--open TAG]\n"
    "       shangtong --version | --help\n"
    "  --home DIR   the program folder (default $SHANGTONG_HOME, else $XDG_DATA_HOME/shangtong,\n"
    "               else ~/.local/share/shangtong)\n"
    "  --open TAG   opens the command with that tag right after the login (116: the retail bill)\n"
    "environment: SHANGTONG_HOME, SHANGTONG_AUTOLOGIN=CODE (log in without the dialog, password from\n"
    "  SHANGTONG_PASSWORD), SHANGTONG_QUIT_AFTER_START=1 (name the windows opened, then leave)\n";

bool AutoLogin(const QString& code)
{
    for (const LoginUser& u : EnsureLoginUsers())
        if (u.code == code)
            return TryLogin(u.id, qEnvironmentVariable("SHANGTONG_PASSWORD")) == LoginResult::Ok;
    return false;
}

// `--open TAG` / `--open=TAG`: the command to open right after the login (a till's shortcut
// starts in the POS). 0 without one, -1 for a tag that names no command.
int OpenTag(const QStringList& args)
{
    QString value;
    bool given = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--open")) {
            given = true;
            value = i + 1 < args.size() ? args[i + 1] : QString();
        } else if (args[i].startsWith(QLatin1String("--open="))) {
            given = true;
            value = args[i].mid(7);
        }
    }
    if (!given)
        return 0;
    bool ok = false;
    const int tag = value.toInt(&ok);
    return ok && tag > 0 && FindCommand(tag) ? tag : -1;
}
}

int main(int argc, char** argv)
{
    // answered before any window system is needed, and before the program folder is made
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("shangtong %s\n", qPrintable(ProgramVersion()));
        return 0;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    KeepFilesPrivate();
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(ProgramVersion());
    QApplication::setApplicationName(QStringLiteral("柏川商通管理系统"));
    QApplication::setApplicationDisplayName(QStringLiteral("柏川商通管理系统"));
    QApplication::setWindowIcon(ProgramIcon());
    InstallQtTranslations();
    const int openTag = OpenTag(app.arguments());
    if (openTag < 0) {
        std::fprintf(stderr, "--open needs the tag of a command (for example --open 116)\n");
        return 2;
    }
    InstallWidgetServices();
    InstallWindows();
    // A server gone mid-work: once the failing call has returned, offer to connect again.
    SetConnectionLostListener([&app] { QTimer::singleShot(0, &app, [] { OfferReconnect(); }); });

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
    const bool quitAfterStart = qEnvironmentVariableIsSet("SHANGTONG_QUIT_AFTER_START");
    std::unique_ptr<OpenedWindowLog> opened;
    MainWindow window;
    QObject::connect(&window, &MainWindow::firstShown, &window, [&] {
        // Gone, and the screen repainted, before the login dialog comes up in front of it.
        splash->hide();
        splash->deleteLater();
        splash = nullptr;
        QCoreApplication::processEvents();
        // The first showing logs in; without a login the program ends.
        if (status != StartupStatus::Ok || !(autoUser.isEmpty() ? UserLogin() : AutoLogin(autoUser))) {
            window.close();
            return;
        }
        opened = std::make_unique<OpenedWindowLog>(quitAfterStart);
        window.reinitialise();
        if (openTag > 0)
            window.menuCommand(openTag);
        // A scripted start: name every window that came up, then leave without the questions of
        // closing.
        if (quitAfterStart)
            QTimer::singleShot(0, &app, [&app, &opened] {
                for (const QString& title : opened->titles())
                    std::printf("%s\n", title.toUtf8().constData());
                std::fflush(stdout);
                app.exit(0);
            });
    });
    window.showMaximized();
    return app.exec();
}
