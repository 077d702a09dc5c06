/*
 * Builds the editors' frame: a layout for the subclass's fields, four arrow buttons and three
 * action buttons. Saving and adding, saving and closing, and the arrows all go through save, which
 * stores the fields into rows_ and calls the virtual postRow. Cancel and Esc go through reject,
 * which drops the row's pending changes first. setDataSet must come before any save, since save
 * does nothing without rows_.
 */
#include "masterdata/ui/baseedit.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

BaseEdit::BaseEdit(QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("基本资料编辑窗口基类"));
    auto* layout = new QVBoxLayout(this);
    editArea_ = new QVBoxLayout;
    layout->addLayout(editArea_);
    auto* buttons = new QHBoxLayout;
    // The how values 0 to 3 are the cases of move: first, prior, next and last.
    const struct { QToolButton** button; Qt::ArrowType arrow; const char* name; int how; } arrows[] = {
        {&firstButton_, Qt::UpArrow, "bbFirst", 0}, {&priorButton_, Qt::LeftArrow, "bbPrior", 1},
        {&nextButton_, Qt::RightArrow, "bbNext", 2}, {&lastButton_, Qt::DownArrow, "bbLast", 3}};
    for (const auto& a : arrows) {
        auto* b = new QToolButton;
        b->setArrowType(a.arrow);
        b->setAutoRaise(true);
        b->setObjectName(QLatin1String(a.name));
        const int how = a.how;
        connect(b, &QToolButton::clicked, this, [this, how] { move(how); });
        buttons->addWidget(b);
        *a.button = b;
    }
    buttons->addStretch();
    saveAddButton_ = new QPushButton(QStringLiteral("保存新增(&A)"));
    saveExitButton_ = new QPushButton(QStringLiteral("保存退出(&S)"));
    cancelButton_ = new QPushButton(QStringLiteral("取消退出(&Q)"));
    saveAddButton_->setObjectName(QStringLiteral("bbSaveAdd"));
    saveExitButton_->setObjectName(QStringLiteral("bbSaveExit"));
    cancelButton_->setObjectName(QStringLiteral("bbCancel"));
    for (QPushButton* b : {saveAddButton_, saveExitButton_, cancelButton_}) {
        // With auto-default off, Enter in a field does not press a button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(saveAddButton_, &QPushButton::clicked, this, &BaseEdit::saveAndAdd);
    connect(saveExitButton_, &QPushButton::clicked, this, &BaseEdit::saveAndClose);
    connect(cancelButton_, &QPushButton::clicked, this, &BaseEdit::cancel);
}

void BaseEdit::setDataSet(RowSet* rs)
{
    rows_ = rs;
    loadFields();
}

BaseEdit::PostResult BaseEdit::postRow()
{
    // The default write never answers Refused; only subclasses that explain their own refusals do.
    return PostDataSet(*rows_, true) ? PostResult::Saved : PostResult::Failed;
}

bool BaseEdit::save()
{
    // Without a row set the save fails silently.
    if (!rows_)
        return false;
    storeFields();
    switch (postRow()) {
    case PostResult::Saved: return true;
    // Refused shows nothing more, because the editor has already told the user why.
    case PostResult::Refused: return false;
    case PostResult::Failed: break;
    }
    ShowSysMsg(12);
    return false;
}

bool BaseEdit::saveAndAdd()
{
    if (!save())
        return false;
    // The next row's ID is the saved row's ID plus one: saving 7 starts 8.
    const int id = rows_->value(QStringLiteral("ID")).toInt();
    rows_->append();
    rows_->setValue(QStringLiteral("ID"), id + 1);
    loadFields();
    rowStarted();
    return true;
}

bool BaseEdit::saveAndClose()
{
    if (!save())
        return false;
    accept();
    return true;
}

void BaseEdit::dropPending()
{
    if (!rows_ || rows_->isEmpty())
        return;
    // A row being edited is cancelled. A browsed row still marked Inserted was posted but never
    // written, so it is removed.
    if (rows_->state() != RowSet::Browse)
        rows_->cancel();
    else if (rows_->rowState(rows_->currentRow()) == RowSet::Inserted)
        rows_->removeCurrent(); // a new row whose write failed
}

void BaseEdit::cancel()
{
    reject();
}

void BaseEdit::reject()
{
    dropPending();
    BaseForm::reject();
}

void BaseEdit::move(int how)
{
    // Leaving the row saves it first; a failed save keeps the editor on the row.
    if (!save())
        return;
    switch (how) {
    case 0: rows_->first(); break;
    case 1: rows_->prior(); break;
    case 2:
        // Next on the last row stays on the last row.
        if (!rows_->next())
            rows_->last();
        break;
    default: rows_->last(); break;
    }
    loadFields();
}

void BaseEdit::keyPressEvent(QKeyEvent* e)
{
    // The keys act only without modifiers, so Shift+F10 and similar reach the base form.
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier) {
        saveAndClose();
        return;
    }
    if (e->key() == Qt::Key_F11 && e->modifiers() == Qt::NoModifier) {
        saveAndAdd();
        return;
    }
    BaseForm::keyPressEvent(e);
}
