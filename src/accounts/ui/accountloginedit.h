#pragma once
#include "accounts/accountregistry.h"
#include "app/ui/baseform.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The two-page wizard that creates an account set from the template (mode 0, "新建账套") or
// imports one from a chosen file (mode 1, "引入账套"): name and company, then the
// administrator and the place of the books: this computer, or (when creating) "服务器账套", a
// PostgreSQL database named by its location; its password comes from libpq, never from here.
class AccountLoginEdit : public BaseForm {
    Q_OBJECT
public:
    AccountLoginEdit(int mode, const QString& source, QWidget* parent = nullptr);
    QLineEdit* edtDBName() const { return name_; }
    QLineEdit* edtCoName() const { return company_; }
    QLineEdit* edtUserName() const { return user_; }
    QLineEdit* edtPwl() const { return pwl_; }
    QLineEdit* edtSerName() const { return server_; }
    QCheckBox* cbxServer() const { return onServer_; }
    QPushButton* bbPrior() const { return prior_; }
    QPushButton* bbNext() const { return next_; }
    QPushButton* bbCancel() const { return cancel_; }
    int page() const;
    const AccountEntry& created() const { return created_; }

private:
    void showPage(int page);
    void nextPage();
    void confirm();

    int mode_;
    QString source_;
    QStackedWidget* pages_;
    QLabel* nameLabel_;
    QLabel* companyLabel_;
    QLineEdit* name_;
    QLineEdit* company_;
    QLineEdit* user_;
    QLineEdit* pwl_;
    QLineEdit* server_;
    QCheckBox* onServer_;
    QPushButton* prior_;
    QPushButton* next_;
    QPushButton* cancel_;
    AccountEntry created_;
};

// Mode 0 creates, mode 1 imports (asking for the file first; no file chosen gives false).
// True when the file was put in place and registered; created then holds the new entry.
bool AccountWizard(int mode, AccountEntry* created = nullptr);
inline const QString kAccountImportFilter =
    QStringLiteral("账套备份 (*.RBAK);;账套文件 (*.DAT);;所有文件(*.*) (*)");
