#include "app/rights.h"
#include "app/appstate.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/prompter.h"

int RightsTagOf(int tag)
{
    if (tag >= 31 && tag <= 40)
        return 71;
    switch (tag) {
    case 66: return 61;
    case 67: return 62;
    case 468: return 63;
    case 69: return 64;
    case 122:
    case 124: return 129;
    case 123:
    case 125: return 128;
    case 135: return 134;
    case 3: return 6;
    default: return tag;
    }
}

bool HasRight(int tag, RightKind kind)
{
    if (App().CurrentUserIsAdmin || tag == 15)
        return true;
    const char* column = "AcView";
    switch (kind) {
    case RightKind::Edit: column = "AcEdit"; break;
    case RightKind::Config: column = "AcConfig"; break;
    case RightKind::Export: column = "AcSaveAs"; break;
    case RightKind::Print: column = "AcPrint"; break;
    default: break;
    }
    const QString col = QLatin1String(column);
    const QVariant v = QueryScalar(AccountDb(), QStringLiteral("SELECT %1 FROM UserLimit WHERE Tag=? AND PersonID=?").arg(col),
                                   {RightsTagOf(tag), App().CurrentUserId});
    return StrToIntOrZero(v.toString()) == 1;
}

bool CheckCommandRight(int tag)
{
    const bool editor = tag == 66 || tag == 67 || tag == 69 || tag == 468;
    if (HasRight(tag, editor ? RightKind::Edit : RightKind::View))
        return true;
    ShowMsgBox(QStringLiteral("您没有权限开启此模块 ! "), QStringLiteral("权限不够"), MB_OK | MB_ICONERROR);
    return false;
}
