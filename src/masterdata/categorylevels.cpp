/*
 * Opens one level of a ParentID tree and finds the level above it. The table name is spliced into
 * the SQL, and the values are bound as parameters.
 */
#include "masterdata/categorylevels.h"
#include "app/dataservices.h"
#include "app/rowset.h"

bool OpenCategoryLevel(RowSet& rs, const QString& table, int mode, int parentId)
{
    if (!OpenQuery(rs, QStringLiteral("SELECT * FROM %1 WHERE ParentID=? AND Mode=? ORDER BY ID").arg(table),
                   {parentId, mode}))
        return false;
    rs.setUpdateTable(table);
    return true;
}

std::optional<int> LevelAbove(const QString& table, const QVariant& currentParent, int level)
{
    int child = level;
    // The current row's ParentID wins, and only an empty list falls back to level. With ParentID
    // 7, the result is row 7's own ParentID.
    if (!currentParent.isNull() && currentParent.isValid()) {
        if (currentParent.toInt() == -1)
            return std::nullopt;
        child = currentParent.toInt();
    }
    if (child == -1)
        return std::nullopt;
    const QVariant up = QueryScalar(AccountDb(), QStringLiteral("SELECT ParentID FROM %1 WHERE ID=?").arg(table), {child});
    // A parent row deleted meanwhile leaves its children under the top level.
    return up.isValid() && !up.isNull() ? up.toInt() : -1;
}
