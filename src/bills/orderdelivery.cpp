/*
 * Sums how much of one goods an order asks for and how much posted bills carrying that order's
 * code have delivered. It turns an excess over the order into a warning text for line entry. It
 * returns zeros for a kind without tables or a blank order code.
 */
#include "bills/orderdelivery.h"
#include "app/dataservices.h"
#include "app/billcatalogue.h"

OrderDelivery OrderDeliveryOf(BillType billType, const QString& orderCode, int goodsId)
{
    OrderDelivery d;
    const QString header = BillTableName(billType, true), lines = BillTableName(billType, false);
    if (header.isEmpty() || orderCode.trimmed().isEmpty())
        return d;
    // Purchase-side kinds look up a purchase order; every other kind, an unknown one included,
    // looks up a sales order.
    const BillType orderType = FindBillKind(billType) && FindBillKind(billType)->side == BillSide::Purchase ? Bill::PurchaseOrder : Bill::SalesOrder;
    d.ordered = QueryScalar(AccountDb(),
                            QStringLiteral("SELECT COALESCE(SUM(L.GoodsNum),0) FROM %1 L,%2 M WHERE L.BillID=M.ID AND M.BillType=? AND M.BillCode=? AND L.GoodsID=?")
                                .arg(lines, header),
                            {int(orderType), orderCode, goodsId})
                    .toDouble();
    d.delivered = QueryScalar(AccountDb(),
                              QStringLiteral("SELECT COALESCE(SUM(L.GoodsNum),0) FROM %1 L,%2 M WHERE L.BillID=M.ID AND M.BillMode=? "
                                             "AND M.OrderCode=? AND L.GoodsID=?")
                                  .arg(lines, header),
                              {int(BillPosted), orderCode, goodsId})
                      .toDouble();
    return d;
}

QString OverDeliveryWarning(BillType billType, const QString& orderCode, int goodsId, const QString& goodsText, double qty)
{
    if (qty <= 0 || goodsId <= 0)
        return QString();
    const OrderDelivery d = OrderDeliveryOf(billType, orderCode, goodsId);
    // No warning when the order lacks the goods (ordered 0) or when ordered covers delivered plus
    // this quantity. Example: ordered 10, delivered 7, qty 4 gives 10 < 11, so the warning shows 3
    // undelivered.
    if (d.ordered <= 0 || d.ordered >= qty + d.delivered)
        return QString();
    return QStringLiteral("商品 %1订货数量为：%2  已交货数量为：%3 未交数量为：%4\r本次交货 %5,交货数量已大于订货数量！")
        .arg(goodsText, QString::number(d.ordered), QString::number(d.delivered), QString::number(d.ordered - d.delivered),
             QString::number(qty));
}
