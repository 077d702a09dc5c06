#pragma once
#include <QSqlDatabase>
#include <QStringList>

class RowSet;

// The editors of goods, partners and employees write only the fields they own (the browser's
// set also carries computed columns, and the employee rows hold passwords that an editor must
// never write back).

// Writes the named fields of the current row of rs into table: an UPDATE when a row with its ID
// exists, else an INSERT; a row being inserted whose ID has been taken meanwhile gets the next
// free one (written back into rs) rather than overwriting the other row. Runs inside the caller's transaction on db. Table and field names
// come from the caller's constants.
bool WriteCurrentRow(QSqlDatabase db, const QString& table, RowSet& rs, const QStringList& fields);

// After the transaction committed: ends the row's edit and forgets its pending state.
void MarkRowWritten(RowSet& rs);

// Whether another row of table (not id) has this code; with mode > 0 only rows of that Mode.
bool CodeTaken(const QString& table, const QString& code, const QVariant& id, int mode = 0);

// "<label>不能为空！" when text is blank after trimming, else empty.
QString RequiredMessage(const QString& label, const QString& text);
