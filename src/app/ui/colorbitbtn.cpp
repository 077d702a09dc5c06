/*
 * Draws the whole push button itself rather than through the style: the fill, the outline, the
 * focus frame, the icon and the caption. The face colour comes from faceColor, which falls back to
 * the window's background. Pressing darkens that colour and hovering lightens it. The shape set
 * with setShape drives both the outline and the dotted inner frame.
 */
#include "app/ui/colorbitbtn.h"
#include <QPainter>
#include <QPainterPath>

ColorBitBtn::ColorBitBtn(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

QColor ColorBitBtn::faceColor() const
{
    if (face_.isValid())
        return face_;
    // Without a colour of its own, the face matches the background of the top-level window, so the
    // button blends into its dialog.
    return window() ? window()->palette().color(QPalette::Window) : palette().color(QPalette::Button);
}

void ColorBitBtn::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on whole pixels inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    switch (shape_) {
    case RoundRect: path.addRoundedRect(r, 10, 10); break;
    case Ellipse: path.addEllipse(r); break;
    default: path.addRect(r); break;
    }
    QColor face = faceColor();
    // Pressed wins over hover: darker(115) divides the brightness by 1.15, and lighter(104)
    // multiplies it by 1.04.
    if (isDown())
        face = face.darker(115);
    else if (underMouse())
        face = face.lighter(104);
    p.fillPath(path, face);
    p.setPen(QPen(face.darker(150), 1));
    p.drawPath(path);
    // A default or focused button gets a second outline in the text colour over the first, plus a
    // dotted frame 3 pixels in with smaller corners.
    if (isDefault() || hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        p.drawPath(path);
        QPainterPath inner;
        const QRectF ir = r.adjusted(3, 3, -3, -3);
        switch (shape_) {
        case RoundRect: inner.addRoundedRect(ir, 8, 8); break;
        case Ellipse: inner.addEllipse(ir); break;
        default: inner.addRect(ir); break;
        }
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawPath(inner);
    }
    p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Disabled, QPalette::ButtonText));
    int x = 0;
    if (!icon().isNull()) {
        const QSize s = iconSize();
        const int textW = fontMetrics().horizontalAdvance(text());
        // The icon and the text are centred together with a 4-pixel gap. On a 100-wide button with
        // a 16-pixel icon and 40-pixel text, the icon starts at x = 20 and the text at 40.
        x = (width() - s.width() - 4 - textW) / 2;
        icon().paint(&p, QRect(QPoint(x, (height() - s.height()) / 2), s));
        // TextShowMnemonic draws the & shortcut as an underline instead of a literal ampersand.
        p.drawText(QRect(x + s.width() + 4, 0, textW + 2, height()), Qt::AlignVCenter | Qt::TextShowMnemonic, text());
        return;
    }
    p.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}
