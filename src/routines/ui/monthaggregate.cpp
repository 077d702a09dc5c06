/*
 * Builds the modal month-closing dialog. One tab collects the start, end and name of the month to
 * close, and the other shows the latest closing so it can be undone. refresh fills both tabs from
 * ProposeMonthClosing and LatestMonthClosing, and it runs at construction and after every action.
 * run picks the action from the current tab, checks it before acting, and reports the outcome
 * under the button's caption.
 */
#include "routines/ui/monthaggregate.h"
#include "app/prompter.h"
#include "app/ui/userstyle.h"
#include "routines/monthclosing.h"
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kDate = QStringLiteral("yyyy-MM-dd");
}

MonthAggregate::MonthAggregate(QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("月结存"));
    pages_ = new QTabWidget(this);

    auto* close = new QWidget;
    auto* form = new QFormLayout(close);
    dtpStart_ = new QDateEdit;
    dtpStart_->setObjectName(QStringLiteral("dtpStart"));
    dtpEnd_ = new QDateEdit;
    dtpEnd_->setObjectName(QStringLiteral("dtpEnd"));
    for (QDateEdit* d : {dtpStart_, dtpEnd_}) {
        d->setDisplayFormat(kDate);
        d->setCalendarPopup(true);
    }
    edtName_ = new QLineEdit;
    edtName_->setObjectName(QStringLiteral("edtName"));
    // The edit itself caps the name at four characters, before CheckMonthClosing ever sees it.
    edtName_->setMaxLength(4);
    form->addRow(QStringLiteral("本月开始"), dtpStart_);
    form->addRow(QStringLiteral("本月结束"), dtpEnd_);
    form->addRow(QStringLiteral("本月名称"), edtName_);
    pages_->addTab(close, QStringLiteral("月结存"));

    auto* reopen = new QWidget;
    auto* col = new QVBoxLayout(reopen);
    lblLast_ = new QLabel;
    lblDates_ = new QLabel;
    col->addWidget(lblLast_);
    col->addWidget(lblDates_);
    col->addStretch();
    pages_->addTab(reopen, QStringLiteral("反月结存"));
    UsePaintedTabs(pages_, palette().color(QPalette::Window));

    bbOK_ = new QPushButton(QStringLiteral("月结存"));
    bbOK_->setObjectName(QStringLiteral("bbOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOK_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);

    // run reuses the button's text as the start of the result message, so the text must follow the
    // tab: page 0 closes a month and any other page reopens one.
    connect(pages_, &QTabWidget::currentChanged, this,
            [this](int page) { bbOK_->setText(page == 0 ? QStringLiteral("月结存") : QStringLiteral("反月结存")); });
    connect(bbOK_, &QPushButton::clicked, this, &MonthAggregate::run);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

void MonthAggregate::refresh()
{
    const MonthClosingProposal p = ProposeMonthClosing();
    dtpStart_->setDate(p.start);
    // The start date stays editable only when the proposal does not fix it.
    dtpStart_->setEnabled(!p.startFixed);
    dtpEnd_->setDate(p.end);
    edtName_->setText(p.name);
    const MonthClosing last = LatestMonthClosing();
    // An id above zero marks an existing closing. Otherwise the reopen tab says none has been done
    // and the dates line is emptied, and run's confirmation then quotes that empty line.
    if (last.id > 0) {
        lblLast_->setText(QStringLiteral("最近结存月：") + last.period);
        lblDates_->setText(QStringLiteral("起始日：") + last.start.toString(kDate) + QStringLiteral("     结束日：") +
                           last.end.toString(kDate));
    } else {
        lblLast_->setText(QStringLiteral("本账套还没有做过月结存！"));
        lblDates_->clear();
    }
}

void MonthAggregate::run()
{
    // The caption is read before refresh runs, so the result message names the action that
    // actually ran.
    const QString caption = bbOK_->text();
    bool done = false;
    if (pages_->currentIndex() == 0) {
        const Result problem = CheckMonthClosing(dtpStart_->date(), dtpEnd_->date(), edtName_->text());
        // A failing check is shown as information, and nothing is changed.
        if (!problem) {
            ShowMsgBox(problem.message(), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
        done = CloseMonth(dtpStart_->date(), dtpEnd_->date(), edtName_->text()).ok();
    } else {
        const Result problem = CheckReopenMonth();
        if (!problem) {
            ShowMsgBox(problem.message(), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
            return;
        }
        // The confirmation quotes the dates shown on the reopen tab, and anything but OK cancels.
        if (ShowSysMsg(20, QStringLiteral("确认要对") + lblDates_->text() + QStringLiteral("反月结存！")) != IDOK)
            return;
        done = ReopenLatestMonth().ok();
    }
    ShowMsgBox(caption + (done ? QStringLiteral("成功") : QStringLiteral("失败")), QStringLiteral("提示"),
               MB_OK | MB_ICONINFORMATION);
    // Reloads the proposal and the last closing, so a second click works on the updated state.
    refresh();
}

void ShowMonthAggregate(QWidget* parent)
{
    MonthAggregate dialog(parent);
    dialog.exec();
}
