/*
 * Reads bStartAccount from the given connection's SysIni, not the state cached at login.
 */
#include "app/accountstate.h"
#include "app/conversions.h"
#include "app/settings.h"

bool IsAccountStarted(QSqlDatabase db)
{
    return StrToBoolOrFalse(ReadSysIni(QStringLiteral("bStartAccount"), 0, db));
}
