#pragma once
#include "app/billtype.h"
#include "bills/billdocument.h"
#include "bills/moneyeffects.h"

// The posting engine: the one way bills reach the books. Every routine writes all its effects in
// one transaction or nothing, and says why in the program's own words when it refuses.

// Saves a bill with mode 1 (saved, never posted kinds), 2 (posted) or 3 (draft). Posting moves
// stock under the goods' cost methods, the bank or cash account, what the partner owes, the
// receivables rows, last prices and settled flags, and records the bill's serial. On success
// doc carries the saved bill (id, number, line ids); on failure doc is as it was.
BillResult SaveBill(BillDocument& doc, int mode);

// SaveBill after every check of FindBillProblem, run inside the save's transaction: for callers
// that have not checked the bill themselves (the command line), so the checks take the lock
// once with the save instead of once per query. A new bill's own number (not one the program
// proposed) must be free in its kind, looked up under the same lock; with TakenNumber::Skip a
// bill whose number is taken is left out instead of refused: two runs of one file from two
// workstations save each number once.
enum class TakenNumber { Check, Skip };
BillResult SaveCheckedBill(BillDocument& doc, int mode, TakenNumber taken = TakenNumber::Check);

// Copies a bill as a draft (mode 3) or red-reverses a posted bill (mode 5).
BillResult CopyBill(BillType type, int id, int mode);

// Deletes a saved, draft bill with its lines. Posted bills (2, 4) and reversal bills (5) are
// never deleted. Runs in the caller's transaction when one is open.
Result DeleteBill(BillType type, int id);
