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
    // The existence test matches the mode as the update does, so a key kept under several
    // modes (the numbering rows of every bill type) is written for the mode asked.
    bool ok = false;
    QSqlQuery q = RunSql(db, QStringLiteral("SELECT COUNT(*) FROM SysIni WHERE sName=? AND Mode=?"), {key, mode}, &ok);
    if (!ok || !q.next())
        return false;
    if (q.value(0).toInt() == 0)
        return ExecSQLOn(db, QStringLiteral("INSERT INTO SysIni (sName,sValue,Mode) VALUES (?,?,?)"), {key, value, mode});
    return ExecSQLOn(db, QStringLiteral("UPDATE SysIni SET sValue=? WHERE sName=? AND Mode=?"), {value, key, mode});
}
