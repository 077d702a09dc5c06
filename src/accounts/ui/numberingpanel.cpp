/*
 * Edits the stored numbering rule of one bill type at a time. Choosing a type calls loadType,
 * which fills the fields from ReadNumberingRule and disables saving. A user edit calls
 * showExample, which previews the number and enables 保存当前格式. saveFormat writes the four parts and
 * disables saving again. The default-format and serial-reset buttons exist only when withResets is
 * set; otherwise their pointers stay null.
 */
#include "accounts/ui/numberingpanel.h"
#include "accounts/systemsettings.h"
#include "app/prompter.h"
#include "app/ui/colorbitbtn.h"
#include "app/billcatalogue.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

NumberingPanel::NumberingPanel(bool withResets, QWidget* parent) : QGroupBox(QStringLiteral("单据编号设置"), parent)
{
    billType_ = new QComboBox(this);
    billType_->setObjectName(QStringLiteral("cbxBillType"));
    // Names and codes are parallel newline-separated lists paired by position; when one list is
    // longer, its extra entries are dropped. Each item keeps its code as int data for
    // currentBillType.
    const QStringList names = BillKindNames().split(QLatin1Char('\n'));
    const QStringList codes = BillKindCodes().split(QLatin1Char('\n'));
    for (int i = 0; i < names.size() && i < codes.size(); ++i)
        billType_->addItem(names[i], codes[i].toInt());
    format_ = new QComboBox(this);
    format_->setObjectName(QStringLiteral("cbxFormat"));
    format_->addItems(NumberingFormats());
    separator_ = new QLineEdit(this);
    separator_->setObjectName(QStringLiteral("edtSeparator"));
    separator_->setMaxLength(2);
    custom_ = new QLineEdit(this);
    custom_->setObjectName(QStringLiteral("edtCustom"));
    serial_ = new QLineEdit(this);
    serial_->setObjectName(QStringLiteral("edtSerial"));
    example_ = new QLabel(this);
    example_->setObjectName(QStringLiteral("lblExample"));
    save_ = new ColorBitBtn(QStringLiteral("保存当前格式"), this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("格式名称："), billType_);
    form->addRow(QStringLiteral("编号格式："), format_);
    form->addRow(QStringLiteral("分隔符："), separator_);
    form->addRow(QStringLiteral("自定义："), custom_);
    form->addRow(QStringLiteral("自增序号："), serial_);
    form->addRow(QStringLiteral("示列："), example_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save_);
    if (withResets) {
        default_ = new ColorBitBtn(QStringLiteral("使用默认格式"), this);
        resetSerial_ = new ColorBitBtn(QStringLiteral("重设起始序号"), this);
        buttons->addWidget(default_);
        buttons->addWidget(resetSerial_);
        connect(default_, &QPushButton::clicked, this, &NumberingPanel::useDefaultFormat);
        connect(resetSerial_, &QPushButton::clicked, this, &NumberingPanel::resetSerial);
    }
    form->addRow(buttons);
    // The items were added before this connection, so the signal for the first item is never seen;
    // the explicit loadType at the end covers that case.
    connect(billType_, &QComboBox::currentIndexChanged, this, &NumberingPanel::loadType);
    // activated fires only on a user choice, so the setCurrentIndex in loadType does not enable
    // saving.
    connect(format_, &QComboBox::activated, this, &NumberingPanel::showExample);
    for (QLineEdit* e : {separator_, custom_, serial_})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // editingFinished also fires when focus leaves an untouched field; the modified flag
            // keeps that from enabling save.
            if (e->isModified())
                showExample();
        });
    connect(save_, &QPushButton::clicked, this, &NumberingPanel::saveFormat);
    loadType();
}

BillType NumberingPanel::currentBillType() const
{
    return ToBillType(billType_->currentData().toInt());
}

void NumberingPanel::loadType()
{
    const NumberingRule rule = ReadNumberingRule(currentBillType());
    separator_->setText(rule.separator);
    custom_->setText(rule.custom);
    serial_->setText(rule.serial);
    // Cleared so that the next focus change without typing is not taken for an edit.
    for (QLineEdit* e : {separator_, custom_, serial_})
        e->setModified(false);
    format_->setCurrentIndex(format_->findText(rule.format)); // none when nothing matches
    example_->clear();
    save_->setEnabled(false);
}

void NumberingPanel::showExample()
{
    const NumberingRule rule{format_->currentText(), separator_->text(), serial_->text(), custom_->text()};
    // With no format chosen, the example is blank, yet saving is still enabled.
    example_->setText(format_->currentIndex() >= 0 ? NumberingExample(currentBillType(), rule) : QString());
    save_->setEnabled(true);
}

void NumberingPanel::saveFormat()
{
    const NumberingRule rule{format_->currentText(), separator_->text(), serial_->text(), custom_->text()};
    // On failure the fields keep their text and saving stays enabled, so the user can retry.
    if (const Result r = SaveNumberingRule(currentBillType(), rule); !r) {
        ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
        return;
    }
    for (QLineEdit* e : {separator_, custom_, serial_})
        e->setModified(false);
    save_->setEnabled(false);
}

void NumberingPanel::useDefaultFormat()
{
    if (const Result r = UseDefaultNumbering(currentBillType()); !r) {
        ShowSysMsg(12, r.message());
        return;
    }
    // Only the format box moves to its first entry; the other fields keep their text.
    format_->setCurrentIndex(0);
    ShowSysMsg(0, QStringLiteral("默认格式设置成功！"));
}

void NumberingPanel::resetSerial()
{
    const QString serial = serial_->text().trimmed();
    if (serial.isEmpty()) {
        ShowMsgBox(QStringLiteral("请输入起始序号！"), QStringLiteral("提示"));
        return;
    }
    // Only IDOK goes on; the question names the bill type and the new start serial.
    if (ShowSysMsg(20, QStringLiteral("重设起始序号，会使") + billType_->currentText() + QStringLiteral("的起始编号恢复到") + serial
                           + QStringLiteral("！\r是否重设？"))
        != IDOK)
        return;
    if (const Result r = ResetBillSerial(currentBillType(), serial); !r)
        ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
}
