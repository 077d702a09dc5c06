/*
 * Entry points that set up a DataGrid's columns and footers, load and store per-user layouts, and
 * sort on a title click. Columns built from comma lists become the grid's defaults; LoadGridLayout
 * lays a stored layout over those defaults and carries each footer to its field's new position by
 * field name. SaveGridLayout stores the visual order, and SortByTitle toggles the record set's
 * sort and the header's indicator together.
 */
#include "grid/ui/gridservices.h"
#include "app/appstate.h"
#include "app/rowset.h"
#include "grid/gridlayoutstore.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/rowsetmodel.h"
#include <QHeaderView>

bool SetupGridColumns(DataGrid* grid, const QString& fields, const QString& captions, const QString& widths,
                      const QString& formats, const QString& readOnly)
{
    const QVector<GridColumn> cols = BuildColumnsFromLists(fields, captions, widths, formats, readOnly);
    if (cols.isEmpty())
        return false;
    grid->setDefaultColumns(cols);
    // Footers are cleared before the columns change so that old footers do not attach to the new
    // column indexes.
    grid->setFooters({});
    grid->setColumns(cols);
    return true;
}

bool SetupGridFooters(DataGrid* grid, const QString& fields, const QString& kinds)
{
    // Only the field list's emptiness is checked here; the kinds are matched inside
    // BuildFootersFromLists.
    if (SplitList(fields).isEmpty())
        return false;
    grid->setFooters(BuildFootersFromLists(grid->gridModel()->columns(), fields, kinds));
    return true;
}

bool LoadGridLayout(DataGrid* grid, int n)
{
    QVector<StoredColumn> stored;
    // When the current user has no stored layout, the grid is left unchanged.
    if (!LoadStoredLayout(n, App().CurrentUserId, stored))
        return false;
    // footers follow their fields into the new order
    QHash<QString, FooterDef> footerByField;
    // Footers are keyed by lower-cased field name, so matching ignores case; when two columns
    // share a field, the later one's footer wins.
    const auto& oldCols = grid->gridModel()->columns();
    for (int i = 0; i < oldCols.size(); ++i)
        footerByField.insert(oldCols[i].field.toLower(), grid->footers().value(i));
    const QVector<GridColumn> cols = ApplyStoredLayout(grid->defaultColumns(), stored);
    grid->setColumns(cols);
    QVector<FooterDef> footers;
    for (const GridColumn& c : cols)
        footers << footerByField.value(c.field.toLower());
    grid->setFooters(footers);
    return true;
}

bool SaveGridLayout(DataGrid* grid, int n)
{
    SaveStoredLayout(n, App().CurrentUserId, grid->columnsInVisualOrder());
    // Always reports true; a failure to store is not passed back.
    return true;
}

bool SortByTitle(DataGrid* grid, int column)
{
    RowSet* rs = grid->rowSet();
    const auto& cols = grid->gridModel()->columns();
    // These cases leave the order alone and still report true, including a grid with sort marking
    // turned off.
    if (!rs || rs->isEmpty() || column < 0 || column >= cols.size() || !grid->sortMarking())
        return true;
    const QString field = cols[column].field;
    if (field.isEmpty() || cols[column].isRowNumber())
        return true;
    // False only when the column's field is missing from the record set.
    if (!rs->hasField(field))
        return false;
    // The set's own order decides (the header has already flipped its marker on a click).
    const bool ascending = !(rs->sortField().compare(field, Qt::CaseInsensitive) == 0 && rs->sortAscending());
    rs->sortBy(field, ascending);
    // The indicator is set from the computed order, overriding whatever the header flipped on the
    // click.
    grid->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    return true;
}
