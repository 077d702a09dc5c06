#pragma once
#include "app/result.h"

class RowSet;

// What the customer and supplier editor asks of the books. Both sides live in Customer, told
// apart by Mode (Lookup::Customer, Lookup::Supplier).

// The checks of the current partner row of a side: code and name required, the code unique
// within the side, the settlement day 0-31, the default retail customer's code and name kept,
// and the opening balance fixed once the account set is started.
Result CheckPartner(const RowSet& rs, int mode, bool started);

// Checks and writes the current partner row with its Mode. Before the account set is started a
// changed opening balance (InitMoney) moves the current balance (NowMoney) by the same amount,
// since what a partner owes starts from it; NowMoney is otherwise only moved by posting. One
// transaction; a refusal writes nothing and leaves the row as typed.
Result SavePartner(RowSet& rs, int mode, bool started);
