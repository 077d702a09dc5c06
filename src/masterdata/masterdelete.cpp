#include "masterdata/masterdelete.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/transaction.h"
#include "masterdata/masterkind.h"

namespace {
const char kInUse[] = "该基础资料在单据或凭证中有使用，不能删除，请先删除相应单据！";

// Everything that keeps a record in use: for partners every bill and receivables row naming
// them; for employees every bill header or line naming them as clerk, salesman or drawer; for
// goods every bill line, production header, stock count and stock row with quantity or value.
// Customers and suppliers share one ID space, so a bill of either side counts.
QString usageQuery(int kind)
{
    switch (kind) {
    case Lookup::Customer:
    case Lookup::Supplier:
        return QStringLiteral(
            "SELECT ID FROM BillStock WHERE CustomerID=:id UNION ALL SELECT ID FROM BillSale WHERE CustomerID=:id "
            "UNION ALL SELECT ID FROM BillMoney WHERE CustomerID=:id UNION ALL SELECT ID FROM BillDepot WHERE CustomerID=:id "
            "UNION ALL SELECT ID FROM BillWork WHERE CustomerID=:id UNION ALL SELECT ID FROM CustomerMoney WHERE CustomerID=:id");
    case Lookup::Employee:
        return QStringLiteral(
            "SELECT ID FROM BillStock WHERE PersonID=:id OR SaleManID=:id "
            "UNION ALL SELECT ID FROM BillSale WHERE PersonID=:id OR SaleManID=:id "
            "UNION ALL SELECT ID FROM BillMoney WHERE PersonID=:id "
            "UNION ALL SELECT ID FROM BillDepot WHERE PersonID=:id OR DrawPersonID=:id "
            "UNION ALL SELECT ID FROM BillWork WHERE PersonID=:id "
            "UNION ALL SELECT ID FROM BillStockList WHERE PersonID=:id UNION ALL SELECT ID FROM BillSaleList WHERE PersonID=:id");
    case Lookup::Goods:
        return QStringLiteral(
            "SELECT ID FROM BillStockList WHERE GoodsID=:id UNION ALL SELECT ID FROM BillSaleList WHERE GoodsID=:id "
            "UNION ALL SELECT ID FROM BillDepotList WHERE GoodsID=:id UNION ALL SELECT ID FROM BillWorkList WHERE GoodsID=:id "
            "UNION ALL SELECT ID FROM BillWork WHERE GoodsID=:id UNION ALL SELECT ID FROM CheckGoods WHERE GoodsID=:id "
            "UNION ALL SELECT ID FROM StockMove WHERE GoodsID=:id "
            "UNION ALL SELECT ID FROM GoodsStock WHERE GoodsID=:id AND (Number<>0 OR Total<>0) "
            "UNION ALL SELECT ID FROM GoodsStock0 WHERE GoodsID=:id AND (Number<>0 OR Total<>0)");
    default: return QString();
    }
}
}

QString MasterDeleteRefusal(int kind, const RowSet& rs)
{
    if (kind == Lookup::Customer && rs.value(QStringLiteral("DefPos")).toInt() == 1)
        return QStringLiteral("默认零售客户不能删除！");
    if (kind == Lookup::Employee && rs.value(QStringLiteral("Admin")).toInt() == 1)
        return QStringLiteral("默认系统管理员不能删除！");
    QString sql = usageQuery(kind);
    if (sql.isEmpty())
        return QString();
    const QVariant id = rs.value(QStringLiteral("ID"));
    SqlParams params;
    for (int i = sql.count(QStringLiteral(":id")); i > 0; --i)
        params << id;
    return IsQueryEmpty(sql.replace(QStringLiteral(":id"), QStringLiteral("?")), params) ? QString()
                                                                                       : QString::fromUtf8(kInUse);
}

bool DeleteMasterRow(int kind, RowSet& rs)
{
    const MasterKindInfo* k = FindMasterKind(kind);
    const QVariant id = rs.value(QStringLiteral("ID"));
    if (!k || id.isNull() || id.toString().isEmpty())
        return false;
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return false;
    if (!ExecSQLOn(db, QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(QLatin1String(k->table)), {id}))
        return false;
    if (kind == Lookup::Goods &&
        (!ExecSQLOn(db, QStringLiteral("DELETE FROM GoodsStock WHERE GoodsID=?"), {id}) ||
         !ExecSQLOn(db, QStringLiteral("DELETE FROM GoodsStock0 WHERE GoodsID=?"), {id}) ||
         !ExecSQLOn(db, QStringLiteral("DELETE FROM CustomerPrice WHERE GoodsID=?"), {id})))
        return false;
    if (!tx.commit())
        return false;
    // The row is gone from the table already; the list forgets it without writing again.
    rs.removeCurrent();
    rs.acceptChanges();
    return true;
}
