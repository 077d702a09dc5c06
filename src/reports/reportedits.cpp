/*
 * Applies the edits of the report center's edit views. CheckReportCell tests a typed cell against
 * the definition's cellChecks, UpdateDependentCells keeps the opening stock's Total in step, and
 * AdjustPrices rewrites one price column from another over the rows. SaveReportEdits posts the
 * current edit, then either lets the row set apply its own updates or picks a per-row writer by
 * saveRoutine. It runs that writer over the changed rows inside one Transaction and accepts the
 * row set's changes only after the commit. Smaller helpers clear the operation log for
 * administrators and fill the view's warehouse and customer choices.
 */
#include "reports/reportedits.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/transaction.h"
#include "app/uiservices.h"
#include "bills/stockledger.h"
#include "masterdata/openingbalances.h"
#include "reports/reportdefinition.h"
#include "reports/reportquery.h"
#include <QSqlQuery>
#include <functional>

namespace {
const QString kSaveFailed = QStringLiteral("保存数据时出现错误！");

// A null or non-numeric cell reads as 0 here, so an untouched amount is written as 0.
double num(const RowSet& rs, int row, const char* field)
{
    return rs.value(row, QLatin1String(field)).toDouble();
}

// Defaults to ID, the hidden row key that every writer uses to find the record.
int id(const RowSet& rs, int row, const char* field = "ID")
{
    return rs.value(row, QLatin1String(field)).toInt();
}

// Calls write for every changed row, all rows visible (rows a filter hides were edited too),
// stepping the progress bar; stops at the first refusal.
using RowWriter = std::function<Result(const RowSet&, int row)>;
// The loop condition stops at the first refusal, but HideProgress still runs. The bar steps on
// every row, changed or not, so it always reaches rowCount.
Result writeChangedRows(RowSet& rs, const QString& title, const RowWriter& write)
{
    // The filter is kept so it can be put back after the loop, on success and on refusal alike.
    const RowFilter kept = rs.filter();
    rs.clearFilter();
    ShowProgress(title, rs.rowCount());
    Result out = Result::success();
    for (int row = 0; row < rs.rowCount() && out; ++row) {
        if (rs.rowState(row) == RowSet::Modified || rs.rowState(row) == RowSet::Inserted)
            out = write(rs, row);
        StepProgress(row + 1);
    }
    HideProgress();
    if (!kept.isEmpty())
        rs.setFilter(kept);
    return out;
}

Result openingStockRow(const RowSet& rs, int row, int depot)
{
    // ID becomes rowId (0 for a goods without an opening row yet), Number the quantity and
    // ConstPrice the price; the batch is trimmed before it is stored.
    const OpeningStockRow r{id(rs, row), depot, rs.value(row, QStringLiteral("Batch")).toString().trimmed(),
                            num(rs, row, "Number"), num(rs, row, "ConstPrice"), id(rs, row, "StockID")};
    // A goods left at nothing gets no opening row; an existing row set to nothing is kept at 0.
    if (r.rowId == 0 && r.qty == 0 && r.price == 0)
        return Result::success();
    return SetOpeningStock(r);
}

// Updates first and inserts only when no row matched. Example: price 12.5 with no rebate typed and
// no stored row inserts 12.5 at rebate 1; price 0 with no rebate stores nothing. An existing entry
// set to 0 is updated to 0, not removed.
Result customerPriceRow(const RowSet& rs, int row, int customer)
{
    const int goods = id(rs, row);
    const double price = num(rs, row, "CustomPrice");
    const QVariant rebate = rs.value(row, QStringLiteral("Rebate"));
    QSqlDatabase db = AccountDb();
    // An entry without a rebate typed keeps the full price (rebate 1).
    const double r = rebate.isNull() ? 1.0 : rebate.toDouble();
    const int updated = ExecSQLCount(db, QStringLiteral("UPDATE CustomerPrice SET CustomPrice=?,Rebate=? WHERE CustomerID=? AND GoodsID=?"),
                                     {price, r, customer, goods});
    // ExecSQLCount gives a negative count when the statement fails; 0 only means no entry exists
    // yet.
    if (updated < 0)
        return Result::failure(SysMsgText(12));
    if (updated == 0 && (price > 0 || (!rebate.isNull() && r > 0))
        && !ExecSQLOn(db, QStringLiteral("INSERT INTO CustomerPrice (CustomerID,GoodsID,CustomPrice,Rebate) VALUES (?,?,?,?)"),
                      {customer, goods, price, r}))
        return Result::failure(SysMsgText(12));
    return Result::success();
}

// Only the prices and stock limits: quantity, value and cost belong to the stock ledger.
Result goodsPriceRow(const RowSet& rs, int row)
{
    // Exactly one Goods row must change; a count of 0, where no goods has this ID, is refused like
    // a failed statement.
    const int n = ExecSQLCount(AccountDb(),
                               QStringLiteral("UPDATE Goods SET InPrice=?,OutPrice=?,Price1=?,Price2=?,Price3=?,Price4=?,UpStock=?,"
                                              "DownStock=? WHERE ID=?"),
                               {num(rs, row, "InPrice"), num(rs, row, "OutPrice"), num(rs, row, "Price1"), num(rs, row, "Price2"),
                                num(rs, row, "Price3"), num(rs, row, "Price4"), num(rs, row, "UpStock"),
                                num(rs, row, "DownStock"), id(rs, row)});
    return n == 1 ? Result::success() : Result::failure(SysMsgText(12));
}
}

// Blank values pass every check, so clearing a cell is never refused here. A check name this
// function does not know also passes.
Result CheckReportCell(const ReportDefinition& d, const RowSet& rs, int row, const QString& field, const QVariant& value)
{
    const QString check = d.cellChecks.value(field);
    if (check.isEmpty() || value.isNull() || value.toString().isEmpty())
        return Result::success();
    if (check == QLatin1String("openingStock"))
        return CheckOpeningStockFigure(value.toDouble());
    if (check == QLatin1String("notNegative") && value.toDouble() < 0)
        return Result::failure(QStringLiteral("不能输入负数！"));
    // The row's ConstMode must be 1 or 2, and the trimmed batch text at most 10 characters.
    if (check == QLatin1String("batchGoods")) {
        const int method = rs.value(row, QStringLiteral("ConstMode")).toInt();
        if (method != 1 && method != 2)
            return Result::failure(QStringLiteral("只有按批次出库的商品才能输入批号！"));
        if (value.toString().trimmed().size() > 10)
            return Result::failure(QStringLiteral("批号不能超过10个字符！"));
    }
    return Result::success();
}

void UpdateDependentCells(const ReportDefinition& d, RowSet& rs, int row)
{
    if (d.saveRoutine != QLatin1String("openingStock"))
        return;
    const QVariant qty = rs.value(row, QStringLiteral("Number")), price = rs.value(row, QStringLiteral("ConstPrice"));
    // A null side counts as 0 once the other is set. Example: Number 5, ConstPrice null gives
    // Total 0; both null gives a null Total.
    const QVariant total = qty.isNull() && price.isNull() ? QVariant() : QVariant(qty.toDouble() * price.toDouble());
    // Writes only when the value differs, so an edit that leaves the product unchanged does not
    // touch Total.
    if (rs.value(row, QStringLiteral("Total")) != total)
        rs.setValue(row, rs.fieldIndex(QStringLiteral("Total")), total);
}

// The divisor is checked before anything is posted, so a refused divide leaves every row as it
// was. Example: source OutPrice 10, Multiply by 1.1 sets the target to 11.
Result AdjustPrices(RowSet& rs, const QString& target, const QString& source, PriceOp op, double number)
{
    if (op == PriceOp::Divide && number == 0)
        return Result::failure(QStringLiteral("零不能做除数"));
    const int t = rs.fieldIndex(target);
    if (t < 0 || !rs.hasField(source))
        return Result::failure(QStringLiteral("没有可以调整的价格"));
    // The grid's own pending edit is posted first so that its values take part in the adjustment.
    if (rs.state() != RowSet::Browse && !rs.post())
        return Result::failure(kSaveFailed);
    const int current = rs.currentRow();
    // rowCount covers the rows the row set shows, so rows hidden by a filter keep their target.
    for (int row = 0; row < rs.rowCount(); ++row) {
        const QVariant from = rs.value(row, source);
        if (from.isNull() || from.toString().isEmpty())
            continue;
        const double v = from.toDouble();
        double out = v;
        switch (op) {
        case PriceOp::Add: out = v + number; break;
        case PriceOp::Subtract: out = v - number; break;
        case PriceOp::Multiply: out = v * number; break;
        case PriceOp::Divide: out = v / number; break;
        }
        // Each row is posted on its own; a failure returns at once and the rows already adjusted
        // keep their new values.
        if (!rs.setValue(row, t, out) || !rs.post())
            return Result::failure(kSaveFailed);
    }
    // Puts the cursor back on the row the user was on, since setValue and post move through every
    // row.
    rs.setCurrentRow(current);
    return Result::success();
}

Result SaveReportEdits(RowSet& rs, const ReportDefinition& d, const ReportFilter& filter)
{
    if (rs.state() != RowSet::Browse && !rs.post())
        return Result::failure(kSaveFailed);
    const QString routine = d.saveRoutine;
    // Without a routine the row set writes its rows itself to the update table RunReport gave it.
    if (routine.isEmpty())
        return rs.applyUpdates(AccountDb()) ? Result::success() : Result::failure(kSaveFailed);
    // Opening stock rows carry no warehouse of their own; the filter's depot is the one every row
    // is written to.
    if (routine == QLatin1String("openingStock") && filter.depot <= 0)
        return Result::failure(QStringLiteral("请先选择一个仓库"));
    if (routine == QLatin1String("customerPrices") && filter.customer <= 0)
        return Result::failure(QStringLiteral("请选择一个客户！"));

    RowWriter write;
    if (routine == QLatin1String("openingStock"))
        write = [depot = filter.depot](const RowSet& r, int row) { return openingStockRow(r, row, depot); };
    else if (routine == QLatin1String("partnerOpening"))
        write = [](const RowSet& r, int row) { return SetPartnerOpening(id(r, row), num(r, row, "InitMoney")); };
    else if (routine == QLatin1String("bankOpening"))
        write = [](const RowSet& r, int row) { return SetBankOpening(id(r, row), num(r, row, "sValues")); };
    else if (routine == QLatin1String("customerPrices"))
        write = [customer = filter.customer](const RowSet& r, int row) { return customerPriceRow(r, row, customer); };
    else if (routine == QLatin1String("goodsPrices"))
        write = goodsPriceRow;
    else
        return Result::failure(QStringLiteral("报表 %1 不能保存").arg(d.code));

    // Every routine's writes share this transaction; a refusal returns before commit, and
    // acceptChanges is not reached, so rs keeps its pending rows.
    Transaction tx(AccountDb());
    if (!tx.isActive())
        return tx.refusal();
    if (Result r = writeChangedRows(rs, d.title(), write); !r)
        return r;
    // The goods totals are recalculated after all opening rows and before the commit, so both land
    // in the same commit.
    if (routine == QLatin1String("openingStock") && !RecalcGoodsTotals())
        return Result::failure(SysMsgText(12));
    if (!tx.commit())
        return Result::failure(SysMsgText(12));
    rs.acceptChanges();
    return Result::success();
}

// Kept apart from ClearOperationLog so the caller can refuse a non-administrator before asking for
// confirmation.
Result CanClearOperationLog()
{
    if (!App().CurrentUserIsAdmin)
        return Result::failure(QStringLiteral("只有系统管理员才能清空操作日志！"));
    return Result::success();
}

Result ClearOperationLog()
{
    // The check is repeated here so clearing is refused even when the caller skipped
    // CanClearOperationLog.
    if (Result r = CanClearOperationLog(); !r)
        return r;
    if (!ExecSQL(QStringLiteral("DELETE FROM Operation")))
        return Result::failure(SysMsgText(13));
    return Result::success();
}

// MIN over an empty Depot table gives NULL, which toInt turns into 0.
int FirstWarehouse()
{
    return QueryScalar(AccountDb(), QStringLiteral("SELECT MIN(ID) FROM Depot")).toInt();
}

// The trimmed text may be a code or a name. With ORDER BY ID the lowest matching ID comes first
// when several warehouses match.
ResultOf<int> WarehouseByText(const QString& text)
{
    const QString t = text.trimmed();
    const QVariant found = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM Depot WHERE UserCode=? OR UserName=? ORDER BY ID"),
                                       {t, t});
    if (!found.isValid() || found.isNull())
        return ResultOf<int>::failure(QStringLiteral("仓库不存在：") + t);
    return found.toInt();
}

bool EditsWarehouseStock(const ReportDefinition& d)
{
    return d.saveRoutine == QLatin1String("openingStock");
}

QList<QPair<int, QString>> CustomerChoices()
{
    QList<QPair<int, QString>> out;
    // Only Customer records whose Mode is the customer lookup kind are listed, ordered by code and
    // then ID.
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID, UserName FROM Customer WHERE Mode=? ORDER BY UserCode, ID"),
                         {int(Lookup::Customer)});
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}
