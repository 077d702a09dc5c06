#pragma once
#include <QSqlDatabase>
#include <QString>
#include "app/billtype.h"
#include "app/connection.h"

// The settings store: rows of SysIni (Mode, sName, sValue, sMemo). Keys match in any letter
// case. Mode 0 reads the first row with the key whatever its mode; a mode above 0 reads only
// that mode's row.
QString ReadSysIni(const QString& key, int mode = 0, QSqlDatabase db = AccountDb());
// Inserts or updates the row with this key and mode. False when the database refused.
bool WriteSysIni(const QString& key, const QString& value, int mode = 0, QSqlDatabase db = AccountDb());
// A bill kind's own settings (numbering) are the rows whose mode is the kind's code.
inline QString ReadSysIni(const QString& key, BillType kind, QSqlDatabase db = AccountDb())
{
    return ReadSysIni(key, int(kind), db);
}
inline bool WriteSysIni(const QString& key, const QString& value, BillType kind, QSqlDatabase db = AccountDb())
{
    return WriteSysIni(key, value, int(kind), db);
}
