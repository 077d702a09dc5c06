#pragma once
#include <QString>
#include <QStringList>

// The INSERT and UPDATE statements that write one row from a list of columns. No value is ever
// part of the text: each column gets a '?' placeholder, which the caller binds in the order of
// the columns (then the key, for an update). Table and column names must be plain identifiers
// (the program's own constants or names read from the table itself); anything else, or an empty
// column list, gives empty text, which the data services refuse to run.

QString InsertStatement(const QString& table, const QStringList& columns);
QString UpdateStatement(const QString& table, const QStringList& columns, const QString& keyColumn);

// Letters, digits and '_', not starting with a digit.
bool IsPlainIdentifier(const QString& name);
