/*
 * Decides whether the current user may use a command by reading one column of that user's
 * UserLimit row. Tags that share rights are first mapped onto the tag that holds the row.
 * CheckCommandRight is the check made before a command runs.
 */
#include "app/rights.h"
#include "app/appstate.h"
#include "app/billtype.h"
#include "app/commandtable.h"
#include "app/lookupkind.h"
#include "app/conversions.h"
#include "app/dataservices.h"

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
    case int(Bill::MaterialIssue):
    case int(Bill::Loss): return int(Bill::GoodsOut);
    case int(Bill::MaterialReturn):
    case int(Bill::Surplus): return int(Bill::GoodsIn);
    case kTagDisassembly: return int(Bill::Assembly);
    case kTagCompany: return kTagSettings;
    default: return tag;
    }
}

bool HasRight(int tag, RightKind kind)
{
    // These two cases return without touching the database.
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
    // The column name comes only from the fixed list above, so it is formatted into the statement,
    // while tag and user are bound.
    const QVariant v = QueryScalar(AccountDb(), QStringLiteral("SELECT %1 FROM UserLimit WHERE Tag=? AND PersonID=?").arg(col),
                                   {RightsTagOf(tag), App().CurrentUserId});
    // With no row for the user and tag the query gives no value; the right is held only when the
    // stored text reads as 1.
    return StrToIntOrZero(v.toString()) == 1;
}

Result CheckCommandRight(int tag)
{
    const bool editor = tag == kTagCustomerEditor || tag == kTagSupplierEditor || tag == kTagGoodsEditor
        || tag == kTagEmployeeEditor;
    if (HasRight(tag, editor ? RightKind::Edit : RightKind::View))
        return Result::success();
    return Result::failure(QStringLiteral("您没有权限开启此模块 ! "));
}
