#pragma once
#include <QIcon>

// The program's own icon: the main window, the application and every child window frame
// (a maximised child window shows it in the menu bar, where Qt would put its own logo).
QIcon ProgramIcon();
// The same picture as an SVG document, for the icon theme's scalable folder.
QString ProgramIconSvg();
