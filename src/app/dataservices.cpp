/*
 * Wraps Qt SQL for the rest of the program: reads run as a fresh prepared query (RunSql) or as a
 * kept statement from the statement cache (RunKeptQuery), and writes go through RunCachedWrite.
 * Every single-value helper builds on one of these and reduces failure to an empty or zero result.
 * Each failure first goes to NoteStatementFailure, so a lost server connection is marked once
 * rather than logged statement by statement. Readers of kept queries call finish() once they have
 * read, so the cached statement gives up its result.
 */
#include "app/dataservices.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/connectionloss.h"
#include "app/dialect.h"
#include "app/statementcache.h"
#include <QSqlError>
#include <QSqlRecord>
#include <QDebug>

QSqlQuery RunSql(QSqlDatabase db, const QString& sql, const SqlParams& params, bool* ok)
{
    QSqlQuery q(db);
    // A server connection reading forward only hands rows over one by one, and loses them when
    // another statement runs meanwhile; it fetches the whole result instead.
    q.setForwardOnly(!DialectFor(db).isServer());
    bool done = q.prepare(sql);
    if (done) {
        for (const QVariant& v : params)
            q.addBindValue(v);
        done = q.exec();
    }
    // NoteStatementFailure runs for every failure; the warning is written only when the failure is
    // not a lost connection and no loss is already marked, so a dropped server does not flood the
    // log with follow-on failures.
    if (!done && !NoteStatementFailure(db, q.lastError()) && !IsConnectionLost())
        qWarning().noquote() << "SQL failed:" << q.lastError().text() << "in" << sql.left(200);
    if (ok)
        *ok = done;
    // The query is returned even when it failed; callers test ok before calling next().
    return q;
}

bool ExecSQLOn(QSqlDatabase db, const QString& sql, const SqlParams& params)
{
    if (sql.trimmed().isEmpty())
        return false;
    // RunCachedWrite gives the number of rows touched, negative on failure, so a write that
    // touches no rows still counts as success.
    return RunCachedWrite(db, sql, params) >= 0;
}

bool ExecSQL(const QString& sql, const SqlParams& params, bool registry)
{
    return ExecSQLOn(registry ? RegistryDb() : AccountDb(), sql, params);
}

int ExecSQLCount(QSqlDatabase db, const QString& sql, const SqlParams& params)
{
    if (sql.trimmed().isEmpty())
        return -1;
    return RunCachedWrite(db, sql, params);
}

bool IsQueryEmpty(const QString& sql, const SqlParams& params)
{
    bool ok = false;
    KeptQuery q = RunKeptQuery(AccountDb(), sql, params, &ok);
    // A failed SELECT and one without rows both give true.
    const bool empty = !ok || !q.next();
    // Every path finishes the kept statement before returning, so the cache can run it again.
    q.finish();
    return empty;
}

QString GetFieldValue(const QString& sql, const SqlParams& params, const QString& field, QSqlDatabase db)
{
    bool ok = false;
    KeptQuery q = RunKeptQuery(db, sql, params, &ok);
    const QVariant v = ok && q.next() ? q.value(field) : QVariant();
    q.finish();
    return v.isNull() ? QString() : v.toString();
}

QVariant QueryScalar(QSqlDatabase db, const QString& sql, const SqlParams& params)
{
    bool ok = false;
    KeptQuery q = RunKeptQuery(db, sql, params, &ok);
    const QVariant v = ok && q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

QString GetSingleRowValue(const QString& sql, const SqlParams& params, const QString& field)
{
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(), sql, params, &ok);
    if (!ok || !q.next())
        return QString();
    const QVariant v = q.value(field);
    // A second row gives empty text, the same as no row: callers cannot tell none from many.
    if (q.next())
        return QString();
    return v.isNull() ? QString() : v.toString();
}

QString LookupById(const QString& id, const QString& table, const QString& field)
{
    if (id.trimmed().isEmpty())
        return QString();
    // Field and table go into the text; only the trimmed id is bound. LookupById(" 7 ",
    // "BaseInfo", "Name") runs SELECT Name FROM BaseInfo WHERE ID=? with "7".
    return GetFieldValue(QStringLiteral("SELECT %1 FROM %2 WHERE ID=?").arg(field, table), {id.trimmed()}, field);
}

int GetMaxId(const QString& table, QSqlDatabase db)
{
    // MAX over an empty table is NULL and a failed query gives an invalid QVariant; toInt turns
    // both into 0.
    return QueryScalar(db, QStringLiteral("SELECT MAX(ID) AS MID FROM %1").arg(table)).toInt();
}

bool JoinFieldValues(const QString& sql, const SqlParams& params, QString& field1, QString& field2,
                     QString& field3, const QString& sep)
{
    // Blank SQL succeeds without touching the three arguments, which still hold the field names.
    if (sql.trimmed().isEmpty())
        return true;
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(), sql, params, &ok);
    QString* fields[3] = {&field1, &field2, &field3};
    QString out[3];
    bool any = false;
    while (ok && q.next()) {
        any = true;
        for (int i = 0; i < 3; ++i)
            if (!fields[i]->isEmpty())
                out[i] += q.value(*fields[i]).toString().trimmed() + sep;
    }
    for (int i = 0; i < 3; ++i)
        *fields[i] = any ? out[i] : QString();
    return any;
}

void FillListFromQuery(const QString& sql, const SqlParams& params, const QString& field, QStringList& list,
                       QList<int>* ids)
{
    // Cleared first, so a failed query leaves both lists empty.
    list.clear();
    if (ids)
        ids->clear();
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(), sql, params, &ok);
    while (ok && q.next()) {
        list << q.value(field).toString();
        if (ids)
            ids->append(q.value(QStringLiteral("ID")).toInt());
    }
}

QString BaseInfoField(const QString& id, const QString& field)
{
    return LookupById(id, QStringLiteral("BaseInfo"), field);
}

QDate DueDate(const QDate& date, int settlementId)
{
    const QString days = GetFieldValue(QStringLiteral("SELECT Name2 FROM BaseInfo WHERE ID=?"), {settlementId},
                                       QStringLiteral("Name2"));
    bool ok = false;
    const int n = days.trimmed().toInt(&ok);
    // Name2 "30" gives date plus 30 days; blank or unreadable text gives date itself.
    return date.addDays(ok ? n : 0);
}

QDateTime ServerNow(QSqlDatabase db)
{
    const QString text = QueryScalar(db, DialectFor(db).nowQuery()).toString();
    const QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // When the query fails or its text does not parse, this machine's time is used.
    return dt.isValid() ? dt : QDateTime::currentDateTime();
}

QDate DateOnly(const QDateTime& dt)
{
    return dt.date();
}

void WriteOperationLog(const QString& subject, const QString& action)
{
    // The program's clock stamps the entry, not ServerNow.
    const QString at = App().clock().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    ExecSQL(QStringLiteral("INSERT INTO Operation (InDate,UserName,Opration,Mode) VALUES (?,?,?,?)"),
            {at, App().CurrentUserName, subject, action});
}

QString LikeContainsPattern(const QString& text)
{
    QString w = text;
    // Backslashes are doubled first; doing it after would double the escapes just added for % and
    // _. "5%" becomes "%5\%%".
    w.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + w + QLatin1Char('%');
}
