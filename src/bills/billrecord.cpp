#include "bills/billrecord.h"
#include "app/dialect.h"
#include "app/fieldspelling.h"
#include "app/dataservices.h"
#include "app/rowstatement.h"
#include "app/sqlbatch.h"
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
    // Fields are nearly always asked for as they were set: the exact spelling first, a cheap
    // comparison, before the case-insensitive one.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i] == field)
            return i;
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
    cols = StatedFieldNames(cols, QString());
    if (!cols.isEmpty())
        cache.insert(key, cols);
    return cols;
}

namespace {
// The statement that writes records of one shape (table and list of field names) and where
// each bound value sits in the record: posting writes many lines of the same shape, so the
// fields are matched against the table's columns once per shape, not once per line.
struct WriteShape {
    QString sql;
    QString head; // inserts: "INSERT INTO T (columns)", for several rows at once
    QVector<int> at; // record positions of the bound values, in placeholder order
};

const WriteShape& writeShape(QSqlDatabase db, const QString& table, const BillRecord& r, bool insert, bool withId)
{
    static QHash<QString, WriteShape> shapes;
    const QString key = db.connectionName() + QLatin1Char('|') + db.databaseName() + QLatin1Char('|') + table
                        + (insert ? (withId ? QLatin1String("|I+|") : QLatin1String("|I|")) : QLatin1String("|U|"))
                        + r.fields().join(QLatin1Char(','));
    auto it = shapes.constFind(key);
    if (it != shapes.constEnd())
        return *it;
    if (shapes.size() > 1024)
        shapes.clear();
    const QStringList names = r.fields();
    auto positionOf = [&names](const QString& column) {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(column, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // The record's fields that are columns of the table, spelled as the table spells them.
    WriteShape shape;
    QStringList cols;
    for (const QString& c : TableColumns(table, db)) {
        const bool isId = c.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
        if (isId && !(insert && withId))
            continue;
        if (const int at = positionOf(c); at >= 0) {
            cols << c;
            shape.at << at;
        }
    }
    if (!cols.isEmpty()) {
        shape.sql = insert ? InsertStatement(table, cols) : UpdateStatement(table, cols, QStringLiteral("ID"));
        if (insert)
            shape.head = shape.sql.section(QStringLiteral(" VALUES "), 0, 0);
        // The counter's new value comes back on both engines; a server driver knows no last insert id.
        if (insert && !withId && !shape.sql.isEmpty())
            shape.sql += QStringLiteral(" RETURNING ID");
        if (!insert)
            shape.at << positionOf(QStringLiteral("ID"));
    }
    return *shapes.insert(key, shape);
}

SqlParams paramsOf(const WriteShape& shape, const BillRecord& r)
{
    SqlParams params;
    params.reserve(shape.at.size());
    for (int i : shape.at)
        params << (i >= 0 ? r.values().at(i) : QVariant());
    return params;
}
}

qint64 InsertRecord(const QString& table, const BillRecord& r, QSqlDatabase db)
{
    db = orAccount(db);
    const bool withId = r.integer(QStringLiteral("ID")) > 0;
    const WriteShape& shape = writeShape(db, table, r, true, withId);
    if (shape.sql.isEmpty())
        return 0;
    if (withId)
        return RunCachedWrite(db, shape.sql, paramsOf(shape, r)) < 0 ? 0 : r.value(QStringLiteral("ID")).toLongLong();
    // The statement ends in RETURNING ID: the new counter value on both engines.
    bool ok = false;
    KeptQuery q = RunKeptQuery(db, shape.sql, paramsOf(shape, r), &ok);
    return ok && q.next() ? q.value(0).toLongLong() : 0;
}

QVector<qint64> InsertRecords(const QString& table, const QVector<const BillRecord*>& records, QSqlDatabase db)
{
    db = orAccount(db);
    QVector<qint64> ids;
    // Consecutive records of one shape go together.
    for (int from = 0; from < records.size();) {
        const WriteShape& shape = writeShape(db, table, *records[from], true, false);
        if (shape.head.isEmpty())
            return {};
        QVector<SqlParams> rows;
        int to = from;
        for (; to < records.size() && records[to]->fields() == records[from]->fields(); ++to)
            rows.append(paramsOf(shape, *records[to]));
        if (!InsertRows(db, shape.head, rows, &ids))
            return {};
        from = to;
    }
    return ids;
}

bool UpdateRecord(const QString& table, const BillRecord& r, QSqlDatabase db)
{
    db = orAccount(db);
    const WriteShape& shape = writeShape(db, table, r, false, false);
    if (shape.sql.isEmpty())
        return false;
    return ExecSQLCount(db, shape.sql, paramsOf(shape, r)) == 1;
}

QVector<BillRecord> ReadRecords(const QString& table, const QString& keyField, const QVariant& key, QSqlDatabase db)
{
    db = orAccount(db);
    QVector<BillRecord> out;
    if (!TableColumns(table, db).contains(keyField, Qt::CaseInsensitive))
        return out;
    bool ok = false;
    QSqlQuery q = RunSql(db, QStringLiteral("SELECT * FROM %1 WHERE %2=? ORDER BY ID").arg(table, keyField), {key}, &ok);
    QStringList returned;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        returned << rec.fieldName(i);
    const QStringList names = StatedFieldNames(returned, QString()); // a server's spelling is lower case
    while (ok && q.next()) {
        BillRecord r;
        for (int i = 0; i < names.size(); ++i)
            r.set(names[i], q.value(i));
        out.append(r);
    }
    return out;
}
