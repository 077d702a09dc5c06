/*
 * Decides a command right by reading one flag column of UserLimit for the command's tag and the
 * current user.
 */
#include "accounts/rights.h"
#include "app/appstate.h"
#include "app/dataservices.h"

bool HasRight(int tag, RightKind kind)
{
    if (App().CurrentUserIsAdmin)
        return true;
    // For example, tag 35 reads the row of tag 71.
    if (tag >= 31 && tag <= 40)
        tag = 71;
    const char* column = "AcView";
    switch (kind) {
    case RightKind::Edit: column = "AcEdit"; break;
    case RightKind::Config: column = "AcConfig"; break;
    case RightKind::Export: column = "AcSaveAs"; break;
    case RightKind::Print: column = "AcPrint"; break;
    default: break;
    }
    const QString col = QLatin1String(column);
    // A missing row reads as 0, so the right is not held.
    return QueryScalar(AccountDb(), QStringLiteral("SELECT %1 FROM UserLimit WHERE Tag=? AND PersonID=?").arg(col),
                       {tag, App().CurrentUserId})
               .toInt() == 1;
}
