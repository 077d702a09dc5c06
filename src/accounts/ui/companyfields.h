#pragma once
#include "accounts/companyinfo.h"
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

// The company's eleven fields, as the company dialog, the settings dialog and the setup guide
// show them. Knows whether the user changed anything since the last load.
class CompanyFields : public QWidget {
    Q_OBJECT
public:
    explicit CompanyFields(QWidget* parent = nullptr);
    void load(const CompanyInfo& info);
    CompanyInfo info() const;
    bool isModified() const { return modified_; }
    // Stores the fields when changed; the message of a refusal, else success.
    Result saveIfModified();
    QLineEdit* edtName() const { return name_; }
    QPlainTextEdit* edtMemo() const { return memo_; }

private:
    QLineEdit* edit(const char* objectName);
    QLineEdit* name_;
    QLineEdit* tel_;
    QLineEdit* fax_;
    QLineEdit* linkMan_;
    QLineEdit* post_;
    QLineEdit* email_;
    QLineEdit* http_;
    QLineEdit* bankName_;
    QLineEdit* bankAccount_;
    QLineEdit* address_;
    QPlainTextEdit* memo_;
    bool modified_ = false;
};
