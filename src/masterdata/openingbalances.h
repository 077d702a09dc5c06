#pragma once
#include "app/result.h"
#include <QString>

// The opening figures of an account set that is not started yet: opening stock per goods,
// warehouse and batch (GoodsStock0), a partner's opening balance (Customer.InitMoney, with
// NowMoney following it) and a cash or bank account's opening balance (BaseInfo.sValues).
// Both the load command and the opening views write through these routines. Each writes on
// the account connection inside the caller's transaction and is refused once the account set is
// started; after the last opening stock row the caller recomputes goods totals (RecalcGoodsTotals).

enum class Opening { Stock, PartnerBalance, BankBalance };

// Refused with the reason shown to the user once the account set is started.
Result CheckOpeningEditable(Opening what);

// An opening quantity or unit cost: neither may be negative (a batch cannot go below 0, and a
// negative opening cost would create value out of nothing).
Result CheckOpeningStockFigure(double value);

struct OpeningStockRow {
    int goodsId = 0;
    int depotId = 0;
    QString batch; // empty: no batch
    double qty = 0;
    double price = 0; // unit cost
    // The GoodsStock0 row being changed (its batch may change too); 0: the row of the same
    // goods, warehouse and batch, added when there is none.
    int rowId = 0;
};
Result SetOpeningStock(const OpeningStockRow& row);

// partnerId is a customer or a supplier.
Result SetPartnerOpening(int partnerId, double initMoney);
// bankId is a cash or bank account.
Result SetBankOpening(int bankId, double balance);
