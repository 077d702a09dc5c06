/*
 * Paints a QLabel as usual, then strokes an optional border over it.
 */
#include "app/ui/borderlabel.h"
#include <QPainter>

BorderLabel::BorderLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void BorderLabel::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    if (!border_ || width_ <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color_, width_));
    // The pen is centred on the path, so insetting by half the width keeps the whole line inside;
    // a width of 4 insets by 2.
    const qreal h = width_ / 2.0;
    const QRectF r = QRectF(rect()).adjusted(h, h, -h, -h);
    if (shape_ == RoundRect)
        p.drawRoundedRect(r, 6, 6);
    else
        p.drawRect(r);
}
