/*
 * Applies the user's window style settings to a form, locks or unlocks a form's edits and grids
 * for read-only display, enables input methods on plain edits, and replaces the painting of a tab
 * bar. ApplyUserStyle reads the WindowStyle once, then walks every descendant widget and styles
 * edits, spin boxes, combo boxes and table headers by the border style. UsePaintedTabs installs a
 * TabPainter event filter, owned by the bar, that draws every tab with DrawPageTab instead of the
 * widget style.
 */
#include "app/ui/userstyle.h"
#include "app/windowstyle.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

namespace {
// Turns an ARGB value into #rrggbb for style sheets; name() drops the alpha.
QString css(quint32 argb)
{
    return QColor::fromRgba(argb).name();
}

// Style 0 keeps a native frame on a white background, and style 1 draws a 1px border in the border
// colour. Any other value leaves the widget as it is.
void styleEdit(QWidget* edit, const WindowStyle& s)
{
    if (s.borderStyle == 0) {
        edit->setStyleSheet(QStringLiteral("background-color: white;"));
        if (auto* e = qobject_cast<QLineEdit*>(edit))
            e->setFrame(true);
    } else if (s.borderStyle == 1) {
        edit->setStyleSheet(QStringLiteral("background-color: white; border: 1px solid %1;").arg(css(s.borderColor)));
        edit->setProperty("flatBorder", true);
    }
}

void styleGrid(QTableView* grid, const WindowStyle& s)
{
    const QString title = css(s.gridColor);
    QString sheet;
    // Both header orientations get the same sheet; the title colour comes from GridColor, which
    // falls back to the standard form colour when unset.
    if (s.borderStyle == 0)
        sheet = QStringLiteral("QHeaderView::section { background-color: %1; border: 1px outset #a0a0a0; }").arg(title);
    else if (s.borderStyle == 1)
        sheet = QStringLiteral("QHeaderView::section { background-color: %1; border: none; border-right: 1px solid #c0c0c0;"
                               " border-bottom: 1px solid #c0c0c0; }").arg(title);
    else
        sheet = QStringLiteral("QHeaderView::section { background-color: %1; }").arg(title);
    grid->horizontalHeader()->setStyleSheet(sheet);
    grid->verticalHeader()->setStyleSheet(sheet);
    grid->setProperty("flatTitles", s.borderStyle == 1);
}
}

void ApplyUserStyle(QWidget* form)
{
    const WindowStyle s = ReadWindowStyle();
    // Only the Window role changes; without FormColor the form keeps its inherited palette.
    if (s.hasFormColor) {
        QPalette p = form->palette();
        p.setColor(QPalette::Window, QColor::fromRgba(s.formColor));
        form->setPalette(p);
    }
    // findChildren is recursive, so widgets on nested pages are covered too. The line edit inside
    // a spin box or combo box is skipped because its owner gets styled as a whole, so the sheet
    // lands on the outer control only.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
            !qobject_cast<QComboBox*>(w->parentWidget()))
            styleEdit(w, s);
        else if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w))
            styleEdit(w, s);
        else if (auto* grid = qobject_cast<QTableView*>(w))
            styleGrid(grid, s);
    }
}

bool SetFormLocked(QWidget* form, bool locked)
{
    // Only visible edits are touched, so hidden ones keep whatever enabled state they had; the
    // inner edits of combo boxes are left as they are.
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (e->isVisible() && !qobject_cast<QComboBox*>(e->parentWidget()))
            e->setEnabled(!locked);
    // Grids stay enabled so they can still scroll and select; locking only removes the edit
    // triggers and switches to whole-row selection.
    for (QAbstractItemView* grid : form->findChildren<QAbstractItemView*>()) {
        if (locked) {
            grid->setSelectionBehavior(QAbstractItemView::SelectRows);
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        } else {
            grid->setSelectionBehavior(QAbstractItemView::SelectItems);
            grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
        }
    }
    return true;
}

bool SetImeForEdits(QWidget* form)
{
    for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
        // Password and other non-Normal echo modes are skipped, as are hidden edits.
        if (!e->isVisible() || e->echoMode() != QLineEdit::Normal)
            continue;
        e->setAttribute(Qt::WA_InputMethodEnabled, true);
        e->setInputMethodHints(Qt::ImhNone);
    }
    return true;
}

void DrawPageTab(QPainter& painter, const QTabBar* bar, const QColor& color, const QRect& rect, int index)
{
    painter.fillRect(rect, color);
    painter.setPen(bar->palette().color(QPalette::WindowText));
    painter.drawText(rect, Qt::AlignCenter, bar->tabText(index));
}

namespace {
class TabPainter : public QObject {
public:
    TabPainter(QTabBar* bar, const QColor& color) : QObject(bar), bar_(bar), color_(color) {}

protected:
    // Returning true consumes the paint event so the bar's own drawing never runs; other events
    // and other objects pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != bar_ || event->type() != QEvent::Paint)
            return false;
        QPainter p(bar_);
        for (int i = 0; i < bar_->count(); ++i) {
            const QRect r = bar_->tabRect(i);
            // The current tab uses the colour itself and the others a slightly darker shade
            // (factor 108), each framed in a darker shade (factor 140). The current tab's frame is
            // one pixel taller, so it reaches the bar's bottom edge.
            DrawPageTab(p, bar_, i == bar_->currentIndex() ? color_ : color_.darker(108), r, i);
            p.setPen(color_.darker(140));
            p.drawRect(r.adjusted(0, 0, -1, i == bar_->currentIndex() ? 0 : -1));
        }
        return true;
    }

private:
    QTabBar* bar_;
    QColor color_;
};
}

void UsePaintedTabs(QTabWidget* tabs, const QColor& color)
{
    QTabBar* bar = tabs->tabBar();
    // The filter is parented to the bar, so it is deleted with the bar; update() schedules a
    // repaint that already goes through the filter.
    bar->installEventFilter(new TabPainter(bar, color));
    bar->update();
}
