#include "app/settings.h"
#include "app/dataservices.h"

QString ReadSysIni(const QString& key, int mode, QSqlDatabase db)
{
    if (mode > 0)
        return GetFieldValue(QStringLiteral("SELECT sValue FROM SysIni WHERE sName=? AND Mode=?"), {key, mode},
                             QStringLiteral("sValue"), db);
    return GetFieldValue(QStringLiteral("SELECT sValue FROM SysIni WHERE sName=? ORDER BY Mode"), {key},
                         QStringLiteral("sValue"), db);
}

bool WriteSysIni(const QString& key, const QString& value, int mode, QSqlDatabase db)
{
    // The update matches the mode, so a key kept under several modes (the numbering rows of
    // every bill type) is written for the mode asked; a key not kept under it yet is added.
    // Posting writes a serial per bill: both statements stay prepared.
    const int updated = ExecSQLCount(db, QStringLiteral("UPDATE SysIni SET sValue=? WHERE sName=? AND Mode=?"), {value, key, mode});
    if (updated != 0)
        return updated > 0;
    return ExecSQLOn(db, QStringLiteral("INSERT INTO SysIni (sName,sValue,Mode) VALUES (?,?,?)"), {key, value, mode});
}
