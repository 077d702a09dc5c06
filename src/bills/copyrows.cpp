/*
 * Copies each row of one row set into another by position, taking values from source fields or
 * from a constant list.
 */
#include "bills/copyrows.h"
#include "app/conversions.h"
#include "app/rowset.h"

bool CopyRows(const RowSet& source, RowSet& target, const QString& sourceFields, const QString& constants,
              const QString& targetFields)
{
    if (!source.isOpen() || !target.isOpen() || CountListItems(sourceFields) == 0)
        return false;
    // n is the longer list's length; a position past the shorter list gives an empty name and is
    // skipped.
    const int n = std::max(CountListItems(sourceFields), CountListItems(targetFields));
    for (int row = 0; row < source.rowCount(); ++row) {
        target.append();
        for (int i = 1; i <= n; ++i) {
            const QString to = GetListItem(targetFields, i).trimmed();
            const QString from = GetListItem(sourceFields, i).trimmed();
            if (to.isEmpty() || from.isEmpty())
                continue;
            if (from == QLatin1String("!CONST"))
                target.setValue(to, GetListItem(constants, i));
            else
                target.setValue(to, source.value(row, from));
        }
        // Each row is posted even when no position set a value, so the target always gains one row
        // per source row.
        target.post();
    }
    return true;
}
