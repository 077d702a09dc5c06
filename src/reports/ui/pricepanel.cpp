/*
 * Builds the one-row price panel and turns its choices into a price adjustment on a row set. The
 * constructor lays out the customer box, the target and source price lists, the operator list and
 * the number field, and passes customer changes and the adjust button on as signals. setup fills
 * the lists from a report definition. adjust reads the chosen fields, operator and number and
 * hands them to AdjustPrices, showing its message when the adjustment is refused.
 */
#include "reports/ui/pricepanel.h"
#include "app/conversions.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "reports/reportdefinition.h"
#include "reports/reportedits.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Refills box with caption/field pairs, keeping each field as the item's data, and selects the
// item whose data equals chosen. When nothing matches, findData gives -1 and qMax falls back to
// the first item. Signals are blocked meanwhile, so refilling does not report a change of
// selection.
void fill(QComboBox* box, const QList<QPair<QString, QString>>& items, const QString& chosen)
{
    const QSignalBlocker block(box);
    box->clear();
    for (const auto& [caption, field] : items)
        box->addItem(caption, field);
    box->setCurrentIndex(qMax(0, box->findData(chosen)));
}
}

PricePanel::PricePanel(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    customerLabel_ = new QLabel(QStringLiteral("客户："));
    customerBox_ = new QComboBox;
    customerBox_->setObjectName(QStringLiteral("cbxCustomer"));
    customerBox_->setMinimumWidth(140);
    targetBox_ = new QComboBox;
    targetBox_->setObjectName(QStringLiteral("cbxTarget"));
    sourceBox_ = new QComboBox;
    sourceBox_->setObjectName(QStringLiteral("cbxSource"));
    operatorBox_ = new QComboBox;
    operatorBox_->setObjectName(QStringLiteral("cbxOperator"));
    for (const auto& [caption, op] : {std::pair{"加上", PriceOp::Add}, std::pair{"减去", PriceOp::Subtract},
                                      std::pair{"乘以", PriceOp::Multiply}, std::pair{"除以", PriceOp::Divide}})
        operatorBox_->addItem(QString::fromUtf8(caption), int(op));
    // Index 2 is 乘以 in the order the items were added above, so a new panel starts on multiply.
    operatorBox_->setCurrentIndex(2);
    numberEdit_ = new QLineEdit;
    numberEdit_->setObjectName(QStringLiteral("edtNumber"));
    numberEdit_->setMaximumWidth(80);
    adjustButton_ = new QPushButton(QStringLiteral("调整"));
    adjustButton_->setObjectName(QStringLiteral("bbAdjust"));
    adjustButton_->setAutoDefault(false);
    row->addWidget(customerLabel_);
    row->addWidget(customerBox_);
    row->addWidget(targetBox_);
    row->addWidget(new QLabel(QStringLiteral("等于")));
    row->addWidget(sourceBox_);
    row->addWidget(operatorBox_);
    row->addWidget(numberEdit_);
    row->addWidget(adjustButton_);
    row->addStretch();
    // customer() is read when the index changes, so the signal carries the chosen item's id, or 0
    // for the blank first item.
    connect(customerBox_, &QComboBox::currentIndexChanged, this, [this] { emit customerChosen(customer()); });
    connect(adjustButton_, &QPushButton::clicked, this, &PricePanel::adjustClicked);
}

void PricePanel::setup(const ReportDefinition& d, bool withCustomers)
{
    fill(targetBox_, d.priceTargets, d.priceTarget);
    fill(sourceBox_, d.priceSources, d.priceSource);
    customerBox_->setVisible(withCustomers);
    customerLabel_->setText(withCustomers ? QStringLiteral("客户：") : QStringLiteral("商品："));
    if (!withCustomers)
        return;
    // The current choice is read before clearing so the same customer stays selected after the
    // list is rebuilt. The blank first item has id 0, so a customer that is no longer listed falls
    // back to index 0, meaning no customer.
    const int chosen = customer();
    const QSignalBlocker block(customerBox_);
    customerBox_->clear();
    customerBox_->addItem(QString(), 0);
    for (const auto& [id, name] : CustomerChoices())
        customerBox_->addItem(name, id);
    customerBox_->setCurrentIndex(qMax(0, customerBox_->findData(chosen)));
}

int PricePanel::customer() const
{
    // A box hidden by setup means the panel works on goods, so 0 is returned whatever the box
    // still holds.
    return customerBox_->isVisibleTo(this) ? customerBox_->currentData().toInt() : 0;
}

void PricePanel::setCustomer(int id)
{
    const QSignalBlocker block(customerBox_);
    customerBox_->setCurrentIndex(qMax(0, customerBox_->findData(id)));
}

void PricePanel::adjust(RowSet* rs)
{
    const QString text = numberEdit_->text().trimmed();
    if (text.isEmpty() || !rs)
        return;
    bool ok = false;
    // StrToFloatOrZero reports through ok whether the text was a number. Text such as "abc" leaves
    // ok false, so a prompt is shown and no adjustment by zero is made.
    const double number = StrToFloatOrZero(text, &ok);
    if (!ok) {
        ShowMsgBox(QStringLiteral("请输入数字。"), QStringLiteral("提示"));
        return;
    }
    const Result r = AdjustPrices(*rs, targetBox_->currentData().toString(), sourceBox_->currentData().toString(),
                                  PriceOp(operatorBox_->currentData().toInt()), number);
    if (!r)
        ShowMsgBox(r.message(), QStringLiteral("提示"));
}
