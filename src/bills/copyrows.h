#pragma once
#include <QString>

class RowSet;

// Appends to target one row per source row and fills it position by position from three comma
// lists: for position i with a target field, a source field gives its value, and the source
// name "!CONST" gives the i-th item of the constant list as text. The rows stay pending in the
// target. False when either set is closed or the source list is empty.
bool CopyRows(const RowSet& source, RowSet& target, const QString& sourceFields, const QString& constants,
              const QString& targetFields);
