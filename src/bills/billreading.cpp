/*
 * Builds and runs the statements that read a bill's lines, and finds the saved bill next to
 * another of the same type. BillLineQuery picks a statement from the catalogue entry of the type:
 * money bills go to MoneyLineQuery, other kinds fill one of three templates with their line table.
 * OpenBillLines runs that statement with the bill id as its one parameter. NeighbourBillId asks
 * the header table for the nearest ID of the same BillType.
 */
#include "bills/billreading.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/billcatalogue.h"
#include "bills/moneylines.h"
#include <limits>

namespace {
// %1 is empty or extra columns ending in a comma, placed before L.Finished; %2 is the line table.
// The inner joins with Goods and Depot drop a line whose goods or warehouse row is gone.
const char* const kTradeLineSql =
    "SELECT L.ID,L.BillID,L.GoodsID,L.GoodsNum,L.RpPrice,L.RpTotal,L.Rebate,L.RebatePrice,L.RebateTotal,L.Taxrate,L.TaxPrice,"
    "L.TaxTotal,L.Price,L.Total,L.Constprice,L.Number2,L.Price2,L.BillMode,%1L.Finished,L.DepotID,L.OverNum,L.Memo,"
    "G.UserCode AS GoodsCode,G.UserName AS GoodsName,G.Spec,G.Model,G.ConstMode,G.BarCode,G.t1,G.t2,G.OutPrice,L.MakeDate,"
    "L.ValidDate,L.Batch,L.GoodsUnit,L.BillType,G.Unit AS BaseUnit,G.Unit2,G.UnitScale,G.Unit2Price,D.UserName AS DepotName "
    "FROM %2 L,Goods G,Depot D WHERE L.GoodsID=G.ID AND D.ID=L.DepotID AND L.BillID=?";
// The same two placeholders; the stock count variant puts L.CheckNum and L.ChangeNum into %1.
const char* const kDepotLineSql =
    "SELECT L.ID,L.BillID,L.GoodsID,L.GoodsNum,L.Price,L.Total,L.DisCount,L.Constprice,L.Number2,L.Price2,L.GoodsUnit,%1"
    "L.Finished,L.DepotID,L.Depot2,L.BillType,L.Memo,L.BillMode,G.UserCode AS GoodsCode,G.UserName AS GoodsName,G.Spec,"
    "G.BarCode,G.t1,G.t2,L.MakeDate,L.ValidDate,L.Batch,G.OutPrice,G.Model,G.ConstMode,D.UserName AS DepotName,G.Unit AS BaseUnit,G.Unit2,"
    "G.Unit2Price,G.UnitScale FROM %2 L,Goods G,Depot D WHERE L.GoodsID=G.ID AND D.ID=L.DepotID AND L.BillID=?";
// No extra columns here, so the table is %1.
const char* const kWorkLineSql =
    "SELECT L.ID,L.BillID,L.GoodsID,L.GoodsNum,L.Price,L.Total,L.DisCount,L.Constprice,L.Number2,L.Price2,L.GoodsUnit,L.Finished,"
    "L.DepotID,L.BillType,L.BillMode,D.UserName AS DepotName,L.Memo,G.UserCode AS GoodsCode,G.BarCode,G.OutPrice,"
    "G.UserName AS GoodsName,G.Spec,G.Model,G.ConstMode,G.Unit2,G.Unit2Price,G.UnitScale,G.t1,G.t2,L.MakeDate,L.ValidDate,L.Batch "
    "FROM %1 L,Goods G,Depot D WHERE L.GoodsID=G.ID AND D.ID=L.DepotID AND L.BillID=?";
}

QString BillLineQuery(BillType billType)
{
    const BillKind* kind = FindBillKind(billType);
    // table names come from the catalogue only
    const QString table = BillTableName(billType, false);
    // Money kinds are decided before the switch, so their lineQuery value is never read.
    if (kind && kind->family == BillFamily::Money)
        return MoneyLineQuery(billType);
    // A type outside the catalogue is treated as Plain: without a table it yields an empty query,
    // and OpenBillLines then returns false without running anything.
    switch (kind ? kind->lineQuery : LineQuery::Plain) {
    case LineQuery::Trade: return QString::fromLatin1(kTradeLineSql).arg(QString(), table);
    case LineQuery::TradeBoughtIn: return QString::fromLatin1(kTradeLineSql).arg(QStringLiteral("L.OtherGoods,"), table);
    case LineQuery::Warehouse: return QString::fromLatin1(kDepotLineSql).arg(QString(), table);
    case LineQuery::StockCount:
        return QString::fromLatin1(kDepotLineSql).arg(QStringLiteral("L.CheckNum,L.ChangeNum,"), table);
    case LineQuery::Production: return QString::fromLatin1(kWorkLineSql).arg(table);
    case LineQuery::Plain: break;
    }
    if (table.isEmpty())
        return QString();
    return QStringLiteral("SELECT L.* FROM %1 L WHERE L.BillID=?").arg(table);
}

bool OpenBillLines(RowSet& rs, BillType billType, int billId)
{
    const QString sql = BillLineQuery(billType);
    return !sql.isEmpty() && OpenQuery(rs, sql, {billId});
}

int NeighbourBillId(BillType billType, int id, BillStep step)
{
    const QString table = BillTableName(billType, true);
    // Next from a new bill (id 0) finds nothing. Prior from 0 searches below the largest int, so
    // MAX(ID) gives the last bill: with IDs 5, 9 and 12, Prior from 9 is 5, Prior from 0 is 12,
    // and Next from 12 is NULL, hence 0.
    if (table.isEmpty() || (step == BillStep::Next && id == 0))
        return 0;
    const QVariant found = step == BillStep::Prior
        ? QueryScalar(AccountDb(), QStringLiteral("SELECT MAX(ID) FROM %1 WHERE BillType=? AND ID<?").arg(table),
                      {int(billType), id == 0 ? std::numeric_limits<int>::max() : id})
        : QueryScalar(AccountDb(), QStringLiteral("SELECT MIN(ID) FROM %1 WHERE BillType=? AND ID>?").arg(table), {int(billType), id});
    // A null result means no neighbour; qMax keeps a negative ID from being returned.
    return found.isNull() ? 0 : qMax(0, found.toInt());
}
