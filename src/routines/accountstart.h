#pragma once
#include "app/result.h"

// Starts the account set: the opening stock enters the ledger (rows keep their GoodsStock0
// IDs, which the data check relies on), one opening receivables row per partner, each cash
// and bank account's opening balance is recorded (BankOpening) and bStartAccount is written,
// all in one transaction. A started account set is refused.
Result StartAccount();
