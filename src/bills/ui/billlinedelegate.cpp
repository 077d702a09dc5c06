#include "bills/ui/billlinedelegate.h"
#include <QKeyEvent>
#include <QTimer>

void BillLineDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    QStyledItemDelegate::setModelData(editor, model, index);
    row_ = index.row();
    column_ = index.column();
    auto* self = const_cast<BillLineDelegate*>(this);
    QTimer::singleShot(0, self, [self] { self->flushCommitted(); });
}

void BillLineDelegate::flushCommitted()
{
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
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            auto* w = qobject_cast<QWidget*>(editor);
            emit commitData(w);
            emit closeEditor(w, QAbstractItemDelegate::NoHint);
            flushCommitted();
            if (onEnter)
                onEnter();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
