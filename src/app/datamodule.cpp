#include "app/datamodule.h"
#include "app/apppath.h"
#include "app/connection.h"
#include "app/prompter.h"
#include "app/schema.h"
#include "app/serverconnection.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cstdio>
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

void RemoveProgramFolderFiller(FolderFiller filler)
{
    std::erase(fillers(), filler);
}

bool InitProgramFolder(const QString& folder, QString* error)
{
    QDir dir(folder);
    if (dir.exists())
        return true;
    const QString final = dir.absolutePath();
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Made under a temporary name and renamed when complete: a failure (a full disk) leaves no
    // half-made folder that a later start would take for a program folder.
    const QString temp = final + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    if (!QDir().mkpath(temp))
        return fail(QStringLiteral("无法创建程序目录 ") + final);
    QDir made(temp);
    for (const char* sub : {"Data", "Backup", "Save", "Report", "Documents", "Html"})
        if (!made.mkpath(QLatin1String(sub))) {
            made.removeRecursively();
            return fail(QStringLiteral("无法创建程序目录 ") + final);
        }
    const QString base = temp + QLatin1Char('/');
    QString why;
    if (!CreateRegistryFile(base + QStringLiteral("Logindb.DAT"), &why) ||
        !CreateAccountSetFile(base + QStringLiteral("SYSTEM.DAT"), &why) ||
        !QFile::copy(base + QStringLiteral("SYSTEM.DAT"), base + QStringLiteral("Data/SYSTEM.DAT"))) {
        made.removeRecursively();
        return fail(why.isEmpty() ? QStringLiteral("无法创建程序目录 ") + final : why);
    }
    for (FolderFiller f : fillers())
        if (!f(base)) {
            made.removeRecursively();
            return fail(QStringLiteral("无法创建程序目录 ") + final + QStringLiteral("：无法写入演示账套或导航页（磁盘已满？）"));
        }
    if (!QDir().rename(temp, final)) {
        made.removeRecursively();
        // Another start made the folder at the same moment: it is complete, and it is used.
        return QDir(final).exists() || fail(QStringLiteral("无法创建程序目录 ") + final);
    }
    return true;
}

void RemoveTemporaryLeftovers()
{
    // name.<32 hex digits>.tmp is this program's temporary copy; one untouched for a while
    // was left by a run that was killed. One whose file is missing is kept: it may be all
    // that is left of it.
    static const QRegularExpression ours(QStringLiteral(R"(^(.+)\.[0-9a-f]{32}\.tmp$)"));
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverAgeSeconds);
    for (const char* sub : {"Backup", "Data"}) {
        const QDir dir(AppFile(QLatin1String(sub)));
        for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.tmp")}, QDir::Files)) {
            const QRegularExpressionMatch m = ours.match(fi.fileName());
            if (!m.hasMatch() || fi.lastModified().toUTC() > stale)
                continue;
            if (QLatin1String(sub) == QLatin1String("Data") && !QFileInfo::exists(dir.filePath(m.captured(1))))
                continue;
            QFile::remove(fi.absoluteFilePath());
        }
    }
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
    RemoveTemporaryLeftovers();
    CloseConnection(QLatin1String(kAccountConnection));
    const QString account = AppFile(QStringLiteral("Data/SYSTEM.DAT"));
    if (!QFileInfo::exists(account)) {
        // A copy of it left beside it means the file was being replaced when a run was killed:
        // its books are not replaced by empty ones.
        if (!QDir(AppFile(QStringLiteral("Data"))).entryList({QStringLiteral("SYSTEM.DAT.*.tmp")}, QDir::Files).isEmpty()) {
            ShowSysMsg(10, QStringLiteral("账套文件丢失：") + account);
            return StartupStatus::AccountUnavailable;
        }
        CopyDataFile(AppFile(QStringLiteral("SYSTEM.DAT")), account, false);
    }
    if (!QFileInfo::exists(account) || !OpenConnection(QLatin1String(kAccountConnection), AccountFileConnection(account))) {
        ShowSysMsg(11);
        return StartupStatus::AccountUnavailable;
    }
    return StartupStatus::Ok;
}

bool OpenAccountFile(const QString& path)
{
    if (IsServerLocation(path))
        return OpenAccountAt(path);
    if (!QFileInfo::exists(path))
        return false;
    return OpenConnection(QLatin1String(kAccountConnection), AccountFileConnection(path));
}

QString AccountFilePath()
{
    if (!IsConnected(QLatin1String(kAccountConnection)))
        return QString();
    if (AccountDb().driverName() == QLatin1String("QPSQL"))
        return ServerLocationOf(QLatin1String(kAccountConnection));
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
    // One rename over the old file: at every moment target is the old file or the new one.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    if (move)
        return QFile::remove(source);
    return true;
}
