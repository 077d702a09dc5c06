#include "cli/cli.h"
#include "app/apppath.h"
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/datamodule.h"
#include <QDir>
#include <QFileInfo>

bool CliOpenAccount(CliContext& ctx)
{
    if (!QFileInfo::exists(AppPath())) {
        ctx.err << "无法找到账套文件！" << Qt::endl;
        return false;
    }
    if (CreateDataModule() != StartupStatus::Ok)
        return false;
    if (!ctx.account.isEmpty()) {
        const QString file = GetFieldValue(QStringLiteral("SELECT SerName FROM AccountInfo WHERE DBName=?"),
                                           {ctx.account}, QStringLiteral("SerName"), RegistryDb());
        const QString path = file.isEmpty() ? QString() : QDir(AppPath()).absoluteFilePath(file);
        if (path.isEmpty() || !OpenAccountFile(path)) {
            ctx.err << "账套不存在：" << ctx.account << Qt::endl;
            return false;
        }
    }
    return true;
}
