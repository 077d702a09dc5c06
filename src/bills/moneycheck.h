#pragma once
#include "app/result.h"
#include <QStringList>

// The money half of the data check: what each partner owes (Customer.NowMoney) against its
// opening balance plus the effects of the posted bills, and each cash or bank account's balance
// against its opening balance plus the posted bills' payments. Differences are reported, one
// line each, never corrected: which side is right is for a person to decide. Empty before the
// account set is started (no bill is posted then).
ResultOf<QStringList> FindMoneyDifferences();

// Sets every partner's NowMoney and every cash or bank account's balance to what its opening
// plus the posted bills give, inside the caller's transaction: used after bills were removed
// wholesale (a reset), when the figures are known to be out of date. Nothing before the start.
Result RecalcMoneyBalances();
