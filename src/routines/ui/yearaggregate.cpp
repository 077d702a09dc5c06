/*
 * Shows a modal notice of what year closing does and runs RunYearClosing from its button. The
 * dialog is accepted only when RunYearClosing returns true; otherwise it stays open for another
 * try or a cancel.
 */
#include "routines/ui/yearaggregate.h"
#include "app/commandtable.h"
#include "app/ui/commandregistry.h"
#include "routines/periodroutines.h"
#include "routines/ui/monthaggregate.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

YearAggregate::YearAggregate(QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("年结存"));
    auto* notice = new QLabel(QStringLiteral(
        "年结存将在一个会计年度结束时进行：\n\n"
        "  · 每个客户和供应商的当前应收应付余额成为新的期初余额；\n"
        "  · 当前库存（数量、成本和批次）成为新的期初库存；\n"
        "  · 每个现金和银行账户的当前余额成为新的期初余额；\n"
        "  · 删除全部单据（包括草稿和订单）。\n\n"
        "年结存之后各项余额保持不变，但单据无法再查询。\n"
        "建议在年结存之前备份数据库。"));
    notice->setWordWrap(true);
    bbOK_ = new QPushButton(QStringLiteral("年结存"));
    bbOK_->setObjectName(QStringLiteral("bbOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOK_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addLayout(buttons);
    connect(bbOK_, &QPushButton::clicked, this, [this] {
        if (RunYearClosing())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ShowYearAggregate(QWidget* parent)
{
    // The dialog is built on the stack and run modally, so it is destroyed when exec returns.
    YearAggregate dialog(parent);
    dialog.exec();
}
