#pragma once
#include <QString>

class RowSet;

// Why the current row of a master data list may not be deleted, or empty when it may: the
// default retail customer and the default administrator are kept, and so is every record
// that a bill, a stock row or a receivables row refers to.
QString MasterDeleteRefusal(int kind, const RowSet& rs);

// Deletes the current row from its table and from the list, in one transaction; deleting goods
// also removes its (empty) stock and opening stock rows and agreed prices. No rules are checked here.
bool DeleteMasterRow(int kind, RowSet& rs);
