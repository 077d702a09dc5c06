#pragma once
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

// A typed filter: conditions on fields, joined by and/or. Built from what a user picks, never
// from text a user types, so no filter can change what a query does.
struct FilterCondition {
    enum Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Like, NotLike, IsNull, NotNull };
    QString field;
    Op op = Equal;
    QVariant value;
};

struct RowFilter {
    enum Join { And, Or };
    RowFilter() = default;
    RowFilter(Join j, QVector<FilterCondition> c, std::vector<RowFilter> g = {})
        : join(j), conditions(std::move(c)), groups(std::move(g))
    {
    }
    Join join = And;
    QVector<FilterCondition> conditions;
    // Nested filters, joined with the conditions by the same join: "a and b or c" is an Or
    // filter of the groups (a and b) and (c).
    std::vector<RowFilter> groups;
    bool isEmpty() const { return conditions.isEmpty() && groups.empty(); }
};

// LIKE on the client: case-insensitive; '%' and '_' typed by a user are literal. The wildcard
// that search code puts around a typed word is the pattern's own ends (contains/starts/ends).
enum class LikeMode { Contains, StartsWith, EndsWith, Exact };
bool LikeMatch(const QString& text, const QString& pattern, LikeMode mode = LikeMode::Contains);

// The program's client-side record set: materialised rows with case-insensitive field names,
// a current row, edit/insert/post/cancel, per-row state, typed filter and stable typed sort,
// and applyUpdates() that writes pending rows to one declared table by key in a transaction.
class RowSet : public QObject {
    Q_OBJECT
public:
    enum State { Browse, Edit, Insert };
    enum RowState { Unchanged, Modified, Inserted, Deleted };

    explicit RowSet(QObject* parent = nullptr);

    // Loading
    bool open(QSqlDatabase db, const QString& sql, const QVariantList& params = {});
    void setFields(const QStringList& fields); // an empty in-memory set with these fields
    void close();
    bool isOpen() const { return open_; }
    QString lastError() const { return error_; }

    // Fields
    int fieldCount() const { return fields_.size(); }
    QString fieldName(int i) const { return fields_.value(i); }
    QStringList fieldNames() const { return fields_; }
    int fieldIndex(const QString& name) const; // -1 when absent; any letter case
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    void addField(const QString& name, const QVariant& initial = {}); // a calculated column

    // Rows visible through the filter, in sort order
    int rowCount() const { return view_.size(); }
    bool isEmpty() const { return view_.isEmpty(); }
    int currentRow() const { return current_; }
    bool setCurrentRow(int row);
    bool first() { return setCurrentRow(0); }
    bool last() { return setCurrentRow(rowCount() - 1); }
    bool next();
    bool prior();
    bool eof() const { return current_ >= rowCount() || rowCount() == 0; }

    QVariant value(const QString& field) const { return value(current_, field); }
    QVariant value(int row, const QString& field) const;
    QVariant value(int row, int column) const;
    QString text(const QString& field) const { return value(field).toString(); }
    double number(const QString& field) const { return value(field).toDouble(); }
    // Writes into the current row; starts editing when browsing.
    bool setValue(const QString& field, const QVariant& v);
    bool setValue(int row, int column, const QVariant& v);
    RowState rowState(int row) const;

    // Editing
    State state() const { return state_; }
    void edit();
    void append();      // a new row at the end, becomes current, state Insert
    bool post();        // ends Edit/Insert, keeping the values as pending changes
    void cancel();      // drops the edits of the current row
    void removeCurrent(); // marks the current row deleted
    void clearRows();

    // Filter and sort (client side)
    void setFilter(const RowFilter& f);
    void setRowPredicate(std::function<bool(const RowSet&, int sourceRow)> pred); // extra typed test
    const RowFilter& filter() const { return filter_; }
    void clearFilter();
    void sortBy(const QString& field, bool ascending = true); // stable; typed; Chinese by zh_CN
    QString sortField() const { return sortField_; }
    bool sortAscending() const { return sortAsc_; }

    // Writing back
    void setUpdateTable(const QString& table, const QString& keyField = QStringLiteral("ID"));
    int pendingCount() const;
    // Writes every pending row to the update table inside one transaction (or inside the caller's
    // when ownTransaction is false); the written rows become unchanged. Inserted rows that carry no
    // key get the database's one back.
    bool applyUpdates(QSqlDatabase db, bool ownTransaction = true);
    void acceptChanges(); // forget pending states without writing

signals:
    void reset();                  // rows, fields, filter or order changed
    void rowChanged(int row);      // values of a visible row changed
    void currentChanged(int row);

private:
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> original;
        RowState state = Unchanged;
    };
    void rebuildView();
    bool matches(int source) const;
    bool filterHolds(const RowFilter& f, const Row& r) const;
    bool conditionHolds(const FilterCondition& c, const Row& r) const;
    int sourceOf(int row) const { return (row >= 0 && row < view_.size()) ? view_[row] : -1; }

    QStringList fields_;
    QHash<QString, int> index_; // lower-case name -> column
    QVector<Row> rows_;
    QVector<int> view_;
    int current_ = -1;
    State state_ = Browse;
    Row backup_;
    bool open_ = false;
    QString error_;
    RowFilter filter_;
    std::function<bool(const RowSet&, int)> predicate_;
    QString sortField_;
    bool sortAsc_ = true;
    QString updateTable_;
    QString keyField_ = QStringLiteral("ID");
    QVector<QVariant> deletedKeys_;

    friend bool EnsureEditing(RowSet&, bool);
};

// True when the set is already in insert or edit state; otherwise false, and with start set
// the set is put into edit state first.
bool EnsureEditing(RowSet& rs, bool start);
// Posts the current edit; with batch set also writes pending rows to the update table.
bool PostDataSet(RowSet& rs, bool batch);
// Copies every row of source into table by key: key 0 or not found inserts, else updates the
// row. Rows whose flagField (when given) is null are skipped. One transaction.
bool SaveDataSetToTable(const RowSet& source, const QString& table, const QString& keyField,
                        const QString& flagField = QString());
// Opens a SELECT into the set; false when it fails (the set stays closed).
bool OpenQuery(RowSet& rs, const QString& sql, const QVariantList& params = {});
