/*
 * Reads the four style settings. GridColor and BorderColor fall back to kStandardFormColor when
 * unset or unreadable, FormColor only records whether it was given, and a non-numeric BorderStyle
 * reads as 0.
 */
#include "app/windowstyle.h"
#include "app/colortext.h"
#include "app/conversions.h"
#include "app/settings.h"

WindowStyle ReadWindowStyle()
{
    WindowStyle s;
    s.hasFormColor = ColorFromText(ReadSysIni(QStringLiteral("FormColor")), &s.formColor);
    if (!ColorFromText(ReadSysIni(QStringLiteral("GridColor")), &s.gridColor))
        s.gridColor = kStandardFormColor;
    s.borderStyle = StrToIntOrZero(ReadSysIni(QStringLiteral("BorderStyle")));
    if (!ColorFromText(ReadSysIni(QStringLiteral("BorderColor")), &s.borderColor))
        s.borderColor = kStandardFormColor;
    return s;
}
