#pragma once
#include "app/dataservices.h"
#include <QVector>

// Statements that carry many rows or keys at once. On a server every statement is a round
// trip, so posting reads and writes a bill's lines in groups; the groups come in a few fixed
// sizes, so each shape is prepared once and kept (see statementcache.h).

// "?,?,?" with n placeholders.
QString Placeholders(int n);

// The keys in groups of kKeyGroup for an "IN (...)" list of that many placeholders; the last
// group repeats its first key to fill the list (a key listed twice matches once).
constexpr int kKeyGroup = 8;
QVector<SqlParams> KeyGroups(const QVector<int>& keys);

// Inserts rows of equal width with "head VALUES (...),(...)", head being "INSERT INTO T (a,b)".
// Rows go 16, 8, 4, 2 or 1 at a time; false when a statement fails (the caller's transaction
// then rolls back). With newIds the table's counter gives each row its ID, appended to newIds
// in the order of the rows: both engines number the rows of one VALUES list in its order.
bool InsertRows(QSqlDatabase db, const QString& head, const QVector<SqlParams>& rows, QVector<qint64>* newIds = nullptr);
