/*
 * Edits a customer or supplier row of the kind's shared record set in a two-page dialog. The
 * constructor builds the boxes and ties most of them to fields through binder_. loadFields fills
 * the boxes from the current row, and storeFields writes them back and keeps the binder's input
 * error. postRow refuses on that error, treats an unchanged row as saved and otherwise saves
 * through SavePartner. Settlement mode and salesman are held as IDs in moneyModeId_ and saleManId_
 * and shown as looked-up names. rowStarted prepares a new row.
 */
#include "masterdata/ui/partnereditor.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "masterdata/masterkind.h"
#include "masterdata/partnerrecord.h"
#include "masterdata/pinyin.h"
#include "masterdata/ui/editorboxes.h"
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

PartnerEditor::PartnerEditor(int mode, RowSet* partners, QWidget* parent) : BaseEdit(parent), mode_(mode)
{
    // Any mode other than supplier gets the customer captions and labels.
    const bool supplier = mode == Lookup::Supplier;
    setObjectName(QStringLiteral("frmBaseEditCustomer"));
    setWindowTitle(supplier ? QStringLiteral("供应商详细资料") : QStringLiteral("客户详细资料"));
    // Read once here, this flag decides whether the opening balance can be typed and is handed to
    // SavePartner on every save.
    started_ = App().AccountStarted;
    const QString side = supplier ? QStringLiteral("供应商") : QStringLiteral("客户");
    auto* pages = new QTabWidget;
    auto* basic = new QWidget;
    auto* other = new QWidget;
    pages->addTab(basic, QStringLiteral("基本信息"));
    pages->addTab(other, QStringLiteral("其它信息"));
    editArea()->addWidget(pages);

    auto* g = new QGridLayout(basic);
    edtName_ = AddEditorBox(g, 0, 0, side + QStringLiteral("名称："), QStringLiteral("edtName")).edit;
    edtCode_ = AddEditorBox(g, 0, 1, side + QStringLiteral("编号："), QStringLiteral("edtCode")).edit;
    edtShortName_ = AddEditorBox(g, 1, 0, QStringLiteral("简        称："), QStringLiteral("edtShortName")).edit;
    edtPinYin_ = AddEditorBox(g, 1, 1, QStringLiteral("拼音编码："), QStringLiteral("edtPinYin")).edit;
    // The pinyin box cannot be typed into; nameLeft fills it from the name.
    edtPinYin_->setEnabled(false);
    QLineEdit* linkMan = AddEditorBox(g, 2, 0, QStringLiteral("联  系  人："), QStringLiteral("edtLinkMan")).edit;
    QLineEdit* tel = AddEditorBox(g, 2, 1, QStringLiteral("电        话："), QStringLiteral("edtTel")).edit;
    QLineEdit* tel2 = AddEditorBox(g, 3, 0, QStringLiteral("备用电话："), QStringLiteral("edtTel2")).edit;
    QLineEdit* mobile = AddEditorBox(g, 3, 1, QStringLiteral("手        机："), QStringLiteral("edtMobile")).edit;
    QLineEdit* fax = AddEditorBox(g, 4, 0, QStringLiteral("传        真："), QStringLiteral("edtFax")).edit;
    edtSaleMan_ = AddEditorBox(g, 4, 1, QStringLiteral("业  务  员："), QStringLiteral("edtSaleMan"), [this] { pickSalesman(); }).edit;
    QLineEdit* address = AddEditorBox(g, 5, 0, QStringLiteral("地        址："), QStringLiteral("edtAddress"), {}, 2).edit;
    edtMoneyMode_ = AddEditorBox(g, 6, 0, QStringLiteral("结算方式："), QStringLiteral("edtMoneyMode"), [this] { pickSettlement(); }).edit;
    QLineEdit* moneyDate = AddEditorBox(g, 6, 1, QStringLiteral("结算日期："), QStringLiteral("edtMoneyDate")).edit;
    moneyDate->setToolTip(QStringLiteral("每月结算的日子，1到31"));
    QLineEdit* credit = AddEditorBox(g, 7, 0, QStringLiteral("信誉金额："), QStringLiteral("edtCreditLimit")).edit;
    QLineEdit* level = AddEditorBox(g, 7, 1, QStringLiteral("信用级别："), QStringLiteral("edtCreditLevel")).edit;
    edtInitMoney_ = AddEditorBox(g, 8, 0, supplier ? QStringLiteral("期初应付：") : QStringLiteral("期初应收："),
                                 QStringLiteral("edtInitMoney")).edit;
    edtNowMoney_ = AddEditorBox(g, 8, 1, supplier ? QStringLiteral("当前应付：") : QStringLiteral("当前应收："),
                                QStringLiteral("edtNowMoney")).edit;
    // These boxes show names while the row stores IDs, so only their pick buttons change them, and
    // each pick sets the ID and the shown name together.
    edtMoneyMode_->setReadOnly(true);
    edtSaleMan_->setReadOnly(true);
    // The opening balance is typed before the books start; the current one only posting moves.
    edtInitMoney_->setEnabled(!started_);
    edtNowMoney_->setEnabled(false);
    g->setRowStretch(9, 1);

    auto* o = new QGridLayout(other);
    QLineEdit* bank = AddEditorBox(o, 0, 0, QStringLiteral("开户银行："), QStringLiteral("edtBank")).edit;
    QLineEdit* bankCode = AddEditorBox(o, 1, 0, QStringLiteral("银行帐号："), QStringLiteral("edtBankCode")).edit;
    // The field chooses which column of the picked cash-bank record is copied: Name2 into the bank
    // box, Name3 into the account box.
    OnDoubleClick(bank, [this, bank] { pickBank(bank, QStringLiteral("Name2")); });
    OnDoubleClick(bankCode, [this, bankCode] { pickBank(bankCode, QStringLiteral("Name3")); });
    bank->setToolTip(QStringLiteral("双击选择银行账户"));
    bankCode->setToolTip(QStringLiteral("双击选择银行账户"));
    QLineEdit* post = AddEditorBox(o, 2, 0, QStringLiteral("邮         编："), QStringLiteral("edtPost")).edit;
    edtArea_ = AddEditorBox(o, 3, 0, QStringLiteral("地         区："), QStringLiteral("edtArea"), [this] { pickArea(); }).edit;
    QLineEdit* http = AddEditorBox(o, 4, 0, QStringLiteral("网         址："), QStringLiteral("edtHTTP")).edit;
    QLineEdit* mail = AddEditorBox(o, 5, 0, QStringLiteral("电子邮件："), QStringLiteral("edtEMail")).edit;
    auto* memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("memMemo"));
    memo->setTabChangesFocus(true);
    o->addWidget(new QLabel(QStringLiteral("备         注：")), 6, 0, Qt::AlignTop);
    o->addWidget(memo, 6, 1);

    // NowMoney, MoneyMode and SaleManID are left unbound; loadFields and storeFields handle them
    // by hand.
    binder_.text(edtCode_, QStringLiteral("UserCode"));
    binder_.text(edtName_, QStringLiteral("UserName"));
    binder_.text(edtShortName_, QStringLiteral("ShortName"));
    binder_.text(edtPinYin_, QStringLiteral("PinYin"));
    binder_.text(linkMan, QStringLiteral("LinkMan"));
    binder_.text(tel, QStringLiteral("Tel"));
    binder_.text(tel2, QStringLiteral("Tel2"));
    binder_.text(mobile, QStringLiteral("Mobile"));
    binder_.text(fax, QStringLiteral("Fax"));
    binder_.text(address, QStringLiteral("Address"));
    // Number bindings carry their caption, and the text binder_.store returns becomes inputError_,
    // which postRow shows.
    binder_.number(moneyDate, QStringLiteral("MoneyDate"), QStringLiteral("结算日期："));
    binder_.number(credit, QStringLiteral("CreditLimit"), QStringLiteral("信誉金额："));
    binder_.text(level, QStringLiteral("CreditLevel"));
    binder_.number(edtInitMoney_, QStringLiteral("InitMoney"), supplier ? QStringLiteral("期初应付：") : QStringLiteral("期初应收："));
    binder_.text(bank, QStringLiteral("Bank"));
    binder_.text(bankCode, QStringLiteral("BankCode"));
    binder_.text(post, QStringLiteral("Post"));
    binder_.text(edtArea_, QStringLiteral("Area"));
    binder_.text(http, QStringLiteral("HTTP"));
    binder_.text(mail, QStringLiteral("EMail"));
    binder_.memo(memo, QStringLiteral("Memo"));

    // Leaving the name box refreshes the pinyin code and may fill the short name.
    connect(edtName_, &QLineEdit::editingFinished, this, &PartnerEditor::nameLeft);
    resize(620, 420);
    setDataSet(partners);
}

void PartnerEditor::loadFields()
{
    // With no set or an empty set the boxes keep their contents, and inputError_ is not cleared
    // either.
    if (!dataSet() || dataSet()->isEmpty())
        return;
    binder_.load(*dataSet());
    // The current balance is only shown, formatted by NumberText; storeFields never writes it
    // back.
    edtNowMoney_->setText(NumberText(dataSet()->value(QStringLiteral("NowMoney"))));
    // An ID of zero or less means no choice and becomes empty text. For example, MoneyMode 3 gives
    // "3", and 0 or a null value gives "".
    moneyModeId_ = dataSet()->value(QStringLiteral("MoneyMode")).toInt() > 0 ? dataSet()->text(QStringLiteral("MoneyMode")) : QString();
    saleManId_ = dataSet()->value(QStringLiteral("SaleManID")).toInt() > 0 ? dataSet()->text(QStringLiteral("SaleManID")) : QString();
    showLookups();
    // The default retail customer keeps its code and name: bills and the point of sale find it so.
    const bool retail = mode_ == Lookup::Customer && dataSet()->text(QStringLiteral("UserCode")) == QStringLiteral("0000");
    edtCode_->setEnabled(!retail);
    edtName_->setEnabled(!retail);
    // A freshly loaded row starts without the previous row's input error, so it is not refused for
    // it.
    inputError_.clear();
}

void PartnerEditor::showLookups()
{
    edtMoneyMode_->setText(LookupById(moneyModeId_, QStringLiteral("BaseInfo"), QStringLiteral("Name1")));
    edtSaleMan_->setText(LookupById(saleManId_, QStringLiteral("Person"), QStringLiteral("UserName")));
}

void PartnerEditor::storeFields()
{
    inputError_ = binder_.store(*dataSet());
    // A field is written only when its number differs. An empty ID reads as 0, so "" against a
    // stored 0 writes nothing, while "12" against 7 writes 12.
    const auto storeId = [this](const QString& field, const QString& id) {
        if (dataSet()->value(field).toInt() != id.toInt())
            dataSet()->setValue(field, id.toInt());
    };
    storeId(QStringLiteral("MoneyMode"), moneyModeId_);
    storeId(QStringLiteral("SaleManID"), saleManId_);
}

BaseEdit::PostResult PartnerEditor::postRow()
{
    // An input error from the last storeFields refuses the post before SavePartner is reached.
    if (!inputError_.isEmpty()) {
        ShowMsgBox(inputError_, QStringLiteral("提示"));
        return PostResult::Refused;
    }
    // A browsing row whose current row is unchanged counts as saved without calling SavePartner.
    if (dataSet()->state() == RowSet::Browse && dataSet()->rowState(dataSet()->currentRow()) == RowSet::Unchanged)
        return PostResult::Saved;
    if (const Result r = SavePartner(*dataSet(), mode_, started_); !r) {
        // Only the message equal to system message 15 gets the "操作失败" title; every other failure
        // gets "提示".
        ShowMsgBox(r.message(), r.message() == SysMsgText(15) ? QStringLiteral("操作失败") : QStringLiteral("提示"));
        // The code box wins when the message mentions both "编号" and "名称".
        if (r.message().contains(QStringLiteral("编号")))
            edtCode_->setFocus();
        else if (r.message().contains(QStringLiteral("名称")))
            edtName_->setFocus();
        return PostResult::Refused;
    }
    // The balance is shown again from the row as it stands after the save.
    edtNowMoney_->setText(NumberText(dataSet()->value(QStringLiteral("NowMoney"))));
    return PostResult::Saved;
}

void PartnerEditor::rowStarted()
{
    // Customers and suppliers both take their new ID from the Customer table's highest ID plus
    // one, and Mode, set next, tells them apart.
    dataSet()->setValue(QStringLiteral("ID"), GetMaxId(QStringLiteral("Customer")) + 1);
    dataSet()->setValue(QStringLiteral("Mode"), mode_);
    // Loading the new row shows its starting values and clears any earlier input error.
    loadFields();
    edtName_->setFocus();
}

void PartnerEditor::nameLeft()
{
    const QString name = edtName_->text();
    // The pinyin code is recomputed every time the name box is left, but the short name is filled
    // only while it is blank or all whitespace.
    edtPinYin_->setText(PinYinInitials(name));
    if (edtShortName_->text().trimmed().isEmpty())
        edtShortName_->setText(ShortNameOf(name));
}

void PartnerEditor::pickSettlement()
{
    QString name;
    // The picked ID goes straight into moneyModeId_, which storeFields later writes to MoneyMode.
    PickRecordOf(Lookup::Settlement, QStringLiteral("Name1"), &moneyModeId_, &name);
    edtMoneyMode_->setText(name);
}

void PartnerEditor::pickSalesman()
{
    QString name;
    // The salesman comes from the employee lookup, and its ID lands in saleManId_ for SaleManID.
    PickRecordOf(Lookup::Employee, QString(), &saleManId_, &name);
    edtSaleMan_->setText(name);
}

void PartnerEditor::pickArea()
{
    QString id, name;
    // Only the area's name is kept, because Area is a text field; the picked ID is dropped.
    PickRecordOf(Lookup::Area, QStringLiteral("Name1"), &id, &name);
    edtArea_->setText(name);
}

void PartnerEditor::pickBank(QLineEdit* box, const QString& field)
{
    QString id, text;
    // The box changes only when the pick succeeds, unlike the settlement, salesman and area boxes,
    // which take the name in every case.
    if (PickRecordOf(Lookup::CashBank, field, &id, &text))
        box->setText(text);
}

bool ShowPartnerEditor(int mode)
{
    // The editor works on the kind's shared set, at whatever row that set is on. An empty set
    // returns false without showing the dialog.
    RowSet& partners = MasterDataSet(mode);
    if (partners.isEmpty())
        return false;
    PartnerEditor editor(mode, &partners, QApplication::activeWindow());
    return editor.exec() == QDialog::Accepted;
}
