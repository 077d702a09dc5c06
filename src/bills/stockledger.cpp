#include "bills/stockledger.h"
#include "masterdata/goodstotals.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "app/sqlbatch.h"
#include "app/statementcache.h"
#include "app/transaction.h"
#include "bills/ledgerrows.h"
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {
const QString kStockError = QStringLiteral("修改商品库存时出错！");

template <class Query>
LedgerRow readRow(const Query& q)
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

// Writes a row a move created, or applies a change to a stored row in place: the new quantity
// and value follow from the row as stored by the change's rule, with the same arithmetic the
// move did in memory.
bool writeRow(LedgerRow& r, const LedgerRowChange& c)
{
    QSqlDatabase db = AccountDb();
    if (c.created) {
        bool ok = false;
        KeptQuery q = RunKeptQuery(db, QStringLiteral("INSERT INTO GoodsStock (GoodsID,DepotID,Number,Price,Total,Batch,"
                                                      "MakeDate,ValidDate,StockNum,StockPrice,Initial) VALUES (?,?,?,?,?,?,?,?,?,?,0) RETURNING ID"),
                                   {r.goodsId, r.depotId, r.number, r.price, r.total, r.batch, r.makeDate, r.validDate,
                                    r.stockNum, r.stockPrice}, &ok);
        r.id = ok && q.next() ? q.value(0).toLongLong() : 0;
        return r.id > 0;
    }
    const double dn = c.dNumber;
    switch (c.rule) {
    case LedgerValueRule::KeepPrice:
        return ExecSQLCount(db, QStringLiteral("UPDATE GoodsStock SET Number=Number+?,"
                                               "Total=CASE WHEN Number+?=0 THEN 0 ELSE (Number+?)*Price END WHERE ID=?"),
                            {dn, dn, dn, r.id}) == 1;
    case LedgerValueRule::SetPrice:
        return ExecSQLCount(db, QStringLiteral("UPDATE GoodsStock SET Number=Number+?,Price=?,"
                                               "Total=CASE WHEN Number+?=0 THEN 0 ELSE (Number+?)*? END WHERE ID=?"),
                            {dn, c.operand, dn, dn, c.operand, r.id}) == 1;
    case LedgerValueRule::AddValue:
        return ExecSQLCount(db, QStringLiteral("UPDATE GoodsStock SET Number=Number+?,Total=Total+?,"
                                               "Price=(Total+?)/(Number+?) WHERE ID=?"),
                            {dn, c.operand, c.operand, dn, r.id}) == 1;
    }
    return false;
}

StockJournalRow journalRow(BillType billType, int billId, int lineId, const LedgerRow& r, const LedgerRowChange& c, int method)
{
    StockJournalRow j;
    j.billType = billType;
    j.billId = billId;
    j.lineId = lineId;
    j.goodsId = r.goodsId;
    j.depotId = r.depotId;
    j.batch = r.batch;
    j.makeDate = r.makeDate;
    j.validDate = r.validDate;
    j.rowId = r.id;
    j.dNumber = c.dNumber;
    j.dTotal = c.dTotal;
    j.priceBefore = c.priceBefore;
    j.priceAfter = c.priceAfter;
    j.costMethod = method;
    return j;
}
}

bool WriteStockJournal(const QVector<StockJournalRow>& rows)
{
    QVector<SqlParams> values;
    values.reserve(rows.size());
    for (const StockJournalRow& j : rows)
        values.append({int(j.billType), j.billId, j.lineId, j.goodsId, j.depotId, j.batch, j.makeDate, j.validDate, j.dNumber,
                       j.priceAfter, j.dTotal, j.rowId, j.priceBefore, j.costMethod});
    return InsertRows(AccountDb(),
                      QStringLiteral("INSERT INTO StockMove (BillType,BillID,LineID,GoodsID,DepotID,Batch,MakeDate,"
                                     "ValidDate,Number,Price,Total,RowID,PriceBefore,ConstMode)"),
                      values);
}

namespace {
// The ledger rows of goods in a warehouse that also meet the condition (SQL of the program's
// own, placeholders after GoodsID and DepotID), oldest or newest first.
QString rowSelect(const QString& condition, bool newestFirst)
{
    return QStringLiteral("SELECT %1 FROM GoodsStock WHERE GoodsID=? AND DepotID=?%2 ORDER BY ID%3")
        .arg(QLatin1String(kRowFields), condition, newestFirst ? QStringLiteral(" DESC") : QString());
}

// The first row of a named batch in the method's order, emptied or not: a receipt adds to it.
bool loadBatchRow(int goodsId, int depotId, bool newestFirst, const QString& batch, QVector<LedgerRow>& rows)
{
    static const QString named[2] = {rowSelect(QStringLiteral(" AND Batch=?"), false) + QStringLiteral(" LIMIT 1"),
                                     rowSelect(QStringLiteral(" AND Batch=?"), true) + QStringLiteral(" LIMIT 1")};
    bool ok = false;
    KeptQuery q = RunKeptQuery(AccountDb(), named[newestFirst], {goodsId, depotId, batch}, &ok);
    if (!ok)
        return false;
    if (q.next())
        rows.append(readRow(q));
    q.finish();
    return true;
}

// The ledger rows a move of goods in a warehouse can touch, in ID order. Average and fixed
// cost keep everything in the first row. A batch receipt needs the first row of its batch (one
// without a batch makes a row of its own and needs none); a batch issue the rows holding stock
// in the order it takes them (its own batch first), read through the index of live rows and
// only until they cover the quantity, so neither the emptied rows of years of receipts nor
// stock far down the order is read.
bool loadMoveRows(int goodsId, int depotId, int method, const QString& batch, double quantity, QVector<LedgerRow>& rows)
{
    static const QString firstRow = rowSelect(QString(), false) + QStringLiteral(" LIMIT 1");
    static const QString ownLive[2] = {rowSelect(QStringLiteral(" AND Batch=? AND Number<>0"), false),
                                       rowSelect(QStringLiteral(" AND Batch=? AND Number<>0"), true)};
    static const QString allLive[2] = {rowSelect(QStringLiteral(" AND Number<>0"), false), rowSelect(QStringLiteral(" AND Number<>0"), true)};
    bool ok = false;
    if (method != CostFifo && method != CostLifo) {
        KeptQuery q = RunKeptQuery(AccountDb(), firstRow, {goodsId, depotId}, &ok);
        if (!ok)
            return false;
        if (q.next())
            rows.append(readRow(q));
        q.finish();
        return true;
    }
    const bool newestFirst = method == CostLifo;
    if (quantity > 0)
        return batch.isEmpty() || loadBatchRow(goodsId, depotId, newestFirst, batch, rows);
    LiveRowPicker picker(-quantity);
    auto readLive = [&](KeptQuery& q) {
        while (picker.wantsMore() && q.next())
            picker.offer(readRow(q));
        q.finish();
    };
    if (!batch.isEmpty()) {
        KeptQuery own = RunKeptQuery(AccountDb(), ownLive[newestFirst], {goodsId, depotId, batch}, &ok);
        if (!ok)
            return false;
        readLive(own);
    }
    if (picker.wantsMore()) {
        KeptQuery live = RunKeptQuery(AccountDb(), allLive[newestFirst], {goodsId, depotId}, &ok);
        if (!ok)
            return false;
        readLive(live);
    }
    rows += picker.rows();
    return true;
}
}

bool LedgerRowsAhead::read(const QVector<Goods>& goods)
{
    // By warehouse and by kind of read: the first row, or the rows holding stock.
    QHash<int, QVector<int>> first, live;
    for (const Goods& g : goods) {
        const GoodsDepot key{g.goodsId, g.depotId};
        if (g.goodsId <= 0 || rows_.contains(key))
            continue;
        rows_.insert(key, {});
        (g.costMethod == CostFifo || g.costMethod == CostLifo ? live : first)[g.depotId].append(g.goodsId);
    }
    static const QString firstSql = QStringLiteral("SELECT %1 FROM GoodsStock WHERE ID IN (SELECT MIN(ID) FROM GoodsStock "
                                                   "WHERE DepotID=? AND GoodsID IN (%2) GROUP BY GoodsID)")
                                        .arg(QLatin1String(kRowFields), Placeholders(kKeyGroup));
    static const QString liveSql = QStringLiteral("SELECT %1 FROM GoodsStock WHERE DepotID=? AND GoodsID IN (%2) AND Number<>0 ORDER BY ID")
                                       .arg(QLatin1String(kRowFields), Placeholders(kKeyGroup));
    for (const auto* byDepot : {&first, &live}) {
        for (auto it = byDepot->cbegin(); it != byDepot->cend(); ++it) {
            for (const SqlParams& group : KeyGroups(*it)) {
                bool ok = false;
                KeptQuery q = RunKeptQuery(AccountDb(), byDepot == &first ? firstSql : liveSql, SqlParams{it.key()} + group, &ok);
                if (!ok)
                    return false;
                while (q.next()) {
                    const LedgerRow r = readRow(q);
                    rows_[{r.goodsId, r.depotId}].append(r);
                }
                q.finish();
            }
        }
    }
    return true;
}

bool LedgerRowsAhead::take(int goodsId, int depotId, int costMethod, const QString& batch, double quantity, QVector<LedgerRow>& rows)
{
    const auto it = rows_.find({goodsId, depotId});
    if (it == rows_.end())
        return false;
    const QVector<LedgerRow> held = std::move(*it);
    rows_.erase(it); // the move changes the ledger: a later move reads it again
    const bool batchGoods = costMethod == CostFifo || costMethod == CostLifo;
    if (batchGoods && quantity > 0) {
        // A receipt of a named batch reads the first row of its batch; one without a batch
        // makes a row of its own.
        rows.clear();
        return batch.isEmpty();
    }
    if (!batchGoods) {
        rows = held;
        return true;
    }
    rows = PickLiveRows(held, costMethod == CostLifo, batch, -quantity);
    return true;
}

double StockOnHand(int goodsId, int depotId)
{
    return StocksOnHand({{goodsId, depotId}}).value({goodsId, depotId});
}

QHash<GoodsDepot, double> StocksOnHand(const QVector<GoodsDepot>& pairs)
{
    QHash<int, QVector<int>> goodsByDepot;
    QHash<GoodsDepot, double> onHand;
    for (const GoodsDepot& p : pairs) {
        if (onHand.contains(p))
            continue;
        onHand.insert(p, 0);
        goodsByDepot[p.second].append(p.first);
    }
    // Emptied rows add nothing; the index of live rows leaves them out.
    static const QString sql = QStringLiteral("SELECT GoodsID,COALESCE(SUM(Number),0) FROM GoodsStock WHERE DepotID=? AND GoodsID IN (%1) "
                                              "AND Number<>0 GROUP BY GoodsID")
                                   .arg(Placeholders(kKeyGroup));
    for (auto it = goodsByDepot.cbegin(); it != goodsByDepot.cend(); ++it) {
        for (const SqlParams& group : KeyGroups(*it)) {
            bool ok = false;
            KeptQuery q = RunKeptQuery(AccountDb(), sql, SqlParams{it.key()} + group, &ok);
            while (ok && q.next())
                onHand[{q.value(0).toInt(), it.key()}] = q.value(1).toDouble();
            q.finish();
        }
    }
    return onHand;
}

double PreviewIssueCost(int goodsId, int depotId, double quantity, const QString& batch)
{
    QSqlQuery g = RunSql(AccountDb(), QStringLiteral("SELECT ConstMode,ConstPrice FROM Goods WHERE ID=?"), {goodsId});
    if (!g.next())
        return 0;
    const int method = g.value(0).toInt();
    const double cost = g.value(1).toDouble();
    QVector<LedgerRow> rows;
    if (method == CostFixed || quantity <= 0 || !loadMoveRows(goodsId, depotId, method, batch, -quantity, rows) || rows.isEmpty())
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

StockMoveResult MoveStock(const StockMoveRequest& m, int keep, LedgerRowsAhead* ahead)
{
    StockMoveResult res;
    QVector<LedgerRow> rows;
    if (!(ahead && ahead->take(m.goodsId, m.depotId, m.costMethod, m.batch, m.quantity, rows))
        && !loadMoveRows(m.goodsId, m.depotId, m.costMethod, m.batch, m.quantity, rows))
        return Result::failure(kStockError);
    const LedgerMove move{m.quantity, m.price, m.batch, m.makeDate, m.validDate};
    const LedgerMoveOutcome out = ApplyLedgerMove(rows, m.goodsId, m.depotId, m.costMethod, move);
    if (!out.ok)
        return Result::failure(kStockError);
    for (const LedgerRowChange& c : out.changes) {
        LedgerRow& r = rows[c.index];
        if (!writeRow(r, c))
            return Result::failure(kStockError);
        res.journal.append(journalRow(m.billType, m.billId, m.lineId, r, c, m.costMethod));
    }
    if (!(keep & KeepJournal)) {
        if (!WriteStockJournal(res.journal))
            return Result::failure(kStockError);
        res.journal.clear();
    }
    if (!(keep & KeepGoodsTotals) && !RefreshGoodsTotals(m.goodsId, &res.goodsCost))
        return Result::failure(kStockError);
    res.value = out.value;
    res.unitCost = m.quantity != 0 ? out.value / m.quantity : m.price;
    return res;
}

Result UndoBillStock(BillType billType, int billId, int reversalId, const QHash<int, int>& lineMap)
{
    QSqlDatabase db = AccountDb();
    bool ok = false;
    QSqlQuery q = RunSql(db, QStringLiteral("SELECT RowID,LineID,Number,Total,PriceBefore,ConstMode FROM StockMove "
                                            "WHERE BillType=? AND BillID=? ORDER BY ID DESC"),
                         {int(billType), billId}, &ok);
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
    QVector<StockJournalRow> journal;
    for (const Entry& e : entries) {
        KeptQuery rq = RunKeptQuery(db, QStringLiteral("SELECT %1 FROM GoodsStock WHERE ID=?").arg(QLatin1String(kRowFields)),
                                     {e.row}, &ok);
        if (!ok || !rq.next()) {
            rq.finish();
            return Result::failure(kStockError);
        }
        LedgerRow r = readRow(rq);
        rq.finish();
        LedgerRowChange undone;
        if (!UndoLedgerChange(r, e.method, e.dn, e.dt, e.pb, &undone, allowNegative) || !writeRow(r, undone))
            return Result::failure(kStockError);
        journal.append(journalRow(billType, reversalId, lineMap.value(e.line, 0), r, undone, e.method));
        goods.insert(r.goodsId);
    }
    if (!WriteStockJournal(journal) || !RefreshGoodsTotals(QVector<int>(goods.cbegin(), goods.cend())))
        return Result::failure(kStockError);
    return Result::success();
}

namespace {
}

bool RefreshGoodsTotals(int goodsId, double* newCost)
{
    // Emptied rows add nothing to the sums (their value is 0), so the rows still holding stock
    // give the same figures to the last bit, in the same order, through the index of live rows:
    // the refresh does not grow with the rows the goods ever had.
    static const QString sql = GoodsTotalsSql(QStringLiteral("GoodsStock"), QStringLiteral("Total"), QStringLiteral(" AND S.Number<>0"))
                               + QStringLiteral(" WHERE ID=? RETURNING ConstPrice");
    bool ok = false;
    KeptQuery q = RunKeptQuery(AccountDb(), sql, {goodsId}, &ok);
    const bool found = ok && q.next();
    if (found && newCost)
        *newCost = q.value(0).toDouble();
    q.finish();
    return found;
}

bool RefreshGoodsTotals(const QVector<int>& goodsIds)
{
    static const QString sql = GoodsTotalsSql(QStringLiteral("GoodsStock"), QStringLiteral("Total"), QStringLiteral(" AND S.Number<>0"))
                               + QStringLiteral(" WHERE ID IN (%1)").arg(Placeholders(kKeyGroup));
    for (const SqlParams& group : KeyGroups(goodsIds))
        if (RunCachedWrite(AccountDb(), sql, group) < 0)
            return false;
    return true;
}

namespace {
// What the opening stock and the journal say a ledger row holds, by row ID.
struct ExpectedRow {
    double number = 0;
    double total = 0;
    double price = 0;
    bool known = false;   // the opening stock or a posted move explains the row
    bool opening = false; // it comes from the opening stock
    bool seen = false;    // the live ledger has it
};

// Replays the opening stock and the journal into rows indexed by ID, reading only the figures
// the replay needs, compares them with the live ledger and rewrites what differs; rows that
// are missing are made again from their first record.
Result replayLedger(QSqlDatabase db, StockCheckResult& res)
{
    const QString failed = QStringLiteral("数据校验失败！");
    const qint64 maxId = qMax(QueryScalar(db, QStringLiteral("SELECT COALESCE(MAX(ID),0) FROM GoodsStock0")).toLongLong(),
                              qMax(QueryScalar(db, QStringLiteral("SELECT COALESCE(MAX(RowID),0) FROM StockMove")).toLongLong(),
                                   QueryScalar(db, QStringLiteral("SELECT COALESCE(MAX(ID),0) FROM GoodsStock")).toLongLong()));
    std::vector<ExpectedRow> expected(size_t(maxId) + 1);
    bool ok = false;
    // Opening rows keep the ID of their GoodsStock0 row (account start copies them so).
    QSqlQuery o = RunSql(db, QStringLiteral("SELECT ID,Number,Price FROM GoodsStock0"), {}, &ok);
    while (ok && o.next()) {
        const qint64 id = o.value(0).toLongLong();
        if (id <= 0 || id > maxId)
            continue;
        ExpectedRow& e = expected[size_t(id)];
        e.number = o.value(1).toDouble();
        e.price = o.value(2).toDouble();
        e.total = e.number * e.price;
        e.known = e.opening = true;
    }
    if (!ok)
        return Result::failure(failed);
    QSqlQuery j = RunSql(db, QStringLiteral("SELECT RowID,Number,Total,Price FROM StockMove ORDER BY ID"), {}, &ok);
    while (ok && j.next()) {
        const qint64 id = j.value(0).toLongLong();
        if (id <= 0 || id > maxId)
            continue;
        ExpectedRow& e = expected[size_t(id)];
        e.number += j.value(1).toDouble();
        e.total += j.value(2).toDouble();
        e.price = j.value(3).toDouble();
        e.known = true;
    }
    if (!ok)
        return Result::failure(failed);
    struct Live { qint64 id; double n, p, t; };
    QVector<Live> rows;
    QSqlQuery live = RunSql(db, QStringLiteral("SELECT ID,Number,Price,Total FROM GoodsStock ORDER BY ID"), {}, &ok);
    while (ok && live.next())
        rows.append({live.value(0).toLongLong(), live.value(1).toDouble(), live.value(2).toDouble(), live.value(3).toDouble()});
    live.finish();
    if (!ok)
        return Result::failure(failed);
    for (const Live& l : rows) {
        ++res.rows;
        ExpectedRow* e = l.id > 0 && l.id <= maxId && expected[size_t(l.id)].known ? &expected[size_t(l.id)] : nullptr;
        // A row that neither the opening stock nor any posted move explains holds nothing.
        const ExpectedRow want = e ? *e : ExpectedRow{};
        if (e)
            e->seen = true;
        const double p = e ? want.price : l.p;
        if (l.n == want.number && std::fabs(l.t - want.total) < MoneyTolerance() && std::fabs(l.p - p) < 1e-9)
            continue;
        ++res.corrected;
        if (!ExecSQLOn(db, QStringLiteral("UPDATE GoodsStock SET Number=?,Price=?,Total=? WHERE ID=?"), {want.number, p, want.total, l.id}))
            return Result::failure(failed);
    }
    for (qint64 id = 1; id <= maxId; ++id) {
        const ExpectedRow& e = expected[size_t(id)];
        if (!e.known || e.seen)
            continue;
        ++res.rows;
        ++res.corrected;
        // The row's goods, warehouse and batch as first recorded.
        QSqlQuery d = RunSql(db, e.opening ? QStringLiteral("SELECT GoodsID,DepotID,Batch,MakeDate,ValidDate FROM GoodsStock0 WHERE ID=?")
                                           : QStringLiteral("SELECT GoodsID,DepotID,Batch,MakeDate,ValidDate FROM StockMove "
                                                            "WHERE RowID=? ORDER BY ID LIMIT 1"),
                             {id}, &ok);
        if (!ok || !d.next())
            return Result::failure(failed);
        auto text = [&d](int i) { return d.value(i).isNull() ? QStringLiteral("") : d.value(i).toString(); };
        if (!ExecSQLOn(db, QStringLiteral("INSERT INTO GoodsStock (ID,GoodsID,DepotID,Number,Price,Total,Batch,MakeDate,"
                                          "ValidDate,StockNum,StockPrice,Initial) VALUES (?,?,?,?,?,?,?,?,?,?,?,0)"),
                       {id, d.value(0).toInt(), d.value(1).toInt(), e.number, e.price, e.total, text(2), text(3), text(4),
                        e.number, e.price}))
            return Result::failure(failed);
    }
    return Result::success();
}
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
        const Result replay = replayLedger(db, res);
        if (!replay)
            return replay;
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
