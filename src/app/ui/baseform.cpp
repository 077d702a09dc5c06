/*
 * Gives every dialog built on it a shared background, a centred position and form-wide key
 * handling. The constructor sets the standard background and installs the form as an event filter
 * on the whole application, so eventFilter sees each key press before the focused control does and
 * keeps only presses aimed at a visible widget of this window. showEvent applies the user style
 * once, centres the dialog and logs the opening. hideEvent and the destructor both log the
 * closing, but LogFormClosed writes it only once per logged opening.
 */
#include "app/ui/baseform.h"
#include "app/appstate.h"
#include "app/commanddispatch.h"
#include "app/ui/formhabits.h"
#include "app/ui/userstyle.h"
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

BaseForm::BaseForm(QWidget* parent) : QDialog(parent)
{
    PrepareForm(this);
    // Key preview: the form sees each key before the control that has the focus.
    qApp->installEventFilter(this);
}

BaseForm::~BaseForm()
{
    qApp->removeEventFilter(this);
    LogFormClosed(this, logged_);
}

void BaseForm::showEvent(QShowEvent* e)
{
    StyleFormOnce(this, styled_);
    QDialog::showEvent(e);
    // The dialog's centre goes to the centre of its screen's available area. For example, a
    // 400x300 dialog on a 1920x1040 area lands at (760, 370).
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    LogFormOpened(this, logged_);
    SetImeForEdits(this);
}

void BaseForm::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    // Hiding, as on accept or reject, logs the closing at once, and the destructor's later call
    // then writes nothing because logged_ has been cleared.
    LogFormClosed(this, logged_);
}

bool BaseForm::enterPressed(QWidget* from)
{
    // A button under Enter is clicked rather than passed over, and any other control hands the
    // focus on; either way the key counts as handled and goes no further.
    if (auto* b = qobject_cast<QAbstractButton*>(from)) {
        b->click();
        return true;
    }
    FocusNextControl(from);
    return true;
}

bool BaseForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* w = static_cast<QWidget*>(watched);
    // Because the filter watches the whole application, keys meant for other windows, or arriving
    // while this form is hidden, are left alone.
    if (w->window() != this || !isVisible())
        return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    // Any modifier but the keypad flag leaves the key to the control, so Shift+Enter or Ctrl+F8
    // are not taken, while the numeric keypad's Enter still is.
    if (k->modifiers() & ~Qt::KeypadModifier)
        return QDialog::eventFilter(watched, event);
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Multi-line text keeps its Enter.
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
            qobject_cast<QPlainTextEdit*>(w->parentWidget()) || qobject_cast<QTextEdit*>(w->parentWidget()))
            break;
        // Subclasses may override enterPressed, and its return value becomes the filter's answer,
        // so false lets the Enter go on to the control.
        return enterPressed(w);
    case Qt::Key_Escape:
        // Esc rejects the dialog from any control, before that control sees the key.
        reject();
        return true;
    case Qt::Key_F8:
        // With the lock keys switched off through setLockKeysEnabled(false), F8 and F9 fall
        // through to the control.
        if (!lockKeys_)
            break;
        LockScreen();
        return true;
    case Qt::Key_F9:
        if (!lockKeys_)
            break;
        RunMenuCommand(kTagLock);
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}
