#pragma once
#include "app/ui/basemdiform.h"
#include "reports/reportdefinition.h"
#include "reports/reportquery.h"

class DataGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabBar;
class ReportChartView;
class RowSet;

// "每日经营分析" (command 207): the day's business on six tabs — purchase and sales bills,
// purchase and sales lines with profit, receivables and payables falling due — over the days
// chosen (default: today). The caption is the current tab's text.
class DailyQuery : public BaseMdiForm {
    Q_OBJECT
public:
    explicit DailyQuery(QWidget* parent = nullptr);

    int currentTab() const;
    int gridNumber() const;
    const ReportFilter& filter() const { return filter_; }
    RowSet* rowSet() const { return rs_; }
    DataGrid* grid() const { return grid_; }
    QTabBar* tabs() const { return tabs_; }
    QDateEdit* startEdit() const { return dtpStart_; }
    QDateEdit* endEdit() const { return dtpEnd_; }
    QComboBox* fieldBox() const { return fieldBox_; }
    QLineEdit* findEdit() const { return findEdit_; }
    QPushButton* detailButton() const { return detailButton_; }
    QPushButton* chartButton() const { return chartButton_; }
    ReportChartView* chartView() const { return chartView_; }

    void selectTab(int tab);
    bool runQuery();        // the tab's statement over the chosen days; false when it failed
    void showDetail();      // "明细": the bill of the row (bill tabs only)
    void applyTextFilter(); // the filter box
    void find();            // "查找"
    void chooseColumns();   // "配置列"
    void exportRows();      // "导出"
    void toggleChart();     // "图表"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void printReport(int tag) override;

private:
    bool prepareGrid();
    void fillFilterFields();
    void datesChanged();
    void refreshChart();

    ReportDefinition def_;
    ReportFilter filter_;
    RowSet* rs_;
    DataGrid* grid_;
    QTabBar* tabs_;
    QDateEdit* dtpStart_;
    QDateEdit* dtpEnd_;
    QComboBox* fieldBox_;
    QLineEdit* findEdit_;
    QPushButton* detailButton_;
    QPushButton* chartButton_;
    ReportChartView* chartView_;
    QSplitter* splitter_;
};

// Registers the daily query under its command.
void InstallDailyQuery();
