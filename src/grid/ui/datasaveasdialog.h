#pragma once
#include "grid/gridexport.h"
#include <QDialog>

class DataGrid;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "导出数据": the user picks a file kind and a path; OK writes what the grid shows.
class DataSaveAsDialog : public QDialog {
    Q_OBJECT
public:
    DataSaveAsDialog(DataGrid* grid, const QString& name, QWidget* parent = nullptr);
    bool result() const { return result_; }
    QString writtenPath() const { return written_; }
    ExportFormat format() const;
    void setFormat(ExportFormat f);

    QLineEdit* pathEdit() const { return pathEdit_; }
    QPushButton* pathButton() const { return pathButton_; }
    QCheckBox* openAfterBox() const { return openAfterBox_; }
    QPushButton* okButton() const { return okButton_; }

private:
    void choosePath();
    void save();

    DataGrid* grid_;
    QString name_;
    QButtonGroup* formats_;
    bool result_ = false;
    QString written_;
    QLineEdit* pathEdit_;
    QPushButton* pathButton_;
    QCheckBox* openAfterBox_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

// Checks the export right for the key, then shows the dialog; true when a file was written.
bool ExportGrid(int rightsKey, const QString& name, DataGrid* grid);
// The table a grid shows: visible columns in their order, filtered and sorted rows, footer.
ExportTable GridExportTable(const DataGrid* grid, const QString& name);
