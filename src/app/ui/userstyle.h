#pragma once
#include <QColor>
#include <QRect>

class QPainter;
class QTabBar;
class QTabWidget;
class QWidget;

// The user's colours and edit-box style on one window (settings FormColor, GridColor,
// BorderStyle, BorderColor): style 0 gives edits a sunken frame, style 1 a flat one in the
// border colour; grids get the title colour and, flat, lose the raised title cells.
void ApplyUserStyle(QWidget* form);

// Posted bills are shown read-only: edits are disabled and grids select whole rows.
bool SetFormLocked(QWidget* form, bool locked);
// Leaves the input method of every visible edit as the user set it.
bool SetImeForEdits(QWidget* form);

// A tab drawn by the form: the rectangle filled with the colour, the caption centred.
void DrawPageTab(QPainter& painter, const QTabBar* bar, const QColor& color, const QRect& rect, int index);
// Makes the tab widget's tabs drawn with DrawPageTab in the colour (the form's background).
void UsePaintedTabs(QTabWidget* tabs, const QColor& color);
