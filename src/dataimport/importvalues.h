#pragma once
#include "app/result.h"
#include "dataimport/importfields.h"
#include <QVariant>

// A source cell as the text a text field keeps: numbers without a needless ".0" (a code
// 1001 read as a number stays 1001), dates as yyyy-MM-dd, blanks trimmed.
QString ImportCellText(const QVariant& cell);

// The value a destination field takes from a source cell that is not blank: text as above,
// a number from a number or from text holding one (blanks and thousands separators allowed),
// a date (stored as yyyy-MM-dd) from a date, a spreadsheet day number or text such as
// 2024-03-15, 2024/3/15, 2024.3.15 or 20240315. Refused with the field and the value.
ResultOf<QVariant> ImportValue(const ImportField& field, const QVariant& cell);
