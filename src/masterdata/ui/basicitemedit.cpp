#include "masterdata/ui/basicitemedit.h"
#include "app/commandtable.h"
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
    setWindowTitle(CommandCaption(kind));
    auto* banner = new QLabel;
    banner->setFixedHeight(8);
    banner->setStyleSheet(QStringLiteral("background-color: #2E8B57;"));
    editArea()->addWidget(banner);
    auto* form = new QFormLayout;
    editArea()->addLayout(form);
    // Settlement methods and bank accounts, income and expense categories have a third box.
    const bool third = kind == 35 || kind == 36 || kind == 39 || kind == 40;
    const QVector<GridColumn> columns = grid->columns();
    for (int i = 0; i < 3; ++i) {
        const GridColumn c = columns.value(i + 1);
        lbl[i] = new QLabel(c.title() + QStringLiteral("："));
        lbl[i]->setObjectName(QStringLiteral("lbl%1").arg(i + 1));
        edt[i] = new QLineEdit;
        edt[i]->setObjectName(QStringLiteral("edt%1").arg(i + 1));
        fields_ << c.field;
        form->addRow(lbl[i], edt[i]);
        const bool shown = i < 2 || (third && !c.field.isEmpty());
        lbl[i]->setVisible(shown);
        edt[i]->setVisible(shown);
        if (!shown)
            fields_[i].clear();
    }
    setFixedWidth(380);
    setDataSet(rs);
    parentId_ = rs ? rs->value(QStringLiteral("ParentID")) : QVariant();
}

void BasicItemEdit::loadFields()
{
    for (int i = 0; i < 3; ++i)
        edt[i]->setText(fields_[i].isEmpty() || !dsMain ? QString() : dsMain->text(fields_[i]));
}

void BasicItemEdit::storeFields()
{
    for (int i = 0; i < 3; ++i)
        if (!fields_[i].isEmpty() && dsMain->text(fields_[i]) != edt[i]->text())
            dsMain->setValue(fields_[i], edt[i]->text());
}

BaseEdit::PostResult BasicItemEdit::postRow()
{
    if (!CheckRequired(this, {QStringLiteral("lbl1")}, {QStringLiteral("edt1")}))
        return PostResult::Refused;
    return SaveBasicRow(*dsMain, kind_) ? PostResult::Saved : PostResult::Failed;
}

void BasicItemEdit::rowStarted()
{
    // The next row is kept on the level of the one just saved.
    dsMain->setValue(QStringLiteral("ParentID"), parentId_.isNull() ? QVariant(-1) : parentId_);
    edt[0]->setFocus();
}

bool ShowBasicItemEdit(DataGrid* grid, RowSet* rs, int kind)
{
    if (!grid || !rs || rs->isEmpty() || !FindBasicKind(kind))
        return false;
    BasicItemEdit dialog(grid, rs, kind, grid->window());
    return dialog.exec() == QDialog::Accepted;
}
