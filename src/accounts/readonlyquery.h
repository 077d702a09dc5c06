#pragma once
#include "app/result.h"
#include <QList>
#include <QStringList>
#include <QVariantList>

// The answer of a statement a user typed: its column names and rows.
struct QueryTable {
    QStringList header;
    QList<QVariantList> rows;
};

// Runs one statement typed by a user (the command line's sql command, the SQL console) on the
// account set: administrators only, on a read-only connection of its own whose authorizer allows
// nothing but reading (no write, ATTACH, PRAGMA or VACUUM), so no statement touches a file. A
// column named Pwl reads as NULL. Every row, or refused with the database's message.
ResultOf<QueryTable> RunReadOnlyQuery(const QString& statement);

// A value as one field of a tab-separated line: backslash, tab, newline and carriage return
// escaped as \\, \t, \n, \r.
QString EscapeQueryField(const QVariant& value);
