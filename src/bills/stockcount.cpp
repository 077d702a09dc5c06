/*
 * Builds stock-count lines from the goods table and the ledger, checks a count before saving, and
 * refreshes its ledger figures. kCountLineSql serves both the whole-sheet read and the
 * single-goods read, which differ only in join kind and WHERE clause. lineOf turns each result row
 * into a line. FindCountDrifts and CountDriftQuestion compare recorded quantities with
 * StocksOnHand so an editor can ask before posting, and TakeCountFigures overwrites them during
 * posting. RecalcCountLine must follow any change to GoodsNum, CheckNum or Price.
 */
#include "bills/stockcount.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "bills/ledgerrows.h"
#include "bills/stockledger.h"
#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace {
// The goods' fields a count line shows, with its ledger quantity in the warehouse (the first
// parameter); the caller adds the joins and the rest of the WHERE clause.
const char* const kCountLineSql =
    "SELECT G.ID,G.UserCode,G.UserName,G.Spec,G.Model,G.Unit,G.Unit2,G.UnitScale,G.ConstMode,G.ConstPrice,"
    "COALESCE(SUM(S.Number),0),D.UserName FROM Goods G %1 GoodsStock S ON S.GoodsID=G.ID AND S.DepotID=? "
    "LEFT JOIN Depot D ON D.ID=? WHERE %2 GROUP BY G.ID,D.UserName ORDER BY G.UserCode";

// Column indexes follow kCountLineSql's select list, so the two must change together.
BillRecord lineOf(const QSqlQuery& q, int depotId)
{
    BillRecord l;
    l.set(QStringLiteral("GoodsID"), q.value(0).toInt());
    l.set(QStringLiteral("GoodsCode"), q.value(1).toString());
    l.set(QStringLiteral("GoodsName"), q.value(2).toString());
    l.set(QStringLiteral("Spec"), q.value(3).toString());
    l.set(QStringLiteral("Model"), q.value(4).toString());
    l.set(QStringLiteral("GoodsUnit"), q.value(5).toString());
    l.set(QStringLiteral("Unit2"), q.value(6).toString());
    l.set(QStringLiteral("UnitScale"), q.value(7).toDouble());
    l.set(QStringLiteral("ConstMode"), q.value(8).toInt());
    // the cost a surplus comes in at; a shortage goes out at what the ledger gives
    l.set(QStringLiteral("Price"), q.value(9).toDouble());
    l.set(QStringLiteral("ConstPrice"), q.value(9).toDouble());
    // GoodsNum and CheckNum both start at the ledger sum, so ChangeNum stays 0 until CheckNum is
    // edited.
    l.set(QStringLiteral("GoodsNum"), q.value(10).toDouble());
    l.set(QStringLiteral("CheckNum"), q.value(10).toDouble());
    l.set(QStringLiteral("DepotID"), depotId);
    l.set(QStringLiteral("DepotName"), q.value(11).toString());
    for (const char* f : {"Batch", "MakeDate", "ValidDate"})
        l.set(QString::fromLatin1(f), QString());
    RecalcCountLine(l);
    return l;
}

BillProblem atLine(int n, const QString& what, const QString& field)
{
    // The message is built from the 1-based line number followed by the text.
    return {QStringLiteral("单据第%1%2").arg(n).arg(what), field, n};
}
}

QVector<BillRecord> StockCountSheet(int depotId, const QString& category)
{
    QVector<BillRecord> lines;
    // An inner JOIN keeps only goods with ledger rows in the warehouse. The category placeholder
    // comes after the two depot IDs.
    const QString sql = QString::fromLatin1(kCountLineSql)
                            .arg(QStringLiteral("JOIN"), category.isEmpty() ? QStringLiteral("1=1") : QStringLiteral("G.Sort=?"));
    // The depot ID is bound twice, once for the stock join and once for the Depot name join.
    SqlParams params{depotId, depotId};
    if (!category.isEmpty())
        params.append(category);
    QSqlQuery q = RunSql(AccountDb(), sql, params);
    while (q.next())
        lines.append(lineOf(q, depotId));
    return lines;
}

BillRecord StockCountLine(int goodsId, int depotId)
{
    // LEFT JOIN keeps goods that have no ledger rows in the warehouse, with quantity 0 from
    // COALESCE.
    const QString sql = QString::fromLatin1(kCountLineSql).arg(QStringLiteral("LEFT JOIN"), QStringLiteral("G.ID=?"));
    QSqlQuery q = RunSql(AccountDb(), sql, {depotId, depotId, goodsId});
    // Goods not found give an empty record.
    return q.next() ? lineOf(q, depotId) : BillRecord();
}

void RecalcCountLine(BillRecord& line)
{
    const double onHand = line.number(QStringLiteral("GoodsNum"));
    // Example: GoodsNum 10, CheckNum 8 and Price 3 give ChangeNum -2 and Total 30.
    line.set(QStringLiteral("ChangeNum"), line.number(QStringLiteral("CheckNum")) - onHand);
    line.set(QStringLiteral("Total"), onHand * line.number(QStringLiteral("Price")));
}

BillProblem FindCountProblem(const BillDocument& doc)
{
    const int depot = doc.header.integer(QStringLiteral("DepotID"));
    // A depot ID of 0 or below, or one with no Depot row, fails before any line is checked. The
    // problem is reported with number 0 for the header.
    if (depot <= 0 || !QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM Depot WHERE ID=?"), {depot}).isValid())
        return {QStringLiteral("仓库不能为空！"), QStringLiteral("DepotID"), 0};
    QSet<int> seen;
    for (int i = 0; i < doc.lines.size(); ++i) {
        const BillRecord& l = doc.lines[i];
        // The checks stop at the first problem and report its 1-based line and the field to focus.
        if (l.integer(QStringLiteral("DepotID")) != depot)
            return atLine(i + 1, QStringLiteral("行仓库与盘点仓库不同"), QStringLiteral("DepotName"));
        const double counted = l.number(QStringLiteral("CheckNum"));
        // NaN and infinite counts are rejected along with negative ones.
        if (!std::isfinite(counted) || counted < 0)
            return atLine(i + 1, QStringLiteral("行盘点数量不能为负数"), QStringLiteral("CheckNum"));
        const int goods = l.integer(QStringLiteral("GoodsID"));
        if (seen.contains(goods))
            return atLine(i + 1, QStringLiteral("行商品重复盘点"), QStringLiteral("GoodsName"));
        seen.insert(goods);
    }
    return {};
}

namespace {
GoodsDepot countedPair(const BillRecord& l)
{
    return {l.integer(QStringLiteral("GoodsID")), l.integer(QStringLiteral("DepotID"))};
}

QVector<GoodsDepot> countedPairs(const BillDocument& doc)
{
    QVector<GoodsDepot> pairs;
    for (const BillRecord& l : doc.lines)
        pairs.append(countedPair(l));
    return pairs;
}
}

QVector<CountDrift> FindCountDrifts(const BillDocument& doc)
{
    QVector<CountDrift> drifts;
    // One batched read covers all the lines. Pairs with no live ledger rows read as 0.
    const QHash<GoodsDepot, double> stock = StocksOnHand(countedPairs(doc));
    for (int i = 0; i < doc.lines.size(); ++i) {
        const BillRecord& l = doc.lines[i];
        const double now = stock.value(countedPair(l));
        const double recorded = l.number(QStringLiteral("GoodsNum"));
        if (std::fabs(now - recorded) > kQtyEpsilon)
            drifts.append({i + 1, l.text(QStringLiteral("GoodsName")), recorded, now});
    }
    return drifts;
}

QString CountDriftQuestion(const QVector<CountDrift>& drifts)
{
    if (drifts.isEmpty())
        return QString();
    QStringList rows;
    // At most the first ten drifts are listed. With more, a closing row gives the total, so 12
    // drifts show ten rows and then 共12行.
    for (const CountDrift& d : drifts.mid(0, 10))
        rows << QStringLiteral("第%1行 %2：盘点时 %3，现在 %4")
                    .arg(d.line)
                    .arg(d.goodsName, FormatFloat(d.recorded, true), FormatFloat(d.now, true));
    if (drifts.size() > 10)
        rows << QStringLiteral("……共%1行").arg(drifts.size());
    return QStringLiteral("开始盘点后，以下商品的库存已有变动：\n%1\n过账将把库存调整为盘点数量，盘盈盘亏按现在的库存计算。是否继续过账？")
        .arg(rows.join(QLatin1Char('\n')));
}

void TakeCountFigures(BillDocument& doc)
{
    const QHash<GoodsDepot, double> stock = StocksOnHand(countedPairs(doc));
    for (BillRecord& l : doc.lines) {
        // GoodsNum takes the ledger quantity read inside the transaction, and the recalculation
        // gives the ChangeNum against it.
        l.set(QStringLiteral("GoodsNum"), stock.value(countedPair(l)));
        RecalcCountLine(l);
    }
}
