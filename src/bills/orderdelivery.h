#pragma once
#include "app/billtype.h"
#include <QString>

// How far the goods of an order have been delivered: the quantity the order (the purchase or sales
// order of billType's side numbered orderCode) asks for, and the quantity
// posted bills of the same tables carrying that order number have delivered.
struct OrderDelivery {
    double ordered = 0;
    double delivered = 0;
};
OrderDelivery OrderDeliveryOf(BillType billType, const QString& orderCode, int goodsId);

// The warning shown while a purchase or sale line of an order is entered with a quantity that
// takes the deliveries beyond what was ordered; empty when it does not (or no order asks for
// the goods). A warning only: the bill may still be saved.
QString OverDeliveryWarning(BillType billType, const QString& orderCode, int goodsId, const QString& goodsText, double qty);
