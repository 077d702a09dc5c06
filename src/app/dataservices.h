#pragma once
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include "app/connection.h"

// The query, statement and lookup services every window and routine uses. Every value is a
// bound parameter ('?' placeholders, in order); table and field names come only from the
// program's own constants. Unless a routine takes a connection, it runs on the account set.
using SqlParams = QVariantList;

// Prepares and runs a statement; ok tells whether it ran. Errors are logged, never shown.
QSqlQuery RunSql(QSqlDatabase db, const QString& sql, const SqlParams& params = {}, bool* ok = nullptr);

// Runs a statement that returns no rows. Blank text gives false without touching the database.
bool ExecSQL(const QString& sql, const SqlParams& params = {}, bool registry = false);
bool ExecSQLOn(QSqlDatabase db, const QString& sql, const SqlParams& params = {});
// Like ExecSQL, and the number of rows touched (-1 on failure).
int ExecSQLCount(QSqlDatabase db, const QString& sql, const SqlParams& params = {});

// True when the SELECT yields no rows; a SELECT that fails counts as empty.
bool IsQueryEmpty(const QString& sql, const SqlParams& params = {});
// The named field of the first row as text; empty when there is no row or it is null.
QString GetFieldValue(const QString& sql, const SqlParams& params, const QString& field,
                      QSqlDatabase db = AccountDb());
// The first column of the first row; an invalid QVariant when there is none.
QVariant QueryScalar(QSqlDatabase db, const QString& sql, const SqlParams& params = {});
// The named field only when the SELECT yields exactly one row.
QString GetSingleRowValue(const QString& sql, const SqlParams& params, const QString& field);
// field of table's row with that ID; empty for an empty id.
QString LookupById(const QString& id, const QString& table, const QString& field);
// The largest ID of a table, 0 when it is empty; new rows take GetMaxId + 1.
int GetMaxId(const QString& table, QSqlDatabase db = AccountDb());
// Concatenates up to three fields over all rows, each value trimmed and followed by sep.
// The results replace the field names. True when the SELECT had rows.
bool JoinFieldValues(const QString& sql, const SqlParams& params, QString& field1, QString& field2,
                     QString& field3, const QString& sep);
// Fills list with field of each row and ids (when given) with each row's ID.
void FillListFromQuery(const QString& sql, const SqlParams& params, const QString& field,
                       QStringList& list, QList<int>* ids = nullptr);

// The LIKE pattern that finds text inside a value, for a backslash as the ESCAPE character:
// the text's own %, _ and backslash are matched literally.
QString LikeContainsPattern(const QString& text);

// Bank and cash accounts and other basic data.
QString BaseInfoField(const QString& id, const QString& field);
// date plus the credit days of settlement method id (Name2; blank counts as 0).
QDate DueDate(const QDate& date, int settlementId);

// The database's time, and dates without their time of day.
QDateTime ServerNow(QSqlDatabase db = AccountDb());
QDate DateOnly(const QDateTime& dt);

// Appends a row to the operation log (time, user, subject, action). Failures are ignored.
void WriteOperationLog(const QString& subject, const QString& action);
