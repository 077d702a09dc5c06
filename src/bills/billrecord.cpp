#include "bills/billrecord.h"
#include "app/dialect.h"
#include "app/dataservices.h"
#include "app/rowstatement.h"
#include "app/statementcache.h"
#include <QHash>
#include <QSqlRecord>

namespace {
QSqlDatabase orAccount(QSqlDatabase db)
{
    return db.isValid() ? db : AccountDb();
}
}

int BillRecord::indexOf(const QString& field) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant BillRecord::value(const QString& field) const
{
    const int i = indexOf(field);
    return i < 0 ? QVariant() : values_[i];
}

bool BillRecord::has(const QString& field) const
{
    return indexOf(field) >= 0;
}

void BillRecord::set(const QString& field, const QVariant& v)
{
    const int i = indexOf(field);
    if (i >= 0) {
        values_[i] = v;
        return;
    }
    names_.append(field);
    values_.append(v);
}

void BillRecord::remove(const QString& field)
{
    const int i = indexOf(field);
    if (i < 0)
        return;
    names_.removeAt(i);
    values_.removeAt(i);
}

QStringList TableColumns(const QString& table, QSqlDatabase db)
{
    db = orAccount(db);
    static QHash<QString, QStringList> cache;
    const QString key = db.connectionName() + QLatin1Char('|') + db.databaseName() + QLatin1Char('|') + table;
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const QSqlRecord rec = DialectFor(db).tableRecord(db, table);
    QStringList cols;
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    if (!cols.isEmpty())
        cache.insert(key, cols);
    return cols;
}

namespace {
// The record's fields that are columns of the table, spelled as the table spells them.
QStringList writableColumns(const QStringList& columns, const BillRecord& r, bool withId)
{
    QStringList out;
    for (const QString& c : columns) {
        if (!withId && c.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        if (r.has(c))
            out << c;
    }
    return out;
}
}

qint64 InsertRecord(const QString& table, const BillRecord& r, QSqlDatabase db)
{
    db = orAccount(db);
    const bool withId = r.integer(QStringLiteral("ID")) > 0;
    const QStringList cols = writableColumns(TableColumns(table, db), r, withId);
    if (cols.isEmpty())
        return 0;
    QString insert = InsertStatement(table, cols);
    if (insert.isEmpty())
        return 0;
    // The counter's new value comes back on both engines; a server driver knows no last insert id.
    if (!withId)
        insert += QStringLiteral(" RETURNING ID");
    SqlParams params;
    for (const QString& c : cols)
        params << r.value(c);
    bool ok = false;
    QSqlQuery& q = RunCachedSql(db, insert, params, &ok);
    const qint64 id = !ok ? 0 : withId ? r.value(QStringLiteral("ID")).toLongLong() : q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return id;
}

bool UpdateRecord(const QString& table, const BillRecord& r, QSqlDatabase db)
{
    db = orAccount(db);
    const QStringList cols = writableColumns(TableColumns(table, db), r, false);
    if (cols.isEmpty())
        return false;
    SqlParams params;
    for (const QString& c : cols)
        params << r.value(c);
    params << r.value(QStringLiteral("ID"));
    return ExecSQLCount(db, UpdateStatement(table, cols, QStringLiteral("ID")), params) == 1;
}

QVector<BillRecord> ReadRecords(const QString& table, const QString& keyField, const QVariant& key, QSqlDatabase db)
{
    db = orAccount(db);
    QVector<BillRecord> out;
    if (!TableColumns(table, db).contains(keyField, Qt::CaseInsensitive))
        return out;
    bool ok = false;
    QSqlQuery q = RunSql(db, QStringLiteral("SELECT * FROM %1 WHERE %2=? ORDER BY ID").arg(table, keyField), {key}, &ok);
    while (ok && q.next()) {
        const QSqlRecord rec = q.record();
        BillRecord r;
        for (int i = 0; i < rec.count(); ++i)
            r.set(rec.fieldName(i), rec.value(i));
        out.append(r);
    }
    return out;
}
