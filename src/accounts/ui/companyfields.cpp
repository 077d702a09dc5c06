/*
 * Lays out eleven company-detail editors in a two-column grid and moves their values to and from
 * CompanyDetails. load fills the editors and keeps info() as the snapshot loaded_. isModified
 * compares the current info() with that snapshot, and saveIfModified writes only when they differ,
 * moving the snapshot forward after a successful save.
 */
#include "accounts/ui/companyfields.h"
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

CompanyFields::CompanyFields(QWidget* parent) : QWidget(parent)
{
    name_ = edit("edtUserName");
    tel_ = edit("edtTel");
    fax_ = edit("edtFax");
    linkMan_ = edit("edtLinkMan");
    post_ = edit("edtPost");
    email_ = edit("edtEMail");
    http_ = edit("edtHTTP");
    bankName_ = edit("edtBankName");
    bankAccount_ = edit("edtBankAccount");
    address_ = edit("edtAddress");
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("edtMemo"));
    // Tab leaves the memo instead of inserting a tab character, keeping keyboard order through the
    // form.
    memo_->setTabChangesFocus(true);
    memo_->setFixedHeight(64);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Each label goes in grid column col*2 and its editor in col*2+1, so logical column 1 uses
    // grid columns 2 and 3, and a span of 3 runs a wide field from grid column 1 through 3.
    const auto add = [grid](int row, int col, const QString& label, QWidget* w, int span = 1) {
        grid->addWidget(new QLabel(label), row, col * 2);
        grid->addWidget(w, row, col * 2 + 1, 1, span);
    };
    add(0, 0, QStringLiteral("企业名称："), name_, 3);
    add(1, 0, QStringLiteral("电    话："), tel_);
    add(1, 1, QStringLiteral("传    真："), fax_);
    add(2, 0, QStringLiteral("联 系 人："), linkMan_);
    add(2, 1, QStringLiteral("邮    编："), post_);
    add(3, 0, QStringLiteral("电子邮件："), email_);
    add(3, 1, QStringLiteral("网    址："), http_);
    add(4, 0, QStringLiteral("开户银行："), bankName_);
    add(4, 1, QStringLiteral("银行帐号："), bankAccount_);
    add(5, 0, QStringLiteral("地    址："), address_, 3);
    add(6, 0, QStringLiteral("备    注："), memo_, 3);
}

QLineEdit* CompanyFields::edit(const char* objectName)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(objectName));
    return e;
}

void CompanyFields::load(const CompanyDetails& c)
{
    name_->setText(c.userName);
    tel_->setText(c.tel);
    fax_->setText(c.fax);
    linkMan_->setText(c.linkMan);
    post_->setText(c.post);
    email_->setText(c.email);
    http_->setText(c.http);
    bankName_->setText(c.bankName);
    bankAccount_->setText(c.bankAccount);
    address_->setText(c.address);
    memo_->setPlainText(c.memo);
    // The snapshot is read from the editors, not from c, so isModified compares against what the
    // editors held right after loading.
    loaded_ = info();
}

CompanyDetails CompanyFields::info() const
{
    // The values are given by position, so this order must stay in step with CompanyDetails and
    // with load's pairing of fields to editors.
    return {name_->text(), tel_->text(), fax_->text(), linkMan_->text(), post_->text(), email_->text(),
            http_->text(), bankName_->text(), bankAccount_->text(), address_->text(), memo_->toPlainText()};
}

Result CompanyFields::saveIfModified()
{
    // Unchanged fields report success without touching storage.
    if (!isModified())
        return Result::success();
    const CompanyDetails now = info();
    const Result r = SaveCompanyDetails(now);
    // After a failure loaded_ is unchanged, so the fields still count as modified and a later call
    // tries again.
    if (r)
        loaded_ = now;
    return r;
}
