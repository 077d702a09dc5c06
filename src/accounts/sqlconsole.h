#pragma once
#include "accounts/readonlyquery.h"
#include "app/result.h"
#include <QString>
#include <QVector>
#include <functional>

// The SQL console's work: the typed text is cut into statements and each is run as typed on the
// open account set, for administrators only. Reading statements run on a read-only connection
// (RunReadOnlyQuery). A statement that changes data runs only after the caller's confirmation,
// in a transaction of its own that its failure rolls back; it cannot attach another file (the
// registry above all) nor end the transaction early.

// The statements of a text: "GO" alone on a line (those two capitals) ends one; every other
// non-blank line joins the statement being gathered, trimmed, after one blank. lastLine is the
// 1-based line the statement ends on.
struct ConsoleStatement {
    QString sql;
    int lastLine = 0;
};
QVector<ConsoleStatement> SplitConsoleText(const QString& text);

// Whether the statement only reads (decided by the database, not by its first word). A text
// that does not parse, or holds a second statement, is refused with the database's words.
ResultOf<bool> IsReadingStatement(const QString& sql);

// One statement that changes data, in its own transaction; the number of rows it changed.
ResultOf<int> RunConsoleWrite(const QString& sql);

// What a press of 执行 did. Only the last statement reports (message), or the first one that
// failed, which stops the run; table holds the rows of the last reading statement run.
struct ConsoleRun {
    bool ran = false;       // at least one statement was run
    bool failed = false;
    bool cancelled = false; // a write was not confirmed: nothing after it ran
    QString message;        // what to show, empty when there is nothing to say
    bool hasTable = false;
    QueryTable table;
};
// The selection, when not blank, is run as one statement; otherwise the text statement by
// statement. confirmWrite is asked once, before the first statement that changes data.
ConsoleRun RunConsoleText(const QString& text, const QString& selection, const std::function<bool()>& confirmWrite);

inline const QString kConsoleWriteQuestion =
    QStringLiteral("将要执行修改数据的SQL语句，修改后不能撤消。\r确认要执行吗？");
