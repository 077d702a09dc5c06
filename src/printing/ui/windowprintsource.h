#pragma once
#include "app/rowset.h"
#include "printing/printsource.h"
#include <memory>
#include <vector>

class QWidget;

// A window described for printing, with the record sets made for grids whose rows were read
// from their view.
struct WindowPrintSource {
    PrintSource source;
    std::vector<std::unique_ptr<RowSet>> ownedRows;
};

// Reads a window the way the print window copies it: labels (caption), line edits (text;
// password boxes never), text and plain text edits (lines), date edits (yyyy-MM-dd), combo boxes
// and spin boxes (the text shown), each with its place relative to the window, and every table
// view as a grid. A grid's record set is the RowSet in the view's or its model's "rowSet"
// property; field names come from the header role kPrintFieldRole, else that RowSet's field of
// the column; footer values from kPrintFooterRole or the view's "footerValues" property (a list
// by column). A table without a RowSet is printed from what its model displays.
WindowPrintSource DescribeWindow(QWidget* window);
