#pragma once
#include <QString>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

// The labelled boxes of the master data editors, laid out in pairs of grid columns.
struct EditorBox {
    QLabel* label = nullptr;
    QLineEdit* edit = nullptr;
    QToolButton* button = nullptr; // the "…" of a box with a picker
};

// Adds "label [box]" at row, pair column col (label in 2·col, box in 2·col+1, spanning span
// pairs). With pick given the box gets a "…" button, and a double click on the box runs it too.
EditorBox AddEditorBox(QGridLayout* grid, int row, int col, const QString& label, const QString& name,
                       const std::function<void()>& pick = {}, int span = 1);

// Runs f on a double click into the box (the bank boxes have no button).
void OnDoubleClick(QLineEdit* edit, const std::function<void()>& f);

// Asks the picker for a record of a basic data kind; false when cancelled. With a basic data
// kind name receives the row's field (Name1 …), with Lookup::Employee the employee's name.
bool PickRecordOf(int kind, const QString& field, QString* id, QString* name);
