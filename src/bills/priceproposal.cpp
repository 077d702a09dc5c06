/*
 * Proposes line prices for bill editors from the Goods row joined with the counterpart's
 * CustomerPrice row: one default price with the counterpart's discount and own naming, the
 * candidate prices for the price dialog, and a warehouse line's cost. The bill's side, found
 * through FindBillKind, picks the reference price column and decides whether discounts and the
 * longer sales list apply.
 */
#include "bills/priceproposal.h"
#include "app/dataservices.h"
#include "app/billcatalogue.h"
#include "bills/stockledger.h"
#include <QSqlQuery>

namespace {
// Both helpers treat a type FindBillKind does not know as neither side, so such bills fall back to
// the cost column.
bool purchaseSide(BillType type)
{
    const BillKind* k = FindBillKind(type);
    return k && k->isPurchaseSide();
}
bool salesSide(BillType type)
{
    const BillKind* k = FindBillKind(type);
    return k && k->isSalesSide();
}
}

PriceProposal DefaultPrice(BillType billType, int goodsId, int customerId, bool goodsNames)
{
    PriceProposal p;
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(),
                         QStringLiteral("SELECT G.InPrice,G.OutPrice,G.ConstPrice,C.Rebate,C.LastPrice,C.CustomPrice,C.GoodsCode,C.GoodsName "
                                        "FROM Goods G LEFT JOIN (SELECT * FROM CustomerPrice WHERE GoodsID=? AND CustomerID=?) C "
                                        "ON G.ID=C.GoodsID WHERE G.ID=?"),
                         {goodsId, customerId, goodsId}, &ok);
    // A failed query or unknown goods id gives the default proposal: price 0, rebate 1, setsRebate
    // false.
    if (!ok || !q.next())
        return p;
    const double custom = q.value(5).toDouble(), last = q.value(4).toDouble();
    const double reference = purchaseSide(billType) ? q.value(0).toDouble() : salesSide(billType) ? q.value(1).toDouble() : q.value(2).toDouble();
    // Only prices above 0 count: custom 0, last 12.5 and reference 10 propose 12.5.
    p.price = custom > 0 ? custom : last > 0 ? last : reference;
    if (purchaseSide(billType) || salesSide(billType)) {
        p.setsRebate = true;
        const double r = q.value(3).toDouble();
        // A stored rebate of 0, which includes a missing CustomerPrice row, means no discount and
        // becomes 1.
        p.rebate = r != 0 ? r : 1.0;
        if (goodsNames) {
            p.goodsCode = q.value(6).toString().trimmed();
            p.goodsName = q.value(7).toString().trimmed();
        }
    }
    return p;
}

QVector<PriceChoice> GoodsPriceChoices(BillType billType, int customerId, int goodsId)
{
    QVector<PriceChoice> out;
    if (!purchaseSide(billType) && !salesSide(billType))
        return out;
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(),
                         QStringLiteral("SELECT G.ConstPrice,S.LastPrice,S.LastQuotePrice,G.InPrice,G.OutPrice,G.Price1,G.Price2,G.Price3,G.Price4 "
                                        "FROM Goods G LEFT JOIN (SELECT * FROM CustomerPrice WHERE CustomerID=? AND GoodsID=?) S "
                                        "ON G.ID=S.GoodsID WHERE G.ID=?"),
                         {customerId, goodsId, goodsId}, &ok);
    if (!ok || !q.next())
        return out;
    static const char* const labels[] = {"成 本 价：", "最近报价：", "最近进价：", "参考进价：", "参考售价：",
                                         "预设售价1：", "预设售价2：", "预设售价3：", "预设售价4："};
    // Labels are taken by index, so label i shows selected column i; purchases take the first
    // four, sales all nine.
    const int n = salesSide(billType) ? 9 : 4;
    for (int i = 0; i < n; ++i)
        out.append({QString::fromUtf8(labels[i]), q.value(i).toDouble()});
    return out;
}

double ProposedLineCost(BillType billType, int goodsId, int depotId, int fromDepotId, double quantity, const QString& batch)
{
    const BillKind* kind = FindBillKind(billType);
    // Transfers cost the quantity out of the sending warehouse, issues out of the line's own;
    // every other kind, an unknown type included, proposes the goods' ConstPrice.
    if (kind && kind->stock == StockEffect::Transfer)
        return PreviewIssueCost(goodsId, fromDepotId, quantity, batch);
    if (kind && kind->stock == StockEffect::OutAtCost)
        return PreviewIssueCost(goodsId, depotId, quantity, batch);
    return QueryScalar(AccountDb(), QStringLiteral("SELECT ConstPrice FROM Goods WHERE ID=?"), {goodsId}).toDouble();
}
