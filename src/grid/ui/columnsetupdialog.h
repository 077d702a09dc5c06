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

    DataGrid* grid() const { return grid_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* resetButton() const { return resetButton_; }

private:
    void save();
    void resetLayout();
    bool isKeyRow(int row) const;
    void renumber();

    DataGrid* grid_;
    QPushButton* resetButton_;
    QPushButton* okButton_;
    QPushButton* quitButton_;
    DataGrid* target_;
    int gridNo_;
    RowSet rows_;
    bool result_ = false;
};
