#pragma once
#include "app/ui/baseform.h"

class DataGrid;
class QComboBox;
class QPushButton;
class QTableWidget;

// "万能过滤": up to eight conditions on the visible columns of a grid (column, relation, text,
// and/or), applied as the typed client-side filter of the grid's record set. Stays open after
// each search.
class FilterDialog : public BaseForm {
    Q_OBJECT
public:
    explicit FilterDialog(DataGrid* target, QWidget* parent = nullptr);

    static constexpr int kRows = 8;
    QComboBox* fieldBox(int row) const;
    QComboBox* relationBox(int row) const;
    QComboBox* logicBox(int row) const;
    QTableWidget* grid() const { return grid_; }
    bool applied() const { return applied_; }

    QPushButton* findButton() const { return findButton_; }
    QPushButton* clearButton() const { return clearButton_; }

    void applyFilter();
    void clearConditions();

protected:
    bool enterPressed(QWidget* from) override;

private:
    DataGrid* target_;
    QTableWidget* grid_;
    QStringList titles_;
    QStringList fields_;
    bool applied_ = false;
    QPushButton* findButton_;
    QPushButton* clearButton_;
    QPushButton* closeButton_;
};

// Opens the dialog on grid; true when a filter was set on the grid's rows.
bool ShowFilterDialog(DataGrid* grid);
