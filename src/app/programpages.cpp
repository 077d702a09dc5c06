/*
 * Copies the navigator and help pages out of the compiled-in resources into the program folder
 * when they are missing, and gives their paths. It also writes the settings file that the upgrade
 * launcher reads. Paths outside WriteProgramPages come from AppFile.
 */
#include "app/programpages.h"
#include "app/accountinit.h"
#include "app/apppath.h"
#include "app/schema.h"
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
void writeIfMissing(const QString& resource, const QString& target)
{
    // An existing page is never overwritten, so a page changed in the folder stays as it is.
    if (QFileInfo::exists(target))
        return;
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Files copied out of the resource system come out read-only; adding the owner's write
    // permission lets the copy be replaced or edited later.
    if (QFile::copy(resource, target))
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
}
}

bool WriteProgramPages(const QString& folder)
{
    // Runs before any of the ':/html' copies is read.
    InitCoreResources();
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    writeIfMissing(QStringLiteral(":/html/JHIndex.htm"), base + QStringLiteral("Html/JHIndex.htm"));
    writeIfMissing(QStringLiteral(":/html/help.htm"), base + QStringLiteral("help.htm"));
    // The result checks that both pages exist, whether they were copied now or were already there.
    return QFileInfo::exists(base + QStringLiteral("Html/JHIndex.htm")) && QFileInfo::exists(base + QStringLiteral("help.htm"));
}

QString NavigatorPagePath()
{
    return AppFile(QStringLiteral("Html/JHIndex.htm"));
}

QString HelpPagePath()
{
    return AppFile(QStringLiteral("help.htm"));
}

bool WriteLocalUpdateIni(const QString& programFile, QString* error)
{
    const QString folder = AppFile(QStringLiteral("Update"));
    // Only a folder that cannot be made sets the message; a failed write of the file still returns
    // false through the status check, leaving error untouched.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("无法创建更新目录！");
        return false;
    }
    QSettings ini(folder + QStringLiteral("/LocalUpdate.ini"), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Version"));
    ini.setValue(QStringLiteral("SoftName"), programFile);
    ini.setValue(QStringLiteral("SoftVer"), QStringLiteral("2007092601"));
    ini.setValue(QStringLiteral("DBVer"), QString::number(kDatabaseVersion));
    ini.setValue(QStringLiteral("SoftType"), QStringLiteral("bcstpop"));
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString UpgradeProgramPath()
{
    return AppFile(QStringLiteral("AutoUpgrade"));
}
