/*
 * Builds the modal password prompt and registers it as the program's password window. Only a click
 * on 确认 copies the field into result_, which ShowPasswordPrompt returns after exec.
 */
#include "accounts/ui/enterpassworddialog.h"
#include "accounts/password.h"
#include "app/ui/colorbitbtn.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

EnterPasswordDialog::EnterPasswordDialog(const QString& prompt, QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("用户密码"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setLockKeysEnabled(false);
    // An empty prompt falls back to kLockPrompt.
    lbl_ = new QLabel(prompt.isEmpty() ? kLockPrompt : prompt, this);
    edt_ = new QLineEdit(this);
    edt_->setEchoMode(QLineEdit::Password);
    edt_->setObjectName(QStringLiteral("edtPassword"));
    ok_ = new ColorBitBtn(QStringLiteral("确认(&O)"), this);
    ok_->setObjectName(QStringLiteral("bbOK"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lbl_);
    lay->addWidget(edt_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok_);
    lay->addLayout(row);
    setMinimumWidth(300);
    connect(ok_, &QPushButton::clicked, this, [this] {
        result_ = edt_->text();
        accept();
    });
}

// Enter from any child widget confirms, just as clicking 确认 does.
bool EnterPasswordDialog::enterPressed(QWidget*)
{
    ok_->click();
    return true;
}

QString ShowPasswordPrompt(const QString& prompt)
{
    EnterPasswordDialog dlg(prompt, QApplication::activeWindow());
    dlg.exec();
    return dlg.typed();
}

void InstallPasswordWindow()
{
    // Hands ShowPasswordPrompt to SetPasswordPrompt as a function pointer.
    SetPasswordPrompt(&ShowPasswordPrompt);
}
