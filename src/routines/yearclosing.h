#pragma once
#include "app/result.h"

// Year closing: the closing balances become the new opening and every bill is removed, in one
// transaction. Each partner's InitMoney becomes its NowMoney and its receivables rows are
// replaced by one opening row; the live stock becomes the opening stock and the stock journal
// starts again; each bank and cash account's balance is recorded as its new opening. Balances
// shown to the user are the same afterwards, and the data check reproduces the ledger.
// The caller confirms and offers a backup first.
Result CloseYear();
