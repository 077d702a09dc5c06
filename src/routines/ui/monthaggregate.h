#pragma once
#include "app/ui/baseform.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "月结存": close the month (page 1) or undo the latest closing (page 2). The action button's
// caption follows the page.
class MonthAggregate : public BaseForm {
    Q_OBJECT
public:
    explicit MonthAggregate(QWidget* parent = nullptr);

    QTabWidget* pages() const { return pages_; }
    QPushButton* actionButton() const { return bbOK_; }
    QDateEdit* startEdit() const { return dtpStart_; }
    QDateEdit* endEdit() const { return dtpEnd_; }
    QLineEdit* nameEdit() const { return edtName_; }
    QLabel* lastClosingLabel() const { return lblLast_; }

private:
    void refresh();
    void run();

    QTabWidget* pages_;
    QDateEdit* dtpStart_;
    QDateEdit* dtpEnd_;
    QLineEdit* edtName_;
    QLabel* lblLast_;
    QLabel* lblDates_;
    QPushButton* bbOK_;
};

// Shows the month closing dialog modally.
void ShowMonthAggregate(QWidget* parent = nullptr);
