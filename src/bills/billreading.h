#pragma once
#include "app/billtype.h"
#include <QString>

class RowSet;

// What the bill editors read besides the bill itself: its lines with the goods' and
// warehouses' names, and the bills before and after it.

// The line query of a kind, its one parameter the bill id.
QString BillLineQuery(BillType billType);
// Opens the lines of a bill (billId 0: none, for a new bill) into rs. False when the query fails.
bool OpenBillLines(RowSet& rs, BillType billType, int billId);

enum class BillStep { Prior, Next };
// The saved bill of the same type just before (a new bill: the last one) or after id; 0 when
// there is none.
int NeighbourBillId(BillType billType, int id, BillStep step);
