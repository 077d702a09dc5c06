#include "app/colortext.h"
#include <array>

namespace {
struct NamedColor {
    const char* name;
    quint32 bgr; // as the colour number is stored: 0x00BBGGRR
};

// The standard colour names, then the system colours with the values of the usual light theme.
constexpr std::array<NamedColor, 36> kNames{{
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clBtnFace", 0xF0F0F0}, {"clWindow", 0xFFFFFF}, {"clWindowText", 0x000000},
    {"clBtnShadow", 0xA0A0A0}, {"clBtnHighlight", 0xFFFFFF}, {"clBtnText", 0x000000},
    {"clHighlight", 0xD77800}, {"clHighlightText", 0xFFFFFF}, {"clInfoBk", 0xE1FFFF},
    {"clInfoText", 0x000000}, {"clMenu", 0xF0F0F0}, {"clMenuText", 0x000000},
    {"clGrayText", 0x6D6D6D}, {"clActiveCaption", 0xD1B499}, {"clInactiveCaption", 0xDBCDBF},
    {"clAppWorkSpace", 0xABABAB},
}};

quint32 fromBgr(quint32 bgr)
{
    const quint32 r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

quint32 toBgr(quint32 argb)
{
    const quint32 r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return (b << 16) | (g << 8) | r;
}
}

bool ColorFromText(const QString& text, quint32* argb)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const NamedColor& n : kNames) {
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            *argb = fromBgr(n.bgr);
            return true;
        }
    }
    bool ok = false;
    qint64 value = 0;
    if (t.startsWith(QLatin1Char('$')))
        value = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = t.mid(2).toLongLong(&ok, 16);
    else
        value = t.toLongLong(&ok, 10);
    // Negative numbers and the high byte name system colours by index; only plain RGB is read.
    if (!ok || value < 0 || value > 0xFFFFFF)
        return false;
    *argb = fromBgr(static_cast<quint32>(value));
    return true;
}

QString ColorToText(quint32 argb)
{
    const quint32 bgr = toBgr(argb);
    // Only the sixteen standard names and the four extra ones round-trip by name; system
    // colours are written as numbers so the colour does not change with the theme.
    for (int i = 0; i < 20; ++i)
        if (kNames[i].bgr == bgr)
            return QLatin1String(kNames[i].name);
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}
