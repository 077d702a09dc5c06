#pragma once
#include <QVariant>
#include <optional>

class RowSet;

// The tree levels of basic data (BaseInfo and Subject rows point to their parent by ParentID;
// -1 is the top level).

// The rows of one level of a kind (Mode) of table, in ID order.
bool OpenCategoryLevel(RowSet& rs, const QString& table, int mode, int parentId);

// One level up from a list: nothing when the current row (or, in an empty list, the level
// itself) already sits at the top; otherwise the parent of the current row's parent.
// currentParent is the current row's ParentID, or null when the list is empty.
std::optional<int> LevelAbove(const QString& table, const QVariant& currentParent, int level);
