#pragma once
#include "app/ui/baseform.h"

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class RowSet;

// "基本资料查询", the lookup query form: picks one row of a small table (basic data, accounting subjects,
// bills of a kind, stock batches of a goods) and gives its ID.
class LookupForm : public BaseForm {
    Q_OBJECT
public:
    LookupForm(int kind, const QString& text, QWidget* parent = nullptr);

    QString result() const { return result_; }
    RowSet* rowSet() const { return rs_; }
    DataGrid* grid() const { return grid_; }
    QLineEdit* findEdit() const { return findEdit_; }

    void select();   // takes the current row's ID and closes
    void addRow();   // basic data only: a new row through the row editor
    void editRow();  // basic data only: the current row through the row editor
    void refresh();  // reads the rows again, keeping the current one
    void applyFilter();

protected:
    bool enterPressed(QWidget* from) override;
    void showEvent(QShowEvent* e) override;

private:
    DataGrid* grid_;
    QComboBox* fieldBox_;
    QLineEdit* findEdit_;
    QPushButton* selectButton_;
    QPushButton* addButton_;
    QPushButton* editButton_;
    QPushButton* refreshButton_;
    QToolButton* printButton_;
    QPushButton* closeButton_;
    int kind_;
    QString text_;
    RowSet* rs_;
    QString result_;
};

// PickRecord: the ID of the row the user chose, empty when cancelled. With autoPick a text
// that leaves exactly one row gives its ID without showing the form.
QString PickRecord(int kind, const QString& text, bool autoPick);
