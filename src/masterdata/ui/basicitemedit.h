#pragma once
#include "masterdata/ui/baseedit.h"
#include <QStringList>

class DataGrid;
class QLabel;
class QLineEdit;

// The item dialog of the basic data lists: two or three labelled boxes for one row of a kind,
// with labels and fields taken from the list's columns 1-3.
class BasicItemEdit : public BaseEdit {
    Q_OBJECT
public:
    BasicItemEdit(DataGrid* grid, RowSet* rs, int kind, QWidget* parent = nullptr);

    QLabel* label(int i) const { return labels_[i]; }
    QLineEdit* edit(int i) const { return edits_[i]; }

protected:
    void loadFields() override;
    void storeFields() override;
    PostResult postRow() override;
    void rowStarted() override;

private:
    int kind_;
    QStringList fields_;
    QVariant parentId_;
    QLabel* labels_[3];
    QLineEdit* edits_[3];
};

// Runs the dialog on the current row of rs (being inserted or edited); true when it was saved
// and closed.
bool ShowBasicItemEdit(DataGrid* grid, RowSet* rs, int kind);
