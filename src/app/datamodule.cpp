#include "app/datamodule.h"
#include "app/apppath.h"
#include "app/connection.h"
#include "app/prompter.h"
#include "app/schema.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <vector>

namespace {
std::vector<FolderFiller>& fillers()
{
    static std::vector<FolderFiller> list;
    return list;
}

QString canonicalOrAbsolute(const QString& path)
{
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

bool heldOpen(const QString& path)
{
    const QString target = canonicalOrAbsolute(path);
    for (const char* name : {kAccountConnection, kRegistryConnection}) {
        if (!IsConnected(QLatin1String(name)))
            continue;
        const QString open = QSqlDatabase::database(QLatin1String(name), false).databaseName();
        if (canonicalOrAbsolute(open) == target)
            return true;
    }
    return false;
}
}

void AddProgramFolderFiller(FolderFiller filler)
{
    fillers().push_back(filler);
}

bool InitProgramFolder(const QString& folder, QString* error)
{
    QDir dir(folder);
    if (dir.exists())
        return true;
    if (!QDir().mkpath(dir.absolutePath())) {
        if (error)
            *error = QStringLiteral("无法创建程序目录 ") + dir.absolutePath();
        return false;
    }
    for (const char* sub : {"Data", "Backup", "Save", "Report", "Documents", "Html"})
        dir.mkpath(QLatin1String(sub));
    const QString base = dir.absolutePath() + QLatin1Char('/');
    if (!CreateRegistryFile(base + QStringLiteral("Logindb.DAT"), error) ||
        !CreateAccountSetFile(base + QStringLiteral("SYSTEM.DAT"), error) ||
        !QFile::copy(base + QStringLiteral("SYSTEM.DAT"), base + QStringLiteral("Data/SYSTEM.DAT")))
        return false;
    for (FolderFiller f : fillers())
        f(base);
    return true;
}

StartupStatus CreateDataModule()
{
    CloseConnection(QLatin1String(kRegistryConnection));
    const QString registry = AppFile(QStringLiteral("Logindb.DAT"));
    if (!QFileInfo::exists(registry)) {
        ShowSysMsg(10, QStringLiteral("无法找到账套文件！"));
        return StartupStatus::RegistryMissing;
    }
    if (!OpenConnection(QLatin1String(kRegistryConnection), AccountFileConnection(registry))) {
        ShowSysMsg(11);
        return StartupStatus::RegistryUnreadable;
    }
    CloseConnection(QLatin1String(kAccountConnection));
    const QString account = AppFile(QStringLiteral("Data/SYSTEM.DAT"));
    if (!QFileInfo::exists(account))
        CopyDataFile(AppFile(QStringLiteral("SYSTEM.DAT")), account, false);
    if (!QFileInfo::exists(account) || !OpenConnection(QLatin1String(kAccountConnection), AccountFileConnection(account))) {
        ShowSysMsg(11);
        return StartupStatus::AccountUnavailable;
    }
    return StartupStatus::Ok;
}

bool OpenAccountFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    return OpenConnection(QLatin1String(kAccountConnection), AccountFileConnection(path));
}

QString AccountFilePath()
{
    if (!IsConnected(QLatin1String(kAccountConnection)))
        return QString();
    return AccountDb().databaseName();
}

bool CopyDataFile(const QString& source, const QString& target, bool move)
{
    if (canonicalOrAbsolute(source) == canonicalOrAbsolute(target))
        return true;
    if (!QFileInfo(source).isFile() || heldOpen(target))
        return false;
    // Copy beside the target and rename, so a failed copy never leaves half a file in its place.
    const QString temp = target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    if (!QFile::copy(source, temp))
        return false;
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner);
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        QFile::remove(temp);
        return false;
    }
    if (!QFile::rename(temp, target)) {
        QFile::remove(temp);
        return false;
    }
    if (move)
        return QFile::remove(source);
    return true;
}
