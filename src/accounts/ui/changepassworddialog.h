#pragma once
#include "app/ui/baseform.h"

class QLineEdit;
class QPushButton;

// "修改密码": old password, new password, confirmation; 确认 and 取消. No title-bar buttons.
class ChangePasswordDialog : public BaseForm {
    Q_OBJECT
public:
    explicit ChangePasswordDialog(int userId, QWidget* parent = nullptr);
    QLineEdit* edtOld() const { return old_; }
    QLineEdit* edtNew() const { return new_; }
    QLineEdit* edtConfirm() const { return confirm_; }
    QPushButton* bbOK() const { return ok_; }
    QPushButton* bbCancel() const { return cancel_; }

private:
    void changePassword();
    int userId_;
    QLineEdit* old_;
    QLineEdit* new_;
    QLineEdit* confirm_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Shows the dialog for the user; true when the password was changed.
bool ChangePassword(int userId);
