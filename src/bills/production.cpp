/*
 * Keeps production bills value-neutral: assembly brings the product in at what its components
 * cost, and disassembly splits the product's issue cost over the components. SpreadCost does the
 * cent-rounded split, SpreadDisassembly decides what each component takes and refuses splits that
 * cannot add up, and ComponentsOf feeds it from bill lines. FindProductionCostProblem runs these
 * checks against PreviewIssueCost before posting. ProposedComponentCost and
 * MaterialListForProduction fill a bill's lines with proposed costs for the chosen work type.
 */
#include "bills/production.h"
#include "app/billtype.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "bills/billlines.h"
#include "bills/ledgerrows.h"
#include "bills/stockledger.h"
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {
// Rounds to two decimals, halves away from zero: 12.345678 gives 12.35.
double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// True when at least one weight is above 0; an empty vector gives false.
bool positive(const QVector<double>& weights)
{
    for (double w : weights)
        if (w > 0)
            return true;
    return false;
}
}

QString FixedProductCostMessage(double setValue, double componentsValue)
{
    return QStringLiteral("组装商品是固定成本商品，按设定成本入库共%1，组件出库成本共%2，两者不符会改变库存金额！")
        .arg(FormatFloat(setValue, false), FormatFloat(componentsValue, false));
}

QVector<double> SpreadCost(double value, const QVector<double>& weights)
{
    QVector<double> shares(weights.size(), 0.0);
    if (weights.isEmpty())
        return shares;
    // When some weight is positive, negative weights count as 0; when none is positive, every
    // weight counts as 1.
    const bool weighted = positive(weights);
    double sum = 0;
    for (double w : weights)
        sum += weighted ? qMax(0.0, w) : 1.0;
    double given = 0;
    // Every share but the last is rounded, and the last takes the value minus their sum, so the
    // shares add to the value exactly: 10 over weights 1,1,1 gives 3.33, 3.33 and 3.34.
    for (int i = 0; i + 1 < weights.size(); ++i) {
        const double w = weighted ? qMax(0.0, weights[i]) : 1.0;
        shares[i] = cents(value * w / sum);
        given += shares[i];
    }
    shares.last() = value - given;
    return shares;
}

ResultOf<QVector<double>> SpreadDisassembly(double value, const QVector<Component>& parts)
{
    QVector<double> values(parts.size(), 0.0);
    // the fixed-cost components first: they come in at their set cost
    double rest = value;
    QVector<int> others;
    for (int i = 0; i < parts.size(); ++i) {
        // Components with no quantity, including the empty ones from lines without goods, keep 0
        // and take no share.
        if (parts[i].quantity <= 0)
            continue;
        if (parts[i].fixedCost) {
            // A fixed-cost component takes quantity times set cost whatever the product's value,
            // and the rest left for the others shrinks by that amount.
            values[i] = parts[i].quantity * parts[i].setCost;
            rest -= values[i];
        } else {
            others.append(i);
        }
    }
    // With only fixed-cost components nothing can absorb a difference, so their total must match
    // the value within kValueNoise.
    if (others.isEmpty()) {
        if (std::fabs(rest) < kValueNoise)
            return values;
        return ResultOf<QVector<double>>::failure(
            QStringLiteral("拆卸的组件都是固定成本商品，按设定成本共%1，与拆卸商品的成本%2不符！")
                .arg(FormatFloat(value - rest, false), FormatFloat(value, false)));
    }
    // The product's cost is what the ledger gave, below 0 too; the fixed-cost components may
    // not take more than it and leave the others below what it gives.
    if (rest < std::min(0.0, value) - kValueNoise)
        return ResultOf<QVector<double>>::failure(QStringLiteral("固定成本组件按设定成本共%1，超过了拆卸商品的成本%2！")
                                                      .arg(FormatFloat(value - rest, false), FormatFloat(value, false)));
    // the others by their current cost shares, else their line prices, else their quantities
    QVector<double> byCost, byPrice, byQty;
    // Each set of weights is per component: quantity times current cost, quantity times line
    // price, and quantity. The first set with a positive entry wins, so when all costs are 0 and
    // one price is positive, prices are used.
    for (int i : others) {
        byCost.append(parts[i].quantity * parts[i].setCost);
        byPrice.append(parts[i].quantity * parts[i].linePrice);
        byQty.append(parts[i].quantity);
    }
    const QVector<double> shares = SpreadCost(rest, positive(byCost) ? byCost : positive(byPrice) ? byPrice : byQty);
    // Shares come back in the order of others, so share k belongs to component others[k].
    for (int k = 0; k < others.size(); ++k)
        values[others[k]] = shares[k];
    return values;
}

QVector<Component> ComponentsOf(const QVector<BillRecord>& lines)
{
    QVector<Component> parts;
    for (const BillRecord& l : lines) {
        Component c;
        const int g = l.integer(QStringLiteral("GoodsID"));
        if (g > 0) {
            // Each line costs one Goods query. A line without goods, or with goods missing from
            // Goods, still appends a default Component, so index i always matches line i.
            QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ConstMode,ConstPrice FROM Goods WHERE ID=?"), {g});
            if (q.next()) {
                c.quantity = l.number(QStringLiteral("GoodsNum"));
                // ConstPrice is the set cost for CostFixed goods and is read as the current cost
                // for other goods.
                c.fixedCost = q.value(0).toInt() == CostFixed;
                c.setCost = q.value(1).toDouble();
                c.linePrice = l.number(QStringLiteral("Price"));
            }
        }
        parts.append(c);
    }
    return parts;
}

BillProblem FindProductionCostProblem(const BillDocument& doc)
{
    const BillRecord& h = doc.header;
    const int product = h.integer(QStringLiteral("GoodsID"));
    const double n = h.number(QStringLiteral("Number"));
    if (h.integer(QStringLiteral("WorkType")) == WorkAssembly) {
        QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ConstMode,ConstPrice FROM Goods WHERE ID=?"), {product});
        // An assembly needs checking only when the product has a fixed cost, since other products
        // come in at whatever the components cost; an unknown product passes too.
        if (!q.next() || q.value(0).toInt() != CostFixed)
            return {};
        double components = 0;
        // Each component line adds its quantity times the preview unit cost of taking it out of
        // its own warehouse and batch.
        for (const BillRecord& l : doc.lines)
            components += l.number(QStringLiteral("GoodsNum"))
                          * PreviewIssueCost(l.integer(QStringLiteral("GoodsID")), l.integer(QStringLiteral("DepotID")),
                                             l.number(QStringLiteral("GoodsNum")), l.text(QStringLiteral("Batch")));
        // Two products at a set cost of 50 give 100; components costing 99.5 in all make this a
        // problem that quotes both figures.
        const double set = n * q.value(1).toDouble();
        if (std::fabs(set - components) > kValueNoise)
            return {FixedProductCostMessage(set, components), QStringLiteral("GoodsID"), 0};
        return {};
    }
    // Any work type other than assembly is treated as a disassembly: the product's value is its
    // quantity times the preview unit cost of taking it out of the header's warehouse and batch.
    const double value = n * PreviewIssueCost(product, h.integer(QStringLiteral("DepotID")), n, h.text(QStringLiteral("Batch")));
    const ResultOf<QVector<double>> spread = SpreadDisassembly(value, ComponentsOf(doc.lines));
    if (!spread)
        return {spread.message(), QStringLiteral("GoodsID"), 0};
    return {};
}

double ProposedComponentCost(int workType, int goodsId, int depotId, double quantity, const QString& batch)
{
    // Assembly components leave stock, so they propose what the ledger would charge; disassembly
    // components come in and propose ConstPrice.
    if (workType == WorkAssembly)
        return PreviewIssueCost(goodsId, depotId, quantity, batch);
    return QueryScalar(AccountDb(), QStringLiteral("SELECT ConstPrice FROM Goods WHERE ID=?"), {goodsId}).toDouble();
}

bool MaterialListForProduction(int listId, int workType, BillDocument& into)
{
    BillDocument list;
    // If the list fails to load or has another type, the call returns false before it changes
    // into.
    if (!LoadBillDocument(Bill::MaterialList, listId, list) || list.billType != Bill::MaterialList)
        return false;
    // These header values are written over whatever into already held.
    for (const char* f : {"GoodsID", "DepotID", "Number", "DeptID"})
        into.header.set(QString::fromLatin1(f), list.header.value(QString::fromLatin1(f)));
    into.header.set(QStringLiteral("WorkType"), workType);
    // Existing lines are dropped, so the bill keeps only the list's lines.
    into.lines.clear();
    for (const BillRecord& source : list.lines) {
        const int g = source.integer(QStringLiteral("GoodsID"));
        // GoodsLineValues gives the goods' default line fields; an empty record means the goods is
        // gone, and the line is skipped.
        BillRecord l = GoodsLineValues(g);
        if (l.fields().isEmpty())
            continue; // goods deleted since
        const int depot = source.integer(QStringLiteral("DepotID"));
        const double qty = source.number(QStringLiteral("GoodsNum"));
        // Only the fields the source line has override those defaults.
        for (const char* f : {"GoodsNum", "GoodsUnit", "Memo", "Batch", "MakeDate", "ValidDate"})
            if (source.has(QString::fromLatin1(f)))
                l.set(QString::fromLatin1(f), source.value(QString::fromLatin1(f)));
        l.set(QStringLiteral("DepotID"), depot);
        // The warehouse name is looked up again from Depot by id rather than copied from the list.
        l.set(QStringLiteral("DepotName"), LookupById(QString::number(depot), QStringLiteral("Depot"), QStringLiteral("UserName")));
        // The cost is proposed after the batch is copied, so the list's batch steers which stock
        // the preview prices; the total is quantity times that unit cost.
        const double cost = ProposedComponentCost(workType, g, depot, qty, l.text(QStringLiteral("Batch")));
        l.set(QStringLiteral("Price"), cost);
        l.set(QStringLiteral("Total"), qty * cost);
        into.lines.append(l);
    }
    return true;
}
