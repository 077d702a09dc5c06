#pragma once
#include "app/result.h"
#include "app/billcatalogue.h"
#include "bills/billrecord.h"

// The money side of a posted bill: the bank or cash accounts it pays from or into, what the
// partner owes (Customer.NowMoney) and its receivables row. Posting applies the effects with
// sign +1 and red reversal with -1, from the same figures, so a reversal takes back exactly what
// posting wrote. Runs inside the caller's transaction.
struct BillMoney {
    int billId = 0;    // the bill the receivables row names (a reversal names the reversed bill)
    int customerId = 0;
    QString date;      // date of the receivables row
    double total = 0;  // BillTotal
    double paid = 0;   // OverTotal
    int bankId = 0;    // BankID: where the paid amount goes
    int outBankId = 0; // OutBankID: the other account of a bank deposit
    int moneyMode = 0; // settlement method, for the receivables row's due date
};

// The figures of a bill header (ID, CustomerID, BillDate, BillTotal, OverTotal, BankID,
// OutBankID, MoneyMode).
BillMoney BillMoneyOf(const BillRecord& header);

// Moves the bank accounts by sign x the paid amount as the kind says (each update must touch
// exactly one cash or bank account), appends the receivables row with sign x paid and amount,
// and changes the partner's NowMoney by sign x PartnerBalanceChange. The message says which
// step failed; the caller rolls back.
Result ApplyMoneyEffects(const BillKind& kind, const BillMoney& money, int sign);

// The change a posted bill makes to what the partner owes (Customer.NowMoney).
double PartnerBalanceChange(BillType type, double billTotal, double overTotal);
