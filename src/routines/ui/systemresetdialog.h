#pragma once
#include "app/ui/baseform.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// "系统重建": empties chosen kinds of data, bills of chosen types, stock, receivables and bank
// balances, or the whole account set, each confirmation in one transaction. A quick backup is
// offered first; without it the reset asks before deleting anything.
class SystemResetDialog : public BaseForm {
    Q_OBJECT
public:
    explicit SystemResetDialog(QWidget* parent = nullptr);

    QTabWidget* pages() const { return pages_; }
    QListWidget* items() const { return items_; }
    void tickItem(const QString& caption, bool on = true);
    QDateEdit* edtFrom() const { return from_; }
    QDateEdit* edtTo() const { return to_; }
    QComboBox* cbxBillType() const { return billType_; }
    QPushButton* bbClearHistory() const { return clearHistory_; }
    QCheckBox* chkZeroStock() const { return zeroStock_; }
    QCheckBox* chkZeroMoney() const { return zeroMoney_; }
    QCheckBox* chkZeroBanks() const { return zeroBanks_; }
    QCheckBox* chkWipeAll() const { return wipeAll_; }
    QPushButton* bbBackup() const { return backup_; }
    QPushButton* bbOK() const { return ok_; }
    QPushButton* bbCancel() const { return cancel_; }

    void backup();
    void reset();
    void clearHistory();

private:
    QWidget* listPage();
    QWidget* dataPage();

    QTabWidget* pages_;
    QListWidget* items_;
    QDateEdit* from_;
    QDateEdit* to_;
    QComboBox* billType_;
    QPushButton* clearHistory_;
    QCheckBox* zeroStock_;
    QCheckBox* zeroMoney_;
    QCheckBox* zeroBanks_;
    QCheckBox* wipeAll_;
    QPushButton* backup_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
