#pragma once
#include "app/ui/baseform.h"

class CompanyFields;
class QPushButton;

// "公司信息": the company's details; 确 定 stores them, 取 消 drops the changes.
class CompanyInfoDialog : public BaseForm {
    Q_OBJECT
public:
    explicit CompanyInfoDialog(QWidget* parent = nullptr);
    CompanyFields* fields() const { return fields_; }
    QPushButton* bbOK() const { return ok_; }
    QPushButton* bbCancel() const { return cancel_; }

private:
    void save();
    CompanyFields* fields_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
