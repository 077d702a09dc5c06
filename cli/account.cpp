#include "cli/cli.h"
#include "accounts/accountregistry.h"
#include "accounts/login.h"
#include "app/accountinit.h"
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/serverconnection.h"
#include "app/datamodule.h"
#include <QFileInfo>

namespace {
// The user chosen by code among those the login dialog would list (the administrator is
// added to an account set that has none, as the dialog does).
int loginUserId(const QString& code)
{
    for (const LoginUser& u : EnsureLoginUsers())
        if (u.code == code)
            return u.id;
    return 0;
}
}

bool CliOpenAccount(CliContext& ctx)
{
    if (!QFileInfo::exists(AppPath())) {
        ctx.err << "无法找到账套文件！" << Qt::endl;
        return false;
    }
    if (CreateDataModule() != StartupStatus::Ok)
        return false;
    App().CurrentAccountId = 0;
    App().CurrentAccountName = QStringLiteral("SYSTEM");
    if (!ctx.account.isEmpty()) {
        // The registry's SerName is read as the selection dialog reads it (AccountSetFile).
        AccountEntry entry;
        if (!FindAccountSet(ctx.account, &entry)) {
            ctx.err << "账套不存在：" << ctx.account << Qt::endl;
            return false;
        }
        // A registered set whose file is gone is reported, never made anew.
        const bool server = IsServerLocation(entry.file());
        if (!server && !QFileInfo::exists(entry.file())) {
            ctx.err << "账套文件丢失：" << entry.file() << Qt::endl;
            return false;
        }
        if (const Result opened = OpenAccountForLogin(entry.file()); !opened) {
            ctx.err << opened.message() << Qt::endl;
            return false;
        }
        App().CurrentAccountId = entry.id;
        App().CurrentAccountName = entry.name;
    }
    const LoginResult r = TryLogin(loginUserId(ctx.user), ctx.password);
    if (r != LoginResult::Ok) {
        ctx.err << LoginMessage(r) << Qt::endl;
        return false;
    }
    InitAccountSet(App().CurrentUserId);
    return true;
}
