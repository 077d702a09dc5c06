#include "app/apppath.h"
#include <QDir>
#include <QStandardPaths>

namespace {
QString& pathStore()
{
    static QString path;
    return path;
}
}

QString AppPath()
{
    if (pathStore().isEmpty())
        SetAppPath(ResolveAppPath({}));
    return pathStore();
}

void SetAppPath(const QString& folder)
{
    QString p = QDir(folder.trimmed()).absolutePath();
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    pathStore() = p;
}

QString ResolveAppPath(const QStringList& args)
{
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--home"))
            return args[i + 1];
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--home=")))
            return a.mid(7);
    const QString env = qEnvironmentVariable("SHANGTONG_HOME");
    if (!env.isEmpty())
        return env;
    return QDir::homePath() + QStringLiteral("/.local/share/shangtong");
}

QString AppFile(const QString& relative)
{
    return AppPath() + relative;
}

bool IsSafeFileName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            return false;
    }
    return true;
}
