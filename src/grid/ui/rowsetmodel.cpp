/*
 * Adapts a RowSet to Qt views through a list of GridColumns, each bound to a field. data derives
 * text, check state, alignment and colours per role; setData turns typed text into numbers,
 * applies the sign rule and the window's cell check, then writes to the set; flags joins every
 * read-only source. Changing the row set, columns or sign rule resets the model, and the set's
 * reset and rowChanged signals are forwarded to views. rs_ is a QPointer, so it reads as null once
 * the set is destroyed, and every method then returns empty results.
 */
#include "grid/ui/rowsetmodel.h"
#include "app/conversions.h"
#include "app/rowset.h"
#include "grid/printroles.h"
#include <QColor>

RowSetModel::RowSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RowSetModel::setRowSet(RowSet* rs)
{
    beginResetModel();
    // Drops every connection from the old set to this model, so the old set's signals stop
    // reaching it.
    if (rs_)
        disconnect(rs_, nullptr, this, nullptr);
    rs_ = rs;
    // Printing finds the record set behind a grid through this property.
    setProperty("rowSet", QVariant::fromValue<QObject*>(rs));
    if (rs_) {
        connect(rs_, &RowSet::reset, this, &RowSetModel::rowSetReset);
        connect(rs_, &RowSet::rowChanged, this, [this](int row) {
            // Rows outside the current count are ignored.
            if (row >= 0 && row < rowCount())
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
    }
    endResetModel();
}

void RowSetModel::rowSetReset()
{
    beginResetModel();
    endResetModel();
}

void RowSetModel::setColumns(const QVector<GridColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

int RowSetModel::columnOfField(const QString& field) const
{
    // Field match ignores case; the first match wins and -1 means absent.
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void RowSetModel::setSignRule(const SignRule& rule)
{
    beginResetModel();
    sign_ = rule;
    endResetModel();
}

void RowSetModel::setBanding(bool on)
{
    // Banding only changes backgrounds, so just that role is signalled across all cells, and
    // nothing is emitted when there are no rows.
    banding_ = on;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void RowSetModel::setReadOnly(bool on)
{
    // No signal is sent; views see the change the next time they ask for flags.
    readOnly_ = on;
}

int RowSetModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat table: a valid parent has no children.
    return parent.isValid() || !rs_ ? 0 : rs_->rowCount();
}

int RowSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_.size();
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const
{
    if (!rs_ || !index.isValid() || index.column() >= columns_.size())
        return QVariant();
    const GridColumn& c = columns_[index.column()];
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        // Check-box columns show no text; their state comes through CheckStateRole.
        return c.checkBox ? QVariant() : QVariant(GridCellText(*rs_, row, c, sign_));
    case Qt::EditRole: {
        // An empty cell is edited as text whatever the type its driver gives the empty value
        // (a server types it as the column, SQLite does not), so typing behaves the same on
        // both engines and setData judges what was typed.
        const QVariant v = GridCellValue(*rs_, row, c, sign_);
        return v.isNull() ? QVariant(QString()) : v;
    }
    case Qt::CheckStateRole:
        if (!c.checkBox)
            return QVariant();
        // The stored value is read as a string, and anything StrToBoolOrFalse does not take as
        // true shows unchecked.
        return StrToBoolOrFalse(rs_->value(row, c.field).toString()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int((c.alignLeft() ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        return rowForeground_ ? rowForeground_(row) : QVariant();
    case Qt::BackgroundRole:
        // The window's row colour wins when it is valid; otherwise the row number column is grey,
        // then banding applies.
        if (rowBackground_) {
            const QVariant v = rowBackground_(row);
            if (v.isValid())
                return v;
        }
        if (c.isRowNumber())
            return QColor(240, 240, 240);
        // AlternateRowColor receives the row counted from 1.
        return banding_ ? QVariant(QColor::fromRgba(AlternateRowColor(row + 1))) : QVariant();
    default:
        return QVariant();
    }
}

bool RowSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only cells that flags marks editable or checkable can be written.
    if (!rs_ || !index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn& c = columns_[index.column()];
    // -1 means the column's field is not in the set, and nothing is written.
    const int col = rs_->fieldIndex(c.field);
    if (col < 0)
        return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole) {
        if (!c.checkBox)
            return false;
        // A check state is stored as 1 or 0.
        v = value.toInt() == Qt::Checked ? 1 : 0;
    } else if (role != Qt::EditRole) {
        return false;
    } else if (IsNumericValue(rs_->value(index.row(), col)) || !ResolveFormat(c.format).isEmpty()) {
        // typed text in a number column becomes a number; blank clears it
        const QString t = value.toString().trimmed();
        bool ok = true;
        // StrToFloatOrZero reports bad text through ok; for example, "12.5" gives 12.5, while
        // "abc" clears ok and the edit is refused with the column's title in the reason.
        v = t.isEmpty() ? QVariant() : QVariant(StrToFloatOrZero(t, &ok));
        if (!ok) {
            emit editRefused(index, QStringLiteral("%1请输入数字。").arg(c.title()));
            return false;
        }
        // The sign is applied after conversion: typing 5 in a row and field the rule negates
        // stores -5.
        if (!v.isNull() && sign_.negates(*rs_, index.row(), c.field))
            v = -v.toDouble();
    }
    // The check sees the converted value, and any reason it returns refuses the edit.
    if (cellCheck_) {
        if (const QString why = cellCheck_(index.row(), c.field, v); !why.isEmpty()) {
            emit editRefused(index, why);
            return false;
        }
    }
    // When the set refuses the value, no dataChanged is emitted.
    if (!rs_->setValue(index.row(), col, v))
        return false;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() >= columns_.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& c = columns_[index.column()];
    // A cell is read-only if any single source says so: the whole grid, the column, the row
    // number, a missing set or field, or the window's per-cell test.
    const bool ro = readOnly_ || c.readOnly || c.isRowNumber() || !rs_ || !rs_->hasField(c.field) ||
                    (cellReadOnly_ && cellReadOnly_(index.row(), index.column()));
    if (!ro)
        f |= c.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant RowSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= columns_.size())
        return QVariant();
    if (role == Qt::DisplayRole)
        return columns_[section].title();
    // The print roles expose each column's field and format to printing.
    if (role == kPrintFieldRole)
        return columns_[section].field;
    if (role == kPrintFormatRole)
        return columns_[section].format;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}
