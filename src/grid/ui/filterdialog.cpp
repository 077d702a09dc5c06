/*
 * Shows an eight-row table of conditions over a grid's visible columns and turns the rows into a
 * RowFilter set on the grid's record set. The constructor collects titles_ and fields_ as parallel
 * lists. clearConditions fills every row with combo boxes whose first item is blank, so each combo
 * index is one above its list index, and applyFilter subtracts one before passing the rows to
 * BuildFilterFromRows. enterPressed moves focus across the cells, and ShowFilterDialog runs the
 * dialog modally and reports whether any search set a filter.
 */
#include "grid/ui/filterdialog.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "grid/filterbuilder.h"
#include "grid/ui/datagrid.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

FilterDialog::FilterDialog(DataGrid* target, QWidget* parent) : BaseForm(parent), target_(target)
{
    setObjectName(QStringLiteral("frmFindPublic"));
    setWindowTitle(QStringLiteral("万能过滤"));
    // The target's visible columns in the order the user sees them; a title stands for the
    // first column that carries it.
    for (const GridColumn& c : target->columnsInVisualOrder()) {
        // Skips hidden, row-number and unbound columns and any repeated title; titles_ and fields_
        // stay index-aligned so that one index serves both.
        if (!c.visible || c.isRowNumber() || c.field.isEmpty() || titles_.contains(c.title()))
            continue;
        titles_ << c.title();
        fields_ << c.field;
    }
    grid_ = new QTableWidget(kRows, 4);
    grid_->setObjectName(QStringLiteral("GridMain"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("字段名称"), QStringLiteral("比较关系"), QStringLiteral("查找内容"),
                                      QStringLiteral("逻辑")});
    grid_->verticalHeader()->hide();
    // Widths in the order field, relation, content, logic.
    const int widths[] = {130, 80, 130, 60};
    for (int c = 0; c < 4; ++c)
        grid_->setColumnWidth(c, widths[c]);
    findButton_ = new QPushButton(QStringLiteral("查找(&F)"));
    clearButton_ = new QPushButton(QStringLiteral("清除(&D)"));
    closeButton_ = new QPushButton(QStringLiteral("退出(&X)"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {findButton_, clearButton_, closeButton_}) {
        // Turning off auto-default stops Enter from pressing one of these buttons, so Enter
        // reaches enterPressed.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    resize(440, 330);
    // Builds the rows for the first time; the Clear button runs the same method later.
    clearConditions();
    connect(findButton_, &QPushButton::clicked, this, &FilterDialog::applyFilter);
    connect(clearButton_, &QPushButton::clicked, this, &FilterDialog::clearConditions);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);
}

QComboBox* FilterDialog::fieldBox(int row) const
{
    return qobject_cast<QComboBox*>(grid_->cellWidget(row, 0));
}

QComboBox* FilterDialog::relationBox(int row) const
{
    return qobject_cast<QComboBox*>(grid_->cellWidget(row, 1));
}

QComboBox* FilterDialog::logicBox(int row) const
{
    return qobject_cast<QComboBox*>(grid_->cellWidget(row, 3));
}

void FilterDialog::clearConditions()
{
    // The blank first item makes index 0 mean "not chosen" in every box.
    auto box = [](const QStringList& items) {
        auto* b = new QComboBox;
        b->addItem(QString());
        b->addItems(items);
        return b;
    };
    for (int row = 0; row < kRows; ++row) {
        QComboBox* field = box(titles_);
        QComboBox* relation = box(FilterRelationTitles());
        QComboBox* logic = box(FilterLogicTitles());
        // setCellWidget deletes any widget already in the cell, so clearing again replaces every
        // box and drops its connections.
        grid_->setCellWidget(row, 0, field);
        grid_->setCellWidget(row, 1, relation);
        // A fresh item empties the content text.
        grid_->setItem(row, 2, new QTableWidgetItem);
        grid_->setCellWidget(row, 3, logic);
        // activated fires only on a user's pick, not when the index is set in code.
        connect(field, &QComboBox::activated, this, [relation, logic](int index) {
            // Picking the blank item leaves relation and logic as they are.
            if (index <= 0)
                return;
            relation->setCurrentIndex(1);           // " 含有 "
            // The + 1 skips the blank first item.
            logic->setCurrentIndex(kLogicAnd + 1); // "而且"
        });
    }
}

void FilterDialog::applyFilter()
{
    QVector<FilterRowInput> rows;
    for (int row = 0; row < kRows; ++row) {
        FilterRowInput in;
        // Index 0 gives -1, and value() returns an empty field for it; for example, combo index 3
        // reads fields_[2].
        in.field = fields_.value(fieldBox(row)->currentIndex() - 1);
        // A blank relation or logic reads as -1.
        in.relation = relationBox(row)->currentIndex() - 1;
        in.content = grid_->item(row, 2) ? grid_->item(row, 2)->text() : QString();
        in.logic = logicBox(row)->currentIndex() - 1;
        rows << in;
    }
    RowFilter filter;
    // When the builder rejects the rows, no filter is set and applied_ keeps its earlier value.
    if (!BuildFilterFromRows(rows, filter)) {
        ShowMsgBox(QStringLiteral("请输入查询条件和内容"), QStringLiteral("提示"));
        return;
    }
    // A grid with no record set gets nothing, and the dialog stays open.
    if (RowSet* rs = target_->rowSet()) {
        rs->setFilter(filter);
        // The dialog stays open for further searches; applied_ stays true once any search
        // succeeded.
        applied_ = true;
    }
}

bool FilterDialog::enterPressed(QWidget* from)
{
    // Enter in the conditions moves along the row (committing the text) rather than leaving the grid.
    if (from == grid_ || grid_->isAncestorOf(from)) {
        // Moves one cell right and wraps to column 0 of the next row. For example, from row 2,
        // column 3 it goes to row 3, column 0; in the last row it wraps to column 0 of that same
        // row.
        const QModelIndex i = grid_->currentIndex();
        const int next = i.column() + 1;
        grid_->setCurrentCell(next < 4 ? i.row() : qMin(i.row() + 1, kRows - 1), next < 4 ? next : 0);
        return true;
    }
    // Enter anywhere outside the table keeps BaseForm's handling.
    return BaseForm::enterPressed(from);
}

bool ShowFilterDialog(DataGrid* grid)
{
    if (!grid)
        return false;
    FilterDialog dialog(grid, grid->window());
    dialog.exec();
    return dialog.applied();
}
