#pragma once
#include "app/ui/baseform.h"

class DataGrid;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class RowSet;

// The lookup query form: picks one row of a small table (basic data, accounting subjects,
// bills of a kind, stock batches of a goods) and gives its ID.
class LookupForm : public BaseForm {
    Q_OBJECT
public:
    LookupForm(int kind, const QString& text, QWidget* parent = nullptr);

    QString result() const { return result_; }
    RowSet* rowSet() const { return rs_; }

    DataGrid* GridMain;
    QComboBox* cbxField;
    QLineEdit* edtFind;
    QPushButton* bbSelect;
    QPushButton* bbAdd;
    QPushButton* bbEdit;
    QPushButton* bbRefresh;
    QToolButton* bbPrint;
    QPushButton* bbClose;

    void bbSelectClick();
    void bbAddClick();
    void bbEditClick();
    void bbRefreshClick();
    void applyFilter();

protected:
    bool enterPressed(QWidget* from) override;
    void showEvent(QShowEvent* e) override;

private:
    int kind_;
    QString text_;
    RowSet* rs_;
    QString result_;
};

// PickRecord: the ID of the row the user chose, empty when cancelled. With autoPick a text
// that leaves exactly one row gives its ID without showing the form.
QString PickRecord(int kind, const QString& text, bool autoPick);
