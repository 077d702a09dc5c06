#pragma once
#include <QStyledItemDelegate>
#include <functional>

// The cell editor of the bill line grid: Enter commits the cell and hands the key to the
// window (which moves on to the next field); what was committed is reported once the editor
// has closed, so the window may add or refill lines without pulling the editor away.
class BillLineDelegate : public QStyledItemDelegate {
public:
    explicit BillLineDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
    std::function<void(int row, int column)> onCommitted;
    std::function<void()> onEnter;
    // The fixed choices of a cell (the line's units); none gives the plain text editor.
    std::function<QStringList(int row, int column)> choicesFor;
    // Reports a committed cell now (when one is waiting).
    void flushCommitted();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    mutable int row_ = -1;
    mutable int column_ = -1;
};
