/*
 * Registers the 系统设置 dialogs with the command registry, one handler per tag; each handler builds
 * its dialog on the stack over the active window and runs it modally. The rights and console
 * handlers first require an administrator and return false without opening anything when refused.
 */
#include "accounts/ui/administrationwindows.h"
#include "accounts/ui/accountbackupdialog.h"
#include "accounts/ui/companyinfodialog.h"
#include "accounts/ui/sqlconsoledialog.h"
#include "accounts/ui/systemsettingsdialog.h"
#include "accounts/ui/userrightsdialog.h"
#include "accounts/userrights.h"
#include "app/commandtable.h"
#include "app/prompter.h"
#include "app/ui/commandregistry.h"
#include <QApplication>

namespace {
// The arguments are passed before the parent, so each Dialog needs a constructor taking them
// followed by a parent widget; the result is true only on Accepted.
template <class Dialog, class... Args>
bool runModal(Args... args)
{
    Dialog dlg(args..., QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
}

// The rights dialog and the console are an administrator's tools whatever rights say.
bool administratorOnly()
{
    const Result r = RequireAdministrator();
    if (!r)
        ShowMsgBox(r.message(), QStringLiteral("权限不够"), MB_OK | MB_ICONERROR);
    return r.ok();
}
}

void InstallAdministrationWindows()
{
    RegisterDialog(kTagCompany, [](int, const QVariant&) { return runModal<CompanyInfoDialog>(); });
    RegisterDialog(kTagSettings, [](int, const QVariant&) { return runModal<SystemSettingsDialog>(); });
    // Backup and restore share one dialog, which receives the tag that tells it which of the two
    // it is.
    RegisterDialog(kTagBackup, [](int tag, const QVariant&) { return runModal<AccountBackupDialog>(tag); });
    RegisterDialog(kTagRestore, [](int tag, const QVariant&) { return runModal<AccountBackupDialog>(tag); });
    RegisterDialog(kTagUserRights, [](int, const QVariant&) {
        if (!administratorOnly())
            return false;
        // Once the dialog has opened, the handler reports true whatever button closed it.
        runModal<UserRightsDialog>();
        return true;
    });
    RegisterDialog(kTagSqlConsole, [](int, const QVariant&) {
        if (!administratorOnly())
            return false;
        runModal<SqlConsoleDialog>();
        return true;
    });
}
