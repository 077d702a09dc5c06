/*
 * Builds the labelled boxes of the master data editors on a grid layout, optionally with a "…"
 * picker button, and attaches double-click handlers. PickRecordOf asks the current picker for one
 * record and turns the picked id into a display name.
 */
#include "masterdata/ui/editorboxes.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/uiservices.h"
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            f_();
            // Returning true consumes the double click, so the line edit does not also act on it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> f_;
};
}

void OnDoubleClick(QLineEdit* edit, const std::function<void()>& f)
{
    // The filter is parented to the edit and is deleted with it.
    edit->installEventFilter(new DoubleClickFilter(edit, f));
}

EditorBox AddEditorBox(QGridLayout* grid, int row, int col, const QString& label, const QString& name,
                       const std::function<void()>& pick, int span)
{
    EditorBox b;
    b.label = new QLabel(label);
    // mid(3) drops the first three characters of the box name: "edtName" gives "lblName", and
    // "bbName" for the button.
    b.label->setObjectName(QStringLiteral("lbl") + name.mid(3));
    b.edit = new QLineEdit;
    b.edit->setObjectName(name);
    b.label->setBuddy(b.edit);
    grid->addWidget(b.label, row, 2 * col);
    if (pick) {
        auto* box = new QHBoxLayout;
        box->setSpacing(0);
        box->addWidget(b.edit, 1);
        b.button = new QToolButton;
        b.button->setText(QStringLiteral("…"));
        b.button->setObjectName(QStringLiteral("bb") + name.mid(3));
        // The button takes no focus, so Tab goes from box to box.
        b.button->setFocusPolicy(Qt::NoFocus);
        // With the edit as context, the connection ends when the box is destroyed.
        QObject::connect(b.button, &QToolButton::clicked, b.edit, pick);
        box->addWidget(b.button);
        // A box spans 2·span−1 columns. With span 2 it takes columns 2·col+1 to 2·col+3, covering
        // the next pair's label column as well.
        grid->addLayout(box, row, 2 * col + 1, 1, 2 * span - 1);
        OnDoubleClick(b.edit, pick);
    } else {
        grid->addWidget(b.edit, row, 2 * col + 1, 1, 2 * span - 1);
    }
    return b;
}

bool PickRecordOf(int kind, const QString& field, QString* id, QString* name)
{
    Picker* picker = CurrentPicker();
    // Only the text before the first comma is kept as the id. With no picker, or a cancelled pick,
    // the id is empty.
    const QString picked = picker ? picker->pick(kind, QString(), false).section(QLatin1Char(','), 0, 0) : QString();
    *id = picked;
    if (picked.isEmpty()) {
        *name = QString();
        return false;
    }
    *name = kind == Lookup::Employee ? LookupById(picked, QStringLiteral("Person"), QStringLiteral("UserName"))
                                     : BaseInfoField(picked, field);
    return true;
}
