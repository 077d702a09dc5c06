#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RowSet;
struct ReportDefinition;

// The price panel of the customer price table and goods price management: the customer box
// (customer price table only), then "target 等于 source operator number 调整", which adjusts
// the target price of every listed row from its source price.
class PricePanel : public QWidget {
    Q_OBJECT
public:
    explicit PricePanel(QWidget* parent = nullptr);

    // Fills the lists from the definition; withCustomers shows the customer box.
    void setup(const ReportDefinition& d, bool withCustomers);
    int customer() const;
    void setCustomer(int id); // without signalling

    QComboBox* customerBox() const { return customerBox_; }
    QComboBox* targetBox() const { return targetBox_; }
    QComboBox* sourceBox() const { return sourceBox_; }
    QComboBox* operatorBox() const { return operatorBox_; }
    QLineEdit* numberEdit() const { return numberEdit_; }
    QPushButton* adjustButton() const { return adjustButton_; }

    // "调整" on rs; shows why when it is refused.
    void adjust(RowSet* rs);

signals:
    void customerChosen(int id);
    void adjustClicked();

private:
    QLabel* customerLabel_;
    QComboBox* customerBox_;
    QComboBox* targetBox_;
    QComboBox* sourceBox_;
    QComboBox* operatorBox_;
    QLineEdit* numberEdit_;
    QPushButton* adjustButton_;
};
