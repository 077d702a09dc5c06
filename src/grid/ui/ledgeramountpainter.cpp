/*
 * Draws a value as one character per ruled position, filled from the right edge, and wraps that in
 * a delegate for amount columns. The number of positions comes from the rect's width measured in
 * the font's digit width, and LayoutLedgerAmount decides each position's character and rule
 * colour. The delegate picks the background and passes the cell's raw edit value in.
 */
#include "grid/ui/ledgeramountpainter.h"
#include "grid/ledgeramount.h"
#include <QApplication>
#include <QPainter>
#include <QPalette>

void DrawLedgerAmount(QPainter* painter, const QRect& rect, const QVariant& value, const QFont& font,
                      const QBrush& background)
{
    // save and restore keep the font and pen changes from leaking into the caller's painter.
    painter->save();
    painter->setFont(font);
    painter->fillRect(rect, background);
    const QFontMetrics fm(font);
    // The width of '0' is the unit used to size each position.
    const int w = fm.horizontalAdvance(QLatin1Char('0'));
    const int cell = LedgerCellWidth(w);
    const LedgerLayout layout = LayoutLedgerAmount(value, LedgerPositionCount(rect.width(), w));
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < layout.positions.size(); ++i) {
        const LedgerPosition& p = layout.positions[i];
        // Position 0 sits at the right edge; for example, with a cell of 10 and a right edge of
        // 199, position 2 is ruled at x 179.
        const int x = rect.right() - i * cell;
        if (!p.ch.isNull()) {
            // Every character turns red when the amount is negative or does not fit.
            painter->setPen(layout.negative || layout.overflow ? QColor(Qt::red) : QColor(Qt::black));
            // Each character is centred in the cell just left of its own rule line.
            painter->drawText(QRect(x - cell + 1, rect.top(), cell, rect.height()), Qt::AlignCenter, QString(p.ch));
        }
        // The rule line is drawn even where a position has no character.
        painter->setPen(p.rule == LedgerPosition::Green ? QColor(Qt::darkGreen)
                        : p.rule == LedgerPosition::Red ? QColor(Qt::red) : grey);
        painter->drawLine(x, rect.top(), x, rect.bottom());
    }
    painter->restore();
}

void LedgerAmountDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // With no brush from the model or style, the palette's base colour is used.
    QBrush bg = opt.backgroundBrush.style() == Qt::NoBrush ? opt.palette.base() : opt.backgroundBrush;
    // A selected cell gets a lightened highlight rather than the full highlight colour.
    if (opt.state & QStyle::State_Selected)
        bg = opt.palette.highlight().color().lighter(170);
    // The raw EditRole value is passed, not the formatted display text, so the layout works from
    // the number itself.
    DrawLedgerAmount(painter, option.rect, index.data(Qt::EditRole), opt.font, bg);
}
