#pragma once
#include "app/ui/baseform.h"

class QPushButton;

// "年结存": carries the balances forward as the new opening and removes every bill, after a
// confirmation and an offered backup.
class YearAggregate : public BaseForm {
    Q_OBJECT
public:
    explicit YearAggregate(QWidget* parent = nullptr);
    QPushButton* actionButton() const { return bbOK_; }

private:
    QPushButton* bbOK_;
};

void ShowYearAggregate(QWidget* parent = nullptr);
