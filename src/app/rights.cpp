#include "app/rights.h"
#include "app/appstate.h"
#include "app/billtype.h"
#include "app/commandtable.h"
#include "app/lookupkind.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/prompter.h"

int RightsTagOf(int tag)
{
    if (Lookup::IsBasicDataKind(tag))
        return kTagBasicData;
    // Warehouse bills share the rights of goods out (issues, losses) or goods in (returns, surplus).
    switch (tag) {
    case kTagCustomerEditor: return Lookup::Customer;
    case kTagSupplierEditor: return Lookup::Supplier;
    case kTagEmployeeEditor: return Lookup::Employee;
    case kTagGoodsEditor: return Lookup::Goods;
    case Bill::MaterialIssue:
    case Bill::Loss: return Bill::GoodsOut;
    case Bill::MaterialReturn:
    case Bill::Surplus: return Bill::GoodsIn;
    case kTagDisassembly: return Bill::Assembly;
    case kTagCompany: return kTagSettings;
    default: return tag;
    }
}

bool HasRight(int tag, RightKind kind)
{
    if (App().CurrentUserIsAdmin || tag == kTagLock)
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
    const bool editor = tag == kTagCustomerEditor || tag == kTagSupplierEditor || tag == kTagGoodsEditor
        || tag == kTagEmployeeEditor;
    if (HasRight(tag, editor ? RightKind::Edit : RightKind::View))
        return true;
    ShowMsgBox(QStringLiteral("您没有权限开启此模块 ! "), QStringLiteral("权限不够"), MB_OK | MB_ICONERROR);
    return false;
}
