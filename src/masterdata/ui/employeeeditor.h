#pragma once
#include "masterdata/ui/baseedit.h"
#include "masterdata/ui/fieldbinder.h"

class QLineEdit;

// The employee editor "基本资料-[员工]": the personnel fields of one employee of the
// browser's employee set (never a user's password or administrator flag).
class EmployeeEditor : public BaseEdit {
    Q_OBJECT
public:
    explicit EmployeeEditor(RowSet* employees, QWidget* parent = nullptr);

protected:
    void loadFields() override;
    void storeFields() override;
    PostResult postRow() override;
    void rowStarted() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nameLeft();
    void pickInto(QLineEdit* box, int kind);

    FieldBinder binder_;
    QLineEdit* edtCode_;
    QLineEdit* edtName_;
    QLineEdit* edtPinYin_;
    QLineEdit* wage_;
    QString inputError_;
};

// Runs the editor on the current row of the employee set; true when "保存退出(&S)" saved it.
bool ShowEmployeeEditor();
