#pragma once
#include "app/result.h"
#include <QString>

// Goods bought in for one sale: a sales line names goods the books do not hold, and the user
// gives the purchase price. They are recorded as goods not in use, so no picker offers them.
struct BoughtInGoods {
    QString code;
    QString name;
    QString spec;
    QString model;
    QString unit;
    double purchasePrice = 0;
};

// Records the goods with the next ID and returns it; refuses a goods without a name. Runs in
// the caller's transaction when one is open, else in its own.
ResultOf<int> AddBoughtInGoods(const BoughtInGoods& goods);
