/*
 * Runs the 修改密码 dialog, which passes its three password texts unchanged to ChangeUserPassword for
 * the given user. The outcome is shown in a message box, and the dialog closes only on success, so
 * a refusal leaves it open for another try. ChangePassword runs it modally over the active window.
 */
#include "accounts/ui/changepassworddialog.h"
#include "accounts/login.h"
#include "app/prompter.h"
#include "app/ui/colorbitbtn.h"
#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

ChangePasswordDialog::ChangePasswordDialog(int userId, QWidget* parent) : BaseForm(parent), userId_(userId)
{
    setWindowTitle(QStringLiteral("修改密码"));
    // A customized frame with only the title hint gives a title bar with no close button, so 取消 is
    // the way to leave without a change.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto makeEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setEchoMode(QLineEdit::Password);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    old_ = makeEdit("edtOld");
    new_ = makeEdit("edtNew");
    confirm_ = makeEdit("edtConfirm");
    ok_ = new ColorBitBtn(QStringLiteral("确认(&Y)"), this);
    cancel_ = new ColorBitBtn(QStringLiteral("取消(&N)"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原密码："), old_);
    form->addRow(QStringLiteral("用户密码："), new_);
    form->addRow(QStringLiteral("确认密码："), confirm_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    setMinimumWidth(320);
    connect(ok_, &QPushButton::clicked, this, &ChangePasswordDialog::changePassword);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void ChangePasswordDialog::changePassword()
{
    // ChangeUserPassword gets all three texts, including the confirmation, and decides whether
    // they are acceptable.
    const Result r = ChangeUserPassword(userId_, old_->text(), new_->text(), confirm_->text());
    // Success and refusal share one message box; only the text and the icon differ.
    ShowMsgBox(r ? QStringLiteral("修改密码成功！") : r.message(), QStringLiteral("提示"),
               MB_OK | (r ? MB_ICONINFORMATION : MB_ICONWARNING));
    if (r)
        accept();
}

bool ChangePassword(int userId)
{
    ChangePasswordDialog dlg(userId, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted;
}
