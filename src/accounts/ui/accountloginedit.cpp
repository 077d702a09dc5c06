/*
 * Builds and runs the two-page wizard that creates or imports an account set, and provides
 * AccountWizard, the entry point that opens it. Page 0 takes the account-set name and the company,
 * and CheckRequired and CheckNewAccount must pass before page 1 is shown. Page 1 holds the
 * administrator fields and the server choice. Its 确认 button calls confirm, which calls
 * CreateServerAccountSet, CreateAccountSet or ImportAccountSet. On success the new entry is kept
 * in created_ and the dialog is accepted, so AccountWizard can copy the entry out to its caller.
 */
#include "accounts/ui/accountloginedit.h"
#include "app/apppath.h"
#include "app/prompter.h"
#include "app/uiservices.h"
#include "app/ui/checkrequired.h"
#include "app/ui/colorbitbtn.h"
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Object names set here let findChild reach each widget by name, as confirm does for the label
// named lblSerName.
QLineEdit* field(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Any mode other than 0 gets the import caption, so mode 1 and any other value both read 引入账套.
QString captionOf(int mode)
{
    return mode == 0 ? QStringLiteral("新建账套") : QStringLiteral("引入账套");
}
}

AccountLoginEdit::AccountLoginEdit(int mode, const QString& source, QWidget* parent)
    : BaseForm(parent), mode_(mode), source_(source)
{
    setWindowTitle(captionOf(mode));
    setLockKeysEnabled(false); // opened from the account selection, before anybody logs in
    pages_ = new QStackedWidget(this);

    auto* first = new QWidget(pages_);
    name_ = field(first, "edtDBName");
    company_ = field(first, "edtCoName");
    auto* firstForm = new QFormLayout;
    nameLabel_ = label(first, "lblDBName", QStringLiteral("账套名称："));
    companyLabel_ = label(first, "lblCoName", QStringLiteral("公司名称："));
    firstForm->addRow(nameLabel_, name_);
    firstForm->addRow(companyLabel_, company_);
    auto* firstLay = new QVBoxLayout(first);
    firstLay->addWidget(label(first, "lblHead1", QStringLiteral("输入一个账套名称及公司名称")));
    firstLay->addLayout(firstForm);
    firstLay->addStretch();

    auto* second = new QWidget(pages_);
    user_ = field(second, "edtUserName");
    pwl_ = field(second, "edtPwl");
    pwl_->setEchoMode(QLineEdit::Password);
    server_ = field(second, "edtSerName");
    onServer_ = new QCheckBox(QStringLiteral("服务器账套"), second);
    onServer_->setObjectName(QStringLiteral("cbxServer"));
    // confirm also checks mode_ == 0, so a checked box cannot send an import to a server even
    // though the box is hidden.
    onServer_->setVisible(mode_ == 0); // an imported file stays a file
    auto* secondForm = new QFormLayout;
    secondForm->addRow(QString(), onServer_);
    secondForm->addRow(label(second, "lblUserName", QStringLiteral("管理员帐号：")), user_);
    secondForm->addRow(label(second, "lblPwl", QStringLiteral("管理员密码：")), pwl_);
    secondForm->addRow(label(second, "lblSerName", QStringLiteral("服务器名称：")), server_);
    // Nothing here enables the account and password fields again; only the server field follows
    // the checkbox.
    for (QLineEdit* e : {user_, pwl_, server_})
        e->setEnabled(false);
    // Ticking the box clears the server field for a typed location and focuses it. Unticking puts
    // back 本地计算机 and drops the placeholder, so a half-typed address never stays once the box is
    // cleared.
    connect(onServer_, &QCheckBox::toggled, this, [this](bool on) {
        server_->setEnabled(on);
        server_->setText(on ? QString() : QStringLiteral("本地计算机"));
        server_->setPlaceholderText(on ? QStringLiteral("postgresql://主机:5432/数据库") : QString());
        if (on)
            server_->setFocus();
    });
    auto* secondLay = new QVBoxLayout(second);
    secondLay->addWidget(label(second, "lblHead2", QStringLiteral("单机版请直接点击[确认]")));
    secondLay->addLayout(secondForm);
    secondLay->addStretch();
    pages_->addWidget(first);
    pages_->addWidget(second);

    prior_ = new ColorBitBtn(QStringLiteral("上一步(&U)"), this);
    next_ = new ColorBitBtn(QStringLiteral("下一步(&D)"), this);
    cancel_ = new ColorBitBtn(QStringLiteral("取 消(&N)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(prior_);
    buttons->addWidget(next_);
    buttons->addWidget(cancel_);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pages_);
    lay->addLayout(buttons);

    // 上一步 always returns to page 0, and showPage enables it only on page 1.
    connect(prior_, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(next_, &QPushButton::clicked, this, &AccountLoginEdit::nextPage);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    // Only creation fills in defaults, the template's account name and a company name; an import
    // starts with both fields empty.
    if (mode_ == 0) {
        name_->setText(kDemoAccountName);
        company_->setText(QStringLiteral("柏川软件有限公司"));
    }
    showPage(0);
}

int AccountLoginEdit::page() const
{
    return pages_->currentIndex();
}

void AccountLoginEdit::showPage(int page)
{
    pages_->setCurrentIndex(page);
    prior_->setEnabled(page == 1);
    next_->setText(page == 0 ? QStringLiteral("下一步(&D)") : QStringLiteral("确认(&Y)"));
    if (page == 1) {
        // Written again on every visit: this program keeps its books locally.
        user_->setText(QStringLiteral("Admin"));
        pwl_->clear();
        // toggled only fires when the state changes, so the lines below also cover a box that was
        // already unchecked and sent no signal.
        onServer_->setChecked(false);
        server_->setEnabled(false);
        server_->setText(QStringLiteral("本地计算机"));
        next_->setFocus();
    } else {
        name_->setFocus();
    }
}

// nextPage serves both pages: on page 1 it confirms, and on page 0 it validates before moving on.
void AccountLoginEdit::nextPage()
{
    if (page() == 1) {
        confirm();
        return;
    }
    // A false result leaves the wizard on page 0.
    if (!CheckRequired(this, {{nameLabel_, name_}, {companyLabel_, company_}}))
        return;
    bool nameFault = false;
    // CheckNewAccount reports a refusal as a false Result and sets nameFault when the name, not
    // the company, caused it; focus then goes to that field so the user can correct it.
    const Result refusal = CheckNewAccount(name_->text(), company_->text(), &nameFault);
    if (!refusal) {
        ShowSysMsg(10, refusal.message());
        (nameFault ? name_ : company_)->setFocus();
        return;
    }
    showPage(1);
}

void AccountLoginEdit::confirm()
{
    const bool onServer = mode_ == 0 && onServer_->isChecked();
    // The server location is required only for a server account set; its label is looked up by
    // object name because no member holds it.
    if (onServer && !CheckRequired(this, {{findChild<QLabel*>(QStringLiteral("lblSerName")), server_}}))
        return;
    const AccountResult r = onServer   ? CreateServerAccountSet(name_->text(), company_->text(), server_->text())
                            : mode_ == 0 ? CreateAccountSet(name_->text(), company_->text())
                                         : ImportAccountSet(source_, name_->text(), company_->text());
    if (!r) {
        ShowSysMsg(10, r.message());
        // A failure that is not about the name puts focus back on the server field. A name fault
        // returns to page 0, and the next showPage(1) resets the page-1 fields.
        if (onServer && !r.nameFault)
            server_->setFocus();
        if (r.nameFault) // taken meanwhile (another program): back to the name
            showPage(0);
        return;
    }
    // created_ is written only on success, so created() still holds a default entry after a
    // failure or a cancel.
    created_ = r.entry;
    ShowSysMsg(0, windowTitle() + QStringLiteral("成功！"));
    accept();
}

bool AccountWizard(int mode, AccountEntry* created)
{
    QString source;
    // An import asks for the file first, starting in the Backup folder with kAccountImportFilter.
    // With no file chooser, or an empty choice, it returns false before any dialog is shown.
    if (mode == 1) {
        FileChooser* chooser = CurrentFileChooser();
        if (chooser)
            source = chooser->openFile(captionOf(mode), AppFile(QStringLiteral("Backup")), kAccountImportFilter);
        if (source.isEmpty())
            return false;
    }
    AccountLoginEdit dlg(mode, source, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // created may be null when the caller needs only the outcome.
    if (created)
        *created = dlg.created();
    return true;
}
