/*
 * A line-grid delegate that offers a combo box where a callback lists choices for a cell. It
 * reports each committed edit through onCommitted, and turns an unmodified Enter into commit,
 * close and onEnter.
 */
#include "bills/ui/billlinedelegate.h"
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>

QWidget* BillLineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Without a callback, or with no choices, the cell gets the default editor.
    const QStringList choices = choicesFor ? choicesFor(index.row(), index.column()) : QStringList();
    if (choices.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    // the combo's current text is its user property: the default editor data and model data
    // calls read and write it
    auto* box = new QComboBox(parent);
    box->addItems(choices);
    return box;
}

void BillLineDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QStyledItemDelegate::setModelData(editor, model, index);
    row_ = index.row();
    column_ = index.column();
    auto* self = const_cast<BillLineDelegate*>(this);
    // The report is queued to the next event-loop pass, so it runs after the view has finished
    // writing and closing the editor.
    QTimer::singleShot(0, self, [self] { self->flushCommitted(); });
}

void BillLineDelegate::flushCommitted()
{
    // row_ below 0 means nothing is pending. After the Enter path reports directly, the queued
    // call finds -1 and does nothing, so each commit is reported once.
    if (row_ < 0)
        return;
    const int row = row_, column = column_;
    row_ = column_ = -1;
    if (onCommitted)
        onCommitted(row, column);
}

bool BillLineDelegate::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Only the keypad modifier is allowed; Enter with Shift, Ctrl or similar goes to the
        // default handling.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            auto* w = qobject_cast<QWidget*>(editor);
            emit commitData(w);
            emit closeEditor(w, QAbstractItemDelegate::NoHint);
            // Reported at once, so onCommitted sees the new value before onEnter moves on.
            flushCommitted();
            if (onEnter)
                onEnter();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
