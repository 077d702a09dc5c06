#pragma once
#include "app/ui/baseform.h"
#include <QVector>

class QComboBox;
class QLineEdit;
class QPushButton;

// The login dialog ("用户登录"): the users who may log in, the password, 确 定 and 取 消.
// Accepted after a successful login, which has set CurrentUserId.
class UserLoginDialog : public BaseForm {
    Q_OBJECT
public:
    explicit UserLoginDialog(QWidget* parent = nullptr);
    QComboBox* cbxUserName() const { return users_; }
    QLineEdit* edtPassword() const { return pwd_; }
    QPushButton* bbOK() const { return ok_; }
    QPushButton* bbCancel() const { return cancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool enterPressed(QWidget* from) override;

private:
    void logIn();
    QComboBox* users_;
    QLineEdit* pwd_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QVector<int> ids_;
};

// Shows the login dialog modally; true after a successful login.
bool UserLogin();
