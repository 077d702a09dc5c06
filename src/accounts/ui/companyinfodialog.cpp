/*
 * Runs the 公司信息 dialog around CompanyFields loaded from ReadCompanyDetails; 确 定 saves and accepts,
 * and 取 消 rejects without saving.
 */
#include "accounts/ui/companyinfodialog.h"
#include "accounts/ui/companyfields.h"
#include "app/prompter.h"
#include "app/ui/colorbitbtn.h"
#include <QHBoxLayout>
#include <QVBoxLayout>

CompanyInfoDialog::CompanyInfoDialog(QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("公司信息"));
    fields_ = new CompanyFields(this);
    fields_->load(ReadCompanyDetails());
    ok_ = new ColorBitBtn(QStringLiteral("确 定(&O)"), this);
    cancel_ = new ColorBitBtn(QStringLiteral("取 消(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fields_);
    lay->addLayout(buttons);
    setMinimumWidth(520);
    connect(ok_, &QPushButton::clicked, this, &CompanyInfoDialog::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void CompanyInfoDialog::save()
{
    // This saves whether or not anything changed; a refusal is shown and the dialog stays open.
    if (const Result r = SaveCompanyDetails(fields_->info()); !r) {
        ShowSysMsg(12, r.message());
        return;
    }
    accept();
}
