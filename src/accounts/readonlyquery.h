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
// account set without letting it write: the connection is switched to read-only around it, so
// a write is refused by the database itself. Refused with the database's message.
ResultOf<QueryTable> RunReadOnlyQuery(const QString& statement);
