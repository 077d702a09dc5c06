#pragma once
#include "app/ui/basemdiform.h"

class DataGrid;
class QPushButton;
class QTabBar;
class RowSet;

// "基础数据": one tab per list of basic data; a list of a tree kind shows one level at a time
// (double click or "分类" goes into a row, the right mouse button goes back up).
class BasicDataList : public BaseMdiForm {
    Q_OBJECT
public:
    explicit BasicDataList(QWidget* parent = nullptr);

    int kind() const { return kind_; }
    int level() const { return level_; }
    RowSet* rowSet() const { return rs_; }

    QTabBar* tabBar() const { return tabs_; }
    DataGrid* grid() const { return grid_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }

    void addRow();
    void editRow();
    void deleteRow();
    void openLevel();
    void levelUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tabChanged(int index);
    void runQuery();

    RowSet* rs_;
    int kind_ = 0;
    int level_ = -1;
    QTabBar* tabs_;
    DataGrid* grid_;
    QPushButton* addButton_;
    QPushButton* editButton_;
    QPushButton* deleteButton_;
    QPushButton* levelButton_;
    QPushButton* refreshButton_;
    QPushButton* closeButton_;
};
