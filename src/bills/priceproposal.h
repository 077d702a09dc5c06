#pragma once
#include "app/billtype.h"
#include <QString>
#include <QVector>

// The price an editor proposes for a goods on a line: the price agreed with the counterpart,
// else the counterpart's last price, else the goods' reference price of the bill's side
// (purchase price for 101-108, sales price for 111-119, cost for every other kind).
struct PriceProposal {
    double price = 0;
    bool setsRebate = false; // trade kinds: the line's discount factor comes with the price
    double rebate = 1;       // the counterpart's discount, 1 when it has none
    QString goodsCode;       // the counterpart's own code and name of the goods, when asked
    QString goodsName;       // for and recorded
};
PriceProposal DefaultPrice(BillType billType, int goodsId, int customerId, bool goodsNames = false);

// The entries of the price list dialog "选择商品价格": cost, last quoted and last purchase
// prices and the purchase price for purchases; the same, the sales price and the four preset
// prices for sales; nothing for other kinds.
struct PriceChoice {
    QString label;
    double value = 0;
};
QVector<PriceChoice> GoodsPriceChoices(BillType billType, int customerId, int goodsId);

// The cost a warehouse bill's line proposes as its price: what the ledger would give for the
// quantity leaving (issues from the line's warehouse, transfers from the sending warehouse,
// the line's batch first), the goods' current cost for goods coming in.
double ProposedLineCost(BillType billType, int goodsId, int depotId, int fromDepotId, double quantity, const QString& batch);
