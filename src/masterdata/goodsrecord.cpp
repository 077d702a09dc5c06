/*
 * Backs the goods editor: it derives codes, checks a row before saving, loads and totals stock per
 * warehouse, saves the row, lists the goods' bill lines and copies attached files. SaveGoods opens
 * a transaction and runs CheckGoods with the cost method read from the table. It then writes the
 * editor's fields and, when opening stock is given, replaces the GoodsStock0 rows and the goods'
 * totals before committing. LoadGoodsStock and SumGoodsStock feed the stock grid whose lines
 * SaveGoods takes back.
 */
#include "masterdata/goodsrecord.h"
#include "app/accountstate.h"
#include "app/apppath.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/transaction.h"
#include "app/billcatalogue.h"
#include "app/costmethod.h"
#include "masterdata/pinyin.h"
#include "masterdata/recordwrite.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cmath>

namespace {
// The fields of Goods that the editor owns; Number and Total follow from the opening stock.
const QStringList& goodsFields()
{
    // Number and Total are not in this list; only the opening-stock step of SaveGoods sets them.
    // ConstPrice is written from the row and, when opening stock is given, then overwritten by the
    // computed cost.
    static const QStringList f = QStringLiteral(
        "UserCode,UserName,ShortName,PinYin,Spec,Model,BarCode,Place,Area,Sort,Unit,Unit2,UnitScale,InPrice,OutPrice,"
        "Price1,Price2,Price3,Price4,ConstMode,ConstPrice,UpStock,DownStock,IfUse,IfSplit,Pic,d1,d2,t1,t2,t3,t4,t5,t6,"
        "t7,t8,t9,t10,Memo,ParentID").split(QLatin1Char(','));
    return f;
}

const char kCodeTaken[] = "已存在相同编号，请重新输入！";
}

QString GoodsCodeFor(int id, const QString& category, int autoCodeMode)
{
    // rightJustified pads but never cuts: ID 12 gives 00012, while ID 123456 stays 123456.
    const QString serial = QString::number(id).rightJustified(5, QLatin1Char('0'));
    return autoCodeMode == 1 ? PinYinInitials(category.trimmed()) + serial : serial;
}

bool GoodsCodeTaken(const QString& code, const QVariant& id)
{
    return CodeTaken(QStringLiteral("Goods"), code, id);
}

bool GoodsHasStockMoves(const QVariant& id)
{
    // A row in either table counts, and the ID is bound once for each SELECT.
    return !IsQueryEmpty(QStringLiteral("SELECT ID FROM GoodsStock WHERE GoodsID=? UNION ALL "
                                        "SELECT ID FROM StockMove WHERE GoodsID=?"),
                         {id, id});
}

int SavedConstMode(const QVariant& id)
{
    const QVariant v = QueryScalar(AccountDb(), QStringLiteral("SELECT ConstMode FROM Goods WHERE ID=?"), {id});
    // A null result, as for a goods not in the table, becomes -1, which CheckGoods takes to mean a
    // new goods.
    return v.isNull() ? -1 : v.toInt();
}

QVector<GoodsStockLine> LoadGoodsStock(const QVariant& goodsId, bool started)
{
    const QString table = started ? QStringLiteral("GoodsStock") : QStringLiteral("GoodsStock0");
    QSqlQuery q = RunSql(AccountDb(),
                         QStringLiteral("SELECT D.ID,D.UserName,S.Number,S.Total FROM Depot D LEFT JOIN "
                                        "(SELECT DepotID,SUM(Number) AS Number,SUM(Total) AS Total "
                                        "FROM %1 WHERE GoodsID=? GROUP BY DepotID) S ON S.DepotID=D.ID ORDER BY D.ID")
                             .arg(table),
                         {goodsId});
    QVector<GoodsStockLine> lines;
    while (q.next()) {
        GoodsStockLine l;
        l.depotId = q.value(0).toInt();
        l.depot = q.value(1).toString();
        l.number = q.value(2).toDouble();
        l.total = q.value(3).toDouble();
        // This is the warehouse's average price: number 10 with total 250 gives 25. A zero
        // quantity gives 0 instead of a division by zero.
        l.price = l.number != 0 ? l.total / l.number : 0;
        lines << l;
    }
    return lines;
}

GoodsStockSum SumGoodsStock(QVector<GoodsStockLine>& lines)
{
    GoodsStockSum s;
    for (GoodsStockLine& l : lines) {
        // Totals are recomputed from number and price, overwriting what the lines held. Lines of
        // 10 × 25 and 5 × 30 give totals 250 and 150, a sum of 15 and 400, and a price of 26.67.
        l.total = l.number * l.price;
        s.number += l.number;
        s.total += l.total;
    }
    s.price = s.number != 0 ? s.total / s.number : 0;
    return s;
}

QString GoodsFigureProblem(const QString& unit, const QString& unit2, double unitScale, const QVector<QPair<QString, double>>& prices)
{
    // An empty second unit skips both unit rules, and the comparison ignores surrounding spaces.
    if (!unit2.trimmed().isEmpty() && unit2.trimmed() == unit.trimmed())
        return kSameUnitRule;
    // a scale of 0 or below would turn every quantity in the second unit into nothing or less
    if (!unit2.trimmed().isEmpty() && !(unitScale >= 1))
        return kUnitScaleRule;
    // Prices are checked in the caller's order, and the first negative one is named.
    for (const auto& [name, value] : prices)
        if (value < 0)
            return name + QStringLiteral("不能为负数");
    return QString();
}

Result CheckGoods(const RowSet& rs, int savedConstMode)
{
    // Name is checked before code, so an empty name is reported first.
    for (const auto& [label, field] : {std::pair{"商品名称", "UserName"}, std::pair{"商品编号", "UserCode"}})
        if (const QString m = RequiredMessage(QString::fromUtf8(label), rs.text(QLatin1String(field))); !m.isEmpty())
            return Result::failure(m);
    if (GoodsCodeTaken(rs.text(QStringLiteral("UserCode")), rs.value(QStringLiteral("ID"))))
        return Result::failure(QString::fromUtf8(kCodeTaken));
    QVector<QPair<QString, double>> prices;
    for (const auto& [label, field] : {std::pair{"参考进价", "InPrice"}, std::pair{"参考售价", "OutPrice"}, std::pair{"价格一", "Price1"},
                                       std::pair{"价格二", "Price2"}, std::pair{"价格三", "Price3"}, std::pair{"价格四", "Price4"}})
        prices.append({QString::fromUtf8(label), rs.number(QLatin1String(field))});
    if (const QString m = GoodsFigureProblem(rs.text(QStringLiteral("Unit")), rs.text(QStringLiteral("Unit2")),
                                             rs.number(QStringLiteral("UnitScale")), prices);
        !m.isEmpty())
        return Result::failure(m);
    const int mode = rs.value(QStringLiteral("ConstMode")).toInt();
    // The cost method must lie between CostAverage and CostFixed, inclusive.
    if (mode < CostAverage || mode > CostFixed)
        return Result::failure(QStringLiteral("出库顺序无效。"));
    // A new goods (savedConstMode -1) or an unchanged method skips the stock query.
    if (savedConstMode >= 0 && mode != savedConstMode && GoodsHasStockMoves(rs.value(QStringLiteral("ID"))))
        return Result::failure(QStringLiteral("该商品已有库存或出入库记录，不能再更改出库顺序（成本计算方法），"
                                              "否则库存成本将与账面不符。"));
    return Result::success();
}

Result SaveGoods(RowSet& rs, const QVector<GoodsStockLine>* openingStock)
{
    const QVariant id = rs.value(QStringLiteral("ID"));
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    // Checked under the write lock: another workstation may have taken the code, or started
    // the books (after which the opening stock is fixed), since the editor opened.
    if (Result r = CheckGoods(rs, SavedConstMode(id)); !r)
        return r;
    if (openingStock && IsAccountStarted(db))
        return Result::failure(QStringLiteral("账套已经开账，不能再修改期初库存。"));
    // The goods row is written before its opening stock, so the update of its totals below finds
    // the row within this transaction.
    if (!WriteCurrentRow(db, QStringLiteral("Goods"), rs, goodsFields()))
        return Result::failure(SysMsgText(12));
    if (openingStock) {
        // The opening stock: one row per warehouse holding a quantity, the totals on the goods.
        // Goods at a fixed cost enter at that cost whatever was typed per warehouse.
        const bool fixed = rs.value(QStringLiteral("ConstMode")).toInt() == CostFixed;
        // This is a copy, so the caller's lines keep the typed prices even when a fixed cost
        // replaces them here.
        QVector<GoodsStockLine> opening = *openingStock;
        if (fixed)
            for (GoodsStockLine& l : opening)
                l.price = rs.number(QStringLiteral("ConstPrice"));
        const GoodsStockSum sum = SumGoodsStock(opening);
        // Goods not at a fixed cost take the weighted average as their cost: 10 at 25 and 5 at 30
        // give 26.67. With no quantity at all, the cost becomes 0.
        const double cost = fixed ? rs.number(QStringLiteral("ConstPrice")) : sum.price;
        // All opening rows of the goods are deleted first, then one row is inserted per line with
        // a quantity. After the first failed statement, ok stays false and no later statement
        // runs, including the UPDATE.
        bool ok = ExecSQLOn(db, QStringLiteral("DELETE FROM GoodsStock0 WHERE GoodsID=?"), {id});
        for (const GoodsStockLine& l : opening)
            if (ok && l.number != 0)
                ok = ExecSQLOn(db, QStringLiteral("INSERT INTO GoodsStock0 (GoodsID,DepotID,Number,Price,Total) VALUES (?,?,?,?,?)"),
                               {id, l.depotId, l.number, l.price, l.total});
        if (!ok || !ExecSQLOn(db, QStringLiteral("UPDATE Goods SET Number=?,Total=?,ConstPrice=? WHERE ID=?"),
                              {sum.number, sum.total, cost, id}))
            return Result::failure(SysMsgText(12));
        // The row gets the new totals only in fields it has, so a row set without SumNumber or
        // SumTotal is left as it is.
        for (const auto& [field, value] : {std::pair{"SumNumber", sum.number}, std::pair{"SumTotal", sum.total},
                                           std::pair{"ConstPrice", cost}})
            if (rs.hasField(QLatin1String(field)))
                rs.setValue(QLatin1String(field), value);
    }
    if (!tx.commit())
        return Result::failure(SysMsgText(12));
    MarkRowWritten(rs);
    return Result::success();
}

QVector<GoodsBillLine> LoadGoodsBillLines(const QVariant& goodsId, bool sales)
{
    // The line table is the head table's name plus List, as the query below builds it.
    const QString head = sales ? QStringLiteral("BillSale") : QStringLiteral("BillStock");
    // Orders and quotations share the tables but move no goods.
    const SqlParams types = sales ? SqlParams{int(Bill::Sale), int(Bill::Retail), int(Bill::SalesReturn)}
                                  : SqlParams{int(Bill::Purchase), int(Bill::PurchaseReturn)};
    // There is one placeholder per bill type, so marks must match types: three for sales, two for
    // purchases.
    const QString marks = sales ? QStringLiteral("?,?,?") : QStringLiteral("?,?");
    const BillType returnType = sales ? Bill::SalesReturn : Bill::PurchaseReturn;
    // goodsId is bound first because L.GoodsID=? stands before the IN list in the statement.
    QSqlQuery q = RunSql(AccountDb(),
                         QStringLiteral("SELECT M.ID,M.BillType,M.BillCode,M.BillName,M.BillDate,C.UserName,L.GoodsUnit,"
                                        "L.GoodsNum,L.Price FROM %1 M JOIN %1List L ON L.BillID=M.ID "
                                        "LEFT JOIN Customer C ON C.ID=M.CustomerID WHERE L.GoodsID=? AND M.BillType IN (%2) "
                                        "ORDER BY M.BillDate,M.BillCode,L.ID")
                             .arg(head, marks),
                         SqlParams{goodsId} << types);
    QVector<GoodsBillLine> lines;
    while (q.next()) {
        GoodsBillLine l;
        l.billId = q.value(0).toInt();
        l.billType = ToBillType(q.value(1).toInt());
        l.billCode = q.value(2).toString();
        l.billName = q.value(3).toString();
        l.date = q.value(4).toString();
        l.partner = q.value(5).toString();
        l.unit = q.value(6).toString();
        // Returns count against the goods: a return of 4 at 10 gives number -4 and total -40.
        const double sign = l.billType == returnType ? -1 : 1;
        l.number = sign * q.value(7).toDouble();
        l.price = q.value(8).toDouble();
        l.total = l.number * l.price;
        lines << l;
    }
    return lines;
}

namespace {
QString safeFileName(QString name)
{
    // Path separators, control characters, DEL and the characters Windows forbids in file names
    // all become underscores.
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c == QChar(0x7F) ||
            QStringLiteral(":*?\"<>|").contains(c))
            c = QLatin1Char('_');
    // Leading dots are dropped, and any remaining .. becomes _. For example, ..\a:b.txt becomes
    // .._a_b.txt and then _a_b.txt. An empty result becomes file.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name.replace(QStringLiteral(".."), QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("file") : name;
}
}

ResultOf<QString> AttachGoodsFile(const QString& source)
{
    const QFileInfo from(source);
    if (!from.isFile())
        return ResultOf<QString>::failure(QStringLiteral("文件不存在：%1").arg(source));
    QDir folder(AppPath());
    if (!folder.mkpath(QStringLiteral("Documents")) || !folder.cd(QStringLiteral("Documents")))
        return ResultOf<QString>::failure(QStringLiteral("无法建立文件夹 Documents。"));
    // Canonical paths make the test follow links and relative parts. A source already in Documents
    // is returned where it is, without a copy.
    if (QFileInfo(from.absolutePath()).canonicalFilePath() == QFileInfo(folder.absolutePath()).canonicalFilePath())
        return from.absoluteFilePath();
    const QString name = safeFileName(from.fileName());
    const QFileInfo parts(name);
    // stem is everything before the last dot and suffix runs from the last dot on, so
    // report.tar.gz splits into report.tar and .gz.
    const QString stem = parts.completeBaseName().isEmpty() ? name : parts.completeBaseName();
    const QString suffix = parts.suffix().isEmpty() ? QString() : QLatin1Char('.') + parts.suffix();
    // The first free name wins: with pic.jpg and pic(2).jpg taken, the copy becomes pic(3).jpg.
    QString target = folder.filePath(name);
    // A name already taken (by this goods or another) gets a number: no kept file is replaced.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = folder.filePath(QStringLiteral("%1(%2)%3").arg(stem).arg(n).arg(suffix));
    if (!QFile::copy(from.absoluteFilePath(), target))
        return ResultOf<QString>::failure(QStringLiteral("复制文件失败：%1").arg(source));
    return target;
}
