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
    // Reports a committed cell now (when one is waiting).
    void flushCommitted();

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    mutable int row_ = -1;
    mutable int column_ = -1;
};
