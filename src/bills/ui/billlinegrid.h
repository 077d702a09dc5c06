#pragma once
#include "grid/ui/datagrid.h"
#include <functional>

class BillLineDelegate;

// The line grid of the bill editors: a DataGrid over the bill's lines whose cell editor hands
// Enter to the window. It reports what the user does with the lines, and the editor decides:
// a committed cell, Enter, a double click in a cell (the cell's picker), a wish for a new line
// (Down on the last line, a click below the lines).
class BillLineGrid : public DataGrid {
    Q_OBJECT
public:
    explicit BillLineGrid(QWidget* parent = nullptr);

    // Whether the user may add lines and open pickers from the grid.
    void setEditable(bool on) { editable_ = on; }
    // The field of the current column, empty without a current cell.
    QString currentField() const;
    // Fixed choices for a cell (the line's units): the cell then edits with a drop-down list.
    void setCellChoices(std::function<QStringList(int row, const QString& field)> choices);
    // Puts the cursor on the field of a row and the focus into the grid.
    void focusCell(int row, const QString& field);

signals:
    void cellCommitted(int row, const QString& field);
    void enterPressed();
    void pickRequested();
    void newLineRequested();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    BillLineDelegate* delegate_ = nullptr;
    bool editable_ = true;
};
