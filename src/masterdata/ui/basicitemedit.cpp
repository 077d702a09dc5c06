/*
 * Edits one row of a basic data list in a dialog of three label and box pairs whose captions and
 * fields come from columns 1 to 3 of the list's grid. The first two pairs are always shown, and
 * the third only for four kinds. The BaseEdit hooks copy text between the boxes and the current
 * row of the row set, save through SaveBasicRow, and give each new row the ParentID of the row
 * that was current when the dialog opened. ShowBasicItemEdit refuses a null grid or row set, an
 * empty set or an unknown kind.
 */
#include "masterdata/ui/basicitemedit.h"
#include "app/commandtable.h"
#include "app/lookupkind.h"
#include "app/rowset.h"
#include "app/ui/checkrequired.h"
#include "masterdata/basicdata.h"
#include "grid/ui/datagrid.h"
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

BasicItemEdit::BasicItemEdit(DataGrid* grid, RowSet* rs, int kind, QWidget* parent)
    : BaseEdit(parent), kind_(kind)
{
    setObjectName(QStringLiteral("frmBaseInfoEdit"));
    // named after its list: the basic data kinds have no command of their own to take a title from
    const BasicKindInfo* info = FindBasicKind(kind);
    // When FindBasicKind does not know the kind, the title falls back to CommandCaption(kind).
    setWindowTitle(info ? QString::fromUtf8(info->tab) : CommandCaption(kind));
    auto* banner = new QLabel;
    banner->setFixedHeight(8);
    banner->setStyleSheet(QStringLiteral("background-color: #2E8B57;"));
    editArea()->addWidget(banner);
    auto* form = new QFormLayout;
    editArea()->addLayout(form);
    // Settlement methods and bank accounts, income and expense categories have a third box.
    const bool third = kind == Lookup::Settlement || kind == Lookup::CashBank || kind == Lookup::IncomeSubject ||
                       kind == Lookup::ExpenseSubject;
    const QVector<GridColumn> columns = grid->columns();
    for (int i = 0; i < 3; ++i) {
        // Column 0 is skipped. value() yields a default column, with an empty field, when the grid
        // is short: with only three columns, i = 2 asks for column 3 and hides the third pair even
        // for a kind that has one.
        const GridColumn c = columns.value(i + 1);
        labels_[i] = new QLabel(c.title() + QStringLiteral("："));
        labels_[i]->setObjectName(QStringLiteral("lbl%1").arg(i + 1));
        edits_[i] = new QLineEdit;
        edits_[i]->setObjectName(QStringLiteral("edt%1").arg(i + 1));
        // fields_ always gets three entries, index-aligned with labels_ and edits_. A hidden
        // pair's field is cleared rather than removed, so that alignment holds.
        fields_ << c.field;
        form->addRow(labels_[i], edits_[i]);
        const bool shown = i < 2 || (third && !c.field.isEmpty());
        labels_[i]->setVisible(shown);
        edits_[i]->setVisible(shown);
        if (!shown)
            fields_[i].clear();
    }
    setFixedWidth(380);
    setDataSet(rs);
    // Taken once, from the row current when the dialog opens; rowStarted reuses it for every new
    // row.
    parentId_ = rs ? rs->value(QStringLiteral("ParentID")) : QVariant();
}

void BasicItemEdit::loadFields()
{
    // A cleared field gives an empty box.
    for (int i = 0; i < 3; ++i)
        edits_[i]->setText(fields_[i].isEmpty() || !dataSet() ? QString() : dataSet()->text(fields_[i]));
}

void BasicItemEdit::storeFields()
{
    // Only a box whose text differs is written, so an unchanged row stays unchanged, and cleared
    // fields are never touched.
    for (int i = 0; i < 3; ++i)
        if (!fields_[i].isEmpty() && dataSet()->text(fields_[i]) != edits_[i]->text())
            dataSet()->setValue(fields_[i], edits_[i]->text());
}

BaseEdit::PostResult BasicItemEdit::postRow()
{
    // Only the first box is required.
    if (!CheckRequired(this, {{labels_[0], edits_[0]}}))
        return PostResult::Refused;
    // A false from SaveBasicRow becomes Failed, which is kept apart from the Refused of a failed
    // required check.
    return SaveBasicRow(*dataSet(), kind_) ? PostResult::Saved : PostResult::Failed;
}

void BasicItemEdit::rowStarted()
{
    // The next row is kept on the level of the one just saved.
    dataSet()->setValue(QStringLiteral("ParentID"), parentId_.isNull() ? QVariant(-1) : parentId_);
    edits_[0]->setFocus();
}

bool ShowBasicItemEdit(DataGrid* grid, RowSet* rs, int kind)
{
    if (!grid || !rs || rs->isEmpty() || !FindBasicKind(kind))
        return false;
    BasicItemEdit dialog(grid, rs, kind, grid->window());
    return dialog.exec() == QDialog::Accepted;
}
