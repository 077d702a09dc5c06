#pragma once
#include "bills/billdocument.h"

// The checks a bill must pass before it is saved, as the editors make them: the partner,
// warehouse and accounts a kind needs, and per line goods, warehouse, a price other than 0
// (unless PriceCan0), a quantity other than 0 and, for issues, enough stock in the warehouse
// (unless NumberCan0; lines bought in for one sale are not checked). Empty text when the bill
// passes, else the program's message ("单据第2行数量低于库存").
QString CheckBill(const BillDocument& doc, int mode);
