#pragma once
#include "app/billtype.h"
#include "bills/billrecord.h"
#include <QVector>

// Line arithmetic of the goods bills, shared by the editors, the command line and the tests.

// The kinds whose lines carry list price, discount and tax (orders, quotations, purchases,
// sales, returns, retail).
bool IsTradeLineKind(BillType type);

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
void RecalcLineAmounts(BillRecord& line, BillType billType);

// The second unit. GoodsNum and the line's price are always in base units; Number2 and Price2
// show the same line in the goods' second unit (GoodsNum = Number2 x UnitScale). A goods
// without a second unit leaves them empty. The price field is RpPrice on trade lines, Price
// on the others.
bool HasSecondUnit(const BillRecord& line);
// UnitScale of the line's goods; a null or non-positive scale counts as 1.
double LineUnitScale(const BillRecord& line);
QString LinePriceField(const BillRecord& line);
// Base figures -> Number2/Price2.
void FillSecondUnit(BillRecord& line);
// The user typed Number2 or Price2: the base quantity or price follows, then Number2/Price2
// are filled again from them. Any other field only refills Number2/Price2.
void ApplySecondUnitEntry(BillRecord& line, const QString& editedField);
// The price of a line whose unit was switched to the second unit: the goods' own second-unit
// price when it has one, else the base price times the scale; the line's price follows in
// base units.
void PriceInSecondUnit(BillRecord& line);

// How many warehouses the account set has: with more than one, lines show their warehouse.
int WarehouseCount();

// Whether any goods has a second unit: only then do the lines show the second-unit columns.
bool AnyGoodsHasSecondUnit();

// The bill amount: the sum of the lines' Total.
double LinesTotal(const QVector<BillRecord>& lines);

// The fields a line takes from its goods: code, name, unit, spec, model, second unit, cost
// method, prices and, for batch goods (FIFO oldest, LIFO newest), the stocked batch proposed
// with that row's cost. Empty when the goods does not exist.
BillRecord GoodsLineValues(int goodsId);
