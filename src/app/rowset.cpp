/*
 * Holds query results in memory as rows with per-row change states, a filtered and sorted view
 * over them, and a current row with its own edit state. open or setFields fills the fields and
 * rows. Every change of filter, sort or rows goes through rebuildView, which maps view positions
 * to stored rows. Edits go through edit, post and cancel on the current row, which keep a backup
 * for cancel and the loaded values for updates. applyUpdates writes deletions, changes and inserts
 * to the table set by setUpdateTable and then accepts them.
 */
#include "app/rowset.h"
#include "app/dialect.h"
#include "app/fieldspelling.h"
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/rowstatement.h"
#include "app/transaction.h"
#include <QCollator>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

// The pattern is matched as plain text, ignoring case, so % and _ have no special meaning.
bool LikeMatch(const QString& text, const QString& pattern, LikeMode mode)
{
    switch (mode) {
    case LikeMode::Contains: return text.contains(pattern, Qt::CaseInsensitive);
    case LikeMode::StartsWith: return text.startsWith(pattern, Qt::CaseInsensitive);
    case LikeMode::EndsWith: return text.endsWith(pattern, Qt::CaseInsensitive);
    case LikeMode::Exact: return text.compare(pattern, Qt::CaseInsensitive) == 0;
    }
    return false;
}

RowSet::RowSet(QObject* parent) : QObject(parent) {}

bool RowSet::open(QSqlDatabase db, const QString& sql, const QVariantList& params)
{
    // Closing first means a failed open leaves an empty, closed set holding only the error.
    close();
    bool ok = false;
    QSqlQuery q = RunSql(db, sql, params, &ok);
    if (!ok) {
        error_ = q.lastError().text();
        emit reset();
        return false;
    }
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        fields_ << rec.fieldName(i);
    if (DialectFor(db).isServer())
        fields_ = StatedFieldNames(fields_, sql);
    // Keys are lower-case, so lookups ignore case; when two columns share a name, the later
    // column's index wins.
    for (int i = 0; i < fields_.size(); ++i)
        index_.insert(fields_[i].toLower(), i);
    while (q.next()) {
        Row r;
        r.values.resize(fields_.size());
        for (int i = 0; i < fields_.size(); ++i)
            r.values[i] = q.value(i);
        rows_.push_back(std::move(r));
    }
    open_ = true;
    rebuildView();
    return true;
}

void RowSet::setFields(const QStringList& fields)
{
    close();
    fields_ = fields;
    for (int i = 0; i < fields_.size(); ++i)
        index_.insert(fields_[i].toLower(), i);
    open_ = true;
    rebuildView();
}

void RowSet::close()
{
    fields_.clear();
    index_.clear();
    rows_.clear();
    view_.clear();
    deletedKeys_.clear();
    current_ = -1;
    state_ = Browse;
    open_ = false;
    error_.clear();
    sortField_.clear();
}

int RowSet::fieldIndex(const QString& name) const
{
    return index_.value(name.toLower(), -1);
}

// original grows only on rows that have one, so a modified row keeps its values and its loaded
// values the same length.
void RowSet::addField(const QString& name, const QVariant& initial)
{
    if (hasField(name))
        return;
    fields_ << name;
    index_.insert(name.toLower(), fields_.size() - 1);
    for (Row& r : rows_) {
        r.values.push_back(initial);
        if (!r.original.isEmpty())
            r.original.push_back(initial);
    }
    emit reset();
}

bool RowSet::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // Moving to another row posts the pending edit of the row being left.
    if (row != current_ && state_ != Browse)
        post();
    current_ = row;
    emit currentChanged(row);
    return true;
}

bool RowSet::next()
{
    // current_ is left one past the last row as an end marker; prior from there returns to the
    // last row.
    if (current_ + 1 >= rowCount()) {
        current_ = rowCount(); // past the end: eof
        return false;
    }
    return setCurrentRow(current_ + 1);
}

bool RowSet::prior()
{
    return setCurrentRow(current_ - 1);
}

QVariant RowSet::value(int row, const QString& field) const
{
    return value(row, fieldIndex(field));
}

QVariant RowSet::value(int row, int column) const
{
    const int s = sourceOf(row);
    if (s < 0 || column < 0 || column >= fields_.size())
        return QVariant();
    return rows_[s].values[column];
}

bool RowSet::setValue(const QString& field, const QVariant& v)
{
    if (current_ < 0 || current_ >= rowCount())
        return false;
    return setValue(current_, fieldIndex(field), v);
}

bool RowSet::setValue(int row, int column, const QVariant& v)
{
    const int s = sourceOf(row);
    if (s < 0 || column < 0 || column >= fields_.size())
        return false;
    // Moving to the row and entering edit before the write lets the backup hold the row as it was
    // before its first change.
    if (row != current_)
        setCurrentRow(row);
    if (state_ == Browse)
        edit();
    rows_[s].values[column] = v;
    emit rowChanged(row);
    return true;
}

RowSet::RowState RowSet::rowState(int row) const
{
    const int s = sourceOf(row);
    return s < 0 ? Unchanged : rows_[s].state;
}

void RowSet::edit()
{
    const int s = sourceOf(current_);
    if (s < 0 || state_ != Browse)
        return;
    backup_ = rows_[s];
    state_ = Edit;
}

void RowSet::append()
{
    if (state_ != Browse)
        post();
    Row r;
    r.values.resize(fields_.size());
    r.state = Inserted;
    rows_.push_back(r);
    view_.push_back(rows_.size() - 1);
    // The new row is placed last in the view without being filtered or sorted, and it keeps that
    // place until the next rebuildView.
    current_ = view_.size() - 1;
    backup_ = Row();
    state_ = Insert;
    emit reset();
    emit currentChanged(current_);
}

bool RowSet::post()
{
    const int s = sourceOf(current_);
    if (state_ == Browse || s < 0) {
        state_ = Browse;
        return true;
    }
    Row& r = rows_[s];
    // Only an Unchanged row that really changed becomes Modified. An already Modified row keeps
    // its first original, so the update still finds the stored key, and an Inserted row stays
    // Inserted.
    if (state_ == Edit && r.state == Unchanged && r.values != backup_.values) {
        r.state = Modified;
        r.original = backup_.values;
    }
    state_ = Browse;
    return true;
}

void RowSet::cancel()
{
    const int s = sourceOf(current_);
    if (s < 0 || state_ == Browse) {
        state_ = Browse;
        return;
    }
    // An inserted row never reached the table, so cancel drops it instead of restoring a backup.
    if (state_ == Insert) {
        rows_.remove(s);
        state_ = Browse;
        rebuildView();
        return;
    }
    rows_[s] = backup_;
    state_ = Browse;
    emit rowChanged(current_);
}

void RowSet::removeCurrent()
{
    const int s = sourceOf(current_);
    if (s < 0)
        return;
    state_ = Browse;
    Row& r = rows_[s];
    // A row added since the last accept is dropped outright. Any other row is marked Deleted, and
    // its key as loaded is queued for a DELETE.
    if (r.state == Inserted) {
        rows_.remove(s);
    } else {
        const int k = fieldIndex(keyField_);
        const QVariant key = k >= 0 ? (r.original.isEmpty() ? r.values[k] : r.original[k]) : QVariant();
        if (key.isValid() && !key.isNull())
            deletedKeys_.push_back(key);
        r.state = Deleted;
    }
    rebuildView();
}

void RowSet::clearRows()
{
    // Walks from the last row down, since each removal rebuilds the view and would shift the
    // positions after it.
    for (int i = rowCount() - 1; i >= 0; --i) {
        current_ = i;
        removeCurrent();
    }
}

void RowSet::setFilter(const RowFilter& f)
{
    filter_ = f;
    rebuildView();
}

void RowSet::setRowPredicate(std::function<bool(const RowSet&, int)> pred)
{
    predicate_ = std::move(pred);
    rebuildView();
}

void RowSet::clearFilter()
{
    filter_ = RowFilter();
    predicate_ = nullptr;
    rebuildView();
}

namespace {
int compareValues(const QVariant& a, const QVariant& b, const QCollator& coll)
{
    // Nulls sort before any value and are equal to each other.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const int ta = a.typeId();
    // Only the type of a decides: when a is numeric, both values compare as doubles. Otherwise the
    // collator's numeric mode puts "A2" before "A10".
    const bool numeric = (ta == QMetaType::Int || ta == QMetaType::LongLong || ta == QMetaType::Double ||
                          ta == QMetaType::UInt || ta == QMetaType::ULongLong || ta == QMetaType::Bool);
    if (numeric) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return coll.compare(a.toString(), b.toString());
}
}

void RowSet::sortBy(const QString& field, bool ascending)
{
    sortField_ = field;
    sortAsc_ = ascending;
    rebuildView();
}

void RowSet::rebuildView()
{
    view_.clear();
    // Deleted rows are never in the view, whatever the filter.
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].state != Deleted && matches(i))
            view_.push_back(i);
    const int col = fieldIndex(sortField_);
    if (col >= 0) {
        QCollator coll{QLocale(QLocale::Chinese, QLocale::China)};
        coll.setNumericMode(true);
        // The stable sort keeps rows of equal value in stored order.
        std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
            const int c = compareValues(rows_[a].values[col], rows_[b].values[col], coll);
            return sortAsc_ ? c < 0 : c > 0;
        });
    }
    // current_ is clamped into the new view: to the last row when it fell off the end, and to the
    // first when it was -1 and rows exist; an empty view leaves -1.
    if (current_ >= view_.size())
        current_ = view_.size() - 1;
    if (current_ < 0 && !view_.isEmpty())
        current_ = 0;
    emit reset();
}

bool RowSet::conditionHolds(const FilterCondition& c, const Row& r) const
{
    const int col = fieldIndex(c.field);
    // A condition on an unknown field fails, which sinks an And filter but only drops out of an
    // Or.
    if (col < 0)
        return false;
    const QVariant& v = r.values[col];
    switch (c.op) {
    // Empty text counts as null for both null tests.
    case FilterCondition::IsNull: return v.isNull() || v.toString().isEmpty();
    case FilterCondition::NotNull: return !(v.isNull() || v.toString().isEmpty());
    case FilterCondition::Like: return LikeMatch(v.toString(), c.value.toString());
    case FilterCondition::NotLike: return !LikeMatch(v.toString(), c.value.toString());
    default: break;
    }
    QCollator coll{QLocale(QLocale::Chinese, QLocale::China)};
    coll.setNumericMode(true);
    QVariant rhs = c.value;
    bool numeric = false;
    // When the condition's value reads as a number and the field is not null, both sides compare
    // as numbers, so a stored 2.50 equals a condition of 2.5.
    rhs.toString().toDouble(&numeric);
    const int cmp = numeric && !v.isNull() ? compareValues(QVariant(v.toDouble()), QVariant(rhs.toDouble()), coll)
                                            : compareValues(v, rhs, coll);
    switch (c.op) {
    case FilterCondition::Equal: return cmp == 0;
    case FilterCondition::NotEqual: return cmp != 0;
    case FilterCondition::Less: return cmp < 0;
    case FilterCondition::LessEqual: return cmp <= 0;
    case FilterCondition::Greater: return cmp > 0;
    case FilterCondition::GreaterEqual: return cmp >= 0;
    default: return false;
    }
}

bool RowSet::matches(int source) const
{
    const Row& r = rows_[source];
    // The predicate is checked first, and the row is kept only when both the predicate and the
    // filter accept it.
    if (predicate_ && !predicate_(*this, source))
        return false;
    return filter_.isEmpty() || filterHolds(filter_, r);
}

bool RowSet::filterHolds(const RowFilter& f, const Row& r) const
{
    // With And the first failing part returns false, and with Or the first holding part returns
    // true. Otherwise the result is all, so an empty And filter holds and an empty Or filter
    // fails.
    const bool all = f.join == RowFilter::And;
    for (const auto& c : f.conditions)
        if (conditionHolds(c, r) != all)
            return !all;
    for (const auto& g : f.groups)
        if (filterHolds(g, r) != all)
            return !all;
    return all;
}

void RowSet::setUpdateTable(const QString& table, const QString& keyField)
{
    updateTable_ = table;
    keyField_ = keyField;
}

int RowSet::pendingCount() const
{
    // Deleted rows count through their queued keys, so a deleted row without a key counts for
    // nothing.
    int n = deletedKeys_.size();
    for (const Row& r : rows_)
        if (r.state == Modified || r.state == Inserted)
            ++n;
    return n;
}

bool RowSet::applyUpdates(QSqlDatabase db, bool ownTransaction)
{
    if (state_ != Browse)
        post();
    // Without an update table nothing can be written, which counts as success only when no change
    // is pending.
    if (updateTable_.isEmpty())
        return pendingCount() == 0;
    const QSqlRecord tableRec = DialectFor(db).tableRecord(db, updateTable_);
    QStringList cols; // columns present both here and in the table
    for (const QString& f : fields_)
        if (tableRec.indexOf(f) >= 0)
            cols << f;
    const int keyCol = fieldIndex(keyField_);

    std::unique_ptr<Transaction> tx;
    // With ownTransaction false, the statements run in whatever transaction the caller holds on
    // db.
    if (ownTransaction) {
        tx = std::make_unique<Transaction>(db);
        if (!tx->isActive()) {
            error_ = tx->error();
            return false;
        }
    }
    // Deletions run first, then each changed or new row in stored order.
    for (const QVariant& key : deletedKeys_) {
        if (!ExecSQLOn(db, QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(updateTable_, keyField_), {key}))
            return false;
    }
    for (Row& r : rows_) {
        if (r.state == Modified) {
            QStringList names;
            QVariantList params;
            for (const QString& c : cols) {
                if (c.compare(keyField_, Qt::CaseInsensitive) == 0)
                    continue;
                names << c;
                params << r.values[fieldIndex(c)];
            }
            // The key from the loaded values finds the stored row even when the key field was
            // edited.
            params << (r.original.isEmpty() ? r.values[keyCol] : r.original[keyCol]);
            if (!names.isEmpty() && !ExecSQLOn(db, UpdateStatement(updateTable_, names, keyField_), params))
                return false;
        } else if (r.state == Inserted) {
            QStringList names;
            QVariantList params;
            for (const QString& c : cols) {
                const QVariant v = r.values[fieldIndex(c)];
                if (c.compare(keyField_, Qt::CaseInsensitive) == 0 && (v.isNull() || v.toLongLong() == 0))
                    continue; // the table gives the key
                names << c;
                params << v;
            }
            QString insert = InsertStatement(updateTable_, names);
            // A key that is null or 0 is left for the table to assign, and is read back through
            // RETURNING.
            const bool keyFromTable = keyCol >= 0 && (r.values[keyCol].isNull() || r.values[keyCol].toLongLong() == 0);
            // The table's new key comes back on both engines; a server driver knows no last insert id.
            if (keyFromTable && !insert.isEmpty())
                insert += QStringLiteral(" RETURNING ") + keyField_;
            bool ok = false;
            QSqlQuery q = insert.isEmpty() ? QSqlQuery() : RunSql(db, insert, params, &ok);
            if (!ok)
                return false;
            if (keyFromTable)
                r.values[keyCol] = q.next() ? q.value(0) : QVariant();
        }
    }
    if (tx && !tx->commit()) {
        error_ = tx->error();
        return false;
    }
    // The states are reset only after a full success; a failure leaves every row marked, so the
    // changes stay pending.
    acceptChanges();
    return true;
}

void RowSet::acceptChanges()
{
    // Deleted rows leave the store, and all other rows become Unchanged with no original.
    rows_.removeIf([](const Row& r) { return r.state == Deleted; });
    for (Row& r : rows_) {
        r.state = Unchanged;
        r.original.clear();
    }
    deletedKeys_.clear();
    rebuildView();
}

bool EnsureEditing(RowSet& rs, bool start)
{
    // Returns true only when an edit was already under way; with start it begins one but still
    // returns false.
    if (rs.state() == RowSet::Edit || rs.state() == RowSet::Insert)
        return true;
    if (start)
        rs.edit();
    return false;
}

bool PostDataSet(RowSet& rs, bool batch)
{
    // A closed or empty set has nothing to post and counts as success.
    if (!rs.isOpen() || rs.isEmpty())
        return true;
    EnsureEditing(rs, true);
    if (!rs.post())
        return false;
    return batch ? rs.applyUpdates(AccountDb()) : true;
}

bool SaveDataSetToTable(const RowSet& source, const QString& table, const QString& keyField,
                        const QString& flagField)
{
    QSqlDatabase db = AccountDb();
    const QSqlRecord rec = DialectFor(db).tableRecord(db, table);
    Transaction tx(db);
    if (!tx.isActive())
        return false;
    for (int row = 0; row < source.rowCount(); ++row) {
        // Rows whose flag field is null are skipped; with no flag field, every row is written.
        if (!flagField.isEmpty() && source.value(row, flagField).isNull())
            continue;
        const QVariant key = source.value(row, keyField);
        // A row is updated when its key is nonzero and a row with that ID exists, and inserted
        // otherwise. ID itself is never written, so an insert leaves it to the table.
        const bool exists = key.toLongLong() != 0 &&
            QueryScalar(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID=?").arg(table), {key}).toInt() > 0;
        QStringList names;
        QVariantList params;
        for (int i = 0; i < rec.count(); ++i) {
            const QString f = rec.fieldName(i);
            if (f.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 || !source.hasField(f))
                continue;
            names << f;
            params << source.value(row, f);
        }
        bool ok = false;
        if (exists) {
            params << key;
            ok = ExecSQLOn(db, UpdateStatement(table, names, QStringLiteral("ID")), params);
        } else {
            ok = ExecSQLOn(db, InsertStatement(table, names), params);
        }
        if (!ok)
            return false;
    }
    return tx.commit();
}

bool OpenQuery(RowSet& rs, const QString& sql, const QVariantList& params)
{
    return rs.open(AccountDb(), sql, params);
}
