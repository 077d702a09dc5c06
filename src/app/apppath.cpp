/*
 * Holds the program's data folder in a function-local static. AppPath fills it on first use from
 * SHANGTONG_HOME or the XDG data folder unless SetAppPath ran first. The stored path is absolute
 * and ends in '/', so AppFile only appends. The other helpers make new files private and check
 * bare file names.
 */
#include "app/apppath.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

namespace {
QString& pathStore()
{
    static QString path;
    return path;
}
}

QString AppPath()
{
    // With no arguments, ResolveAppPath falls through to the environment variable or the XDG
    // folder.
    if (pathStore().isEmpty())
        SetAppPath(ResolveAppPath({}));
    return pathStore();
}

void KeepFilesPrivate()
{
    // umask can only be read by setting it, so it is set to 0 and then restored with 077 added;
    // for example 022 becomes 077, and new files get no group or other bits.
    const mode_t current = ::umask(0);
    ::umask(current | 077);
}

namespace {
void closeToOthers(const QString& folder)
{
    const QFileInfo info(folder);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Only a writable directory that grants group or other access is changed; owner bits are kept,
    // so 0755 becomes 0700.
    if (info.isDir() && info.isWritable() && (info.permissions() & others))
        QFile::setPermissions(folder, info.permissions() & ~others);
}
}

void SetAppPath(const QString& folder)
{
    QString p = QDir(folder.trimmed()).absolutePath();
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    pathStore() = p;
    closeToOthers(p);
}

QString ResolveAppPath(const QStringList& args)
{
    // The "--home X" form is checked before "--home=X", and the first match wins; a trailing
    // "--home" with no value is ignored.
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--home"))
            return args[i + 1];
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--home=")))
            return a.mid(7);
    const QString env = qEnvironmentVariable("SHANGTONG_HOME");
    if (!env.isEmpty())
        return env;
    // $XDG_DATA_HOME/shangtong, ~/.local/share/shangtong without it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/shangtong");
}

QString UserSaveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when there is no documents folder or it is not a directory.
    QString folder = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString AppFile(const QString& relative)
{
    return AppPath() + relative;
}

bool IsSafeFileName(const QString& name)
{
    // A name that passes has no separator and no leading dot, so AppFile(name) names an entry
    // directly in the folder.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            return false;
    }
    return true;
}
