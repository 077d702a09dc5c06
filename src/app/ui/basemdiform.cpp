/*
 * Supplies the behaviour shared by the main window's child windows. The constructor marks the
 * widget to delete itself on close, sets the standard background and builds the print pop-up menu.
 * Every item of that menu goes through printReport to one process-wide handler set by
 * SetChildPrintHandler. Esc reaches keyPressEvent when no control has taken it, while Enter is
 * intercepted only on edits passed to attachEnterKey. Opening and closing rows of the operation
 * log are written around showEvent, closeEvent and the destructor.
 */
#include "app/ui/basemdiform.h"
#include "app/ui/formhabits.h"
#include "app/ui/userstyle.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>

BaseMdiForm::BaseMdiForm(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    PrepareForm(this);
    printMenu_ = new QMenu(this);
    // Each entry pairs a caption with the tag printReport receives, and a null text becomes a
    // separator that takes no tag.
    const struct { const char* text; int tag; } items[] = {
        {"打印报表", 1}, {"打印预览", 2}, {nullptr, 0}, {"预设格式(一)", 3}, {"预设格式(二)", 4}, {nullptr, 0}, {"自定义打印", 5}};
    for (const auto& i : items) {
        if (!i.text) {
            printMenu_->addSeparator();
            continue;
        }
        QAction* a = printMenu_->addAction(QString::fromUtf8(i.text));
        // The tag is copied into the lambda, so each action keeps its own number after the loop
        // moves on.
        const int tag = i.tag;
        connect(a, &QAction::triggered, this, [this, tag] { printReport(tag); });
    }
}

BaseMdiForm::~BaseMdiForm()
{
    LogFormClosed(this, logged_);
}

void BaseMdiForm::closeForm()
{
    // Inside the MDI area the parent is a QMdiSubWindow, so that frame is closed with the form in
    // it; without such a frame the form closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void BaseMdiForm::attachEnterKey(QWidget* edit)
{
    // The filter goes on the edit itself, so only attached edits move on with Enter.
    edit->installEventFilter(this);
}

bool BaseMdiForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Only plain Enter or keypad Enter is taken; with Shift, Ctrl or Alt held the edit gets
        // the key.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            FocusNextControl(static_cast<QWidget*>(watched));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BaseMdiForm::keyPressEvent(QKeyEvent* e)
{
    // Unlike BaseForm, Esc closes only with no modifier at all, and only when the focused control
    // let the key pass up to the form.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        closeForm();
        return;
    }
    QWidget::keyPressEvent(e);
}

void BaseMdiForm::showEvent(QShowEvent* e)
{
    StyleFormOnce(this, styled_);
    QWidget::showEvent(e);
    LogFormOpened(this, logged_);
    SetImeForEdits(this);
}

void BaseMdiForm::closeEvent(QCloseEvent* e)
{
    // Logging here and again in the destructor writes one row, because the first call clears
    // logged_.
    LogFormClosed(this, logged_);
    QWidget::closeEvent(e);
}

namespace {
// A function-local static gives one handler for all child windows, created on first use.
ChildPrintHandler& printHandler()
{
    static ChildPrintHandler h;
    return h;
}
}

void SetChildPrintHandler(ChildPrintHandler handler)
{
    printHandler() = std::move(handler);
}

void BaseMdiForm::printReport(int tag)
{
    if (printHandler())
        printHandler()(this, tag);
}
