#pragma once
#include "grid/gridcolumn.h"

class RowSet;

// A user's stored layout of one grid: rows of ColAttribute keyed by grid number (Mode), user
// (PersonID) and field name. Each row keeps the column's position, width, visibility and the
// user's own title, so moves survive as well as resizes.
struct StoredColumn {
    int id = 0;
    int order = 0;
    QString field;
    QString caption;
    QString newCaption;
    int width = 80;
    bool visible = true;
    bool readOnly = false;
    QString format;
};

// The stored rows in position order; false when there are none or they cannot be read.
bool LoadStoredLayout(int gridNo, int userId, QVector<StoredColumn>& out);
// Stores the columns (in the order the grid shows them) for the user: existing rows are
// matched by field name and get the new position and width; columns without a row get one.
// One transaction.
bool SaveStoredLayout(int gridNo, int userId, const QVector<GridColumn>& visualOrder);
// The user's stored rows of the grid in position order, as a set that writes back to
// ColAttribute by ID (the rows the column setup dialog edits); false when they cannot be read.
bool OpenStoredLayoutRows(RowSet& rows, int gridNo, int userId);
// Removes the user's layout of the grid (other users keep theirs).
bool ResetStoredLayout(int gridNo, int userId);

// The columns to show, in order: the stored order, widths, visibility and own titles laid over
// the program's columns. A column the program has that the stored layout lacks (added in a
// later version) keeps its place after the column it follows in the program's list; a stored
// field the program no longer shows is dropped. Without program columns the stored rows are
// taken as they are.
QVector<GridColumn> ApplyStoredLayout(const QVector<GridColumn>& builtIn,
                                          const QVector<StoredColumn>& stored);
