#pragma once
#include "app/billtype.h"
#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "单据编号设置": the numbering rule of each bill type with an example of the number it forms.
// 保存当前格式 stores the four parts together; the settings dialog also offers going back to the
// default format and resetting the serial (the setup guide leaves those two out).
class NumberingPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit NumberingPanel(bool withResets, QWidget* parent = nullptr);

    QComboBox* cbxBillType() const { return billType_; }
    QComboBox* cbxFormat() const { return format_; }
    QLineEdit* edtSeparator() const { return separator_; }
    QLineEdit* edtCustom() const { return custom_; }
    QLineEdit* edtSerial() const { return serial_; }
    QLabel* lblExample() const { return example_; }
    QPushButton* bbSave() const { return save_; }
    QPushButton* bbDefault() const { return default_; }
    QPushButton* bbResetSerial() const { return resetSerial_; }
    BillType currentBillType() const;

    void loadType();
    void saveFormat();
    void useDefaultFormat();
    void resetSerial();

private:
    void showExample();
    QComboBox* billType_;
    QComboBox* format_;
    QLineEdit* separator_;
    QLineEdit* custom_;
    QLineEdit* serial_;
    QLabel* example_;
    QPushButton* save_;
    QPushButton* default_ = nullptr;
    QPushButton* resetSerial_ = nullptr;
};
