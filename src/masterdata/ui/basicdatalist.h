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

    QTabBar* tabs;
    DataGrid* GridMain;
    QPushButton* bbAdd;
    QPushButton* bbEdit;
    QPushButton* bbDelete;
    QPushButton* bbSort;
    QPushButton* bbRefresh;
    QPushButton* bbClose;

    void bbAddClick();
    void bbEditClick();
    void bbDeleteClick();
    void bbSortClick();
    void levelUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tabChanged(int index);
    void runQuery();

    RowSet* rs_;
    int kind_ = 0;
    int level_ = -1;
};
