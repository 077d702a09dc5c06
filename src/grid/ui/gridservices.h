#pragma once
#include <QString>

class DataGrid;

// The grid services every window uses. Usual order on opening: SetupGridColumns with the
// window's own lists, LoadGridLayout to lay the user's stored layout over them, then
// SetupGridFooters. Moves and resizes are stored by the grid itself under its grid number.

// Columns from comma lists; they also become the grid's default columns. False when the field
// or caption list is empty.
bool SetupGridColumns(DataGrid* grid, const QString& fields, const QString& captions,
                      const QString& widths = QString(), const QString& formats = QString(),
                      const QString& readOnly = QString());
// Footers from a field list and a kind list (fvtSum, fvtCount, fvtAvg, fvtStaticText). False
// when the field list is empty.
bool SetupGridFooters(DataGrid* grid, const QString& fields, const QString& kinds);
// Lays the current user's stored layout of grid number n over the grid's default columns (or
// builds the columns from it when the grid has none). False when the user has none.
bool LoadGridLayout(DataGrid* grid, int n);
// Stores the grid's present column order, widths and visibility for the current user.
bool SaveGridLayout(DataGrid* grid, int n);
// A title click: ascending first, then alternating; stable, typed, Chinese by zh_CN. False
// only when the column cannot be sorted.
bool SortByTitle(DataGrid* grid, int column);
// The dialog "自定义列" for grid number n; true when the user confirmed or restored a layout.
bool ShowColumnSetup(DataGrid* grid, int n);
