// accounts and create-account: the registry behind the account selection dialog.
#include "cli/cli.h"
#include "accounts/accountregistry.h"
#include "app/apppath.h"
#include "app/datamodule.h"
#include <QFileInfo>

namespace {
// The registry is all these commands need; no account set is logged in to, as in the
// selection dialog, which lists and creates before anybody logs in.
bool openRegistry(CliContext& ctx)
{
    if (!QFileInfo::exists(AppPath())) {
        ctx.err << "无法找到账套文件！" << Qt::endl;
        return false;
    }
    return CreateDataModule() == StartupStatus::Ok;
}

int runAccounts(CliContext& ctx)
{
    if (!ctx.args.isEmpty())
        return CliUsage;
    if (!openRegistry(ctx))
        return CliFailed;
    for (const AccountEntry& e : ListAccountSets())
        if (!e.demo)
            ctx.out << e.name << '\t' << e.company << '\t' << e.file() << '\n';
    return CliOk;
}

int runCreateAccount(CliContext& ctx)
{
    QString name, company, server;
    bool haveCompany = false;
    QStringList args = ctx.args;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--company")) {
            if (args.isEmpty() || haveCompany)
                return CliUsage;
            company = args.takeFirst();
            haveCompany = true;
        } else if (a == QLatin1String("--server")) {
            if (args.isEmpty() || !server.isNull())
                return CliUsage;
            server = args.takeFirst();
        } else if (name.isNull() && !a.startsWith(QLatin1String("--"))) {
            name = a;
        } else {
            return CliUsage;
        }
    }
    if (name.isNull())
        return CliUsage;
    if (!openRegistry(ctx))
        return CliFailed;
    // Without --company the account set's name stands for the company in the list.
    const QString co = haveCompany ? company : name.trimmed();
    const AccountResult r = server.isNull() ? CreateAccountSet(name, co) : CreateServerAccountSet(name, co, server);
    if (!r) {
        ctx.err << r.message() << Qt::endl;
        return CliFailed;
    }
    if (server.isNull())
        ctx.out << "新建账套成功！文件路径是" << r.entry.file() << Qt::endl;
    else
        ctx.out << "新建账套成功！服务器地址是" << r.entry.file() << Qt::endl;
    return CliOk;
}

CliRegistration accounts{{"accounts", "", false, runAccounts}};
CliRegistration createAccount{{"create-account", "NAME [--company TEXT] [--server URL]", false, runCreateAccount}};
}
