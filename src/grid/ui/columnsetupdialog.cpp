/*
 * Lets the current user edit the stored ColAttribute rows of one grid in an inner DataGrid:
 * positions, own titles and visibility. Once applied, the changes show in the target grid.
 * ShowColumnSetup checks the configuration right and calls prepare, which first stores the
 * target's present screen layout and then opens the rows; after that it runs the dialog modally.
 * save posts the edits, renumbers the positions and has the target load its layout again.
 * resetLayout deletes the stored rows and puts the target back to its default columns; result()
 * tells the caller whether either of these happened.
 */
#include "grid/ui/columnsetupdialog.h"
#include "app/rights.h"
#include "app/appstate.h"
#include "app/prompter.h"
#include "grid/gridlayoutstore.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/rowsetmodel.h"
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

ColumnSetupDialog::ColumnSetupDialog(DataGrid* target, int gridNo, QWidget* parent)
    : QDialog(parent), target_(target), gridNo_(gridNo)
{
    setWindowTitle(QStringLiteral("自定义列"));
    setModal(true);
    auto* banner = new QLabel(QStringLiteral("  自定义列"), this);
    banner->setFixedHeight(40);
    banner->setStyleSheet(QStringLiteral("background-color: #2E7D32; color: white; font-size: 16px; font-weight: bold;"));
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("GridMain"));
    grid_->setSortMarking(false);
    resetButton_ = new QPushButton(QStringLiteral("初始设置(&E)"), this);
    okButton_ = new QPushButton(QStringLiteral("确 定(&Y)"), this);
    quitButton_ = new QPushButton(QStringLiteral("退出(&Q)"), this);
    okButton_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resetButton_);
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(quitButton_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(banner);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(grid_);
    body->addLayout(buttons);
    layout->addLayout(body);
    setFixedSize(400, 420);

    // The inner grid shows four of the selected fields; FieldName and the others stay in rows_
    // unshown, and isKeyRow reads FieldName from there.
    SetupGridColumns(grid_, QStringLiteral("CoOrder,Caption,NewCaption,IfDisplay"),
                     QStringLiteral("序号,列名称,自定义名称,显示"), QStringLiteral("50,100,150,50"), QString(),
                     QStringLiteral("0,1,0,0"));
    RowSetModel* m = grid_->gridModel();
    // Column 3 is IfDisplay, so it is edited as a check box.
    m->column(3).checkBox = true;
    m->setBanding(false);
    // the key and row-number columns keep their place and stay shown
    m->setCellReadOnly([this](int row, int) { return isKeyRow(row); });
    m->setRowBackground([this](int row) { return isKeyRow(row) ? QVariant(QColor(0xFF, 0xFF, 0xE1)) : QVariant(); });
    // The grid is bound to rows_ before prepare fills it, because OpenStoredLayoutRows opens its
    // query on this same object.
    grid_->setRowSet(&rows_);

    connect(okButton_, &QPushButton::clicked, this, &ColumnSetupDialog::save);
    connect(resetButton_, &QPushButton::clicked, this, &ColumnSetupDialog::resetLayout);
    connect(quitButton_, &QPushButton::clicked, this, &QDialog::reject);
}

bool ColumnSetupDialog::isKeyRow(int row) const
{
    // The comparison ignores case, so "id" and "RECNO" count as key rows too.
    const QString f = rows_.value(row, QStringLiteral("FieldName")).toString();
    return f.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
           f.compare(QLatin1String("RecNo"), Qt::CaseInsensitive) == 0;
}

void ColumnSetupDialog::renumber()
{
    // A typed number puts the row at that place: it goes before the row that held the number.
    struct Entry { double order; bool typed; int row; };
    QVector<Entry> entries;
    for (int r = 0; r < rows_.rowCount(); ++r)
        entries.push_back({rows_.value(r, QStringLiteral("CoOrder")).toDouble(), rows_.rowState(r) == RowSet::Modified, r});
    // stable_sort keeps rows with the same number and the same typed state in their current row
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : (a.typed && !b.typed);
    });
    const int col = rows_.fieldIndex(QStringLiteral("CoOrder"));
    for (int k = 0; k < entries.size(); ++k)
        if (rows_.value(entries[k].row, col).toInt() != k || rows_.value(entries[k].row, col).typeId() != QMetaType::Int)
            rows_.setValue(entries[k].row, col, k);
    rows_.post();
}

bool ColumnSetupDialog::prepare()
{
    // The rows follow the screen: a user who opens the dialog has a stored layout from now on.
    if (!SaveStoredLayout(gridNo_, App().CurrentUserId, target_->columnsInVisualOrder()))
        return false;
    return OpenStoredLayoutRows(rows_, gridNo_, App().CurrentUserId);
}

void ColumnSetupDialog::save()
{
    // Clearing the current index closes any open editor, so its text reaches rows_ before the post
    // that follows.
    grid_->setCurrentIndex(QModelIndex()); // ends an open cell editor
    rows_.post();
    renumber();
    // When writing back fails, the dialog stays open with the edits kept.
    if (!PostDataSet(rows_, true)) {
        ShowSysMsg(12);
        return;
    }
    // The target reads the edited rows back into its columns.
    LoadGridLayout(target_, gridNo_);
    SaveGridLayout(target_, gridNo_); // renumbers the positions 0, 1, ...
    result_ = true;
    accept();
}

void ColumnSetupDialog::resetLayout()
{
    // On failure nothing has changed, and the dialog stays usable.
    if (!ResetStoredLayout(gridNo_, App().CurrentUserId)) {
        ShowSysMsg(13);
        return;
    }
    // result_ is set before the defaults are restored, so the caller sees a change even when the
    // target has no default columns.
    result_ = true;
    if (!target_->defaultColumns().isEmpty()) {
        // Footers are matched by lower-cased field, because the default columns may differ in
        // order and count from the present ones; a field with no footer gets a default FooterDef.
        QHash<QString, FooterDef> footerByField;
        const auto& cols = target_->gridModel()->columns();
        for (int i = 0; i < cols.size(); ++i)
            footerByField.insert(cols[i].field.toLower(), target_->footers().value(i));
        target_->setColumns(target_->defaultColumns());
        QVector<FooterDef> footers;
        for (const GridColumn& c : target_->defaultColumns())
            footers << footerByField.value(c.field.toLower());
        target_->setFooters(footers);
    }
    // Rows are cleared and accepted so that nothing is left to post, and OK is disabled because
    // there is nothing left to save.
    rows_.clearRows();
    rows_.acceptChanges();
    ShowMsgBox(QStringLiteral("成功恢复到初始设置！"), QStringLiteral("提示"), MB_OK);
    okButton_->setEnabled(false);
}

bool ShowColumnSetup(DataGrid* grid, int n)
{
    if (!HasRight(n, RightKind::Config)) {
        ShowMsgBox(QStringLiteral("您没有权限开启此模块 ! "), QStringLiteral("权限不够"), MB_OK | MB_ICONERROR);
        return false;
    }
    // The dialog is parented to the grid's window so that it opens over it.
    ColumnSetupDialog dlg(grid, n, grid->window());
    if (!dlg.prepare()) {
        ShowSysMsg(11);
        return false;
    }
    dlg.exec();
    // The result is true after a save or a reset, and false after quitting or closing.
    return dlg.result();
}
