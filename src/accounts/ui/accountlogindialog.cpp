/*
 * A dialog that lists the registry's account sets. The user can open one, add or import one
 * through a wizard, delete one, or leave. Opening may move the shared account connection to
 * another file. If that file fails to open, or the user login that follows is cancelled,
 * restoreAccountFile puts the connection back on the previous file. Login and wizard are called
 * through std::function members set in the constructor, and an optional beforeSwitch hook runs
 * before any switch. SelectAccountSet wraps the dialog and quits the application when the user
 * leaves without ever having had an account set open.
 */
#include "accounts/ui/accountlogindialog.h"
#include "accounts/login.h"
#include "accounts/ui/accountloginedit.h"
#include "accounts/ui/userlogindialog.h"
#include "app/appstate.h"
#include "app/commandtable.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/serverconnection.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/ui/colorbitbtn.h"
#include "app/ui/commandregistry.h"
#include "app/ui/windowhost.h"
#include "grid/gridcolumn.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/rowsetmodel.h"
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {
// Files are compared by canonical path, or by absolute path when the canonical path is empty, as
// it is for a missing file. An empty path stays empty, so "no file" equals only "no file".
QString sameFile(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

// Puts the account connection back on the file it was on before a switch (closed when none).
void restoreAccountFile(const QString& previous)
{
    // Nothing to do when the connection is still on the previous file. If there was no previous
    // file, or it cannot be reopened, the account connection is closed rather than left on the
    // file being abandoned.
    if (sameFile(AccountFilePath()) == sameFile(previous))
        return;
    if (previous.isEmpty() || !OpenAccountFile(previous))
        CloseConnection(QLatin1String(kAccountConnection));
}
}

AccountLoginDialog::AccountLoginDialog(QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("账套登录"));
    setLockKeysEnabled(false); // nobody is logged in here yet
    rows_ = new RowSet(this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("GridMain"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->gridModel()->setReadOnly(true);
    grid_->setMinimumWidth(420);

    ok_ = new ColorBitBtn(QStringLiteral("确 定(&Y)"), this);
    add_ = new ColorBitBtn(QStringLiteral("新 增(&A)"), this);
    import_ = new ColorBitBtn(QStringLiteral("引入(&I)"), this);
    delete_ = new ColorBitBtn(QStringLiteral("删 除(&D)"), this);
    exit_ = new ColorBitBtn(QStringLiteral("退 出(&X)"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {ok_, add_, import_, delete_, exit_})
        buttons->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(grid_);
    lay->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, &AccountLoginDialog::openAccount);
    connect(add_, &QPushButton::clicked, this, [this] { addAccount(0); });
    connect(import_, &QPushButton::clicked, this, [this] { addAccount(1); });
    connect(delete_, &QPushButton::clicked, this, &AccountLoginDialog::deleteAccount);
    connect(exit_, &QPushButton::clicked, this, &AccountLoginDialog::exitProgram);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { openAccount(); });

    // Defaults. openAccount and addAccount reach the login and the wizard only through these
    // members.
    login_ = [] { return UserLogin(); };
    wizard_ = [](int mode, AccountEntry* created) { return AccountWizard(mode, created); };
    reload();
    grid_->setFocus();
}

void AccountLoginDialog::reload()
{
    entries_ = ListAccountSets();
    rows_->setFields({QStringLiteral("ID"), QStringLiteral("DBName"), QStringLiteral("CoName")});
    for (const AccountEntry& e : entries_) {
        rows_->append();
        rows_->setValue(QStringLiteral("ID"), e.id);
        rows_->setValue(QStringLiteral("DBName"), e.name);
        rows_->setValue(QStringLiteral("CoName"), e.company);
        rows_->post();
    }
    rows_->acceptChanges();
    grid_->setRowSet(rows_);
    QVector<GridColumn> columns(3);
    columns[0].field = QStringLiteral("ID");
    columns[0].width = 30;
    columns[1].field = QStringLiteral("DBName");
    columns[1].caption = QStringLiteral("账套名称");
    columns[1].width = 86;
    columns[1].visible = true;
    columns[2].field = QStringLiteral("CoName");
    columns[2].caption = QStringLiteral("公司名称");
    columns[2].width = 280;
    columns[2].visible = true;
    grid_->setColumns(columns);
    // With any entries, the first row's name column becomes current, so Enter or OK opens the
    // first account set without a click.
    if (!entries_.isEmpty())
        grid_->setCurrentIndex(grid_->model()->index(0, 1));
}

// Returns an index into entries_, or -1 when no row is current or no entry matches the row's ID
// and name.
int AccountLoginDialog::currentEntry() const
{
    const int row = grid_->currentIndex().row();
    if (row < 0 || row >= rows_->rowCount())
        return -1;
    // The grid may be sorted by a title click: find the entry by what the row shows.
    const int id = rows_->value(row, QStringLiteral("ID")).toInt();
    const QString name = rows_->value(row, QStringLiteral("DBName")).toString();
    for (int i = 0; i < entries_.size(); ++i)
        if (entries_[i].id == id && entries_[i].name == name)
            return i;
    return -1;
}

bool AccountLoginDialog::selectEntry(const QString& name)
{
    for (int row = 0; row < rows_->rowCount(); ++row)
        if (rows_->value(row, QStringLiteral("DBName")).toString() == name) {
            grid_->setCurrentIndex(grid_->model()->index(row, 1));
            return true;
        }
    return false;
}

bool AccountLoginDialog::enterPressed(QWidget* from)
{
    // Enter on the grid presses OK, so it opens the selected account set; from any other widget,
    // Enter goes to BaseForm.
    if (from == grid_) {
        ok_->setFocus();
        ok_->click();
        return true;
    }
    return BaseForm::enterPressed(from);
}

void AccountLoginDialog::openAccount()
{
    const int i = currentEntry();
    if (i < 0)
        return;
    const AccountEntry entry = entries_[i];
    const QString previous = AccountFilePath();
    const QString file = entry.file();
    // The hook and the open run only when the chosen file differs from the one already open.
    // Choosing the open set again goes straight to the user login.
    const bool switching = sameFile(previous) != sameFile(file);
    if (switching && beforeSwitch_ && !beforeSwitch_())
        return;
    // When not switching, no open is attempted.
    if (const Result opened = switching ? OpenAccountForLogin(file) : Result(); !opened) {
        restoreAccountFile(previous);
        ShowSysMsg(10, opened.message());
        return;
    }
    if (!login_()) {
        // Cancelled: the account set that was open stays the open one, as the state says.
        restoreAccountFile(previous);
        return;
    }
    // The current account id and name change only after a successful login, so a failed or
    // cancelled attempt leaves them as they were.
    App().CurrentAccountId = entry.id;
    App().CurrentAccountName = entry.name;
    accept();
}

void AccountLoginDialog::addAccount(int mode)
{
    AccountEntry created;
    if (!wizard_(mode, &created))
        return;
    reload();
    selectEntry(created.name);
    ok_->setFocus();
}

void AccountLoginDialog::deleteAccount()
{
    const int i = currentEntry();
    if (i < 0)
        return;
    // Deletion is refused while the account connection is open at all, not only when it is on the
    // chosen set.
    if (IsConnected(QLatin1String(kAccountConnection))) {
        ShowSysMsg(0, QStringLiteral("不能删除已经打的账套！"));
        return;
    }
    if (ShowSysMsg(21) != IDOK)
        return;
    // The first three outcomes pass silently; the others show a message. The list is reloaded in
    // every case.
    switch (DeleteAccountSet(entries_[i])) {
    case DeleteOutcome::Deleted:
    case DeleteOutcome::RowOnly:
    case DeleteOutcome::AccountOpen:
        break;
    case DeleteOutcome::OpenFailed:
        ShowSysMsg(10, QStringLiteral("打开账套出错请检查账套文件是否存在!"));
        break;
    case DeleteOutcome::WrongPassword:
        ShowSysMsg(10, QStringLiteral("密码错误！"));
        break;
    case DeleteOutcome::MoveFailed:
    case DeleteOutcome::RegistryFailed:
        ShowSysMsg(10, QStringLiteral("删除账套文件出错!"));
        break;
    }
    reload();
}

void AccountLoginDialog::exitProgram()
{
    // Without an account set of the registry open there is nothing to return to.
    exitRequested_ = App().CurrentAccountId <= 0;
    QDialog::reject();
}

// Escape and the window's close button come here, so they set the exit flag the same way the exit
// button does.
void AccountLoginDialog::reject()
{
    exitProgram();
}

// Returns true only when an account set was opened and its user logged in. A false return with the
// exit flag set has already asked the application to quit.
bool SelectAccountSet(std::function<bool()> beforeSwitch)
{
    AccountLoginDialog dlg(QApplication::activeWindow());
    dlg.setBeforeSwitch(std::move(beforeSwitch));
    if (dlg.exec() == QDialog::Accepted)
        return true;
    if (dlg.exitRequested())
        QCoreApplication::quit();
    return false;
}

void InstallAccountSelection()
{
    // The switch hook closes the child windows; if they do not all close, openAccount returns and
    // the open account set stays.
    RegisterDialog(kTagOpenAccount, [](int, const QVariant&) {
        // The child windows belong to the account set being left: they close before the switch.
        return SelectAccountSet([] { return CloseChildWindows(); });
    });
}
