/*
 * Builds the 参数设置 group: read-only pick fields for the default warehouse, settlement, cash account
 * and, outside the guide, the retail customer, plus combo boxes for index settings. Each combo
 * writes its setting through WriteIndexSetting when the user picks an item. Each pick field runs a
 * lookup from its button or a double-click, stores the choice with SetBillDefault or
 * SetDefaultRetailCustomer, then reads the stored name back. reload fills every widget from the
 * stored settings, and tell shows any refusal.
 */
#include "accounts/ui/billdefaultspanel.h"
#include "accounts/systemsettings.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "masterdata/lookup.h"
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {
void tell(const Result& r)
{
    // A choice that was not stored is said: the field would otherwise show what is not in force.
    if (!r)
        ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
}

// pickedId calls FindIdByCode with an empty code; toInt gives 0 for a non-numeric result, and the
// pick methods treat anything not above zero as no choice.
int pickedId(int kind)
{
    return FindIdByCode(kind, QString(), false).toInt();
}
}

BillDefaultsPanel::BillDefaultsPanel(bool forGuide, QWidget* parent) : QGroupBox(QStringLiteral("参数设置"), parent)
{
    auto* form = new QFormLayout(this);
    depot_ = pickField("edtDepot", &BillDefaultsPanel::pickDepot);
    settlement_ = pickField("edtSettlement", &BillDefaultsPanel::pickSettlement);
    cash_ = pickField("edtCashAccount", &BillDefaultsPanel::pickCashAccount);
    // The row holds the edit's parent box, so the edit and its ... button sit together.
    form->addRow(QStringLiteral("默认仓库名称："), depot_->parentWidget());
    form->addRow(QStringLiteral("默认结算方式："), settlement_->parentWidget());
    form->addRow(QStringLiteral("默认现金账户："), cash_->parentWidget());
    // retail_ stays null in the guide, which reload and pickRetailCustomer check.
    if (!forGuide) {
        retail_ = pickField("edtRetailCustomer", &BillDefaultsPanel::pickRetailCustomer);
        form->addRow(QStringLiteral("默认零售客户："), retail_->parentWidget());
    }
    // Both lists have three items at the same indices and differ only in the third's wording, so a
    // stored index means the same in either place.
    const QStringList autoCodes = forGuide
        ? QStringList{QStringLiteral("不使用自动编号功能"), QStringLiteral("商品类别号+流水号"), QStringLiteral("全部使用流水号")}
        : QStringList{QStringLiteral("不使用自动编号功能"), QStringLiteral("商品类别号+流水号"), QStringLiteral("全部商品流水号")};
    // The index equals the number of decimals named; for example, 二位小数 is index 2.
    const QStringList decimals{QStringLiteral("零位小数"), QStringLiteral("一位小数"), QStringLiteral("二位小数"),
                               QStringLiteral("三位小数"), QStringLiteral("四位小数")};
    // The setting enum travels as an int and is cast back inside indexBox's lambda.
    autoCode_ = indexBox("cbxGoodsAutoCode", autoCodes, int(IndexSetting::GoodsAutoCode));
    afterSave_ = indexBox("cbxAfterSave",
                          {QStringLiteral("不执行任何操作"), QStringLiteral("立即打印单据"), QStringLiteral("立即开新单")},
                          int(IndexSetting::AfterSaveBill));
    priceDecimals_ = indexBox("cbxPriceDecimals", decimals, int(IndexSetting::PriceDecimals));
    qtyDecimals_ = indexBox("cbxQtyDecimals", decimals, int(IndexSetting::QtyDecimals));
    form->addRow(QStringLiteral("商品自动编号："), autoCode_);
    form->addRow(QStringLiteral("单据保存以后："), afterSave_);
    form->addRow(QStringLiteral("单价小数位数："), priceDecimals_);
    form->addRow(QStringLiteral("数量小数位数："), qtyDecimals_);
    if (!forGuide) {
        // These two exist only outside the guide; otherwise they stay null and reload skips them.
        receiptPaper_ = indexBox("cbxReceiptPaper", {QStringLiteral("80毫米"), QStringLiteral("58毫米")}, int(IndexSetting::ReceiptPaper));
        retailCredit_ = indexBox("cbxRetailCredit", {QStringLiteral("必须收足货款"), QStringLiteral("差额记入零售客户欠款")},
                                 int(IndexSetting::RetailCredit));
        form->addRow(QStringLiteral("零售小票纸宽："), receiptPaper_);
        form->addRow(QStringLiteral("零售收款不足："), retailCredit_);
    }
    // reload runs last, once every widget exists.
    reload();
}

// pickField returns the edit, not its row box; callers reach the box through parentWidget. The
// edit is read-only so that only the picker changes it, and the event filter sends its
// double-clicks to the button.
QLineEdit* BillDefaultsPanel::pickField(const char* name, void (BillDefaultsPanel::*pick)())
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->installEventFilter(this);
    auto* button = new QToolButton(box);
    button->setText(QStringLiteral("..."));
    // NoFocus keeps the buttons out of the tab order, so Tab moves between the edits.
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(edit);
    row->addWidget(button);
    connect(button, &QToolButton::clicked, this, pick);
    // The button is kept on the edit as a property, so eventFilter finds the double-clicked edit's
    // button without a separate map.
    edit->setProperty("pick", QVariant::fromValue(static_cast<void*>(button)));
    return edit;
}

QComboBox* BillDefaultsPanel::indexBox(const char* name, const QStringList& items, int setting)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    // activated fires only on a user's choice, not on setCurrentIndex in reload, so loading never
    // writes the settings back.
    connect(box, &QComboBox::activated, this,
            [setting](int index) { tell(WriteIndexSetting(IndexSetting(setting), index)); });
    return box;
}

// reload reads every setting again, so calling it after outside changes refreshes the panel.
void BillDefaultsPanel::reload()
{
    depot_->setText(BillDefaultName(BillDefault::Depot));
    settlement_->setText(BillDefaultName(BillDefault::Settlement));
    cash_->setText(BillDefaultName(BillDefault::CashAccount));
    if (retail_)
        retail_->setText(DefaultRetailCustomerName());
    autoCode_->setCurrentIndex(ReadIndexSetting(IndexSetting::GoodsAutoCode));
    afterSave_->setCurrentIndex(ReadIndexSetting(IndexSetting::AfterSaveBill));
    priceDecimals_->setCurrentIndex(ReadIndexSetting(IndexSetting::PriceDecimals));
    qtyDecimals_->setCurrentIndex(ReadIndexSetting(IndexSetting::QtyDecimals));
    if (receiptPaper_)
        receiptPaper_->setCurrentIndex(ReadIndexSetting(IndexSetting::ReceiptPaper));
    if (retailCredit_)
        retailCredit_->setCurrentIndex(ReadIndexSetting(IndexSetting::RetailCredit));
}

void BillDefaultsPanel::pickDepot()
{
    // A cancelled picker changes nothing.
    if (const int id = pickedId(Lookup::Warehouse); id > 0) {
        // The field shows the name read back from the store, not the picker's choice, so a refused
        // choice leaves the previous default on screen.
        tell(SetBillDefault(BillDefault::Depot, id));
        depot_->setText(BillDefaultName(BillDefault::Depot));
    }
}

void BillDefaultsPanel::pickSettlement()
{
    if (const int id = pickedId(Lookup::Settlement); id > 0) {
        tell(SetBillDefault(BillDefault::Settlement, id));
        settlement_->setText(BillDefaultName(BillDefault::Settlement));
    }
}

void BillDefaultsPanel::pickCashAccount()
{
    if (const int id = pickedId(Lookup::CashBank); id > 0) {
        tell(SetBillDefault(BillDefault::CashAccount, id));
        cash_->setText(BillDefaultName(BillDefault::CashAccount));
    }
}

void BillDefaultsPanel::pickRetailCustomer()
{
    // Nothing is stored on a panel built without the retail field.
    if (const int id = pickedId(Lookup::Customer); id > 0 && retail_) {
        tell(SetDefaultRetailCustomer(id));
        retail_->setText(DefaultRetailCustomerName());
    }
}

bool BillDefaultsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only double-clicks on edits that carry a pick button are handled, and that event is
    // consumed; everything else goes on to QGroupBox.
    if (event->type() == QEvent::MouseButtonDblClick)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            if (auto* button = static_cast<QToolButton*>(edit->property("pick").value<void*>())) {
                button->click();
                return true;
            }
    return QGroupBox::eventFilter(watched, event);
}
