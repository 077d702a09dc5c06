#pragma once
#include "app/ui/baseform.h"

class QLineEdit;
class QLabel;
class QPushButton;

// The password prompt ("用户密码"): a label, one masked field and "确认(&O)". Closing the
// window any other way yields empty text.
class EnterPasswordDialog : public BaseForm {
    Q_OBJECT
public:
    explicit EnterPasswordDialog(const QString& prompt, QWidget* parent = nullptr);
    QString typed() const { return result_; }
    QLineEdit* edtPassword() const { return edt_; }
    QPushButton* bbOK() const { return ok_; }

protected:
    bool enterPressed(QWidget* from) override;

private:
    QLabel* lbl_;
    QLineEdit* edt_;
    QPushButton* ok_;
    QString result_;
};

// Shows the prompt modally and returns what was typed (empty when closed without 确认).
QString ShowPasswordPrompt(const QString& prompt);
// Makes PromptPassword use this window.
void InstallPasswordWindow();
