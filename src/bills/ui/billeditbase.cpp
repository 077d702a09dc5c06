#include "bills/ui/billeditbase.h"
#include "app/appstate.h"
#include "app/commandtable.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/listchoice.h"
#include "masterdata/lookup.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/ui/userstyle.h"
#include "bills/billcatalogue.h"
#include "bills/billcheck.h"
#include "bills/billlines.h"
#include "bills/copyrows.h"
#include "bills/posting.h"
#include "bills/priceproposal.h"
#include "bills/ui/billlinedelegate.h"
#include "grid/gridcolumn.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/datasaveasdialog.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/rowsetmodel.h"
#include "reports/ui/printform.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace {
const char* const kTradeLineSql =
    "SELECT L.ID,L.BillID,L.GoodsID,L.GoodsNum,L.RpPrice,L.RpTotal,L.Rebate,L.RebatePrice,L.RebateTotal,L.Taxrate,L.TaxPrice,"
    "L.TaxTotal,L.Price,L.Total,L.Constprice,L.Number2,L.Price2,L.BillMode,%1L.Finished,L.DepotID,L.OverNum,L.Memo,"
    "G.UserCode AS GoodsCode,G.UserName AS GoodsName,G.Spec,G.Model,G.ConstMode,G.BarCode,G.t1,G.t2,G.OutPrice,L.MakeDate,"
    "L.ValidDate,L.Batch,L.GoodsUnit,L.BillType,G.Unit2,G.UnitScale,G.Unit2Price,D.UserName AS DepotName "
    "FROM %2 L,Goods G,Depot D WHERE L.GoodsID=G.ID AND D.ID=L.DepotID AND L.BillID=?";
const char* const kDepotLineSql =
    "SELECT L.ID,L.BillID,L.GoodsID,L.GoodsNum,L.Price,L.Total,L.DisCount,L.Constprice,L.Number2,L.Price2,L.GoodsUnit,%1"
    "L.Finished,L.DepotID,L.Depot2,L.BillType,L.Memo,L.BillMode,G.UserCode AS GoodsCode,G.UserName AS GoodsName,G.Spec,"
    "G.BarCode,G.t1,G.t2,L.MakeDate,L.ValidDate,L.Batch,G.OutPrice,G.Model,G.ConstMode,D.UserName AS DepotName,G.Unit2,"
    "G.Unit2Price,G.UnitScale FROM %2 L,Goods G,Depot D WHERE L.GoodsID=G.ID AND D.ID=L.DepotID AND L.BillID=?";

struct ColumnLists {
    const char* fields;
    const char* captions;
    const char* widths;
    const char* formats;
    const char* readOnly;
};

const char* const kTradeFields = "RecNo,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,RpPrice,RpTotal,Rebate,RebatePrice,"
                                 "RebateTotal,TaxRate,TaxPrice,TaxTotal,Total,Memo,BarCode";
const char* const kTradeCaptions = "序号,商品编号,商品名称,规格,型号,单位,数量,单价,金额,折扣,折后单价,折后金额,税率,含税单价,"
                                   "含税金额,开票金额,备注,条形码";
const char* const kTradeFormats = "0,0,0,0,H,0,N,P,P,0,P,P,0,P,P,P,0,0";
const char* const kTradeReadOnly = "1,0,0,0,0,0,0,0,1,0,1,1,0,1,1,1,0,0";
const char* const kStockFields = "RecNo,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,RpPrice,RpTotal,DepotName,Rebate,"
                                 "RebatePrice,RebateTotal,TaxRate,TaxPrice,TaxTotal,Total,%1";
const char* const kStockCaptions = "序号,商品编号,商品名称,规格,型号,单位,数量,单价,金额,仓库,折扣,折后单价,折后金额,税率,含税单价,"
                                   "含税金额,开票金额,%1";
const char* const kStockReadOnly = "1,0,0,0,0,0,0,0,1,0,0,1,1,0,1,1,1,0,0";

ColumnLists defaultLists(int t)
{
    switch (t) {
    case 101: case 111:
        return {kTradeFields, kTradeCaptions, "30,80,120,100,80,30,50,50,80,30,60,80,30,60,80,80,150,80", kTradeFormats, kTradeReadOnly};
    case 105: case 117:
        return {kTradeFields, kTradeCaptions, "30,80,120,100,80,50,50,50,80,30,60,80,30,60,80,80,150,80", kTradeFormats, kTradeReadOnly};
    case 102:
        return {"BarCode,Memo", "条形码,备注", "30,80,120,100,80,30,40,50,80,80,30,60,80,30,60,80,80,80,150",
                "0,1,2,3,H,5,N,P,P,H,10,P,P,13,P,P,P,H,0", kStockReadOnly};
    case 104: case 115:
        return {"Memo,BarCode", "备注,条形码", "30,80,120,100,50,50,50,50,80,80,30,60,80,30,60,80,80,150,80",
                "0,0,0,0,H,0,N,P,P,H,10,P,P,13,P,P,P,0,H", kStockReadOnly};
    case 112:
        return {"RecNo,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,RpPrice,RpTotal,DepotName,OutPrice,Rebate,RebatePrice,"
                "RebateTotal,TaxRate,TaxPrice,TaxTotal,Total,BarCode,OtherGoods,Memo",
                "序号,商品编号,商品名称,规格,型号,单位,数量,单价,金额,仓库,参考售价,折扣,折后单价,折后金额,税率,含税单价,含税金额,"
                "开票金额,条形码,外购,备注",
                "30,80,120,100,80,30,40,50,80,80,60,30,60,80,30,60,80,80,80,30,150",
                "0,1,2,3,H,5,N,P,P,H,10,P,P,P,13,P,P,P,H,0,0", "1,0,0,0,0,0,0,0,1,0,1,0,1,1,0,1,1,1,0,0,0"};
    case 116:
        return {"RecNo,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,RpPrice,Total,Memo",
                "序号,商品编号,商品名称,规格,型号,单位,数量,单价,金额,备注", "30,80,200,80,80,80,80,50,50,150",
                "0,0,0,0,H,0,N,P,P,0", "1,0,0,0,0,0,1,0,1,0"};
    case 122: case 123: case 124: case 125: case 128: case 129: case 131:
        return {"RecNo,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,Total,Memo", "序号,商品编号,商品名称,规格,型号,单位,数量,金额,备注",
                "30,80,200,80,80,50,60,80,150", "0,0,0,0,H,0,N,P,0", "1,0,0,0,0,0,0,0,0"};
    default:
        return {nullptr, nullptr, nullptr, nullptr, nullptr};
    }
}

bool isStockTradeKind(int t) { return t == 102 || t == 104 || t == 115; }

int lineOfMessage(const QString& message)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^单据第(\\d+)行")).match(message);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}
}

BillEditBase::BillEditBase(QWidget* parent) : BaseMdiForm(parent)
{
    setWindowTitle(QStringLiteral("单据编辑窗口基类"));
    lines_ = new RowSet(this);
    buildWindow();
}

BillEditBase::~BillEditBase() = default;

QPushButton* BillEditBase::addToolButton(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void BillEditBase::buildWindow()
{
    auto* toolbar = new QHBoxLayout;
    const struct { const char* name; const char* caption; void (BillEditBase::*slot)(); } buttons[] = {
        {"bbNew", "新单", &BillEditBase::bbNewClick},      {"bbPrior", "前单", &BillEditBase::bbPriorClick},
        {"bbNext", "后单", &BillEditBase::bbNextClick},     {nullptr, nullptr, nullptr},
        {"bbAdd", "增 加", &BillEditBase::bbAddClick},      {"bbDel", "删 除", &BillEditBase::bbDelClick},
        {"bbSetCol", "配置列", &BillEditBase::bbSetColClick}, {nullptr, nullptr, nullptr},
        {"bbImputBill", "导入", &BillEditBase::bbImputBillClick}, {"bbExcel", "导出", &BillEditBase::bbExcelClick},
        {"bbSave", "保存", nullptr}, {"bbPrintReport", "打印", nullptr}, {"bbExit", "退出", &BillEditBase::bbExitClick}};
    for (const auto& b : buttons) {
        if (!b.name) {
            toolbar->addSpacing(12);
            continue;
        }
        QPushButton* btn = addToolButton(QString::fromLatin1(b.name), QString::fromUtf8(b.caption));
        toolbar->addWidget(btn);
        if (b.slot) {
            const auto slot = b.slot;
            connect(btn, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
        }
    }
    toolbar->addStretch();
    // The concrete editor replaces bbSaveClick with its whole save, asking through the base first.
    connect(button(QStringLiteral("bbSave")), &QPushButton::clicked, this, [this] { bbSaveClick(); });
    button(QStringLiteral("bbPrintReport"))->setMenu(printMenu());

    lblTitle = new QLabel(QStringLiteral("单据标题"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setStyleSheet(QStringLiteral("color: green; font-weight: bold; font-size: 24px; font-family: KaiTi, 'Noto Serif CJK SC';"));
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("headerPanel"));
    headerLayout_ = new QGridLayout(header);
    headerLayout_->setContentsMargins(0, 0, 0, 0);

    GridMain = new DataGrid(this);
    GridMain->setObjectName(QStringLiteral("GridMain"));
    GridMain->setRowSet(lines_);
    // the line buffer follows the grid's cursor
    connect(GridMain->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && current.row() != lines_->currentRow())
            lines_->setCurrentRow(current.row());
    });
    delegate_ = new BillLineDelegate(GridMain);
    GridMain->setItemDelegate(delegate_);
    delegate_->onCommitted = [this](int row, int column) {
        const QVector<GridColumn> cols = GridMain->columns();
        if (column >= 0 && column < cols.size())
            GridMainCellCommitted(row, cols[column].field);
    };
    delegate_->onEnter = [this] { GridMainEnterKey(); };
    GridMain->installEventFilter(this);
    GridMain->viewport()->installEventFilter(this);

    auto* memo = new QGridLayout;
    auto* lblPerson = new QLabel(QStringLiteral("经手人："), this);
    edtPerson = new QLineEdit(this);
    edtPerson->setObjectName(QStringLiteral("edtPerson"));
    edtPerson->setReadOnly(true);
    auto* personButton = new QToolButton(this);
    personButton->setObjectName(QStringLiteral("edtPersonButton"));
    personButton->setText(QStringLiteral("…"));
    personButton->setFocusPolicy(Qt::NoFocus);
    connect(personButton, &QToolButton::clicked, this, [this] { edtPersonDblClick(); });
    edtPerson->installEventFilter(this);
    auto* lblMemo = new QLabel(QStringLiteral("备   注："), this);
    edtMemo = new QLineEdit(this);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    attachEnterKey(edtMemo);
    memo->addWidget(lblPerson, 0, 0);
    auto* person = new QHBoxLayout;
    person->setSpacing(0);
    person->addWidget(edtPerson);
    person->addWidget(personButton);
    memo->addLayout(person, 0, 1);
    memo->addWidget(lblMemo, 0, 2);
    memo->addWidget(edtMemo, 0, 3);
    memo->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(lblTitle);
    layout->addWidget(header);
    lineSplitter_ = new QSplitter(Qt::Horizontal, this);
    lineSplitter_->addWidget(GridMain);
    lineSplitter_->setStretchFactor(0, 1);
    layout->addWidget(lineSplitter_, 1);
    layout->addLayout(memo);
    resize(900, 560);
}

QPushButton* BillEditBase::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void BillEditBase::SetEditorTitle()
{
    const QString caption = CommandCaption(BillType).isEmpty() ? BillKindName(BillType) : CommandCaption(BillType);
    lblTitle->setText(caption);
    setWindowTitle(caption);
    HeaderTable = BillTableName(BillType, true);
    LineTable = BillTableName(BillType, false);
}

bool BillEditBase::SetupLineColumns(int billType)
{
    const ColumnLists l = defaultLists(billType);
    if (!l.fields)
        return false;
    QString fields = QString::fromUtf8(l.fields), captions = QString::fromUtf8(l.captions);
    if (isStockTradeKind(billType)) {
        fields = QString::fromUtf8(kStockFields).arg(fields);
        captions = QString::fromUtf8(kStockCaptions).arg(captions);
    }
    // every goods kind also shows batch, dates and the two free fields
    fields += QStringLiteral(",Batch,MakeDate,ValidDate,t1,t2");
    captions += QStringLiteral(",产品批号,生产日期,有效期限,自定义,自定义");
    SetupGridColumns(GridMain, fields, captions, QString::fromUtf8(l.widths) + QStringLiteral(",70,70,70,70,70"),
                     QString::fromUtf8(l.formats) + QStringLiteral(",0,0,0,H,H"),
                     QString::fromUtf8(l.readOnly) + QStringLiteral(",0,0,0,0,0"));
    if (billType == 112) {
        QVector<GridColumn> cols = GridMain->columns();
        for (GridColumn& c : cols)
            if (c.field == QLatin1String("OtherGoods"))
                c.checkBox = true;
        GridMain->setColumns(cols);
        GridMain->setDefaultColumns(cols);
    }
    GridMain->setGridNumber(billType);
    LoadGridLayout(GridMain, billType);
    return true;
}

QString BillEditBase::BillQuery(int billType)
{
    const QString table = BillTableName(billType, false);
    LineTable = table;
    switch (billType) {
    case 101: case 102: case 104: case 105:
        return QString::fromLatin1(kTradeLineSql).arg(QString(), table);
    case 111: case 112: case 115: case 116: case 117:
        return QString::fromLatin1(kTradeLineSql).arg(QStringLiteral("L.OtherGoods,"), table);
    case 122: case 123: case 124: case 125: case 128: case 129: case 131:
        return QString::fromLatin1(kDepotLineSql).arg(QString(), table);
    case 130:
        return QString::fromLatin1(kDepotLineSql).arg(QStringLiteral("L.CheckNum,L.ChangeNum,"), QStringLiteral("CheckGoods"));
    default:
        return QStringLiteral("SELECT L.* FROM %1 L WHERE L.BillID=?").arg(table);
    }
}

bool BillEditBase::LoadBillBuffers()
{
    doc_ = BillDocument();
    doc_.billType = BillType;
    if (BillId != 0) {
        if (!LoadBillDocument(BillType, BillId, doc_)) {
            ShowSysMsg(11);
            return false;
        }
    } else {
        doc_ = NewBillDocument(BillType);
        doc_.header.set(QStringLiteral("PersonID"), App().CurrentUserId);
    }
    doc_.lines.clear(); // the line buffer holds the lines
    if (!OpenQuery(*lines_, BillQuery(BillType), {BillId})) {
        ShowSysMsg(11);
        return false;
    }
    lines_->setUpdateTable(LineTable);
    if (BillId == 0)
        lines_->append();
    lines_->first();
    edtPerson->setText(BillId == 0 ? App().CurrentUserName
                                   : LookupById(doc_.header.text(QStringLiteral("PersonID")), QStringLiteral("Person"),
                                                QStringLiteral("UserName")));
    edtMemo->setText(doc_.header.text(QStringLiteral("Memo")));
    UpdateBillTotal();
    return true;
}

BillDocument BillEditBase::currentDocument()
{
    if (lines_->state() != RowSet::Browse)
        lines_->post();
    BillDocument d = doc_;
    d.header.set(QStringLiteral("Memo"), edtMemo->text());
    collectHeader(d.header);
    d.lines.clear();
    const QStringList fields = lines_->fieldNames();
    for (int r = 0; r < lines_->rowCount(); ++r) {
        // a row the user opened but never gave goods to is no line of the bill
        if (lines_->value(r, QStringLiteral("GoodsID")).toInt() == 0 && lines_->value(r, QStringLiteral("GoodsName")).toString().isEmpty())
            continue;
        BillRecord l;
        for (const QString& f : fields)
            if (f.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0 || lines_->value(r, f).toInt() > 0)
                l.set(f, lines_->value(r, f));
        d.lines.append(l);
    }
    d.header.set(QStringLiteral("BillTotal"), LinesTotal(d.lines));
    return d;
}

int BillEditBase::currentLine() const
{
    const QModelIndex i = GridMain->currentIndex();
    return i.isValid() ? i.row() : lines_->currentRow();
}

QString BillEditBase::currentField() const
{
    const QModelIndex i = GridMain->currentIndex();
    const QVector<GridColumn> cols = GridMain->columns();
    return i.isValid() && i.column() < cols.size() ? cols[i.column()].field : QString();
}

void BillEditBase::focusCell(int row, const QString& field)
{
    const int column = GridMain->columnOfField(field);
    if (row < 0 || column < 0)
        return;
    lines_->setCurrentRow(row);
    GridMain->setCurrentIndex(GridMain->model()->index(row, column));
    GridMain->setFocus();
}

void BillEditBase::appendLine()
{
    if (lines_->state() != RowSet::Browse)
        lines_->post();
    lines_->append();
    focusCell(lines_->rowCount() - 1, QStringLiteral("GoodsCode"));
    if (BillId == 0)
        button(QStringLiteral("bbSave"))->setEnabled(editable_);
}

void BillEditBase::FillLineFromGoods(const QString& goodsId)
{
    EnsureEditing(*lines_, true);
    if (goodsId.trimmed().isEmpty()) {
        for (const char* f : {"GoodsID", "GoodsCode", "GoodsName", "GoodsUnit", "Model", "Spec", "Unit2", "UnitScale", "BarCode", "T1",
                              "T2", "Batch", "MakeDate", "ValidDate"})
            if (lines_->hasField(QString::fromLatin1(f)))
                lines_->setValue(QString::fromLatin1(f), QVariant());
        lines_->setValue(QStringLiteral("ConstMode"), 0);
        return;
    }
    const BillRecord values = GoodsLineValues(goodsId.toInt());
    for (const QString& f : values.fields())
        if (lines_->hasField(f))
            lines_->setValue(f, values.value(f));
    lines_->setValue(QStringLiteral("DepotID"), DefDepotId.toInt());
    lines_->setValue(QStringLiteral("DepotName"), DefDepotName);
    lines_->setValue(QStringLiteral("GoodsNum"), 1.0);
}

double BillEditBase::DefaultPrice(int goodsId, int customerId)
{
    const PriceProposal p = ::DefaultPrice(BillType, goodsId, customerId, GoodsNames);
    if (p.setsRebate && lines_->hasField(QStringLiteral("Rebate")))
        lines_->setValue(QStringLiteral("Rebate"), p.rebate);
    if (!p.goodsCode.isEmpty())
        lines_->setValue(QStringLiteral("GoodsCode"), p.goodsCode);
    if (!p.goodsName.isEmpty())
        lines_->setValue(QStringLiteral("GoodsName"), p.goodsName);
    return p.price;
}

QString BillEditBase::ChooseGoodsPrice(int billType, int customerId, int goodsId)
{
    const QVector<PriceChoice> choices = GoodsPriceChoices(billType, customerId, goodsId);
    QStringList items;
    for (const PriceChoice& c : choices)
        items << c.label + FormatNumberText(c.value, ResolveFormat(QStringLiteral("P")));
    if (items.isEmpty())
        return QString();
    const int i = ShowListChoice(QStringLiteral("选择商品价格"), items.join(QLatin1Char('\n')));
    return i >= 0 && i < choices.size() ? QString::number(choices[i].value, 'g', 15) : QString();
}

void BillEditBase::RecalcLine()
{
    if (lines_->currentRow() < 0)
        return;
    BillRecord l;
    for (const char* f : {"GoodsNum", "RpPrice", "Rebate", "Taxrate", "Price"})
        if (lines_->hasField(QString::fromLatin1(f)))
            l.set(QString::fromLatin1(f), lines_->value(QString::fromLatin1(f)));
    RecalcLineAmounts(l, BillType);
    EnsureEditing(*lines_, true);
    for (const QString& f : l.fields())
        if (lines_->hasField(f))
            lines_->setValue(f, l.value(f));
    lines_->post();
    UpdateBillTotal();
}

void BillEditBase::UpdateBillTotal()
{
    double sum = 0;
    for (int r = 0; r < lines_->rowCount(); ++r)
        sum += lines_->value(r, QStringLiteral("Total")).toDouble();
    doc_.header.set(QStringLiteral("BillTotal"), sum);
    billTotalChanged();
}

int BillEditBase::ValidateLines(int mode)
{
    const BillDocument d = currentDocument();
    const QString problem = CheckBill(d, mode == 1 ? BillPosted : BillDraft);
    if (problem.isEmpty())
        return 0;
    // the grid stays on the offending line (counted over the lines that name goods)
    if (const int n = lineOfMessage(problem)) {
        int seen = 0;
        for (int r = 0; r < lines_->rowCount(); ++r) {
            if (lines_->value(r, QStringLiteral("GoodsID")).toInt() == 0 && lines_->value(r, QStringLiteral("GoodsName")).toString().isEmpty())
                continue;
            if (++seen == n) {
                focusCell(r, QStringLiteral("GoodsNum"));
                break;
            }
        }
    }
    ShowMsgBox(problem, QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
    return 1;
}

bool BillEditBase::ImportFromBill(int sourceType, int sourceId)
{
    static const char* const tradeList = "GoodsID,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,OutPrice,ConstPrice,RpPrice,Number2,"
                                         "Unit2,Price2,RpTotal,Rebate,RebatePrice,RebateTotal,Taxrate,TaxPrice,TaxTotal,Price,Total,"
                                         "DepotID,DepotName,Memo,ConstMode,Batch,MakeDate,ValidDate";
    static const char* const depotList = "GoodsID,GoodsCode,GoodsName,Spec,Model,GoodsUnit,GoodsNum,ConstPrice,Price,Total,DepotID,"
                                         "DepotName,Memo,ConstMode,Batch,MakeDate,ValidDate";
    QString list;
    if (IsTradeLineKind(sourceType))
        list = QString::fromLatin1(tradeList);
    else if ((sourceType >= 122 && sourceType <= 125) || (sourceType >= 128 && sourceType <= 130) || sourceType == 134)
        list = QString::fromLatin1(depotList);
    else if (sourceType == 131)
        list = QString::fromLatin1(depotList).replace(QStringLiteral("DepotID,"), QStringLiteral("DepotID,Depot2,"));
    else
        return false;
    BillDocument source;
    if (!LoadBillDocument(sourceType, sourceId, source))
        return false;
    doc_.header.set(QStringLiteral("CustomerID"), source.header.value(QStringLiteral("CustomerID")));
    if ((BillType == 102 || BillType == 112) && (sourceType == 101 || sourceType == 111))
        doc_.header.set(QStringLiteral("OrderCode"), source.header.text(QStringLiteral("BillCode")));
    RowSet src;
    const QString sql = BillQuery(sourceType);
    LineTable = BillTableName(BillType, false); // the editor's own tables stay
    if (!OpenQuery(src, sql, {sourceId}))
        return false;
    if (lines_->state() != RowSet::Browse)
        lines_->post();
    // drop the empty row a new bill starts with
    for (int r = lines_->rowCount() - 1; r >= 0; --r)
        if (lines_->value(r, QStringLiteral("GoodsID")).toInt() == 0 && lines_->value(r, QStringLiteral("GoodsName")).toString().isEmpty()) {
            lines_->setCurrentRow(r);
            lines_->removeCurrent();
        }
    const bool ok = CopyRows(src, *lines_, list, QString(), list);
    lines_->first();
    UpdateBillTotal();
    return ok;
}

bool BillEditBase::PrintAllowed()
{
    if (BillSavePrint && button(QStringLiteral("bbSave"))->isEnabled() && doc_.billId == 0) {
        ShowMsgBox(QStringLiteral("你在账套选项里设置有[开单据时必需保存后再能打印单据]，\r请您先保存单据！"), QStringLiteral("提示"));
        return false;
    }
    return true;
}

void BillEditBase::EnterGoods(const QString& ids)
{
    const QStringList list = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const int customer = doc_.header.integer(QStringLiteral("CustomerID"));
    for (int i = 0; i < list.size(); ++i) {
        if (i > 0 || (list.size() > 1 && lines_->value(QStringLiteral("GoodsID")).toInt() != 0)) {
            lines_->post();
            lines_->append();
        }
        EnsureEditing(*lines_, true);
        lines_->setValue(QStringLiteral("GoodsID"), list[i].trimmed().toInt());
        FillLineFromGoods(list[i].trimmed());
        const double price = DefaultPrice(list[i].trimmed().toInt(), customer);
        lines_->setValue(lines_->hasField(QStringLiteral("RpPrice")) ? QStringLiteral("RpPrice") : QStringLiteral("Price"), price);
        RecalcLine();
    }
}

void BillEditBase::LockBill(bool editable)
{
    editable_ = editable;
    for (const char* b : {"bbSave", "bbAdd", "bbDel", "bbImputBill"})
        button(QString::fromLatin1(b))->setEnabled(editable);
    SetFormLocked(this, !editable);
    // also before the window is first shown
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->isVisibleTo(this))
            e->setEnabled(editable);
    GridMain->gridModel()->setReadOnly(!editable);
}

bool BillEditBase::SaveDocument()
{
    BillDocument d = currentDocument();
    const BillResult r = SaveBill(d, SaveMode);
    if (!r) {
        // the window keeps the bill as it was, so the user can correct it and save again
        ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
        return false;
    }
    Saved = true;
    BillId = d.billId;
    button(QStringLiteral("bbSave"))->setEnabled(false);
    const int after = ReadSysIni(QStringLiteral("AfterSaveBill")).toInt();
    if (after == 2) {
        BillId = 0;
        SaveMode = 0;
    }
    loadBill();
    if (after == 1)
        printReport(1);
    return true;
}

void BillEditBase::bbNewClick()
{
    SaveMode = 0;
}

void BillEditBase::bbPriorClick()
{
    const QVariant id = QueryScalar(AccountDb(), QStringLiteral("SELECT MAX(ID) FROM %1 WHERE BillType=? AND ID<?").arg(HeaderTable),
                                    {BillType, BillId == 0 ? INT_MAX : BillId});
    if (!id.isNull() && id.toInt() > 0)
        BillId = id.toInt();
}

void BillEditBase::bbNextClick()
{
    if (BillId == 0)
        return;
    const QVariant id = QueryScalar(AccountDb(), QStringLiteral("SELECT MIN(ID) FROM %1 WHERE BillType=? AND ID>?").arg(HeaderTable),
                                    {BillType, BillId});
    if (!id.isNull() && id.toInt() > 0)
        BillId = id.toInt();
}

void BillEditBase::bbAddClick()
{
    if (editable_)
        appendLine();
}

void BillEditBase::bbDelClick()
{
    if (!editable_ || lines_->currentRow() < 0)
        return;
    // a saved line is deleted from the database when the bill is saved, together with it
    const int id = lines_->value(QStringLiteral("ID")).toInt();
    if (id > 0)
        doc_.deletedLineIds.append(id);
    lines_->removeCurrent();
    UpdateBillTotal();
    if (lines_->isEmpty())
        lines_->append();
}

void BillEditBase::bbExcelClick()
{
    ExportGrid(BillType, windowTitle(), GridMain);
}

void BillEditBase::bbSetColClick()
{
    ShowColumnSetup(GridMain, BillType);
}

void BillEditBase::bbImputBillClick()
{
    if (BillId != 0 || !editable_)
        return;
    const QList<QPair<QString, int>> kinds = BillKindChoices(BillType);
    QStringList items;
    for (const auto& k : kinds)
        items << k.first;
    const int i = ShowListChoice(QStringLiteral("单据类型"), items.join(QLatin1Char('\n')));
    if (i < 0 || i >= kinds.size())
        return;
    const QString id = FindIdByCode(kinds[i].second, QString(), false);
    if (!id.isEmpty())
        ImportFromBill(kinds[i].second, id.toInt());
}

void BillEditBase::bbSaveClick()
{
    const BillKind* kind = FindBillKind(BillType);
    if ((kind && !kind->postable) || BillType == 132) {
        SaveMode = BillSaved;
        return;
    }
    switch (ShowSysMsg(24)) {
    case IDYES: SaveMode = BillPosted; break;
    case IDNO: SaveMode = BillDraft; break;
    default: SaveMode = 0; break;
    }
}

void BillEditBase::bbExitClick()
{
    closeForm();
}

void BillEditBase::edtPersonDblClick()
{
    if (!editable_)
        return;
    const QString id = FindIdByCode(63, QString(), false);
    if (id.isEmpty())
        return;
    doc_.header.set(QStringLiteral("PersonID"), id.toInt());
    edtPerson->setText(LookupById(id, QStringLiteral("Person"), QStringLiteral("UserName")));
}

void BillEditBase::printReport(int tag)
{
    if (PrintAllowed())
        BaseMdiForm::printReport(tag);
}

void BillEditBase::closeEvent(QCloseEvent* e)
{
    bool hasLines = false;
    for (int r = 0; r < lines_->rowCount() && !hasLines; ++r)
        hasLines = lines_->value(r, QStringLiteral("GoodsID")).toInt() != 0;
    if (lines_->isOpen() && !Saved && BillId == 0 && hasLines
        && ShowMsgBox(QStringLiteral("你没有保存数据，确定要退出吗？"), QStringLiteral("提示"), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) {
        e->ignore();
        return;
    }
    BaseMdiForm::closeEvent(e);
    emit formClosed(Saved);
}

void BillEditBase::keyPressEvent(QKeyEvent* e)
{
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if ((e->modifiers() & Qt::ControlModifier) && keypad && e->key() >= Qt::Key_0 && e->key() <= Qt::Key_2) {
        static const int tags[] = {1, 3, 4};
        if (PrintAllowed())
            BaseMdiForm::printReport(tags[e->key() - Qt::Key_0]);
        return;
    }
    switch (e->key()) {
    case Qt::Key_F9: bbSetColClick(); return;
    case Qt::Key_F10:
        if (button(QStringLiteral("bbSave"))->isEnabled())
            bbSaveClick();
        return;
    case Qt::Key_F11: bbAddClick(); return;
    case Qt::Key_F12: printReport(1); return;
    default: break;
    }
    BaseMdiForm::keyPressEvent(e);
}

void BillEditBase::GridMainKeyDown(QKeyEvent* e, bool& handled)
{
    if (e->key() == Qt::Key_Down && e->modifiers() == Qt::NoModifier && editable_
        && GridMain->selectionBehavior() != QAbstractItemView::SelectRows && currentLine() == lines_->rowCount() - 1) {
        appendLine();
        handled = true;
    } else if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & ~Qt::KeypadModifier)) {
        GridMainEnterKey();
        handled = true;
    }
}

bool BillEditBase::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GridMain && event->type() == QEvent::KeyPress) {
        bool handled = false;
        GridMainKeyDown(static_cast<QKeyEvent*>(event), handled);
        if (handled)
            return true;
    } else if (watched == GridMain && event->type() == QEvent::FocusIn) {
        // entering the grid puts the cursor on the goods code
        if (!GridMain->currentIndex().isValid() && lines_->rowCount() > 0)
            GridMain->setCurrentIndex(GridMain->model()->index(qMax(0, lines_->currentRow()), qMax(0, GridMain->columnOfField(QStringLiteral("GoodsCode")))));
    } else if (watched == GridMain->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::LeftButton && editable_ && !GridMain->indexAt(m->position().toPoint()).isValid()
            && m->position().y() > 0 && lines_->rowCount() > 0) {
            appendLine();
            return true;
        }
    } else if (watched == GridMain->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        if (editable_ && GridMain->selectionBehavior() != QAbstractItemView::SelectRows) {
            GridMainEditButtonClick();
            return true;
        }
    } else if (watched == edtPerson && event->type() == QEvent::MouseButtonDblClick) {
        edtPersonDblClick();
        return true;
    }
    return BaseMdiForm::eventFilter(watched, event);
}
