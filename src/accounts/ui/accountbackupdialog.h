#pragma once
#include "app/ui/baseform.h"

class DataGrid;
class QLineEdit;
class QPushButton;
class RowSet;

// "账套备份" (command 8) and "账套恢复" (command 9): the registry's backup records, a path, and
// the action. A restore checks the chosen file first and backs the open books up before
// replacing them.
class AccountBackupDialog : public BaseForm {
    Q_OBJECT
public:
    explicit AccountBackupDialog(int tag, QWidget* parent = nullptr);
    bool isRestore() const { return restore_; }

    DataGrid* grid() const { return grid_; }
    QLineEdit* edtPath() const { return path_; }
    QPushButton* bbChoosePath() const { return choose_; }
    QPushButton* bbDelete() const { return delete_; }
    QPushButton* bbAction() const { return action_; }
    QPushButton* bbClose() const { return close_; }

    void choosePath();
    void run();
    void deleteRecord();
    void loadRecords();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void backup();
    void restore();
    void currentRecordChanged();

    bool restore_;
    DataGrid* grid_;
    RowSet* records_;
    QLineEdit* path_;
    QPushButton* choose_;
    QPushButton* delete_;
    QPushButton* action_;
    QPushButton* close_;
};
