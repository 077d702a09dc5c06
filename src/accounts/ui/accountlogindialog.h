#pragma once
#include "accounts/accountregistry.h"
#include "app/ui/baseform.h"
#include <functional>

class DataGrid;
class QPushButton;
class RowSet;

// The account selection ("账套登录"): the registered account sets, and logging in to one of
// them, creating one from the template, importing one, or deleting one. Accepted after a login
// to the chosen account set, which has then become the open one.
class AccountLoginDialog : public BaseForm {
    Q_OBJECT
public:
    explicit AccountLoginDialog(QWidget* parent = nullptr);

    // The login run on the chosen account set (the user login dialog by default).
    void setLoginRunner(std::function<bool()> login) { login_ = std::move(login); }
    // Called before the account connection moves to another file (the main window closes its
    // child windows, which belong to the old one); false keeps the present account set.
    void setBeforeSwitch(std::function<bool()> hook) { beforeSwitch_ = std::move(hook); }
    // The wizard of 新增 (mode 0) and 引入 (mode 1) (AccountWizard by default).
    void setWizard(std::function<bool(int mode, AccountEntry* created)> w) { wizard_ = std::move(w); }

    DataGrid* GridMain() const { return grid_; }
    QPushButton* bbOK() const { return ok_; }
    QPushButton* bbAdd() const { return add_; }
    QPushButton* bbImport() const { return import_; }
    QPushButton* bbDelete() const { return delete_; }
    QPushButton* bbExit() const { return exit_; }
    QVector<AccountEntry> entries() const { return entries_; }
    int currentEntry() const; // index into entries(), -1 when none
    bool selectEntry(const QString& name);
    // 退 出 with no account set of the registry open: the caller ends the program.
    bool exitRequested() const { return exitRequested_; }

    void openAccount();
    void addAccount(int mode);
    void deleteAccount();
    void exitProgram();
    void reject() override; // Esc and the close button act as 退 出

protected:
    bool enterPressed(QWidget* from) override;

private:
    void reload();

    DataGrid* grid_;
    RowSet* rows_;
    QPushButton* ok_;
    QPushButton* add_;
    QPushButton* import_;
    QPushButton* delete_;
    QPushButton* exit_;
    QVector<AccountEntry> entries_;
    std::function<bool()> login_;
    std::function<bool()> beforeSwitch_;
    std::function<bool(int, AccountEntry*)> wizard_;
    bool exitRequested_ = false;
};

// Shows the selection modally; true when the user logged in to an account set. 退 出 while the
// default account set or none is open ends the program.
bool SelectAccountSet(std::function<bool()> beforeSwitch = {});
// Registers the selection for the File menu's "打开账套".
void InstallAccountSelection();
