// backup, restore and compact: the routines behind 账套备份, 账套恢复 and 账套维护.
#include "cli/cli.h"
#include "accounts/backup.h"
#include "app/rights.h"
#include "app/appstate.h"
#include "app/commandtable.h"
#include <QFileInfo>

namespace {
// Prints the reason on err and gives the exit status of a failed command, so a right refused ends
// the run the same way in each command.
int fail(CliContext& ctx, const QString& error)
{
    ctx.err << error << Qt::endl;
    return CliFailed;
}

// The name CliOpenAccount set after the login: the registered set's name, or SYSTEM when no
// account set was named.
QString accountName()
{
    return App().CurrentAccountName;
}

int runBackup(CliContext& ctx)
{
    QStringList args = ctx.args;
    // The flag may stand before or after FILE; --overwrite without a FILE is a usage error, since
    // the default path takes no such choice.
    const bool overwrite = args.removeAll(QStringLiteral("--overwrite")) > 0;
    if (args.size() > 1 || (overwrite && args.isEmpty()))
        return CliUsage;
    if (const Result right = CheckCommandRight(kTagBackup); !right)
        return fail(ctx, right.message());
    // Both ways of backing up end in the written path or a failure, so one report below serves
    // both.
    auto backUp = [&]() -> ResultOf<QString> {
        if (args.isEmpty())
            return BackupToDefaultPath();
        // Made absolute against the working folder, so the printed path is the full one.
        const QString target = QFileInfo(args.first()).absoluteFilePath();
        if (const Result r = BackupAccountFile(CurrentAccountFile(), target, overwrite); !r)
            return r;
        return target;
    };
    const ResultOf<QString> written = backUp();
    if (!written) {
        ctx.err << "账套" << accountName() << "：" << written.message() << Qt::endl;
        return CliFailed;
    }
    ctx.out << "账套" << accountName() << "备份成功！文件路径是" << written.value() << Qt::endl;
    return CliOk;
}

int runRestore(CliContext& ctx)
{
    if (ctx.args.size() != 1)
        return CliUsage;
    if (const Result right = CheckCommandRight(kTagRestore); !right)
        return fail(ctx, right.message());
    if (const Result r = RestoreAccountFile(QFileInfo(ctx.args.first()).absoluteFilePath(), CurrentAccountFile()); !r) {
        ctx.err << "账套" << accountName() << "：" << r.message() << Qt::endl;
        return CliFailed;
    }
    ctx.out << "账套" << accountName() << "恢复成功！" << Qt::endl;
    return CliOk;
}

int runCompact(CliContext& ctx)
{
    if (!ctx.args.isEmpty())
        return CliUsage;
    if (const Result right = CheckCommandRight(kTagCompact); !right)
        return fail(ctx, right.message());
    // No reason comes back from compacting, so a fixed message is printed.
    if (!CompactAccountSet()) {
        ctx.err << "账套维护失败！" << Qt::endl;
        return CliFailed;
    }
    ctx.out << "账套维护成功！" << Qt::endl;
    return CliOk;
}

// Each of the three opens and logs in first, so the right checks above are the logged-in user's.
CliRegistration backup{{"backup", "[FILE [--overwrite]]", true, runBackup}};
CliRegistration restore{{"restore", "FILE", true, runRestore}};
CliRegistration compact{{"compact", "", true, runCompact}};
}
