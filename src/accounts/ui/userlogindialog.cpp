/*
 * Shows the login form and accepts it only when TryLogin reports success. The user names come from
 * EnsureLoginUsers, and their ids are kept in ids_ at the same positions, so the combo's current
 * index gives the id to log in with.
 */
#include "accounts/ui/userlogindialog.h"
#include "accounts/login.h"
#include "app/prompter.h"
#include "app/ui/colorbitbtn.h"
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

UserLoginDialog::UserLoginDialog(QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("用户登录"));
    auto* banner = new QLabel(this);
    const QPixmap pic(QStringLiteral(":/splash.png"));
    // A missing splash image leaves the banner empty.
    if (!pic.isNull())
        banner->setPixmap(pic.scaledToWidth(360, Qt::SmoothTransformation));
    banner->setAlignment(Qt::AlignCenter);
    users_ = new QComboBox(this);
    users_->setObjectName(QStringLiteral("cbxUserName"));
    pwd_ = new QLineEdit(this);
    pwd_->setObjectName(QStringLiteral("edtPassword"));
    pwd_->setEchoMode(QLineEdit::Password);
    ok_ = new ColorBitBtn(QStringLiteral("确 定(&Y)"), this);
    cancel_ = new ColorBitBtn(QStringLiteral("取 消(&Q)"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用户名称："), users_);
    form->addRow(QStringLiteral("用户密码："), pwd_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(banner);
    lay->addLayout(form);
    lay->addLayout(buttons);

    for (const LoginUser& u : EnsureLoginUsers()) {
        users_->addItem(u.name);
        ids_.push_back(u.id);
    }
    // With no users, nothing is selected, and logIn then tries id 0.
    users_->setCurrentIndex(ids_.isEmpty() ? -1 : 0);
    users_->installEventFilter(this);
    connect(ok_, &QPushButton::clicked, this, &UserLoginDialog::logIn);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    pwd_->setFocus();
}

bool UserLoginDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Any key in the user list goes on to the password (the list still takes the key).
    if (watched == users_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The key still goes on to BaseForm's filter and reaches the combo after focus has been
        // moved to the password field.
        if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter)
            pwd_->setFocus();
    }
    return BaseForm::eventFilter(watched, event);
}

bool UserLoginDialog::enterPressed(QWidget* from)
{
    // Enter in the password field logs in; from anywhere else BaseForm decides.
    if (from == pwd_) {
        ok_->click();
        return true;
    }
    return BaseForm::enterPressed(from);
}

void UserLoginDialog::logIn()
{
    const int row = users_->currentIndex();
    const LoginResult r = TryLogin(row >= 0 && row < ids_.size() ? ids_[row] : 0, pwd_->text());
    if (r == LoginResult::Ok) {
        accept();
        return;
    }
    ShowMsgBox(LoginMessage(r), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
    // After a wrong password the text is selected, so typing replaces it; other failures only show
    // the message.
    if (r == LoginResult::WrongPassword) {
        pwd_->setFocus();
        pwd_->selectAll();
    }
}

bool UserLogin()
{
    UserLoginDialog dlg(QApplication::activeWindow());
    // True only when logIn accepted the dialog; 取 消 or closing the window gives false.
    return dlg.exec() == QDialog::Accepted;
}
