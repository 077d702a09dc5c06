#pragma once
#include <QObject>
#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

// What every dialog and child window shares: the standard background, the user's style, the
// "打开"/"退出" operation log rows. Used by BaseForm and BaseMdiForm.
void PrepareForm(QWidget* form);
void StyleFormOnce(QWidget* form, bool& styled);
void LogFormOpened(QWidget* form, bool& logged);
void LogFormClosed(QWidget* form, bool& logged);
// Focus to the next control in tab order from w (wrapping round), skipping what cannot take it.
void FocusNextControl(QWidget* w);
// A toolbar button of the list windows: named, never the default button, reached by Tab (not
// by a click's focus, so the grid keeps the cursor), added to the bar.
QPushButton* AddToolButton(QBoxLayout* bar, const char* text, const char* name);
