#include "masterdata/masterdelete.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/transaction.h"
#include "masterdata/masterkind.h"

namespace {
const char kInUse[] = "该基础资料在单据或凭证中有使用，不能删除，请先删除相应单据！";

// The bills that keep a record in use: sales for customers, purchases for suppliers, the lines
// of purchase and sales bills for employees and goods.
QString usageQuery(int kind)
{
    switch (kind) {
    case Lookup::Customer: return QStringLiteral("SELECT ID FROM BillSale WHERE CustomerID=?");
    case Lookup::Supplier: return QStringLiteral("SELECT ID FROM BillStock WHERE CustomerID=?");
    case Lookup::Employee:
        return QStringLiteral("SELECT ID FROM BillStockList WHERE PersonID=? UNION SELECT ID FROM BillSaleList WHERE PersonID=?");
    case Lookup::Goods:
        return QStringLiteral("SELECT ID FROM BillStockList WHERE GoodsID=? UNION SELECT ID FROM BillSaleList WHERE GoodsID=?");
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
    const QString sql = usageQuery(kind);
    if (sql.isEmpty())
        return QString();
    const QVariant id = rs.value(QStringLiteral("ID"));
    SqlParams params{id};
    if (sql.count(QLatin1Char('?')) == 2)
        params << id;
    return IsQueryEmpty(sql, params) ? QString() : QString::fromUtf8(kInUse);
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
         !ExecSQLOn(db, QStringLiteral("DELETE FROM CustomerPrice WHERE GoodsID=?"), {id})))
        return false;
    if (!tx.commit())
        return false;
    // The row is gone from the table already; the list forgets it without writing again.
    rs.removeCurrent();
    rs.acceptChanges();
    return true;
}
