#pragma once
#include "app/result.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class RowSet;
struct ReportDefinition;
struct ReportFilter;

// What the edit views of the report center do with their rows: the check of a typed cell,
// the price adjustment, "保存" and the operation log's "清空".

// A value typed into field of row of an edit view, by the definition's cell checks. Refused
// with the message to show; the cell keeps its value.
Result CheckReportCell(const ReportDefinition& d, const RowSet& rs, int row, const QString& field, const QVariant& value);

// What follows from an accepted cell edit: the opening stock's value is quantity x cost.
void UpdateDependentCells(const ReportDefinition& d, RowSet& rs, int row);

// The price panel's "调整": on every row the grid shows, target := source (op) number. A row
// whose source is empty keeps its target. Dividing by 0 is refused and changes nothing. The
// rows stay pending until "保存".
enum class PriceOp { Add, Subtract, Multiply, Divide };
Result AdjustPrices(RowSet& rs, const QString& target, const QString& source, PriceOp op, double number);

// "保存": writes the edited rows (the current edit included) in one transaction, through the
// definition's save routine (the opening figures through the same routines as the load
// command), with the progress bar over the rows. Refused with the program's message when a
// row or the write fails: nothing is written and the edits stay pending in rs.
Result SaveReportEdits(RowSet& rs, const ReportDefinition& d, const ReportFilter& filter);

// The operation log's "清空": every entry; administrators only (asked before the question).
Result CanClearOperationLog();
Result ClearOperationLog();

// Whether the view edits the opening stock of one warehouse (it needs one chosen first).
bool EditsWarehouseStock(const ReportDefinition& d);
// The customers of the customer price table's box: ID and name, by code.
QList<QPair<int, QString>> CustomerChoices();

// The warehouse the opening stock view starts on (the first one); 0 when there is none.
int FirstWarehouse();
// The warehouse whose code or name is text; refused with the message when there is none.
ResultOf<int> WarehouseByText(const QString& text);
