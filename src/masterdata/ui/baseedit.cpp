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
    const struct { QToolButton** button; Qt::ArrowType arrow; const char* name; int how; } arrows[] = {
        {&bbFirst, Qt::UpArrow, "bbFirst", 0}, {&bbPrior, Qt::LeftArrow, "bbPrior", 1},
        {&bbNext, Qt::RightArrow, "bbNext", 2}, {&bbLast, Qt::DownArrow, "bbLast", 3}};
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
    bbSaveAdd = new QPushButton(QStringLiteral("保存新增(&A)"));
    bbSaveExit = new QPushButton(QStringLiteral("保存退出(&S)"));
    bbCancel = new QPushButton(QStringLiteral("取消退出(&Q)"));
    bbSaveAdd->setObjectName(QStringLiteral("bbSaveAdd"));
    bbSaveExit->setObjectName(QStringLiteral("bbSaveExit"));
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    for (QPushButton* b : {bbSaveAdd, bbSaveExit, bbCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(bbSaveAdd, &QPushButton::clicked, this, &BaseEdit::bbSaveAddClick);
    connect(bbSaveExit, &QPushButton::clicked, this, &BaseEdit::bbSaveExitClick);
    connect(bbCancel, &QPushButton::clicked, this, &BaseEdit::bbCancelClick);
}

void BaseEdit::setDataSet(RowSet* rs)
{
    dsMain = rs;
    loadFields();
}

BaseEdit::PostResult BaseEdit::postRow()
{
    return PostDataSet(*dsMain, true) ? PostResult::Saved : PostResult::Failed;
}

bool BaseEdit::save()
{
    if (!dsMain)
        return false;
    storeFields();
    switch (postRow()) {
    case PostResult::Saved: return true;
    case PostResult::Refused: return false;
    case PostResult::Failed: break;
    }
    ShowSysMsg(12);
    return false;
}

bool BaseEdit::bbSaveAddClick()
{
    if (!save())
        return false;
    const int id = dsMain->value(QStringLiteral("ID")).toInt();
    dsMain->append();
    dsMain->setValue(QStringLiteral("ID"), id + 1);
    loadFields();
    rowStarted();
    return true;
}

bool BaseEdit::bbSaveExitClick()
{
    if (!save())
        return false;
    accept();
    return true;
}

void BaseEdit::dropPending()
{
    if (!dsMain || dsMain->isEmpty())
        return;
    if (dsMain->state() != RowSet::Browse)
        dsMain->cancel();
    else if (dsMain->rowState(dsMain->currentRow()) == RowSet::Inserted)
        dsMain->removeCurrent(); // a new row whose write failed
}

void BaseEdit::bbCancelClick()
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
    if (!save())
        return;
    switch (how) {
    case 0: dsMain->first(); break;
    case 1: dsMain->prior(); break;
    case 2:
        if (!dsMain->next())
            dsMain->last();
        break;
    default: dsMain->last(); break;
    }
    loadFields();
}

void BaseEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier) {
        bbSaveExitClick();
        return;
    }
    if (e->key() == Qt::Key_F11 && e->modifiers() == Qt::NoModifier) {
        bbSaveAddClick();
        return;
    }
    BaseForm::keyPressEvent(e);
}
