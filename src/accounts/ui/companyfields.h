#pragma once
#include "accounts/companydetails.h"
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

// The company's eleven fields, as the company dialog, the settings dialog and the setup guide
// show them. Modified when what they hold differs from what was loaded.
class CompanyFields : public QWidget {
    Q_OBJECT
public:
    explicit CompanyFields(QWidget* parent = nullptr);
    void load(const CompanyDetails& info);
    CompanyDetails info() const;
    bool isModified() const { return info() != loaded_; }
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
    CompanyDetails loaded_;
};
