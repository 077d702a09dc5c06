#pragma once
#include "accounts/readonlyquery.h"
#include "app/ui/baseform.h"

class DataGrid;
class QPlainTextEdit;
class QPushButton;
class RowSet;

// "查询调试器": SQL typed or opened from a file runs on the open account set; the rows of a query
// are shown and can be exported. Statements that change data run only after a confirmation.
// Enter and Esc belong to the text box.
class SqlConsoleDialog : public BaseForm {
    Q_OBJECT
public:
    explicit SqlConsoleDialog(QWidget* parent = nullptr);

    QPlainTextEdit* edtSql() const { return sql_; }
    DataGrid* grid() const { return grid_; }
    QPushButton* bbOpen() const { return open_; }
    QPushButton* bbRun() const { return run_; }
    QPushButton* bbExport() const { return export_; }
    QPushButton* bbClose() const { return close_; }

    void openFile();
    void runText();
    void exportRows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTable(const QueryTable& table);

    QPlainTextEdit* sql_;
    DataGrid* grid_;
    RowSet* rows_;
    QPushButton* open_;
    QPushButton* run_;
    QPushButton* export_;
    QPushButton* close_;
};
