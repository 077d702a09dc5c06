#include "masterdata/ui/lookupform.h"
#include "app/ui/formhabits.h"
#include "app/prompter.h"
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
#include "reports/ui/printform.h"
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
    FindLookupKind(kind, info);
    setWindowTitle(info.caption);

    auto* tools = new QHBoxLayout;
    bbSelect = AddToolButton(tools, "选 择", "bbSelect");
    bbAdd = AddToolButton(tools, "增 加", "bbAdd");
    bbEdit = AddToolButton(tools, "修 改", "bbEdit");
    bbRefresh = AddToolButton(tools, "刷 新", "bbRefresh");
    bbPrint = new QToolButton;
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    bbPrint->setText(QStringLiteral("打印"));
    tools->addWidget(bbPrint);
    bbClose = AddToolButton(tools, "退 出", "bbClose");
    tools->addStretch();
    // Rows are added and changed only for basic data, whose row editor this form shares.
    const bool basic = FindBasicKind(kind) != nullptr;
    bbAdd->setVisible(basic);
    bbEdit->setVisible(basic);

    auto* filterBar = new QHBoxLayout;
    cbxField = new QComboBox;
    cbxField->setObjectName(QStringLiteral("cbxField"));
    edtFind = new QLineEdit;
    edtFind->setObjectName(QStringLiteral("edtFind"));
    auto* bbGo = new QPushButton(QStringLiteral("..."));
    bbGo->setObjectName(QStringLiteral("bbGo"));
    bbGo->setAutoDefault(false);
    filterBar->addWidget(cbxField);
    filterBar->addWidget(new QLabel(QStringLiteral("过滤：")));
    filterBar->addWidget(edtFind, 1);
    filterBar->addWidget(bbGo);
    auto* filterPanel = new QWidget;
    filterPanel->setLayout(filterBar);
    filterPanel->setStyleSheet(QStringLiteral("background-color: #C0DCC0;"));

    GridMain = new DataGrid;
    GridMain->setObjectName(QStringLiteral("GridMain"));
    GridMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridMain->setSelectionMode(QAbstractItemView::SingleSelection);
    GridMain->setRowSet(rs_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(filterPanel);
    layout->addWidget(GridMain, 1);
    resize(560, 400);

    SetupGridColumns(GridMain, info.fields, info.captions, info.widths, info.formats);
    GridMain->setColumnHidden(0, true);
    QStringList fields = SplitList(info.fields), captions = SplitList(info.captions);
    for (int i = 1; i < fields.size(); ++i)
        cbxField->addItem(captions.value(i), fields[i]);
    const int remembered = ReadSysIni(FindIndexKey(kind)).trimmed().toInt();
    cbxField->setCurrentIndex(remembered >= 0 && remembered < cbxField->count() ? remembered : 0);
    if (kind != 209)
        edtFind->setText(text);
    OpenLookupQuery(*rs_, kind, text);
    if (kind != 209 && !text.isEmpty())
        applyFilter();

    connect(bbSelect, &QPushButton::clicked, this, &LookupForm::bbSelectClick);
    connect(bbAdd, &QPushButton::clicked, this, &LookupForm::bbAddClick);
    connect(bbEdit, &QPushButton::clicked, this, &LookupForm::bbEditClick);
    connect(bbRefresh, &QPushButton::clicked, this, &LookupForm::bbRefreshClick);
    connect(bbPrint, &QToolButton::clicked, this, [this] { PrintReport(kind_, this, 1, windowTitle(), 2); });
    connect(bbClose, &QPushButton::clicked, this, [this] {
        result_.clear();
        reject();
    });
    connect(bbGo, &QPushButton::clicked, this, &LookupForm::applyFilter);
    connect(edtFind, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            applyFilter();
    });
    connect(cbxField, &QComboBox::currentIndexChanged, this, [this](int index) {
        WriteSysIni(FindIndexKey(kind_), QString::number(index));
        applyFilter();
    });
    connect(GridMain, &QAbstractItemView::doubleClicked, this, &LookupForm::bbSelectClick);
    connect(GridMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    rs_->setCurrentRow(current.row());
            });
}

void LookupForm::showEvent(QShowEvent* e)
{
    BaseForm::showEvent(e);
    edtFind->setFocus();
}

void LookupForm::applyFilter()
{
    rs_->setFilter(BuildLikeFilter(cbxField->currentData().toString(), edtFind->text()));
}

void LookupForm::bbSelectClick()
{
    if (rs_->isEmpty())
        return;
    result_ = rs_->text(QStringLiteral("ID"));
    accept();
}

void LookupForm::bbAddClick()
{
    if (!FindBasicKind(kind_))
        return;
    // The row editor saves to the kind's table; the list is read again to show the new row.
    RowSet edit;
    if (!OpenBasicList(edit, kind_, -1))
        return;
    edit.append();
    edit.setValue(QStringLiteral("ParentID"), -1);
    ShowBasicItemEdit(GridMain, &edit, kind_);
    bbRefreshClick();
}

void LookupForm::bbEditClick()
{
    if (!FindBasicKind(kind_) || rs_->isEmpty())
        return;
    const QVariant id = rs_->value(QStringLiteral("ID"));
    RowSet edit;
    const BasicKindInfo* k = FindBasicKind(kind_);
    if (!OpenQuery(edit, QStringLiteral("SELECT * FROM %1 WHERE ID=?").arg(QLatin1String(k->table)), {id}) ||
        edit.isEmpty())
        return;
    edit.setUpdateTable(QLatin1String(k->table));
    edit.edit();
    ShowBasicItemEdit(GridMain, &edit, kind_);
    bbRefreshClick();
}

void LookupForm::bbRefreshClick()
{
    const QVariant id = rs_->value(QStringLiteral("ID"));
    rs_->clearFilter();
    OpenLookupQuery(*rs_, kind_, text_);
    for (int row = 0; row < rs_->rowCount(); ++row)
        if (rs_->value(row, QStringLiteral("ID")) == id)
            rs_->setCurrentRow(row);
}

bool LookupForm::enterPressed(QWidget* from)
{
    if (from == edtFind) {
        GridMain->setFocus();
        return true;
    }
    if (from == GridMain || from == GridMain->viewport()) {
        bbSelectClick();
        return true;
    }
    return BaseForm::enterPressed(from);
}

QString PickRecord(int kind, const QString& text, bool autoPick)
{
    LookupKindInfo info;
    if (!FindLookupKind(kind, info))
        return QString();
    if (autoPick && kind != 209 && !text.isEmpty()) {
        const QString id = LookupSingleId(kind, text);
        if (!id.isEmpty())
            return id;
    }
    LookupForm form(kind, text, QApplication::activeWindow());
    form.exec();
    return form.result();
}
