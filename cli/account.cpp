#include "cli/cli.h"
#include "accounts/login.h"
#include "app/accountinit.h"
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/datamodule.h"
#include <QDir>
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
        const QString file = GetFieldValue(QStringLiteral("SELECT SerName FROM AccountInfo WHERE DBName=?"),
                                           {ctx.account}, QStringLiteral("SerName"), RegistryDb());
        const QString path = file.isEmpty() ? QString() : QDir(AppPath()).absoluteFilePath(file);
        if (path.isEmpty() || !OpenAccountFile(path)) {
            ctx.err << "账套不存在：" << ctx.account << Qt::endl;
            return false;
        }
        App().CurrentAccountId = GetFieldValue(QStringLiteral("SELECT ID FROM AccountInfo WHERE DBName=?"), {ctx.account},
                                               QStringLiteral("ID"), RegistryDb()).toInt();
        App().CurrentAccountName = ctx.account;
    }
    const LoginResult r = TryLogin(loginUserId(ctx.user), ctx.password);
    if (r != LoginResult::Ok) {
        ctx.err << LoginMessage(r) << Qt::endl;
        return false;
    }
    InitAccountSet(App().CurrentUserId);
    return true;
}
