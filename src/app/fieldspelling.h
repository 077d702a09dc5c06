#pragma once
#include <QStringList>

// A server returns the names of result columns as it folded them, in lower case unless the
// statement quoted them. The program, its grids' stored layouts and its reports name fields as
// the statements and the schema spell them, so rows read on a server take that spelling back:
// the statement's own spelling of each name (a column or an alias), else the schema's, else
// the name as returned. A name with a capital letter is returned unchanged.
QStringList StatedFieldNames(const QStringList& returned, const QString& sql);
