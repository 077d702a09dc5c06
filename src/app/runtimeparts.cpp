/*
 * Checks whether a Qt SQL driver or an external program that one feature needs is present, and
 * otherwise builds a message naming the package to install. A fixed catalogue maps each known name
 * to its feature and package; RuntimePartNamed looks a name up there, and RequirePart tests the
 * part it gets.
 */
#include "app/runtimeparts.h"
#include <QSqlDatabase>
#include <QStandardPaths>

namespace {
const RuntimePart kParts[] = {
    {RuntimePart::SqlDriver, QStringLiteral("QPSQL"), QStringLiteral("共享账套"), QStringLiteral("libqt6sql6-psql")},
    {RuntimePart::Program, QStringLiteral("pg_dump"), QStringLiteral("共享账套"), QStringLiteral("postgresql-client")},
    {RuntimePart::Program, QStringLiteral("pg_restore"), QStringLiteral("共享账套"), QStringLiteral("postgresql-client")},
    {RuntimePart::SqlDriver, QStringLiteral("QODBC"), QStringLiteral("ODBC 数据导入"), QStringLiteral("libqt6sql6-odbc")},
};
}

RuntimePart RuntimePartNamed(const QString& name)
{
    for (const RuntimePart& p : kParts)
        if (p.name == name)
            return p;
    // An unknown name is still tested, as a program searched on the PATH, with empty feature and
    // package.
    return {RuntimePart::Program, name, QString(), QString()};
}

Result RequirePart(const RuntimePart& part)
{
    const bool present = part.kind == RuntimePart::SqlDriver ? QSqlDatabase::isDriverAvailable(part.name)
                                                             : !QStandardPaths::findExecutable(part.name).isEmpty();
    if (present)
        return Result::success();
    // With no package to name, the message says only that the part is not installed.
    if (part.package.isEmpty())
        return Result::failure(part.name + QStringLiteral(" 未安装"));
    return Result::failure(part.feature + QStringLiteral("需要安装 ") + part.package);
}
