#pragma once
#include <QString>
#include <QWidget>

class DataGrid;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class RowSet;

// The list of one kind of master data (customers, suppliers, employees, goods): tool bar,
// search bar, category panel and the main grid over the kind's shared record set. The browse
// window and the picker both show it; the picker adds "选择".
class MasterBrowserPanel : public QWidget {
    Q_OBJECT
public:
    MasterBrowserPanel(int kind, bool pickMode, const QString& initialText, QWidget* parent = nullptr);
    ~MasterBrowserPanel() override;

    // Runs the query and the initial search (the last set-up step, once the host is ready).
    void start();
    // Enter in the search box or the grid; false when the panel leaves the key to the form.
    bool handleEnter(QWidget* from);
    QString result() const { return result_; }
    int kind() const { return kind_; }

    DataGrid* GridMain;
    DataGrid* GridCategory;
    QComboBox* cbxField;
    QLineEdit* edtFind;
    QPushButton* bbSelect;
    QPushButton* bbView;
    QPushButton* bbAll;
    QPushButton* bbAdd;
    QPushButton* bbEdit;
    QPushButton* bbDelete;
    QPushButton* bbRefresh;
    QPushButton* bbFind;
    QPushButton* bbCategory;
    QPushButton* bbExport;
    QPushButton* bbColumns;
    QToolButton* bbPrint;
    QPushButton* bbClose;

    void runQuery(bool allGoods = false);
    void applySearch();
    void bbAddClick();
    void bbEditClick();
    void bbDeleteClick();
    void bbSelectClick();
    void bbRefreshClick();
    void bbFindClick();
    void bbCategoryClick();

signals:
    // The user closed the list; picked tells whether a result was chosen.
    void closeRequested(bool picked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupColumns();
    void fillSearchFields();
    void cbxFieldChange(int index);
    void gridActivated();
    void categoryClick();
    void categoryDown();
    void categoryUp();
    void loadCategoryLevel(int parent);
    void bbViewClick();
    void bbExportClick();
    void bbColumnsClick();
    bool editorAvailable(int tag);
    void syncGridToRowSet();

    int kind_;
    bool pickMode_;
    RowSet* rs_;
    RowSet* categories_;
    int categoryLevel_ = -1;
    QString result_;
    QMenu* printMenu_;
    QSplitter* splitter_;
    bool syncing_ = false;
};
