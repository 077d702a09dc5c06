#include "app/settings.h"
#include "app/dataservices.h"
#include "app/dialect.h"

namespace {
// "sName=?" matching in any letter case on either engine.
QString keyIs(const QSqlDatabase& db)
{
    const Dialect& d = DialectFor(db);
    return d.caseBlind(QStringLiteral("sName")) + QLatin1Char('=') + d.caseBlind(QStringLiteral("?"));
}
}

QString ReadSysIni(const QString& key, int mode, QSqlDatabase db)
{
    if (mode > 0)
        return GetFieldValue(QStringLiteral("SELECT sValue FROM SysIni WHERE %1 AND Mode=?").arg(keyIs(db)), {key, mode},
                             QStringLiteral("sValue"), db);
    return GetFieldValue(QStringLiteral("SELECT sValue FROM SysIni WHERE %1 ORDER BY Mode").arg(keyIs(db)), {key},
                         QStringLiteral("sValue"), db);
}

bool WriteSysIni(const QString& key, const QString& value, int mode, QSqlDatabase db)
{
    // The update matches the mode, so a key kept under several modes (the numbering rows of
    // every bill type) is written for the mode asked; a key not kept under it yet is added.
    // Posting writes a serial per bill: both statements stay prepared.
    const int updated = ExecSQLCount(db, QStringLiteral("UPDATE SysIni SET sValue=? WHERE %1 AND Mode=?").arg(keyIs(db)),
                                     {value, key, mode});
    if (updated != 0)
        return updated > 0;
    return ExecSQLOn(db, QStringLiteral("INSERT INTO SysIni (sName,sValue,Mode) VALUES (?,?,?)"), {key, value, mode});
}
