#pragma once
#include <QStyledItemDelegate>

class QPainter;

// Paints an amount as ruled single digits (see LayoutLedgerAmount). When the column is too
// narrow for every digit, the positions show '#' instead of dropping the leading digits.
void DrawLedgerAmount(QPainter* painter, const QRect& rect, const QVariant& value, const QFont& font,
                      const QBrush& background);

// The delegate a grid installs on its ledger amount columns.
class LedgerAmountDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
