/*
 * Holds the write helpers shared by the master data editors. WriteCurrentRow chooses between
 * UPDATE and INSERT by whether the row's ID exists in the table, and gives a row being inserted a
 * fresh ID when needed. MarkRowWritten then settles the row set after the caller commits.
 * CodeTaken and RequiredMessage back the editors' checks.
 */
#include "masterdata/recordwrite.h"
#include "app/dataservices.h"
#include "app/rowset.h"

bool WriteCurrentRow(QSqlDatabase db, const QString& table, RowSet& rs, const QStringList& fields)
{
    QVariant id = rs.value(QStringLiteral("ID"));
    // A row counts as inserting while the set is in insert state, or when it was appended and
    // posted but never written.
    const bool inserting = rs.state() == RowSet::Insert || rs.rowState(rs.currentRow()) == RowSet::Inserted;
    bool exists = !id.isNull() && !id.toString().isEmpty() &&
                  QueryScalar(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID=?").arg(table), {id}).toInt() > 0;
    // Only inserting rows are renumbered. An edited row whose ID no longer exists has exists false
    // and is inserted again under the same ID.
    if (inserting && (exists || id.isNull() || id.toString().isEmpty())) {
        // The ID given when the row was started was taken meanwhile (by another window or
        // program): the new row takes the next free one under this transaction's write lock.
        id = GetMaxId(table, db) + 1;
        rs.setValue(QStringLiteral("ID"), id);
        exists = false;
    }
    // A non-inserting row with no ID cannot be written.
    if (id.isNull() || id.toString().isEmpty())
        return false;
    QStringList present;
    SqlParams values;
    for (const QString& f : fields) {
        // Fields the row set lacks are skipped: the UPDATE leaves those columns as they are, and
        // the INSERT leaves them unset.
        if (!rs.hasField(f))
            continue;
        present << f;
        values << rs.value(f);
    }
    if (exists) {
        QStringList sets;
        for (const QString& f : present)
            sets << f + QStringLiteral("=?");
        // With none of the fields present, there is nothing to update and the call succeeds.
        if (sets.isEmpty())
            return true;
        return ExecSQLOn(db, QStringLiteral("UPDATE %1 SET %2 WHERE ID=?").arg(table, sets.join(QLatin1Char(','))),
                         values << id);
    }
    // One mark is for ID and one for each present field, so three fields give "?,?,?,?".
    QStringList marks(present.size() + 1, QStringLiteral("?"));
    return ExecSQLOn(db,
                     QStringLiteral("INSERT INTO %1 (ID,%2) VALUES (%3)")
                         .arg(table, present.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     SqlParams{id} << values);
}

void MarkRowWritten(RowSet& rs)
{
    // Post is called only while the row is being edited or inserted.
    if (rs.state() != RowSet::Browse)
        rs.post();
    rs.acceptChanges();
}

bool CodeTaken(const QString& table, const QString& code, const QVariant& id, int mode)
{
    QString sql = QStringLiteral("SELECT ID FROM %1 WHERE UserCode=?").arg(table);
    SqlParams params{code.trimmed()};
    // Without an ID, every row of the table is compared, as for a new row.
    if (!id.isNull() && !id.toString().isEmpty()) {
        sql += QStringLiteral(" AND ID<>?");
        params << id;
    }
    // A mode of 0 or below compares across all modes.
    if (mode > 0) {
        sql += QStringLiteral(" AND Mode=?");
        params << mode;
    }
    return !IsQueryEmpty(sql, params);
}

QString RequiredMessage(const QString& label, const QString& text)
{
    return text.trimmed().isEmpty() ? label + QStringLiteral("不能为空！") : QString();
}
