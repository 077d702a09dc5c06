#pragma once
#include "app/result.h"

class RowSet;

// What the employee editor ("基本资料-[员工]") asks of the books. Person also holds the
// program's users; the editor writes only the personnel fields, never the
// password or the administrator flag.

// Code and name required, the code unique over every Person row (those who left included).
Result CheckEmployee(const RowSet& rs);

// Checks and writes the personnel fields of the current row, in one transaction.
Result SaveEmployee(RowSet& rs);
