#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// One row of a bill table held in memory: field names in any letter case, in the order they
// were set. Writing it keeps only the fields the table has, so a record can carry display
// fields (goods code, names) that the table does not store.
class BillRecord {
public:
    QVariant value(const QString& field) const;
    QString text(const QString& field) const { return value(field).toString(); }
    double number(const QString& field) const { return value(field).toDouble(); }
    int integer(const QString& field) const { return value(field).toInt(); }
    bool has(const QString& field) const;
    void set(const QString& field, const QVariant& v);
    void remove(const QString& field);
    QStringList fields() const { return names_; }
    // The values in the order of fields().
    const QVector<QVariant>& values() const { return values_; }
    bool isEmpty() const { return names_.isEmpty(); }

private:
    int indexOf(const QString& field) const;
    QStringList names_;
    QVector<QVariant> values_;
};

// The column names of a table of the account set (cached per connection and table).
QStringList TableColumns(const QString& table, QSqlDatabase db = QSqlDatabase());

// Writes a record into table: an insert (returns the new row's ID, or the ID the record
// carries) or an update by ID (returns the ID). 0 on failure. Only the table's own columns are
// written; table names come from the bill catalogue.
qint64 InsertRecord(const QString& table, const BillRecord& r, QSqlDatabase db = QSqlDatabase());
bool UpdateRecord(const QString& table, const BillRecord& r, QSqlDatabase db = QSqlDatabase());
// Inserts records that carry no ID, several to a statement where they share their fields; the
// new IDs in the order of the records, or nothing when a write failed.
QVector<qint64> InsertRecords(const QString& table, const QVector<const BillRecord*>& records, QSqlDatabase db = QSqlDatabase());

// Reads rows of a table by a condition on one of its columns.
QVector<BillRecord> ReadRecords(const QString& table, const QString& keyField, const QVariant& key,
                                QSqlDatabase db = QSqlDatabase());
