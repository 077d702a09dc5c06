#include "bills/ui/tradebilleditor.h"
#include "app/rights.h"
#include "app/appstate.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "masterdata/lookup.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/transaction.h"
#include "app/ui/checkrequired.h"
#include "app/ui/commandregistry.h"
#include "app/ui/formhabits.h"
#include "app/ui/windowhost.h"
#include "bills/billcatalogue.h"
#include "bills/goodsfinder.h"
#include "bills/orderdelivery.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/rowsetmodel.h"
#include <QComboBox>
#include <QDate>
#include <QEventLoop>
#include <QPushButton>
#include <QVBoxLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

namespace {
struct BoxDef {
    const char* label;
    const char* box;
    const char* caption;
    int row, column;
    bool button;
};

// Counterpart-side captions are set per kind in initialise().
const BoxDef kBoxes[] = {
    {"lblCustomer", "edtCustomer", "客    户：", 0, 0, true},    {"lblLinkMan", "edtLinkMan", "联  系  人：", 0, 1, false},
    {"lblTel", "edtTel", "电    话：", 0, 2, false},            {"lblAddress", "edtAddress", "地    址：", 1, 0, false},
    {"lblFax", "edtFax", "传    真：", 1, 1, false},            {"lblBillDate", "edtBillDate", "开单日期：", 1, 2, false},
    {"lblMoneyMode", "edtMoneyMode", "收款方式：", 2, 0, true}, {"lblOverTotal", "edtOverTotal", "收款金额：", 2, 1, true},
    {"lblBillTotal", "edtBillTotal", "开单金额：", 2, 2, false}, {"lblBillcode", "edtBillcode", "单据编号：", 3, 0, false},
    {"lblOrderCode", "edtOrderCode", "订单编号：", 3, 1, false}, {"lblSaleMan", "edtSaleMan", "业  务  员：", 3, 2, true},
    {"lblDeliver", "edtDeliver", "送货方式：", 4, 0, true},     {"lblDeliveryDate", "edtDeliveryDate", "交货日期：", 4, 1, false},
};

QString money(double v)
{
    return QStringLiteral("￥") + QString::number(v, 'f', 2);
}

double moneyText(const QString& t)
{
    QString s = t.trimmed();
    s.remove(QStringLiteral("￥"));
    return StrToFloatOrZero(s);
}

const QStringList kTradeKinds = {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("104"), QStringLiteral("105"),
                                 QStringLiteral("111"), QStringLiteral("112"), QStringLiteral("115"), QStringLiteral("117")};
}

TradeBillEditor::TradeBillEditor(int billType, int billId, QWidget* parent) : BillEditBase(parent)
{
    setObjectName(QStringLiteral("frmBillEditFormal"));
    BillType = billType;
    BillId = billId;
    setCommandTag(billType);
    buildHeader();
    buildGoodsPanel();
    SetEditorTitle();
    initialise();
    loadBill();
}

QLineEdit* TradeBillEditor::box(const QString& objectName) const
{
    return findChild<QLineEdit*>(objectName);
}

QLabel* TradeBillEditor::label(const QString& objectName) const
{
    return findChild<QLabel*>(objectName);
}

void TradeBillEditor::buildHeader()
{
    for (const BoxDef& d : kBoxes) {
        auto* l = new QLabel(QString::fromUtf8(d.caption), this);
        l->setObjectName(QString::fromLatin1(d.label));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(d.box));
        e->installEventFilter(this);
        auto* cell = new QWidget(this);
        cell->setObjectName(QString::fromLatin1(d.box) + QStringLiteral("Cell"));
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addWidget(l);
        h->addWidget(e, 1);
        if (d.button) {
            auto* b = new QToolButton(cell);
            b->setObjectName(QString::fromLatin1(d.box) + QStringLiteral("Button"));
            b->setText(QStringLiteral("…"));
            b->setFocusPolicy(Qt::NoFocus);
            h->addWidget(b);
            const QString name = QString::fromLatin1(d.box);
            connect(b, &QToolButton::clicked, this, [this, name] {
                if (name == QLatin1String("edtCustomer"))
                    edtCustomerDblClick();
                else if (name == QLatin1String("edtMoneyMode"))
                    edtMoneyModeDblClick();
                else if (name == QLatin1String("edtOverTotal"))
                    edtOverTotalEditButtons0Click();
                else if (name == QLatin1String("edtSaleMan"))
                    edtSaleManDblClick();
                else if (name == QLatin1String("edtDeliver"))
                    edtDeliverDblClick();
            });
        }
        headerLayout()->addWidget(cell, d.row, d.column);
    }
    for (const char* ro : {"edtTel", "edtAddress", "edtFax", "edtLinkMan", "edtBillTotal", "edtMoneyMode", "edtSaleMan", "edtDeliver"})
        box(QString::fromLatin1(ro))->setReadOnly(true);
    connect(box(QStringLiteral("edtCustomer")), &QLineEdit::textEdited, this, [this] {
        // a counterpart typed anew has to be found again
        doc().header.set(QStringLiteral("CustomerID"), 0);
    });
}

void TradeBillEditor::buildGoodsPanel()
{
    bbFindGoods_ = new QPushButton(QStringLiteral("<<<"), this);
    bbFindGoods_->setObjectName(QStringLiteral("bbFindGoods"));
    bbFindGoods_->setFocusPolicy(Qt::NoFocus);
    headerLayout()->addWidget(bbFindGoods_, 4, 2, Qt::AlignRight);
    connect(bbFindGoods_, &QPushButton::clicked, this, [this] { bbFindGoodsClick(); });

    goodsPanel_ = new QWidget(this);
    goodsPanel_->setObjectName(QStringLiteral("goodsPanel"));
    auto* v = new QVBoxLayout(goodsPanel_);
    v->setContentsMargins(0, 0, 0, 0);
    edtFindGoods_ = new QLineEdit(goodsPanel_);
    edtFindGoods_->setObjectName(QStringLiteral("edtFindGoods"));
    edtFindGoods_->setPlaceholderText(QStringLiteral("编号、名称、规格、拼音或条码"));
    cbxSelGoods_ = new QComboBox(goodsPanel_);
    cbxSelGoods_->setObjectName(QStringLiteral("cbxSelGoods"));
    cbxSelGoods_->addItems({QStringLiteral("全部商品"), QStringLiteral("已购商品")});
    GridGoods_ = new DataGrid(goodsPanel_);
    GridGoods_->setObjectName(QStringLiteral("GridGoods"));
    goods_ = new RowSet(this);
    GridGoods_->setRowSet(goods_);
    GridGoods_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridGoods_->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridGoods_->setStyleSheet(QStringLiteral("QTableView::item:selected { color: white; background: navy; }"));
    auto* row = new QHBoxLayout;
    row->addWidget(edtFindGoods_, 1);
    row->addWidget(cbxSelGoods_);
    v->addLayout(row);
    v->addWidget(GridGoods_, 1);
    lineSplitter()->addWidget(goodsPanel_);
    goodsPanel_->hide();

    connect(edtFindGoods_, &QLineEdit::textChanged, this, [this] { refreshGoods(); });
    connect(cbxSelGoods_, &QComboBox::currentIndexChanged, this, [this] { cbxSelGoodsChange(); });
    connect(GridGoods_, &QAbstractItemView::doubleClicked, this, [this] { GridGoodsChoose(false); });
    connect(GridGoods_, &DataGrid::titleClicked, this, [this](int column) { SortByTitle(GridGoods_, column); });
    edtFindGoods_->installEventFilter(this);
    GridGoods_->installEventFilter(this);
}

void TradeBillEditor::bbFindGoodsClick()
{
    const bool show = goodsPanel_->isHidden();
    goodsPanel_->setVisible(show);
    bbFindGoods_->setText(show ? QStringLiteral(">>>") : QStringLiteral("<<<"));
    if (show) {
        refreshGoods();
        edtFindGoods_->setFocus();
    }
}

void TradeBillEditor::refreshGoods()
{
    if (goodsPanel_->isHidden())
        return;
    OpenGoodsFinder(*goods_, BillType, bill().header.integer(QStringLiteral("CustomerID")), cbxSelGoods_->currentIndex() == 1,
                    edtFindGoods_->text());
    if (!goods_->isEmpty())
        GridGoods_->setCurrentIndex(GridGoods_->model()->index(0, 0));
}

void TradeBillEditor::cbxSelGoodsChange()
{
    // history price, model and bill date only mean something for goods already bought
    const bool bought = cbxSelGoods_->currentIndex() == 1;
    QVector<GridColumn> cols = GridGoods_->columns();
    for (int i : {3, 6, 8})
        if (i < cols.size())
            cols[i].visible = bought;
    GridGoods_->setColumns(cols);
    refreshGoods();
}

void TradeBillEditor::GridGoodsChoose(bool focusQuantity)
{
    const QModelIndex i = GridGoods_->currentIndex();
    if (!isEditable() || !i.isValid())
        return;
    const QString id = goods_->value(i.row(), QStringLiteral("ID")).toString();
    // the empty line at the end takes the goods, otherwise a new line does
    const int last = lines()->rowCount() - 1;
    if (last >= 0 && lines()->value(last, QStringLiteral("GoodsID")).toInt() == 0
        && lines()->value(last, QStringLiteral("GoodsName")).toString().isEmpty())
        lines()->setCurrentRow(last);
    else
        appendLine();
    EnterGoods(id);
    if (focusQuantity)
        focusCell(lines()->currentRow(), QStringLiteral("GoodsNum"));
}

void TradeBillEditor::initialise()
{
    DefDepotId = ReadSysIni(QStringLiteral("DefDepot"));
    DefDepotName = LookupById(DefDepotId, QStringLiteral("Depot"), QStringLiteral("UserName"));
    defBank_ = ReadSysIni(QStringLiteral("DefBank"));
    PriceCan0 = StrToBoolOrFalse(ReadSysIni(QStringLiteral("PriceCan0")));
    NumberCan0 = StrToBoolOrFalse(ReadSysIni(QStringLiteral("NumberCan0")));
    BillSavePrint = StrToBoolOrFalse(ReadSysIni(QStringLiteral("BillSavePrint")));
    GoodsNames = StrToBoolOrFalse(ReadSysIni(QStringLiteral("bGoodsName")));
    editRight_ = HasRight(BillType, RightKind::Edit);

    const bool purchase = isPurchaseSide();
    CustomerKind = purchase ? 62 : 61;
    label(QStringLiteral("lblCustomer"))->setText(purchase ? QStringLiteral("供应商：") : QStringLiteral("客    户："));
    label(QStringLiteral("lblOverTotal"))->setText(purchase ? QStringLiteral("付款金额：") : QStringLiteral("收款金额："));
    label(QStringLiteral("lblMoneyMode"))->setText(purchase ? QStringLiteral("付款方式：") : QStringLiteral("收款方式："));
    if (BillType == 117)
        label(QStringLiteral("lblAddress"))->setText(QStringLiteral("传    真："));
    const bool order = BillType == 101 || BillType == 111, quote = BillType == 105 || BillType == 117;
    const bool trade = BillType == 102 || BillType == 112, ret = BillType == 104 || BillType == 115;
    auto show = [this](const char* boxName, bool on) {
        findChild<QWidget*>(QString::fromLatin1(boxName) + QStringLiteral("Cell"))->setVisible(on);
    };
    show("edtFax", order);
    show("edtDeliver", order || quote);
    show("edtDeliveryDate", order || quote);
    show("edtOverTotal", trade || ret);
    show("edtBillTotal", trade || ret);
    show("edtAddress", !order);
    show("edtOrderCode", trade);
    if (quote)
        label(QStringLiteral("lblDeliveryDate"))->setText(QStringLiteral("有效日期："));

    SetupLineColumns(BillType);
    SetupGridFooters(GridMain, QStringLiteral("GoodsName,GoodsNum,RpTotal,RebateTotal,TaxTotal,Total"),
                     QStringLiteral("fvtStaticText,fvtSum,fvtSum,fvtSum,fvtSum,fvtSum"));
    GridGoods_->setGridNumber(BillType + 900);
    if (!LoadGridLayout(GridGoods_, BillType + 900)) {
        SetupGridColumns(GridGoods_, QStringLiteral("UserName,Spec,Number,Price,OutPrice,UserCode,Model,BillCode,BillDate"),
                         QStringLiteral("商品名称,规格,数量,历史价,参考售价,商品编号,型号,单据编号,单据日期"),
                         QStringLiteral("80,60,50,50,50,50,50,80,80"), QStringLiteral("0,0,N,P,P,0,0,0,0"));
        QVector<GridColumn> cols = GridGoods_->columns();
        for (int i : {3, 6, 8})
            cols[i].visible = false;
        GridGoods_->setColumns(cols);
    }
    if (BillType == 112)
        connect(GridMain->gridModel(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            const int column = GridMain->columnOfField(QStringLiteral("OtherGoods"));
            // only a tick the user gives in the check box column itself
            if (!buyingIn_ && from == to && from.column() == column && lines()->value(from.row(), QStringLiteral("OtherGoods")).toInt() == 1)
                otherGoodsTicked(from.row());
        });
    GridMain->setLedgerAmountFields({QStringLiteral("RpTotal"), QStringLiteral("TaxTotal"), QStringLiteral("RebateTotal"), QStringLiteral("Total")});
}

void TradeBillEditor::loadBill()
{
    if (!LoadBillBuffers())
        return;
    displayBill();
    const int mode = bill().header.integer(QStringLiteral("BillMode"));
    // posted, reversed and reversal bills are shown read-only
    const bool editable = editRight_ && (BillId == 0 || (mode != BillPosted && mode != BillReversed && mode != BillReversal));
    LockBill(editable);
    button(QStringLiteral("bbSave"))->setEnabled(editable);
    if (!editable)
        button(QStringLiteral("bbNew"))->setEnabled(editRight_);
    box(QStringLiteral("edtBillTotal"))->setEnabled(false);
    for (const char* b : {"edtCustomerButton", "edtMoneyModeButton", "edtOverTotalButton", "edtSaleManButton", "edtDeliverButton"})
        if (auto* t = findChild<QToolButton*>(QString::fromLatin1(b)))
            t->setEnabled(editable);
}

void TradeBillEditor::displayBill()
{
    BillRecord& h = doc().header;
    for (const char* b : {"edtCustomer", "edtLinkMan", "edtTel", "edtAddress", "edtFax", "edtMoneyMode", "edtSaleMan", "edtDeliver"})
        box(QString::fromLatin1(b))->clear();
    if (BillId == 0) {
        SaveMode = 0;
        const QString mm = ReadSysIni(QStringLiteral("DefMoneyMode"));
        if (mm.toInt() > 0) {
            h.set(QStringLiteral("MoneyMode"), mm.toInt());
            box(QStringLiteral("edtMoneyMode"))->setText(BaseInfoField(mm, QStringLiteral("Name1")));
        }
        if (defBank_.toInt() > 0 && !h.has(QStringLiteral("BankID")))
            h.set(QStringLiteral("BankID"), defBank_.toInt());
    } else {
        SaveMode = h.integer(QStringLiteral("BillMode"));
        showCounterpart(h.integer(QStringLiteral("CustomerID")));
        box(QStringLiteral("edtMoneyMode"))->setText(BaseInfoField(h.text(QStringLiteral("MoneyMode")), QStringLiteral("Name1")));
        box(QStringLiteral("edtSaleMan"))->setText(LookupById(h.text(QStringLiteral("SaleManID")), QStringLiteral("Person"), QStringLiteral("UserName")));
    }
    box(QStringLiteral("edtDeliver"))->setText(h.integer(QStringLiteral("DeliverID")) > 0 ? BaseInfoField(h.text(QStringLiteral("DeliverID")), QStringLiteral("Name1")) : QString());
    box(QStringLiteral("edtBillDate"))->setText(h.text(QStringLiteral("BillDate")));
    box(QStringLiteral("edtBillcode"))->setText(h.text(QStringLiteral("BillCode")));
    box(QStringLiteral("edtOrderCode"))->setText(h.text(QStringLiteral("OrderCode")));
    box(QStringLiteral("edtDeliveryDate"))->setText(h.text(QStringLiteral("DeliveryDate")));
    box(QStringLiteral("edtOverTotal"))->setText(money(h.number(QStringLiteral("OverTotal"))));
    billTotalChanged();
}

void TradeBillEditor::showCounterpart(int id)
{
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT UserName,LinkMan,Tel,Address,Fax,MoneyMode,SaleManID FROM Customer WHERE ID=?"), {id}, &ok);
    const bool found = ok && q.next();
    box(QStringLiteral("edtCustomer"))->setText(found ? q.value(0).toString() : QString());
    box(QStringLiteral("edtLinkMan"))->setText(found ? q.value(1).toString() : QString());
    box(QStringLiteral("edtTel"))->setText(found ? q.value(2).toString() : QString());
    box(QStringLiteral("edtAddress"))->setText(found ? q.value(BillType == 117 ? 4 : 3).toString() : QString());
    box(QStringLiteral("edtFax"))->setText(found ? q.value(4).toString() : QString());
    if (found && q.value(5).toInt() > 0)
        box(QStringLiteral("edtMoneyMode"))->setText(BaseInfoField(q.value(5).toString(), QStringLiteral("Name1")));
    if (found && q.value(6).toInt() > 0)
        box(QStringLiteral("edtSaleMan"))->setText(LookupById(q.value(6).toString(), QStringLiteral("Person"), QStringLiteral("UserName")));
}

void TradeBillEditor::collectHeader(BillRecord& h)
{
    h.set(QStringLiteral("BillDate"), box(QStringLiteral("edtBillDate"))->text().trimmed());
    h.set(QStringLiteral("BillCode"), box(QStringLiteral("edtBillcode"))->text().trimmed());
    if (box(QStringLiteral("edtOrderCode"))->isVisibleTo(this) || h.has(QStringLiteral("OrderCode")))
        h.set(QStringLiteral("OrderCode"), box(QStringLiteral("edtOrderCode"))->text().trimmed());
    h.set(QStringLiteral("DeliveryDate"), box(QStringLiteral("edtDeliveryDate"))->text().trimmed());
    h.set(QStringLiteral("OverTotal"), box(QStringLiteral("edtOverTotal"))->isVisibleTo(this) ? moneyText(box(QStringLiteral("edtOverTotal"))->text()) : 0.0);
}

void TradeBillEditor::billTotalChanged()
{
    box(QStringLiteral("edtBillTotal"))->setText(money(bill().header.number(QStringLiteral("BillTotal"))));
}

void TradeBillEditor::edtCustomerDblClick()
{
    QLineEdit* e = box(QStringLiteral("edtCustomer"));
    if (!e->isEnabled() || !isEditable())
        return;
    takeCounterpart(FindIdByCode(CustomerKind, e->text().trimmed(), false).toInt());
    e->setFocus();
}

void TradeBillEditor::takeCounterpart(int c)
{
    doc().header.set(QStringLiteral("CustomerID"), c);
    doc().header.set(QStringLiteral("SaleManID"), c ? QueryScalar(AccountDb(), QStringLiteral("SELECT SaleManID FROM Customer WHERE ID=?"), {c}).toInt() : 0);
    // the counterpart's own settlement terms become the bill's, as the box shows them
    const int mm = c ? QueryScalar(AccountDb(), QStringLiteral("SELECT MoneyMode FROM Customer WHERE ID=?"), {c}).toInt() : 0;
    if (mm > 0)
        doc().header.set(QStringLiteral("MoneyMode"), mm);
    showCounterpart(c);
}

void TradeBillEditor::edtCustomerEnter()
{
    QLineEdit* e = box(QStringLiteral("edtCustomer"));
    const QString text = e->text().trimmed();
    if (bill().header.integer(QStringLiteral("CustomerID")) != 0) {
        FocusNextControl(e);
        return;
    }
    if (text.isEmpty()) {
        edtCustomerDblClick();
        FocusNextControl(e);
        return;
    }
    // a code or name that names exactly one counterpart of the side is taken at once
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID FROM Customer WHERE (UserCode=? OR UserName=?) AND Mode=?"),
                         {text, text, CustomerKind});
    QList<int> exact;
    while (q.next())
        exact << q.value(0).toInt();
    if (exact.size() == 1) {
        takeCounterpart(exact.first());
        FocusNextControl(e);
        return;
    }
    const QString like = QStringLiteral("%") + text + QStringLiteral("%");
    const bool none = IsQueryEmpty(QStringLiteral("SELECT ID FROM Customer WHERE (UserCode LIKE ? OR UserName LIKE ?) AND Mode=?"),
                                   {like, like, CustomerKind});
    if (none && ShowSysMsg(20, QStringLiteral("没有此客户相关信息，是否增加为新客户？")) == IDOK) {
        Transaction tx(AccountDb());
        const int id = GetMaxId(QStringLiteral("Customer")) + 1;
        if (tx.isActive() && ExecSQL(QStringLiteral("INSERT INTO Customer (ID,UserName,Mode) VALUES (?,?,?)"), {id, text, CustomerKind})
            && tx.commit()) {
            takeCounterpart(id);
            FocusNextControl(e);
        } else {
            ShowSysMsg(12);
        }
        return;
    }
    edtCustomerDblClick();
}

void TradeBillEditor::edtMoneyModeDblClick()
{
    QLineEdit* e = box(QStringLiteral("edtMoneyMode"));
    if (!isEditable())
        return;
    const QString id = FindIdByCode(35, QString(), false);
    if (id.isEmpty())
        return;
    doc().header.set(QStringLiteral("MoneyMode"), id.toInt());
    e->setText(BaseInfoField(id, QStringLiteral("Name1")));
}

void TradeBillEditor::edtDeliverDblClick()
{
    if (!isEditable())
        return;
    const QString id = FindIdByCode(38, QString(), false);
    if (id.isEmpty())
        return;
    doc().header.set(QStringLiteral("DeliverID"), id.toInt());
    box(QStringLiteral("edtDeliver"))->setText(BaseInfoField(id, QStringLiteral("Name1")));
}

void TradeBillEditor::edtSaleManDblClick()
{
    if (!isEditable())
        return;
    const QString id = FindIdByCode(63, QString(), false);
    if (id.isEmpty())
        return;
    doc().header.set(QStringLiteral("SaleManID"), id.toInt());
    box(QStringLiteral("edtSaleMan"))->setText(LookupById(id, QStringLiteral("Person"), QStringLiteral("UserName")));
}

void TradeBillEditor::edtOverTotalEditButtons0Click()
{
    if (isEditable())
        box(QStringLiteral("edtOverTotal"))->setText(money(currentDocument().header.number(QStringLiteral("BillTotal"))));
}

void TradeBillEditor::bbNewClick()
{
    BillEditBase::bbNewClick();
    BillId = 0;
    loadBill();
}

void TradeBillEditor::bbPriorClick()
{
    BillEditBase::bbPriorClick();
    loadBill();
}

void TradeBillEditor::bbNextClick()
{
    BillEditBase::bbNextClick();
    loadBill();
}

void TradeBillEditor::bbImputBillClick()
{
    BillEditBase::bbImputBillClick();
    if (const int c = bill().header.integer(QStringLiteral("CustomerID")))
        takeCounterpart(c);
    box(QStringLiteral("edtOrderCode"))->setText(bill().header.text(QStringLiteral("OrderCode")));
}

void TradeBillEditor::bbSaveClick()
{
    const BillDocument d = currentDocument();
    if (d.lines.isEmpty())
        return;
    if (!CheckRequired(this, {QStringLiteral("lblCustomer"), QStringLiteral("lblMoneyMode")},
                       {QStringLiteral("edtCustomer"), QStringLiteral("edtMoneyMode")}))
        return;
    if (d.header.integer(QStringLiteral("CustomerID")) == 0) {
        // a name typed but never found names no counterpart
        QString caption = label(QStringLiteral("lblCustomer"))->text().remove(QStringLiteral("：")).remove(QLatin1Char(' '));
        ShowMsgBox(caption + QStringLiteral("不能为空！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const struct { const char* box; const char* message; bool required; } dates[] = {
        {"edtBillDate", "开单日期不正确！", true}, {"edtDeliveryDate", "交货日期不正确！", false}};
    for (const auto& dt : dates) {
        const QString text = box(QString::fromLatin1(dt.box))->text().trimmed();
        if ((dt.required || !text.isEmpty()) && !QDate::fromString(text, Qt::ISODate).isValid()) {
            ShowMsgBox(QString::fromUtf8(dt.message), QStringLiteral("提示"));
            box(QString::fromLatin1(dt.box))->setFocus();
            return;
        }
    }
    for (int i = 0; i < d.lines.size(); ++i)
        if (d.lines[i].integer(QStringLiteral("GoodsID")) == 0) {
            ShowMsgBox(QStringLiteral("单据第%1行商品名称不能为空").arg(i + 1), QStringLiteral("提示"));
            return;
        }
    BillEditBase::bbSaveClick();
    if (SaveMode == 0)
        return;
    if (SaveMode == BillPosted && ValidateLines(BillType == 104 || BillType == 112 ? 1 : 0) != 0)
        return;
    SaveDocument();
}

void TradeBillEditor::goodsPicker()
{
    const QString text = lines()->text(currentField() == QLatin1String("GoodsName") ? QStringLiteral("GoodsName") : QStringLiteral("GoodsCode"));
    const bool noGoods = lines()->value(QStringLiteral("GoodsID")).toInt() == 0;
    const QString ids = FindIdByCode(64, text, noGoods);
    if (!ids.isEmpty())
        EnterGoods(ids);
}

void TradeBillEditor::otherGoodsTicked(int row)
{
    buyingIn_ = true;
    lines()->setCurrentRow(row);
    auto untick = [this] {
        lines()->setValue(QStringLiteral("OtherGoods"), 0);
        lines()->post();
        buyingIn_ = false;
        GridMain->viewport()->update();
    };
    if (lines()->value(QStringLiteral("GoodsID")).toInt() != 0) {
        ShowSysMsg(0, QStringLiteral("商品资料中已存在此商品无需外购！"));
        return untick();
    }
    const QString name = lines()->text(QStringLiteral("GoodsName")).trimmed();
    if (name.isEmpty()) {
        ShowMsgBox(QStringLiteral("外购商品名称不能为空！"), QStringLiteral("提示"));
        return untick();
    }
    QString text = QStringLiteral("0.00");
    if (!CurrentPrompter().inputText(QStringLiteral("请输入外购商品进价"), QStringLiteral("商品进价是："), false, text))
        return untick();
    bool ok = false;
    const double price = text.trimmed().toDouble(&ok);
    if (!ok) {
        ShowSysMsg(10, QStringLiteral("商品进价不能为空且必须是数字！"));
        return untick();
    }
    // the goods is recorded but not in use, so the pickers do not offer it
    Transaction tx(AccountDb());
    const int id = GetMaxId(QStringLiteral("Goods")) + 1;
    if (!tx.isActive()
        || !ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserCode,UserName,Spec,Model,Unit,InPrice,IfUse) VALUES (?,?,?,?,?,?,?,0)"),
                    {id, lines()->text(QStringLiteral("GoodsCode")), name, lines()->text(QStringLiteral("Spec")),
                     lines()->text(QStringLiteral("Model")), lines()->text(QStringLiteral("GoodsUnit")), price})
        || !tx.commit()) {
        ShowSysMsg(12);
        return untick();
    }
    lines()->setValue(QStringLiteral("GoodsID"), id);
    lines()->setValue(QStringLiteral("Constprice"), price);
    lines()->setValue(QStringLiteral("DepotID"), DefDepotId.toInt());
    lines()->setValue(QStringLiteral("DepotName"), DefDepotName);
    if (lines()->number(QStringLiteral("GoodsNum")) == 0)
        lines()->setValue(QStringLiteral("GoodsNum"), 1.0);
    RecalcLine();
    buyingIn_ = false;
    GridMain->viewport()->update();
}

void TradeBillEditor::GridMainEditButtonClick()
{
    if (!isEditable() || lines()->currentRow() < 0)
        return;
    const QString field = currentField();
    const int goods = lines()->value(QStringLiteral("GoodsID")).toInt();
    if (field == QLatin1String("RpPrice")) {
        if (goods == 0)
            return;
        const QString price = ChooseGoodsPrice(BillType, bill().header.integer(QStringLiteral("CustomerID")), goods);
        if (!price.isEmpty()) {
            lines()->setValue(QStringLiteral("RpPrice"), StrToFloatOrZero(price));
            RecalcLine();
        }
    } else if (field == QLatin1String("DepotName")) {
        const QString id = FindIdByCode(37, QString(), false);
        if (!id.isEmpty()) {
            lines()->setValue(QStringLiteral("DepotID"), id.toInt());
            lines()->setValue(QStringLiteral("DepotName"), LookupById(id, QStringLiteral("Depot"), QStringLiteral("UserName")));
            lines()->post();
        }
    } else if (field == QLatin1String("Batch")) {
        if (goods == 0 || lines()->value(QStringLiteral("ConstMode")).toInt() == 0)
            return;
        const QString id = FindIdByCode(209, QString::number(goods), false);
        if (id.isEmpty())
            return;
        QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT Batch,MakeDate,ValidDate FROM GoodsStock WHERE ID=?"), {id.toInt()});
        if (q.next()) {
            lines()->setValue(QStringLiteral("Batch"), q.value(0));
            lines()->setValue(QStringLiteral("MakeDate"), q.value(1));
            lines()->setValue(QStringLiteral("ValidDate"), q.value(2));
            lines()->post();
        }
    } else {
        goodsPicker();
    }
}

void TradeBillEditor::GridMainCellCommitted(int row, const QString& field)
{
    if (!isEditable() || row < 0 || row >= lines()->rowCount())
        return;
    lines()->setCurrentRow(row);
    const int goods = lines()->value(QStringLiteral("GoodsID")).toInt();
    if (field == QLatin1String("GoodsCode") || field == QLatin1String("GoodsName")) {
        const QString text = lines()->text(field).trimmed();
        if (text.isEmpty())
            return;
        if (goods != 0) {
            const QString own = LookupById(QString::number(goods), QStringLiteral("Goods"),
                                           field == QLatin1String("GoodsCode") ? QStringLiteral("UserCode") : QStringLiteral("UserName"));
            if (own == text)
                return;
        }
        const QString ids = FindIdByCode(64, text, goods == 0);
        if (!ids.isEmpty())
            EnterGoods(ids);
        else if (goods != 0)
            FillLineFromGoods(QString::number(goods)); // the line keeps its goods
        // a line without goods keeps the typed name: it may be goods bought in for this sale
    } else if (field == QLatin1String("GoodsNum") && goods != 0) {
        RecalcLine();
        if (BillType == 102 || BillType == 112) {
            const QString warning = OverDeliveryWarning(BillType, box(QStringLiteral("edtOrderCode"))->text().trimmed(), goods,
                                                        lines()->text(QStringLiteral("GoodsName")) + lines()->text(QStringLiteral("Spec")),
                                                        lines()->number(QStringLiteral("GoodsNum")));
            if (!warning.isEmpty())
                ShowMsgBox(warning, QStringLiteral("提示"));
        }
    } else if (goods != 0) {
        RecalcLine();
    }
}

void TradeBillEditor::GridMainEnterKey()
{
    if (!isEditable())
        return;
    const QString field = currentField();
    const int row = currentLine();
    if (field == QLatin1String("GoodsCode") || field == QLatin1String("GoodsName")) {
        if (lines()->value(QStringLiteral("GoodsID")).toInt() != 0)
            focusCell(row, QStringLiteral("GoodsNum"));
        else
            goodsPicker();
        return;
    }
    if (lines()->value(QStringLiteral("GoodsID")).toInt() != 0)
        RecalcLine();
    if (field == QLatin1String("GoodsNum")) {
        focusCell(row, QStringLiteral("RpPrice"));
        return;
    }
    if (field == QLatin1String("RpPrice") && !goodsPanel_->isHidden()) {
        // with the goods panel open the next goods is looked for there
        const QModelIndex i = GridMain->currentIndex();
        GridMain->setCurrentIndex(i.sibling(i.row(), qMin(i.column() + 1, GridMain->model()->columnCount() - 1)));
        edtFindGoods_->setFocus();
        edtFindGoods_->selectAll();
        return;
    }
    if (row >= lines()->rowCount() - 1)
        appendLine();
    else
        focusCell(row + 1, QStringLiteral("GoodsCode"));
}

void TradeBillEditor::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F3:
        if (isEditable()) {
            appendLine();
            goodsPicker();
        }
        return;
    case Qt::Key_F4: edtCustomerDblClick(); return;
    case Qt::Key_F5: bbFindGoodsClick(); return;
    default: break;
    }
    BillEditBase::keyPressEvent(e);
}

void TradeBillEditor::showEvent(QShowEvent* e)
{
    BillEditBase::showEvent(e);
    if (box(QStringLiteral("edtCustomer"))->isEnabled())
        box(QStringLiteral("edtCustomer"))->setFocus();
}

bool TradeBillEditor::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == edtFindGoods_ || watched == GridGoods_) && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
            if (watched == edtFindGoods_)
                GridGoods_->setFocus();
            else
                GridGoodsChoose(true);
            return true;
        }
    }

    auto* e = qobject_cast<QLineEdit*>(watched);
    if (e && e->parentWidget() && e->parentWidget()->objectName().endsWith(QLatin1String("Cell"))) {
        const QString name = e->objectName();
        if (event->type() == QEvent::MouseButtonDblClick) {
            if (name == QLatin1String("edtCustomer"))
                edtCustomerDblClick();
            else if (name == QLatin1String("edtMoneyMode"))
                edtMoneyModeDblClick();
            else if (name == QLatin1String("edtSaleMan"))
                edtSaleManDblClick();
            else if (name == QLatin1String("edtDeliver"))
                edtDeliverDblClick();
            return true;
        }
        if (event->type() == QEvent::FocusOut && name == QLatin1String("edtOverTotal") && e->text().trimmed().isEmpty())
            e->setText(money(0));
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_F3 && k->modifiers() == Qt::NoModifier) {
                focusCell(qMax(0, currentLine()), QStringLiteral("GoodsCode"));
                return true;
            }
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & ~Qt::KeypadModifier)) {
                const BillRecord& h = bill().header;
                if (name == QLatin1String("edtCustomer")) {
                    edtCustomerEnter();
                    return true;
                }
                if (name == QLatin1String("edtMoneyMode") && h.integer(QStringLiteral("MoneyMode")) == 0)
                    edtMoneyModeDblClick();
                else if (name == QLatin1String("edtSaleMan") && h.integer(QStringLiteral("SaleManID")) == 0)
                    edtSaleManDblClick();
                else if (name == QLatin1String("edtDeliver") && h.integer(QStringLiteral("DeliverID")) == 0)
                    edtDeliverDblClick();
                FocusNextControl(e);
                return true;
            }
        }
    }
    return BillEditBase::eventFilter(watched, event);
}

bool ShowTradeBillEditor(int billType, int billId)
{
    if (billId == 0)
        return OpenCommand(billType, 0);
    auto* w = new TradeBillEditor(billType, billId);
    bool saved = false;
    QEventLoop loop;
    QObject::connect(w, &BillEditBase::formClosed, &loop, [&saved, &loop](bool s) {
        saved = s;
        loop.quit();
    });
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    loop.exec();
    return saved;
}

void InstallTradeBillEditor()
{
    for (const QString& t : kTradeKinds)
        RegisterChildWindow(t.toInt(), [](int tag, const QVariant& param) -> BaseMdiForm* {
            return new TradeBillEditor(tag, param.toInt());
        });
}
