#pragma once
#include "app/billtype.h"
#include <QDate>
#include <QString>
#include <QVector>

// Receivables and payables: one CustomerMoney row per posted bill that changes what a partner
// owes, plus the opening row written at account start. For every partner
// InitTotal + sum of signed (RpTotal - OverTotal) over its rows = Customer.NowMoney, where the
// rows of returns (104, 115) count negative.

// Appends a receivables row. The due date is the date plus the credit days of the settlement
// method; Mode is the partner's. False when the partner does not exist or the insert fails.
bool AddReceivable(int billId, BillType billType, int customerId, const QString& date, double paid, double amount,
                   int moneyMode);

// A goods' price on a posted line, with the partner's own code and name for it when the line
// carries them.
struct LastPrice {
    int goodsId = 0;
    double price = 0;
    QString goodsCode;
    QString goodsName;
};
// Records the goods' last prices for a partner, dated date (posting reads the clock once per
// bill); of goods listed twice the later price stays. False when the partner is 0 or a write
// fails.
bool SetCustomerLastPrices(int customerId, const QVector<LastPrice>& prices, const QDate& date);

// The balance the receivables rows give for a partner (opening + signed bill amounts - settled).
double ReceivableBalance(int customerId);
// The SQL expression of one row's signed contribution, for reports that sum it per partner.
QString ReceivableSignedAmountSql();
// The same without the opening amount: what the row's bill changed.
QString ReceivableSignedChangeSql();

// Recomputes whether a purchase (BillStock) or sale (BillSale) is fully settled: what was paid
// on it plus what posted payments or receipts settled against it reaches its amount. Updates
// the bill's Finished flag and its receivables rows.
bool RefreshSettled(const QString& headerTable, int billId);
// The same for a partner's opening balance (settled by lines naming bill 0).
bool RefreshOpeningSettled(int customerId, BillType paymentType);
