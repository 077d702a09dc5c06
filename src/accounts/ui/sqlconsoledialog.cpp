/*
 * Runs SQL from the text box and shows any resulting table in a read-only grid. runText passes the
 * whole text and the selection to RunConsoleText, together with a callback that asks before
 * writing. A returned table goes through showTable into the RowSet behind the grid, and export is
 * enabled only when that table has rows.
 */
#include "accounts/ui/sqlconsoledialog.h"
#include "accounts/sqlconsole.h"
#include "app/apppath.h"
#include "app/commandtable.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/uiservices.h"
#include "app/ui/colorbitbtn.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/datasaveasdialog.h"
#include "grid/ui/rowsetmodel.h"
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>
#include <QSplitter>
#include <QTextStream>
#include <QVBoxLayout>

SqlConsoleDialog::SqlConsoleDialog(QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("查询调试器"));
    open_ = new ColorBitBtn(QStringLiteral("打开"), this);
    run_ = new ColorBitBtn(QStringLiteral("执行"), this);
    export_ = new ColorBitBtn(QStringLiteral("导出"), this);
    close_ = new ColorBitBtn(QStringLiteral("退出"), this);
    export_->setEnabled(false);
    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {open_, run_, export_, close_})
        tools->addWidget(b);
    tools->addWidget(new QLabel(QStringLiteral("请输入正确的SQL语句,然后点击“执行”"), this), 1);
    sql_ = new QPlainTextEdit(this);
    sql_->setObjectName(QStringLiteral("edtSql"));
    QFont f = sql_->font();
    f.setPointSize(f.pointSize() + 3);
    sql_->setFont(f);
    // Routes the editor's key presses through eventFilter below.
    sql_->installEventFilter(this);
    grid_ = new DataGrid(this);
    rows_ = new RowSet(this);
    grid_->setRowSet(rows_);
    // What a query shows cannot be written back: the rows are read-only.
    grid_->gridModel()->setReadOnly(true);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(sql_);
    split->addWidget(grid_);
    split->setStretchFactor(1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(tools);
    lay->addWidget(split, 1);
    resize(760, 560);
    connect(open_, &QPushButton::clicked, this, &SqlConsoleDialog::openFile);
    connect(run_, &QPushButton::clicked, this, &SqlConsoleDialog::runText);
    connect(export_, &QPushButton::clicked, this, &SqlConsoleDialog::exportRows);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

bool SqlConsoleDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Inside the text box Enter starts a line and Esc does not close the console.
    if (event->type() == QEvent::KeyPress && (watched == sql_ || watched == sql_->viewport())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape)
            return true; // not passed on: the dialog would take it for 退出
        // Enter is handed to QDialog's filter rather than BaseForm's, so BaseForm's own Enter
        // handling is passed over and the editor receives the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return QDialog::eventFilter(watched, event);
    }
    return BaseForm::eventFilter(watched, event);
}

void SqlConsoleDialog::openFile()
{
    // Without a file chooser the button does nothing.
    FileChooser* files = CurrentFileChooser();
    if (!files)
        return;
    const QString path = files->openFile(QStringLiteral("打开"), AppPath(), QStringLiteral("SQL 文件 (*.sql)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ShowSysMsg(10, QStringLiteral("打开SQL文件出错!"));
        return;
    }
    // The whole file replaces the contents of the text box.
    sql_->setPlainText(QTextStream(&file).readAll());
}

void SqlConsoleDialog::runText()
{
    QString selection = sql_->textCursor().selectedText();
    // QTextCursor::selectedText marks line breaks with U+2029, so they are turned back into
    // newlines before the selection is run.
    selection.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // The callback returns true only when the warning is answered with OK.
    const ConsoleRun run = RunConsoleText(sql_->toPlainText(), selection, [] {
        return ShowMsgBox(kConsoleWriteQuestion, QStringLiteral("提示"), MB_OKCANCEL | MB_ICONWARNING) == IDOK;
    });
    if (run.hasTable)
        showTable(run.table);
    if (!run.message.isEmpty())
        ShowMsgBox(run.message, QStringLiteral("提示"), MB_OK | (run.failed ? MB_ICONERROR : MB_ICONINFORMATION));
}

void SqlConsoleDialog::showTable(const QueryTable& table)
{
    // Field names of the result may repeat or differ only in case; the grid's fields may not.
    QStringList fields;
    QSet<QString> used;
    QVector<GridColumn> columns;
    for (const QString& name : table.header) {
        QString field = name.isEmpty() ? QStringLiteral("列") : name;
        // Names are compared case-insensitively, and a clash gets a numeric suffix counting up
        // from 2; an empty name starts as 列. Example: the header ID, id, id gives the fields ID,
        // id_2 and id_3, while the captions keep the original names.
        for (int n = 2; used.contains(field.toLower()); ++n)
            field = name + QStringLiteral("_%1").arg(n);
        used.insert(field.toLower());
        fields << field;
        GridColumn c;
        c.field = field;
        c.caption = name;
        c.width = 100;
        c.visible = true;
        c.readOnly = true;
        columns << c;
    }
    rows_->setFields(fields);
    for (const QVariantList& row : table.rows) {
        rows_->append();
        // Values in a row beyond the header are dropped; fields the row does not reach stay unset.
        for (int i = 0; i < row.size() && i < fields.size(); ++i)
            rows_->setValue(fields[i], row[i]);
        rows_->post();
    }
    rows_->acceptChanges();
    grid_->setColumns(columns);
    export_->setEnabled(!table.rows.isEmpty());
}

void SqlConsoleDialog::exportRows()
{
    // Exports the grid as shown, under kTagSqlConsole and the window title.
    ExportGrid(kTagSqlConsole, windowTitle(), grid_);
}
