#pragma once
#include "app/billcatalogue.h"
#include "app/result.h"
#include <QString>

// Bill numbers: per bill kind a format (SysIni rows keyed by name and Mode = bill type:
// BillFormat, BillSep, BillCustom, BillSerial). The serial is one counter per kind, never
// reset by date; BillSerial holds the serial issued last and its width.

// The next serial of a kind: the stored serial plus one, at least as wide as the stored text;
// "001" when none is stored. With store set it is recorded as issued. A stored serial that is
// not decimal digits is refused with a message naming the kind.
ResultOf<QString> NextBillSerial(BillType type, bool store);

// The number for a new bill of the kind, dated by the program's clock. Without store it only
// previews. Refused on a broken serial setting.
ResultOf<QString> NewBillNumber(BillType type, bool store);

// Whether a bill of the kind already carries the number (in any mode): a caller that numbers
// its own bills can then repeat a run without posting one twice.
bool BillNumberExists(BillType type, const QString& number);
