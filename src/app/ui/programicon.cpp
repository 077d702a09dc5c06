/*
 * Draws the program icon both as a multi-size QIcon and as an SVG string: a rounded square with a
 * diagonal blue gradient and one bold white character. Both paths share the colours, the glyph and
 * glyphFont, so the raster and vector pictures keep the same proportions. The corner radius is a
 * sixth of the side and the glyph's pixel size three quarters of it.
 */
#include "app/ui/programicon.h"
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// These are the gradient's ends, from top-left to bottom-right; the SVG gets them as #rrggbb
// through QColor::name.
const QColor kTopLeft(0x1d, 0x4e, 0x89);
const QColor kBottomRight(0x3a, 0x7b, 0xc8);
const QString kGlyph = QStringLiteral("柏");

// The pixel size is three quarters of the side with integer division: 16 gives 12, 24 gives 18 and
// 256 gives 192.
QFont glyphFont(int size)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(size * 3 / 4);
    f.setBold(true);
    return f;
}

// The splash picture's blue with the first character of the program's name, drawn at each size
// so that the small frame icon stays sharp.
QPixmap draw(int size)
{
    QPixmap pix(size, size);
    // The pixmap starts transparent so the corners outside the rounded rectangle stay see-through.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, size, size);
    g.setColorAt(0, kTopLeft);
    g.setColorAt(1, kBottomRight);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The radius is a sixth of the side, about 2.67 at 16 and 42.67 at 256, matching the SVG's rx.
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    p.setFont(glyphFont(size));
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, kGlyph);
    return pix;
}
}

QIcon ProgramIcon()
{
    QIcon icon;
    // Each size is rendered on its own rather than scaled from one pixmap; QIcon then picks the
    // closest size for each use.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(draw(size));
    return icon;
}

QString ProgramIconSvg()
{
    // The character as outlines, so the picture does not depend on the fonts of the desktop
    // that shows it; centred as drawText centres it.
    constexpr int size = 256;
    const QFont font = glyphFont(size);
    const QFontMetricsF metrics(font);
    // The origin is the start of the baseline. Horizontally, the advance width is centred.
    // Vertically, the line box (height) is centred and then moved down by the ascent to reach the
    // baseline.
    const QPointF origin((size - metrics.horizontalAdvance(kGlyph)) / 2,
                         (size - metrics.height()) / 2 + metrics.ascent());
    QPainterPath glyph;
    glyph.addText(origin, font, kGlyph);
    QString d;
    const auto n = [](qreal v) { return QString::number(v, 'f', 2); };
    // Turns the outline into SVG path data with two decimals. Each CurveTo element is followed by
    // two more elements (the second control point and the end point), which are read together and
    // skipped with i += 2.
    for (int i = 0; i < glyph.elementCount(); ++i) {
        const QPainterPath::Element e = glyph.elementAt(i);
        if (e.isMoveTo())
            d += QStringLiteral("M") + n(e.x) + QLatin1Char(' ') + n(e.y);
        else if (e.isLineTo())
            d += QStringLiteral("L") + n(e.x) + QLatin1Char(' ') + n(e.y);
        else if (e.isCurveTo()) {
            const QPainterPath::Element c2 = glyph.elementAt(i + 1), end = glyph.elementAt(i + 2);
            d += QStringLiteral("C") + n(e.x) + QLatin1Char(' ') + n(e.y) + QLatin1Char(' ') + n(c2.x) + QLatin1Char(' ') +
                 n(c2.y) + QLatin1Char(' ') + n(end.x) + QLatin1Char(' ') + n(end.y);
            i += 2;
        }
    }
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
               "  <defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\">"
               "<stop offset=\"0\" stop-color=\"%2\"/><stop offset=\"1\" stop-color=\"%3\"/></linearGradient></defs>\n"
               "  <rect width=\"%1\" height=\"%1\" rx=\"%4\" fill=\"url(#g)\"/>\n"
               "  <path fill=\"#ffffff\" fill-rule=\"%5\" d=\"%6\"/>\n"
               "</svg>\n")
        .arg(size)
        .arg(kTopLeft.name(), kBottomRight.name(), n(size / 6.0),
             glyph.fillRule() == Qt::WindingFill ? QStringLiteral("nonzero") : QStringLiteral("evenodd"), d);
}
