#pragma once
#include "app/billtype.h"
#include "app/ui/basemdiform.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class RowSet;

// The bill query center ("单据查询中心", and the group windows "全部采购单", "全部销售单",
// "全部仓库单据", "全部钱流单据"): the saved bills of a group or kind, found by date range and a
// column's text, opened in their editors, copied, red-reversed, deleted, written to an
// exchange file and read back. The list is read by OpenBillList and every action is a core
// routine of the bill list; the window only gathers the choice and shows the outcome.
class BillQueryCenter : public BaseMdiForm {
    Q_OBJECT
public:
    // tag: the query center (214) or a group code (108, 119, 149, 155).
    explicit BillQueryCenter(int tag, QWidget* parent = nullptr);

    // The code the list shows now: a group or one kind.
    BillType currentCode() const { return code_; }
    RowSet* rowSet() const { return rs_; }
    DataGrid* grid() const { return grid_; }
    QTreeWidget* tree() const { return tree_; }
    QComboBox* fieldBox() const { return fieldBox_; }
    QLineEdit* findEdit() const { return findEdit_; }
    QCheckBox* dateBox() const { return dateBox_; }
    QDateEdit* fromEdit() const { return fromEdit_; }
    QDateEdit* toEdit() const { return toEdit_; }
    QPushButton* button(const char* objectName) const;

    // The toolbar
    void chooseKind();     // 类型: the kind filter, or the tree for the query center
    void newBill();        // 增加: a new bill of the current row's kind
    void openBill();       // 明细, double click, Enter: the current bill in its editor
    void copyBill();       // 复制: a draft copy
    void reverseBill();    // 红冲
    void deleteBill();     // 删 除: saved bills and drafts only
    void refresh();        // 刷新: without the text filter and the kind filter
    void setupColumns();   // 配置列
    void importBills();    // 导入
    void exportBills();    // 导出: the listed bills to an exchange file, optionally removed
    void exportGrid();     // 导出表格: the list to a spreadsheet or text file
    // Lists a group or kind (the tree's choice).
    void showCode(BillType code);
    // Runs the list statement with the filters now set; keeps the cursor on row when given.
    void runQuery(int row = -1);
    void applyTextFilter();

protected:
    void printReport(int tag) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildTree();
    void treeChosen(QTreeWidgetItem* item);
    void fillFilterFields();
    void updateButtons();
    void syncGrid();
    bool editorExists(BillType type);
    BillType currentType() const; // of the current row
    QList<BillRef> listedBills() const;
    int tag_;  // the window's command: the query center or a group; rights and layout go by it
    BillType code_;
    QString activeField_, activeText_; // the text filter in force
    bool stale_ = false;               // an editor was opened from here: reread on return
    bool syncing_ = false;
    RowSet* rs_;
    DataGrid* grid_;
    QTreeWidget* tree_;
    QComboBox* fieldBox_;
    QLineEdit* findEdit_;
    QCheckBox* dateBox_;
    QCheckBox* createMissing_; // the import makes what the bills name and the books lack
    QDateEdit* fromEdit_;
    QDateEdit* toEdit_;
    QToolButton* printButton_;
};

// Registers the window for the query center and the four group commands.
void InstallBillQueryCenter();
