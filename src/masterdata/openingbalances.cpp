/*
 * Checks and writes the opening figures of an account set that has not been started. Each setter
 * first calls CheckOpeningEditable, which passes only while IsAccountStarted is false, so nothing
 * is read or written once the set is started. A stock row must also have a non-negative quantity
 * and cost, and its goods and warehouse must exist, before GoodsStock0 is touched. The partner and
 * bank setters go through updateOne, which turns any row count other than one into a failure.
 */
#include "masterdata/openingbalances.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/accountstate.h"

namespace {
// The existence checks below treat an invalid result as "no matching row".
QVariant scalar(const QString& sql, const SqlParams& p)
{
    return QueryScalar(AccountDb(), sql, p);
}

// An update that must touch exactly one row: a vanished partner or account is a failure, not a
// silent success.
Result updateOne(const QString& sql, const SqlParams& p, const QString& missing)
{
    // A negative count is read as a database error and gives message 12. Zero or several rows give
    // the caller's message, for example an ID that exists but belongs to another Mode.
    const int n = ExecSQLCount(AccountDb(), sql, p);
    if (n < 0)
        return Result::failure(SysMsgText(12));
    if (n != 1)
        return Result::failure(missing);
    return Result::success();
}
}

Result CheckOpeningEditable(Opening what)
{
    // Before the start every kind is editable; the switch only picks the wording of the refusal.
    if (!IsAccountStarted())
        return Result::success();
    switch (what) {
    case Opening::Stock: return Result::failure(QStringLiteral("账套已经启用，不能再修改期初库存！"));
    case Opening::PartnerBalance: return Result::failure(QStringLiteral("账套已经启用，不能再修改期初应收应付款！"));
    // The bank balance falls through to the general wording after the switch, as would any value
    // outside the three kinds.
    case Opening::BankBalance: break;
    }
    return Result::failure(QStringLiteral("账套已经启用，不能再修改期初余额！"));
}

Result CheckOpeningStockFigure(double value)
{
    if (value < 0)
        return Result::failure(QStringLiteral("期初库存的数量和成本价不能小于零！"));
    return Result::success();
}

Result SetOpeningStock(const OpeningStockRow& row)
{
    // The editable check comes first, so a started set refuses before any figure or lookup is
    // checked.
    if (Result r = CheckOpeningEditable(Opening::Stock); !r)
        return r;
    if (Result r = CheckOpeningStockFigure(row.qty); !r)
        return r;
    if (Result r = CheckOpeningStockFigure(row.price); !r)
        return r;
    if (!scalar(QStringLiteral("SELECT ID FROM Goods WHERE ID=?"), {row.goodsId}).isValid())
        return Result::failure(QStringLiteral("期初库存的商品不存在"));
    if (!scalar(QStringLiteral("SELECT ID FROM Depot WHERE ID=?"), {row.depotId}).isValid())
        return Result::failure(QStringLiteral("期初库存的仓库不存在"));
    // The stored total is quantity times unit cost: 10 × 2.5 gives 25.
    const double total = row.qty * row.price;
    // An existing row is updated only while its goods and warehouse still match. Otherwise no row
    // is hit and updateOne reports the row as changed by someone else.
    if (row.rowId > 0)
        return updateOne(QStringLiteral("UPDATE GoodsStock0 SET Number=?,Price=?,Total=?,Batch=? WHERE ID=? AND GoodsID=? AND DepotID=?"),
                         {row.qty, row.price, total, row.batch, row.rowId, row.goodsId, row.depotId},
                         QStringLiteral("期初库存已被他人修改，请刷新后再试"));
    // No batch is bound as NULL: both sides read NULL as empty, so entering the same goods
    // again replaces its row instead of adding the opening stock twice.
    const QVariant existing = scalar(QStringLiteral("SELECT ID FROM GoodsStock0 WHERE GoodsID=? AND DepotID=? "
                                                    "AND COALESCE(Batch,'')=COALESCE(?,'')"),
                                     {row.goodsId, row.depotId, row.batch});
    // A row found by goods, warehouse and batch keeps its batch and gets the new figures. A new
    // row is written with Initial set to 1.
    const bool ok = existing.isValid()
        ? ExecSQL(QStringLiteral("UPDATE GoodsStock0 SET Number=?,Price=?,Total=? WHERE ID=?"), {row.qty, row.price, total, existing})
        : ExecSQL(QStringLiteral("INSERT INTO GoodsStock0 (GoodsID,DepotID,Number,Price,Total,Initial,Batch) VALUES (?,?,?,?,?,1,?)"),
                  {row.goodsId, row.depotId, row.qty, row.price, total, row.batch});
    // Both branches report only success or failure, so any failed write gives message 12.
    return ok ? Result::success() : Result::failure(SysMsgText(12));
}

Result SetPartnerOpening(int partnerId, double initMoney)
{
    if (Result r = CheckOpeningEditable(Opening::PartnerBalance); !r)
        return r;
    // Before the start nothing has been posted, so what the partner owes is the opening balance.
    return updateOne(QStringLiteral("UPDATE Customer SET InitMoney=?,NowMoney=? WHERE ID=? AND Mode IN (?,?)"),
                     {initMoney, initMoney, partnerId, int(Lookup::Customer), int(Lookup::Supplier)},
                     QStringLiteral("往来单位不存在"));
}

Result SetBankOpening(int bankId, double balance)
{
    if (Result r = CheckOpeningEditable(Opening::BankBalance); !r)
        return r;
    // The Mode condition limits the update to BaseInfo rows of the cash and bank kind, so an ID of
    // another kind counts as a missing account.
    return updateOne(QStringLiteral("UPDATE BaseInfo SET sValues=? WHERE ID=? AND Mode=?"),
                     {balance, bankId, int(Lookup::CashBank)}, QStringLiteral("现金银行账户不存在"));
}
