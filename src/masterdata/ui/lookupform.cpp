/*
 * Builds a modal lookup dialog: a tool row, a filter bar and a read-only grid over a RowSet the
 * form owns, filled by OpenLookupQuery for the kind and the starting text. The filter bar narrows
 * the rows through BuildLikeFilter on the field chosen in the combo box, and the choice is
 * remembered per kind in the system ini. Select stores the current row's ID in result_ and
 * accepts, while Close clears it and rejects, so PickRecord then returns empty. For basic-data
 * kinds, add and edit run the shared row editor on a separate RowSet and then read the list again.
 */
#include "masterdata/ui/lookupform.h"
#include "app/ui/formhabits.h"
#include "app/prompter.h"
#include "app/lookupkind.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "masterdata/basicdata.h"
#include "grid/gridcolumn.h"
#include "masterdata/lookupkinds.h"
#include "masterdata/masterkind.h"
#include "masterdata/mastersearch.h"
#include "masterdata/ui/basicitemedit.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/gridservices.h"
#include "printing/ui/printform.h"
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

LookupForm::LookupForm(int kind, const QString& text, QWidget* parent)
    : BaseForm(parent), kind_(kind), text_(text), rs_(new RowSet(this))
{
    setObjectName(QStringLiteral("frmBaseQuery"));
    LookupKindInfo info;
    // The caption, field list, captions, widths and formats used below all come from info.
    FindLookupKind(kind, info);
    setWindowTitle(info.caption);

    auto* tools = new QHBoxLayout;
    selectButton_ = AddToolButton(tools, "选 择", "bbSelect");
    addButton_ = AddToolButton(tools, "增 加", "bbAdd");
    editButton_ = AddToolButton(tools, "修 改", "bbEdit");
    refreshButton_ = AddToolButton(tools, "刷 新", "bbRefresh");
    printButton_ = new QToolButton;
    printButton_->setObjectName(QStringLiteral("bbPrint"));
    printButton_->setText(QStringLiteral("打印"));
    tools->addWidget(printButton_);
    closeButton_ = AddToolButton(tools, "退 出", "bbClose");
    tools->addStretch();
    // Rows are added and changed only for basic data, whose row editor this form shares.
    const bool basic = FindBasicKind(kind) != nullptr;
    addButton_->setVisible(basic);
    editButton_->setVisible(basic);

    auto* filterBar = new QHBoxLayout;
    fieldBox_ = new QComboBox;
    fieldBox_->setObjectName(QStringLiteral("cbxField"));
    findEdit_ = new QLineEdit;
    findEdit_->setObjectName(QStringLiteral("edtFind"));
    auto* bbGo = new QPushButton(QStringLiteral("..."));
    bbGo->setObjectName(QStringLiteral("bbGo"));
    bbGo->setAutoDefault(false);
    filterBar->addWidget(fieldBox_);
    filterBar->addWidget(new QLabel(QStringLiteral("过滤：")));
    filterBar->addWidget(findEdit_, 1);
    filterBar->addWidget(bbGo);
    auto* filterPanel = new QWidget;
    filterPanel->setLayout(filterBar);
    filterPanel->setStyleSheet(QStringLiteral("background-color: #C0DCC0;"));

    grid_ = new DataGrid;
    grid_->setObjectName(QStringLiteral("GridMain"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setRowSet(rs_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(filterPanel);
    layout->addWidget(grid_, 1);
    resize(560, 400);

    SetupGridColumns(grid_, info.fields, info.captions, info.widths, info.formats);
    // Column 0 is the first listed field, which is never shown and never offered for filtering.
    grid_->setColumnHidden(0, true);
    QStringList fields = SplitList(info.fields), captions = SplitList(info.captions);
    // Starts at 1 to skip that hidden field. Each item's data is the field name that applyFilter
    // reads back through currentData.
    for (int i = 1; i < fields.size(); ++i)
        fieldBox_->addItem(captions.value(i), fields[i]);
    const int remembered = ReadSysIni(FindIndexKey(kind)).trimmed().toInt();
    // An empty or missing setting reads as 0, and an index past the list also falls back to 0. For
    // example, a stored 5 with three filter fields selects the first one.
    fieldBox_->setCurrentIndex(remembered >= 0 && remembered < fieldBox_->count() ? remembered : 0);
    // For StockBatch the text goes only to OpenLookupQuery; it is neither shown in the filter box
    // nor applied as a filter.
    if (kind != Lookup::StockBatch)
        findEdit_->setText(text);
    // The rows are read first because the filter narrows the rows already open.
    OpenLookupQuery(*rs_, kind, text);
    if (kind != Lookup::StockBatch && !text.isEmpty())
        applyFilter();

    connect(selectButton_, &QPushButton::clicked, this, &LookupForm::select);
    connect(addButton_, &QPushButton::clicked, this, &LookupForm::addRow);
    connect(editButton_, &QPushButton::clicked, this, &LookupForm::editRow);
    connect(refreshButton_, &QPushButton::clicked, this, &LookupForm::refresh);
    connect(printButton_, &QToolButton::clicked, this, [this] { PrintReport(kind_, this, 1, windowTitle(), 2); });
    connect(closeButton_, &QPushButton::clicked, this, [this] {
        result_.clear();
        reject();
    });
    connect(bbGo, &QPushButton::clicked, this, &LookupForm::applyFilter);
    // Emptying the box removes the restriction at once. A non-empty text waits for the "..."
    // button.
    connect(findEdit_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            applyFilter();
    });
    // Saving on every change keeps the next form of this kind on the same field.
    connect(fieldBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        WriteSysIni(FindIndexKey(kind_), QString::number(index));
        applyFilter();
    });
    connect(grid_, &QAbstractItemView::doubleClicked, this, &LookupForm::select);
    // Keeps the RowSet's current row on the highlighted grid row, which select and editRow read.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    rs_->setCurrentRow(current.row());
            });
}

void LookupForm::showEvent(QShowEvent* e)
{
    BaseForm::showEvent(e);
    findEdit_->setFocus();
}

void LookupForm::applyFilter()
{
    rs_->setFilter(BuildLikeFilter(fieldBox_->currentData().toString(), findEdit_->text()));
}

void LookupForm::select()
{
    // With no rows, nothing is chosen and the dialog stays open.
    if (rs_->isEmpty())
        return;
    result_ = rs_->text(QStringLiteral("ID"));
    accept();
}

void LookupForm::addRow()
{
    if (!FindBasicKind(kind_))
        return;
    // The row editor saves to the kind's table; the list is read again to show the new row.
    RowSet edit;
    if (!OpenBasicList(edit, kind_, -1))
        return;
    edit.append();
    edit.setValue(QStringLiteral("ParentID"), -1);
    // The editor works on its own RowSet, so rs_ does not change until refresh reads it again.
    ShowBasicItemEdit(grid_, &edit, kind_);
    refresh();
}

void LookupForm::editRow()
{
    if (!FindBasicKind(kind_) || rs_->isEmpty())
        return;
    RowSet edit;
    // The editor gets only the current row's ID, looked up afresh in the kind's table.
    if (!OpenBasicRowForEdit(edit, kind_, rs_->value(QStringLiteral("ID"))))
        return;
    ShowBasicItemEdit(grid_, &edit, kind_);
    refresh();
}

void LookupForm::refresh()
{
    // Taken before the query is reopened, since reopening moves the current row.
    const QVariant id = rs_->value(QStringLiteral("ID"));
    rs_->clearFilter();
    OpenLookupQuery(*rs_, kind_, text_);
    // With no match, the position OpenLookupQuery left stays current. With duplicate IDs, the last
    // match wins.
    for (int row = 0; row < rs_->rowCount(); ++row)
        if (rs_->value(row, QStringLiteral("ID")) == id)
            rs_->setCurrentRow(row);
}

bool LookupForm::enterPressed(QWidget* from)
{
    // Enter in the filter box only moves focus to the grid, so a second Enter picks the row.
    if (from == findEdit_) {
        grid_->setFocus();
        return true;
    }
    if (from == grid_ || from == grid_->viewport()) {
        select();
        return true;
    }
    return BaseForm::enterPressed(from);
}

QString PickRecord(int kind, const QString& text, bool autoPick)
{
    LookupKindInfo info;
    // An unknown kind returns empty without showing anything.
    if (!FindLookupKind(kind, info))
        return QString();
    // A text that leaves exactly one row returns its ID directly. An empty result from
    // LookupSingleId falls through to the form.
    if (autoPick && kind != Lookup::StockBatch && !text.isEmpty()) {
        const QString id = LookupSingleId(kind, text);
        if (!id.isEmpty())
            return id;
    }
    LookupForm form(kind, text, QApplication::activeWindow());
    form.exec();
    // Empty unless select ran, so closing the window any other way returns empty.
    return form.result();
}
