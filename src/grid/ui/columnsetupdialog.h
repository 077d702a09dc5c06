#pragma once
#include "app/rowset.h"
#include <QDialog>

class DataGrid;
class QPushButton;

// "自定义列": the current user's column list of one grid, where columns are renumbered, given
// own titles and shown or hidden. "初始设置" drops this user's layout only.
class ColumnSetupDialog : public QDialog {
    Q_OBJECT
public:
    ColumnSetupDialog(DataGrid* target, int gridNo, QWidget* parent = nullptr);
    // Stores the target's present layout and reads the rows; false when they cannot be read.
    bool prepare();
    bool result() const { return result_; }

    DataGrid* GridMain;
    QPushButton* bbReset;
    QPushButton* bbOk;
    QPushButton* bbQuit;

private:
    void bbOkClick();
    void bbResetClick();
    bool isKeyRow(int row) const;
    void renumber();

    DataGrid* target_;
    int gridNo_;
    RowSet rows_;
    bool result_ = false;
};
