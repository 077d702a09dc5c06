#include "app/ui/programicon.h"
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {
// The splash picture's blue with the first character of the program's name, drawn at each size
// so that the small frame icon stays sharp.
QPixmap draw(int size)
{
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, size, size);
    g.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    g.setColorAt(1, QColor(0x3a, 0x7b, 0xc8));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(size * 3 / 4);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("柏"));
    return pix;
}
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(draw(size));
    return icon;
}
