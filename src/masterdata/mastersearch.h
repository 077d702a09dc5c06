#pragma once
#include "app/rowset.h"
#include <QString>

// What the search box of a master data list does with the text typed into it.
enum class SearchOutcome {
    Filter,  // filter holds the conditions to set
    Clear,   // blank text: show every row
    Nothing, // the chosen column is not in the list: leave the rows as they are
    Invalid  // the text cannot stand for the column's values (text typed for a number)
};

// field empty means "模糊查询": code, name or pinyin contain the text (and, for goods, their
// Spec (规格) or Model). A text column contains the text; a numeric column equals it. A new
// search replaces the set's filter, so rs is shown unfiltered first (the kind of a column is
// told by the values of all rows).
SearchOutcome BuildSearchFilter(RowSet& rs, int kind, const QString& field, const QString& text,
                                RowFilter& out);

// A click on a category of the panel: goods whose category contains the name, partners of the
// area, employees from the area. Empty for a blank name (the click does nothing).
RowFilter BuildCategoryFilter(int kind, const QString& name);

// The lookup form's filter: the field contains the text, whatever the field's kind; empty for
// blank text.
RowFilter BuildLikeFilter(const QString& field, const QString& text);
