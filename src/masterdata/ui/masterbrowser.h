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

    DataGrid* grid() const { return grid_; }
    DataGrid* categoryGrid() const { return categoryGrid_; }
    QComboBox* fieldBox() const { return fieldBox_; }
    QLineEdit* findEdit() const { return findEdit_; }
    QPushButton* selectButton() const { return selectButton_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }
    QPushButton* categoryButton() const { return categoryButton_; }
    QToolButton* printButton() const { return printButton_; }

    void runQuery(bool allGoods = false);
    void applySearch();
    void addRecord();
    void editRecord();
    void deleteRecord();
    void select();
    void refresh();
    void showFilter();
    void toggleCategories();

signals:
    // The user closed the list; picked tells whether a result was chosen.
    void closeRequested(bool picked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The set an editor of the kind works on, at the row of id (invalid: for a new row);
    // null when that row is not there.
    RowSet* editorSet(const QVariant& id);
    QWidget* printedForm();
    // A picker reads its rows again after an editor changed the shared set.
    void rereadAfterEditor(const QVariant& id);

    void setupColumns();
    void fillSearchFields();
    void changeSearchField(int index);
    void gridActivated();
    void categoryClick();
    void categoryDown();
    void categoryUp();
    void loadCategoryLevel(int parent);
    void openAttachment();
    void exportRows();
    void chooseColumns();
    bool editorAvailable(int tag);
    void syncGridToRowSet();

    int kind_;
    bool pickMode_;
    bool columnsFitted_ = false;
    RowSet* rs_; // a list shares its kind's set with the editors; a picker has its own
    RowSet* categories_;
    int categoryLevel_ = -1;
    QString result_;
    QMenu* printMenu_;
    QSplitter* splitter_;
    bool syncing_ = false;
    DataGrid* grid_;
    DataGrid* categoryGrid_;
    QComboBox* fieldBox_;
    QLineEdit* findEdit_;
    QPushButton* selectButton_;
    QPushButton* viewButton_;
    QPushButton* allButton_;
    QPushButton* addButton_;
    QPushButton* editButton_;
    QPushButton* deleteButton_;
    QPushButton* refreshButton_;
    QPushButton* findButton_;
    QPushButton* categoryButton_;
    QPushButton* exportButton_;
    QPushButton* columnsButton_;
    QToolButton* printButton_;
    QPushButton* closeButton_;
};
