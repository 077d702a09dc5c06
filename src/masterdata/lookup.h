#pragma once
#include <QString>

class RowSet;

// Finds a master data row by what a user typed. For customers and suppliers (61, 62),
// employees (63) and goods (64) an exact search by code or name (and bar code for goods) that
// yields exactly one row gives its ID; otherwise the picker opens with the typed text and its
// choice is returned (empty when cancelled). Other kinds go to the lookup form directly.
// Without the view right of the kind, the user is told so and nothing is returned.
QString FindIdByCode(int kind, const QString& code, bool exact);

// Opens the picker for kind; writes the picked ID into idField of the current row of rs (when
// given) and returns displayField of the picked row of table.
QString PickIntoField(int kind, const QString& idField, const QString& displayField, const QString& table,
                      RowSet* rs);
