#pragma once
#include "app/billtype.h"

class DataGrid;

// The program's own line columns of a bill kind (fields, captions, widths, formats, read-only),
// laid out as the catalogue's line layout says, with the user's stored layout over them under
// the bill type's grid number. False for kinds without goods lines.
bool SetupBillLineColumns(DataGrid* grid, BillType billType);
