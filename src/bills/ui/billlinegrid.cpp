/*
 * Turns the bill line grid's keys, mouse clicks and delegate callbacks into signals for the bill
 * editor. Delegate column numbers are mapped to field names through columns(). Enter, and Down on
 * the last line, are taken before DataGrid sees them. A click below the lines or a double click in
 * a cell becomes a request. The grid only reports, and adding lines, opening pickers and moving
 * focus are left to whoever listens.
 */
#include "bills/ui/billlinegrid.h"
#include "app/rowset.h"
#include "bills/ui/billlinedelegate.h"
#include "grid/gridcolumn.h"
#include <QKeyEvent>
#include <QMouseEvent>

BillLineGrid::BillLineGrid(QWidget* parent) : DataGrid(parent)
{
    delegate_ = new BillLineDelegate(this);
    setItemDelegate(delegate_);
    // Column numbers from the delegate become field names; a column outside columns() reports
    // nothing.
    delegate_->onCommitted = [this](int row, int column) {
        const QVector<GridColumn> cols = columns();
        if (column >= 0 && column < cols.size())
            emit cellCommitted(row, cols[column].field);
    };
    delegate_->onEnter = [this] { emit enterPressed(); };
}

void BillLineGrid::setCellChoices(std::function<QStringList(int row, const QString& field)> choices)
{
    delegate_->choicesFor = [this, choices = std::move(choices)](int row, int column) {
        const QVector<GridColumn> cols = columns();
        // A column outside the grid's columns gets an empty list, which leaves that cell with the
        // plain text editor.
        return column >= 0 && column < cols.size() ? choices(row, cols[column].field) : QStringList();
    };
}

QString BillLineGrid::currentField() const
{
    const QModelIndex i = currentIndex();
    const QVector<GridColumn> cols = columns();
    return i.isValid() && i.column() < cols.size() ? cols[i.column()].field : QString();
}

void BillLineGrid::focusCell(int row, const QString& field)
{
    const int column = columnOfField(field);
    if (row < 0 || column < 0)
        return;
    if (rowSet())
        rowSet()->setCurrentRow(row);
    setCurrentIndex(model()->index(row, column));
    setFocus();
}

void BillLineGrid::keyPressEvent(QKeyEvent* e)
{
    const int rows = model() ? model()->rowCount() : 0;
    const int current = currentIndex().isValid() ? currentIndex().row() : (rowSet() ? rowSet()->currentRow() : -1);
    // Down on the last line of an editable, cell-selecting grid asks for a new line instead of
    // moving: with three rows and the cursor on row 2 the signal fires. Without a current index
    // the RowSet's row counts as current.
    if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier && editable_ && selectionBehavior() != SelectRows
        && current == rows - 1) {
        emit newLineRequested();
        return;
    }
    // Enter with no modifier but the keypad one goes to the window instead of DataGrid's own
    // handling.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        emit enterPressed();
        return;
    }
    DataGrid::keyPressEvent(e);
}

void BillLineGrid::focusInEvent(QFocusEvent* e)
{
    DataGrid::focusInEvent(e);
    // entering the grid puts the cursor on the goods code
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(qMax(0, rowSet() ? rowSet()->currentRow() : 0), qMax(0, columnOfField(QStringLiteral("GoodsCode")))));
}

void BillLineGrid::mousePressEvent(QMouseEvent* e)
{
    // a click below the last line starts a new one
    if (e->button() == Qt::LeftButton && editable_ && !indexAt(e->position().toPoint()).isValid() && e->position().y() > 0
        && model() && model()->rowCount() > 0) {
        emit newLineRequested();
        return;
    }
    DataGrid::mousePressEvent(e);
}

void BillLineGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (editable_ && selectionBehavior() != SelectRows) {
        emit pickRequested();
        return;
    }
    DataGrid::mouseDoubleClickEvent(e);
}
