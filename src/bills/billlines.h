#pragma once
#include "bills/billrecord.h"
#include <QVector>

// Line arithmetic of the goods bills, shared by the editors, the command line and the tests.

// The kinds whose lines carry list price, discount and tax (orders, quotations, purchases,
// sales, returns, retail).
bool IsTradeLineKind(int type);

// What a trade line's amounts come to. Rebate is a factor (1 no discount, 0.9 is 10 % off);
// the tax rate a fraction (0.17 is 17 %). With no tax the taxed price and amount, the
// line's price and its total are the discounted ones.
struct LineAmounts {
    double rpTotal = 0;
    double rebatePrice = 0;
    double rebateTotal = 0;
    double taxPrice = 0;
    double taxTotal = 0;
    double price = 0;
    double total = 0;
};
LineAmounts ComputeLineAmounts(double qty, double rpPrice, double rebate, double taxRate);

// Recomputes a line in place from GoodsNum, RpPrice, Rebate and Taxrate (trade kinds); a line
// without a rebate counts as undiscounted. Other kinds: Total := GoodsNum x Price.
void RecalcLineAmounts(BillRecord& line, int billType);

// How many warehouses the account set has: with more than one, lines show their warehouse.
int WarehouseCount();

// The bill amount: the sum of the lines' Total.
double LinesTotal(const QVector<BillRecord>& lines);

// The fields a line takes from its goods: code, name, unit, spec, model, second unit, cost
// method, prices and, for batch goods (FIFO oldest, LIFO newest), the stocked batch proposed
// with that row's cost. Empty when the goods does not exist.
BillRecord GoodsLineValues(int goodsId);
