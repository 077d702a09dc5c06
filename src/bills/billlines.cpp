/*
 * Line arithmetic of the goods bills: trade kinds derive their amounts from list price, rebate
 * factor and tax rate, which RecalcLineAmounts writes back, while other kinds only multiply
 * quantity by price. GoodsNum and the base price stay authoritative, and every second-unit path
 * ends in FillSecondUnit, which derives Number2 and Price2 through LineUnitScale. GoodsLineValues
 * and the two counts read the account database.
 */
#include "bills/billlines.h"
#include "app/billcatalogue.h"
#include "app/dataservices.h"
#include <QSqlQuery>
#include <QSqlRecord>

bool IsTradeLineKind(BillType type)
{
    const BillKind* k = FindBillKind(type);
    return k && k->hasTradeLines();
}

LineAmounts ComputeLineAmounts(double qty, double rpPrice, double rebate, double taxRate)
{
    LineAmounts a;
    a.rpTotal = qty * rpPrice;
    a.rebatePrice = rpPrice * rebate;
    a.rebateTotal = a.rpTotal * rebate;
    // without tax the taxed price and amount are the discounted ones, not zero
    const double tax = taxRate > 0 ? taxRate : 0.0;
    // Example: qty 10, RpPrice 5, rebate 0.9 and rate 0.17 give rpTotal 50, rebatePrice 4.5,
    // rebateTotal 45, taxPrice 5.265 and taxTotal 52.65; a negative rate counts as zero.
    a.taxPrice = a.rebatePrice * tax + a.rebatePrice;
    a.taxTotal = a.rebateTotal * tax + a.rebateTotal;
    a.price = a.taxPrice;
    a.total = a.taxTotal;
    return a;
}

void RecalcLineAmounts(BillRecord& line, BillType billType)
{
    const double qty = line.number(QStringLiteral("GoodsNum"));
    if (!IsTradeLineKind(billType)) {
        line.set(QStringLiteral("Total"), qty * line.number(QStringLiteral("Price")));
        return;
    }
    const QVariant r = line.value(QStringLiteral("Rebate"));
    // A null Rebate means undiscounted (factor 1) and is stored back below; a stored 0 stays 0 and
    // zeroes every discounted and taxed amount.
    const double rebate = r.isNull() ? 1.0 : r.toDouble();
    const LineAmounts a = ComputeLineAmounts(qty, line.number(QStringLiteral("RpPrice")), rebate,
                                             line.number(QStringLiteral("Taxrate")));
    line.set(QStringLiteral("Rebate"), rebate);
    line.set(QStringLiteral("RpTotal"), a.rpTotal);
    line.set(QStringLiteral("RebatePrice"), a.rebatePrice);
    line.set(QStringLiteral("RebateTotal"), a.rebateTotal);
    line.set(QStringLiteral("TaxPrice"), a.taxPrice);
    line.set(QStringLiteral("TaxTotal"), a.taxTotal);
    line.set(QStringLiteral("Price"), a.price);
    line.set(QStringLiteral("Total"), a.total);
}

bool HasSecondUnit(const BillRecord& line)
{
    return !line.text(QStringLiteral("Unit2")).trimmed().isEmpty();
}

double LineUnitScale(const BillRecord& line)
{
    const double scale = line.number(QStringLiteral("UnitScale"));
    // Guards the divisions in ApplySecondUnitEntry and PriceInSecondUnit against zero.
    return scale > 0 ? scale : 1.0;
}

QString LinePriceField(const BillRecord& line)
{
    // Chosen by whether the record holds an RpPrice field, not by the bill type.
    return line.has(QStringLiteral("RpPrice")) ? QStringLiteral("RpPrice") : QStringLiteral("Price");
}

void FillSecondUnit(BillRecord& line)
{
    if (!HasSecondUnit(line)) {
        line.set(QStringLiteral("Number2"), QVariant());
        line.set(QStringLiteral("Price2"), QVariant());
        return;
    }
    const double scale = LineUnitScale(line);
    // Example: UnitScale 12, GoodsNum 24 and base price 2 give Number2 2 and Price2 24.
    line.set(QStringLiteral("Number2"), line.number(QStringLiteral("GoodsNum")) / scale);
    line.set(QStringLiteral("Price2"), line.number(LinePriceField(line)) * scale);
}

void ApplySecondUnitEntry(BillRecord& line, const QString& editedField)
{
    if (HasSecondUnit(line)) {
        const double scale = LineUnitScale(line);
        // Example with scale 12: typing Number2 3 sets GoodsNum 36, and the refill below turns it
        // back into Number2 3; typing Price2 24 sets the base price to 2.
        if (editedField == QLatin1String("Number2"))
            line.set(QStringLiteral("GoodsNum"), line.number(QStringLiteral("Number2")) * scale);
        else if (editedField == QLatin1String("Price2"))
            line.set(LinePriceField(line), line.number(QStringLiteral("Price2")) / scale);
    }
    FillSecondUnit(line);
}

void PriceInSecondUnit(BillRecord& line)
{
    if (!HasSecondUnit(line))
        return;
    const double own = line.number(QStringLiteral("Unit2Price"));
    const double scale = LineUnitScale(line);
    // Example: Unit2Price 30 with scale 12 stores base price 2.5; without an own price the base
    // price is recomputed to the same value.
    const double price2 = own > 0 ? own : line.number(LinePriceField(line)) * scale;
    line.set(LinePriceField(line), price2 / scale);
    FillSecondUnit(line);
}

int WarehouseCount()
{
    return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Depot")).toInt();
}

bool AnyGoodsHasSecondUnit()
{
    return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Goods WHERE COALESCE(Unit2,'')<>''")).toInt() > 0;
}

double LinesTotal(const QVector<BillRecord>& lines)
{
    double sum = 0;
    for (const BillRecord& l : lines)
        sum += l.number(QStringLiteral("Total"));
    return sum;
}

BillRecord GoodsLineValues(int goodsId)
{
    BillRecord line;
    // ConstMode 1 and 2 join the stock rows with a positive Number, ordered by row ID ascending or
    // descending; only the first row is read, so its batch and price are proposed, with the goods'
    // ConstPrice when the row has no price.
    const int method = QueryScalar(AccountDb(), QStringLiteral("SELECT ConstMode FROM Goods WHERE ID=?"), {goodsId}).toInt();
    const QString fields = QStringLiteral("SELECT G.UserCode,G.UserName,G.Unit,G.Unit AS BaseUnit,G.Model,G.Spec,G.BarCode,G.Unit2,G.UnitScale,"
                                          "G.OutPrice,G.Unit2Price,G.ConstMode,G.t1,G.t2");
    QString sql;
    if (method == 1 || method == 2)
        sql = fields + QStringLiteral(",S.MakeDate,S.ValidDate,S.Batch,COALESCE(S.Price,G.ConstPrice) AS ConstPrice FROM Goods G "
                                      "LEFT JOIN (SELECT * FROM GoodsStock WHERE Number>0) S ON G.ID=S.GoodsID WHERE G.ID=? ORDER BY S.ID ")
              + (method == 1 ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    else
        sql = fields + QStringLiteral(",G.ConstPrice,'' AS MakeDate,'' AS ValidDate,'' AS Batch FROM Goods G WHERE G.ID=?");
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(), sql, {goodsId}, &ok);
    // A failed query or a missing goods row returns an empty record, without GoodsID.
    if (!ok || !q.next())
        return line;
    line.set(QStringLiteral("GoodsID"), goodsId);
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        // A server spells the names in lower case.
        const QString f = rec.fieldName(i);
        auto is = [&f](const char* name) { return f.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        // UserCode, UserName and Unit are stored as GoodsCode, GoodsName and GoodsUnit; BaseUnit
        // and every other column keep their names.
        const QString target = is("UserCode") ? QStringLiteral("GoodsCode")
                               : is("UserName") ? QStringLiteral("GoodsName")
                               : is("Unit")     ? QStringLiteral("GoodsUnit")
                                                : f;
        const bool batchField = is("Batch") || is("MakeDate") || is("ValidDate");
        // When no stock row joins, the batch and date columns are null; they become empty text,
        // like the non-batch query's literals.
        line.set(target, batchField && q.value(i).isNull() ? QVariant(QString()) : q.value(i));
    }
    return line;
}
