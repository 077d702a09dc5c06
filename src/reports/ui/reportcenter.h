#pragma once
#include "app/ui/basemdiform.h"
#include "reports/reportdefinition.h"
#include "reports/reportquery.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class PricePanel;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class ReportChartView;
class RowSet;

// The report center: one window for every report code, built from the code's definition (its
// columns, footers, panels and statement). Opened with a row id (>= 0) it shows only that id's
// rows (a drill-down from a summary). Code 215 ("报表查询中心") adds the tree of all reports.
class ReportCenter : public BaseMdiForm {
    Q_OBJECT
public:
    ReportCenter(int code, int id = -1, QWidget* parent = nullptr);

    int reportCode() const { return code_; }
    const ReportFilter& filter() const { return filter_; }
    RowSet* rowSet() const { return rs_; }
    DataGrid* grid() const { return grid_; }
    QDateEdit* startEdit() const { return dtpStart_; }
    QDateEdit* endEdit() const { return dtpEnd_; }
    QLineEdit* findEdit() const { return findEdit_; }
    QComboBox* fieldBox() const { return fieldBox_; }
    QTreeWidget* reportTree() const { return tree_; }
    QPushButton* detailButton() const { return detailButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* clearButton() const { return clearButton_; }
    QPushButton* typeButton() const { return typeButton_; }
    QLineEdit* depotEdit() const { return depotEdit_; }
    QLabel* noteLabel() const { return noteLabel_; }
    PricePanel* pricePanel() const { return pricePanel_; }
    QPushButton* chartButton() const { return chartButton_; }
    QComboBox* alarmBox() const { return alarmBox_; }
    ReportChartView* chartView() const { return chartView_; }

    bool runReport();       // the statement with the present filters; false when it failed
    void refresh();         // "刷新": every row again
    void showDetail();      // "明细"
    void applyTextFilter(); // the filter box
    void find();            // "查找"
    void chooseColumns();   // "配置列"
    void exportRows();      // "导出"
    void pickWarehouse();
    void save();            // "保存" (edit views)
    void clearLog();        // "清空" (operation log)
    void chooseCustomer(int id); // the customer price table's box
    void toggleChart();     // "图表": the chart of the rows shown, beside the grid
    // Shows another report in this window (the all-reports tree); false without a definition.
    bool switchReport(int code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void printReport(int tag) override;

private:
    bool applyDefinition();
    bool chooseWarehouse(int id);
    bool dropEditsAllowed(); // asks before pending edits are thrown away
    void typeWarehouse();
    void fillFilterFields();
    void datesChanged();
    void treeClicked(QTreeWidgetItem* item);
    void buildTree();
    void refreshChart();

    int code_;
    ReportDefinition def_;
    ReportFilter filter_;
    RowSet* rs_;
    DataGrid* grid_;
    QTreeWidget* tree_;
    QWidget* datePanel_;
    QWidget* depotPanel_;
    QDateEdit* dtpStart_;
    QDateEdit* dtpEnd_;
    QLineEdit* depotEdit_;
    QLabel* noteLabel_;
    PricePanel* pricePanel_;
    QComboBox* alarmBox_;
    QComboBox* fieldBox_;
    QLineEdit* findEdit_;
    QPushButton* typeButton_;
    QPushButton* detailButton_;
    QPushButton* clearButton_;
    QPushButton* saveButton_;
    QPushButton* chartButton_;
    QToolButton* printButton_;
    ReportChartView* chartView_;
    QSplitter* splitter_;
};

// Registers the report center for every report code that has a definition, and for 215.
void InstallReportCenter();
