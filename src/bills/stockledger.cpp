#include "bills/stockledger.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "app/statementcache.h"
#include "app/transaction.h"
#include "bills/ledgerrows.h"
#include <QMap>
#include <cmath>

namespace {
const QString kStockError = QStringLiteral("修改商品库存时出错！");

LedgerRow readRow(const QSqlQuery& q)
{
    LedgerRow r;
    r.id = q.value(0).toLongLong();
    r.goodsId = q.value(1).toInt();
    r.depotId = q.value(2).toInt();
    r.number = q.value(3).toDouble();
    r.price = q.value(4).toDouble();
    r.total = q.value(5).toDouble();
    r.batch = q.value(6).toString();
    r.makeDate = q.value(7).toString();
    r.validDate = q.value(8).toString();
    r.stockNum = q.value(9).toDouble();
    r.stockPrice = q.value(10).toDouble();
    r.initial = q.value(11).toInt();
    return r;
}

const char* kRowFields = "ID,GoodsID,DepotID,Number,Price,Total,COALESCE(Batch,''),COALESCE(MakeDate,''),"
                         "COALESCE(ValidDate,''),StockNum,StockPrice,Initial";

bool writeRow(LedgerRow& r, bool created)
{
    QSqlDatabase db = AccountDb();
    if (created) {
        bool ok = false;
        QSqlQuery& q = RunCachedSql(db, QStringLiteral("INSERT INTO GoodsStock (GoodsID,DepotID,Number,Price,Total,Batch,"
                                                       "MakeDate,ValidDate,StockNum,StockPrice,Initial) VALUES (?,?,?,?,?,?,?,?,?,?,0) RETURNING ID"),
                                    {r.goodsId, r.depotId, r.number, r.price, r.total, r.batch, r.makeDate, r.validDate,
                                     r.stockNum, r.stockPrice}, &ok);
        r.id = ok && q.next() ? q.value(0).toLongLong() : 0;
        q.finish();
        return r.id > 0;
    }
    return ExecSQLCount(db, QStringLiteral("UPDATE GoodsStock SET Number=?,Price=?,Total=? WHERE ID=?"),
                        {r.number, r.price, r.total, r.id}) == 1;
}

bool journal(int billType, int billId, int lineId, const LedgerRow& r, const LedgerRowChange& c, int method)
{
    return ExecSQLOn(AccountDb(),
                     QStringLiteral("INSERT INTO StockMove (BillType,BillID,LineID,GoodsID,DepotID,Batch,MakeDate,"
                                    "ValidDate,Number,Price,Total,RowID,PriceBefore,ConstMode) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                     {billType, billId, lineId, r.goodsId, r.depotId, r.batch, r.makeDate, r.validDate, c.dNumber,
                      c.priceAfter, c.dTotal, r.id, c.priceBefore, method});
}
}

bool IsAccountStarted()
{
    return StrToBoolOrFalse(ReadSysIni(QStringLiteral("bStartAccount")));
}

namespace {
// The ledger rows a move of goods in a warehouse can touch, in ID order: average and fixed cost
// keep everything in the first row; a batch move needs the rows still holding stock and the
// rows of its own batch (a receipt adds to them). Emptied batch rows pile up over the years
// and are left out.
bool loadMoveRows(int goodsId, int depotId, int method, const QString& batch, QVector<LedgerRow>& rows)
{
    bool ok = false;
    const bool batchGoods = method == CostFifo || method == CostLifo;
    QSqlQuery& q = batchGoods ? RunCachedSql(AccountDb(),
                                     QStringLiteral("SELECT %1 FROM GoodsStock WHERE GoodsID=? AND DepotID=? AND (Number>? OR COALESCE(Batch,'')=COALESCE(?,'')) "
                                                    "ORDER BY ID")
                                         .arg(QLatin1String(kRowFields)),
                                     {goodsId, depotId, kQtyEpsilon, batch}, &ok)
                              : RunCachedSql(AccountDb(),
                                     QStringLiteral("SELECT %1 FROM GoodsStock WHERE GoodsID=? AND DepotID=? ORDER BY ID LIMIT 1")
                                         .arg(QLatin1String(kRowFields)),
                                     {goodsId, depotId}, &ok);
    if (!ok)
        return false;
    while (q.next())
        rows.append(readRow(q));
    q.finish();
    return true;
}
}

double StockOnHand(int goodsId, int depotId)
{
    return QueryScalar(AccountDb(), QStringLiteral("SELECT COALESCE(SUM(Number),0) FROM GoodsStock WHERE GoodsID=? AND DepotID=?"),
                       {goodsId, depotId})
        .toDouble();
}

double PreviewIssueCost(int goodsId, int depotId, double quantity, const QString& batch)
{
    QSqlQuery g = RunSql(AccountDb(), QStringLiteral("SELECT ConstMode,ConstPrice FROM Goods WHERE ID=?"), {goodsId});
    if (!g.next())
        return 0;
    const int method = g.value(0).toInt();
    const double cost = g.value(1).toDouble();
    QVector<LedgerRow> rows;
    if (method == CostFixed || quantity <= 0 || !loadMoveRows(goodsId, depotId, method, batch, rows) || rows.isEmpty())
        return cost;
    double available = 0;
    for (const LedgerRow& r : rows)
        available += qMax(0.0, r.number);
    const bool batchGoods = method == CostFifo || method == CostLifo;
    const double q = batchGoods ? qMin(quantity, available) : quantity;
    if (q <= kQtyEpsilon)
        return cost;
    const LedgerMoveOutcome out = ApplyLedgerMove(rows, goodsId, depotId, method, LedgerMove{-q, cost, batch, QString(), QString()});
    return out.ok ? out.unitCost(-q) : cost;
}

StockMoveResult MoveStock(const StockMoveRequest& m)
{
    StockMoveResult res;
    QVector<LedgerRow> rows;
    if (!loadMoveRows(m.goodsId, m.depotId, m.costMethod, m.batch, rows))
        return Result::failure(kStockError);
    const LedgerMove move{m.quantity, m.price, m.batch, m.makeDate, m.validDate};
    const LedgerMoveOutcome out = ApplyLedgerMove(rows, m.goodsId, m.depotId, m.costMethod, move);
    if (!out.ok)
        return Result::failure(kStockError);
    for (const LedgerRowChange& c : out.changes) {
        LedgerRow& r = rows[c.index];
        if (!writeRow(r, c.created) || !journal(m.billType, m.billId, m.lineId, r, c, m.costMethod))
            return Result::failure(kStockError);
    }
    if (!RefreshGoodsTotals(m.goodsId))
        return Result::failure(kStockError);
    res.value = out.value;
    res.unitCost = m.quantity != 0 ? out.value / m.quantity : m.price;
    return res;
}

Result UndoBillStock(int billType, int billId, int reversalId, const QHash<int, int>& lineMap)
{
    QSqlDatabase db = AccountDb();
    bool ok = false;
    QSqlQuery q = RunSql(db, QStringLiteral("SELECT RowID,LineID,Number,Total,PriceBefore,ConstMode FROM StockMove "
                                            "WHERE BillType=? AND BillID=? ORDER BY ID DESC"),
                         {billType, billId}, &ok);
    if (!ok)
        return Result::failure(kStockError);
    struct Entry { qint64 row; int line; double dn, dt, pb; int method; };
    QVector<Entry> entries;
    while (q.next())
        entries.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toDouble(),
                        q.value(4).toDouble(), q.value(5).toInt()});
    q.finish();
    // Taking a receipt back is an issue: it needs the stock unless negative stock is allowed.
    const bool allowNegative = StrToBoolOrFalse(ReadSysIni(QStringLiteral("NumberCan0")));
    QSet<int> goods;
    for (const Entry& e : entries) {
        QSqlQuery rq = RunSql(db, QStringLiteral("SELECT %1 FROM GoodsStock WHERE ID=?").arg(QLatin1String(kRowFields)),
                              {e.row}, &ok);
        if (!ok || !rq.next())
            return Result::failure(kStockError);
        LedgerRow r = readRow(rq);
        rq.finish();
        LedgerRowChange undone;
        if (!UndoLedgerChange(r, e.method, e.dn, e.dt, e.pb, &undone, allowNegative) || !writeRow(r, false)
            || !journal(billType, reversalId, lineMap.value(e.line, 0), r, undone, e.method))
            return Result::failure(kStockError);
        goods.insert(r.goodsId);
    }
    for (int g : goods)
        if (!RefreshGoodsTotals(g))
            return Result::failure(kStockError);
    return Result::success();
}

namespace {
// Number, Total and (methods 0-2, Number not 0) ConstPrice of goods from the rows of a ledger,
// as one statement; value is the SQL of a row's value.
QString goodsTotalsSql(const QString& ledger, const QString& value)
{
    return QStringLiteral("UPDATE Goods SET (Number,Total,ConstPrice)=(SELECT COALESCE(SUM(S.Number),0),COALESCE(SUM(S.%1),0),"
                          "CASE WHEN Goods.ConstMode=%3 OR COALESCE(SUM(S.Number),0)=0 THEN Goods.ConstPrice "
                          "ELSE SUM(S.%1)/SUM(S.Number) END FROM %2 S WHERE S.GoodsID=Goods.ID)")
        .arg(value, ledger, QString::number(CostFixed));
}
}

bool RefreshGoodsTotals(int goodsId)
{
    return ExecSQLCount(AccountDb(), goodsTotalsSql(QStringLiteral("GoodsStock"), QStringLiteral("Total")) + QStringLiteral(" WHERE ID=?"),
                        {goodsId}) == 1;
}

bool RecalcGoodsTotals()
{
    const bool started = IsAccountStarted();
    return ExecSQLOn(AccountDb(), started ? goodsTotalsSql(QStringLiteral("GoodsStock"), QStringLiteral("Total"))
                                          : goodsTotalsSql(QStringLiteral("GoodsStock0"), QStringLiteral("Number*S.Price")));
}

StockCheckResult RebuildStock()
{
    StockCheckResult res;
    QSqlDatabase db = AccountDb();
    // Inside a caller's transaction (a reset that removed bills) the replay joins it.
    std::optional<Transaction> own;
    if (!InTransaction(db))
        own.emplace(db);
    if (own && !own->isActive())
        return Result::failure(QStringLiteral("数据校验失败！"));
    if (IsAccountStarted()) {
        struct Expected { LedgerRow row; bool seen = false; };
        QMap<qint64, Expected> expected;
        bool ok = false;
        // Opening rows keep the ID of their GoodsStock0 row (account start copies them so).
        QSqlQuery o = RunSql(db, QStringLiteral("SELECT ID,GoodsID,DepotID,Number,Price,COALESCE(Batch,''),"
                                                "COALESCE(MakeDate,''),COALESCE(ValidDate,'') FROM GoodsStock0 ORDER BY ID"),
                             {}, &ok);
        while (ok && o.next()) {
            LedgerRow r;
            r.id = o.value(0).toLongLong();
            r.goodsId = o.value(1).toInt();
            r.depotId = o.value(2).toInt();
            r.number = o.value(3).toDouble();
            r.price = o.value(4).toDouble();
            r.total = r.number * r.price;
            r.batch = o.value(5).toString();
            r.makeDate = o.value(6).toString();
            r.validDate = o.value(7).toString();
            expected[r.id].row = r;
        }
        QSqlQuery j = RunSql(db, QStringLiteral("SELECT RowID,GoodsID,DepotID,COALESCE(Batch,''),COALESCE(MakeDate,''),"
                                                "COALESCE(ValidDate,''),Number,Total,Price FROM StockMove ORDER BY ID"),
                             {}, &ok);
        while (ok && j.next()) {
            const qint64 id = j.value(0).toLongLong();
            auto it = expected.find(id);
            if (it == expected.end()) {
                LedgerRow r;
                r.id = id;
                r.goodsId = j.value(1).toInt();
                r.depotId = j.value(2).toInt();
                r.batch = j.value(3).toString();
                r.makeDate = j.value(4).toString();
                r.validDate = j.value(5).toString();
                it = expected.insert(id, Expected{r});
            }
            it->row.number += j.value(6).toDouble();
            it->row.total += j.value(7).toDouble();
            it->row.price = j.value(8).toDouble();
        }
        if (!ok)
            return Result::failure(QStringLiteral("数据校验失败！"));
        QSqlQuery live = RunSql(db, QStringLiteral("SELECT ID,Number,Price,Total FROM GoodsStock ORDER BY ID"), {}, &ok);
        struct Live { qint64 id; double n, p, t; };
        QVector<Live> rows;
        while (ok && live.next())
            rows.append({live.value(0).toLongLong(), live.value(1).toDouble(), live.value(2).toDouble(), live.value(3).toDouble()});
        live.finish();
        for (const Live& l : rows) {
            ++res.rows;
            auto it = expected.find(l.id);
            // A row that neither the opening stock nor any posted move explains holds nothing.
            const LedgerRow want = it == expected.end() ? LedgerRow{} : it->row;
            if (it != expected.end())
                it->seen = true;
            const double p = it == expected.end() ? l.p : want.price;
            if (l.n == want.number && std::fabs(l.t - want.total) < MoneyTolerance() && std::fabs(l.p - p) < 1e-9)
                continue;
            ++res.corrected;
            if (!ExecSQLOn(db, QStringLiteral("UPDATE GoodsStock SET Number=?,Price=?,Total=? WHERE ID=?"),
                           {want.number, p, want.total, l.id}))
                return Result::failure(QStringLiteral("数据校验失败！"));
        }
        for (const Expected& e : expected) {
            if (e.seen)
                continue;
            ++res.rows;
            ++res.corrected;
            const LedgerRow& r = e.row;
            if (!ExecSQLOn(db, QStringLiteral("INSERT INTO GoodsStock (ID,GoodsID,DepotID,Number,Price,Total,Batch,MakeDate,"
                                              "ValidDate,StockNum,StockPrice,Initial) VALUES (?,?,?,?,?,?,?,?,?,?,?,0)"),
                           {r.id, r.goodsId, r.depotId, r.number, r.price, r.total, r.batch, r.makeDate, r.validDate,
                            r.number, r.price}))
                return Result::failure(QStringLiteral("数据校验失败！"));
        }
    }
    if (!RecalcGoodsTotals() || (own && !own->commit()))
        return Result::failure(QStringLiteral("数据校验失败！"));
    return res;
}

std::optional<StockBatch> StockBatchOfRow(int ledgerRowId)
{
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT Batch,MakeDate,ValidDate FROM GoodsStock WHERE ID=?"), {ledgerRowId});
    if (!q.next())
        return std::nullopt;
    return StockBatch{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}
