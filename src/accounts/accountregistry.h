#pragma once
#include "app/result.h"
#include <QString>
#include <QVector>
#include <functional>

// The account registry (Logindb.DAT, table AccountInfo): the account sets a user can open.
//
// SerName holds the account set file relative to the program folder ("Data/<name>.DAT"), or
// the server location of a server account set (postgresql://host/db), so a
// program folder keeps working after it is moved or chosen with --home. A full path written by
// something else is read as it stands. AccountSetFile() is the one place that turns SerName
// into a file; the command-line program and the selection dialog both go through it.
struct AccountEntry {
    int id = 0;        // 0 for the demo offer, which is not in the registry
    QString name;      // DBName
    QString company;   // CoName
    QString serName;
    QString userName;
    bool demo = false;
    QString file() const;
};

inline const QString kDemoAccountName = QStringLiteral("演示账套");
inline const QString kDemoCompanyName = QStringLiteral("柏川商通");

QString AccountSetSerName(const QString& name); // "Data/<name>.DAT"
// The longest account set name, in characters.
constexpr int kAccountNameLimit = 60;
QString AccountSetFile(const QString& serName); // the absolute file; empty for empty SerName

// The registered account sets in the order they were added. When the registry has none and
// Data/演示账套.DAT exists, the demo set is offered as one entry that is never stored.
QVector<AccountEntry> ListAccountSets();
// The registered entry of that name; false when there is none.
bool FindAccountSet(const QString& name, AccountEntry* entry = nullptr);

// Creating and importing. The name is taken without surrounding blanks; it must be usable as a
// file name, not registered yet, and no file Data/<name>.DAT may exist (an unregistered file of
// that name is somebody's books, never overwritten).
struct AccountResult : Result {
    AccountResult(Result r = Result::success()) : Result(std::move(r)) {}
    bool nameFault = false; // the name is the reason: the caller returns to the name field
    AccountEntry entry;     // the registered entry on success
};
// Whether name and company can be used for a new entry; nameFault tells whether the name is
// the reason of a refusal.
Result CheckNewAccount(const QString& name, const QString& company, bool* nameFault = nullptr);
// A copy of the template SYSTEM.DAT becomes Data/<name>.DAT and is registered.
AccountResult CreateAccountSet(const QString& name, const QString& company);
// An account set on a database server: the tables are made in the empty database at location
// (IsServerLocation), which is registered as SerName. A database that already holds a whole
// account set (the shop's shared books) is registered as it stands; one holding part of one
// is refused. No password is kept; libpq
// finds it in PGPASSWORD, ~/.pgpass or a service file.
AccountResult CreateServerAccountSet(const QString& name, const QString& company, const QString& location);
// A copy of source (an account set file or a backup of one) becomes Data/<name>.DAT and is
// registered. A file that is not an account set is refused.
AccountResult ImportAccountSet(const QString& source, const QString& name, const QString& company);

// Deleting an entry. The account set must not be open: the file is opened only to ask for its
// administrator's password, then moved to Backup/<name>.RBAK (Backup/<name>-2.RBAK ... when
// that name holds an earlier copy), and only then is the registry row removed.
enum class DeleteOutcome {
    Deleted,       // file moved to the backup folder, row removed
    RowOnly,       // the file was missing: only the row was removed
    AccountOpen,   // an account set is open: nothing done
    OpenFailed,    // the file could not be opened: nothing done
    WrongPassword, // nothing done; the account connection is closed again
    MoveFailed,    // the file could not be moved: the row stays
    RegistryFailed // the file is in the backup folder but the row could not be removed
};
inline const QString kAdminPasswordPrompt = QStringLiteral("请输入系统管理员密码：");
// Asks through PromptPassword (with kAdminPasswordPrompt) for the first administrator's password.
DeleteOutcome DeleteAccountSet(const AccountEntry& entry, QString* backupPath = nullptr);
// Backup/<name>.RBAK, or the first of Backup/<name>-2.RBAK, -3 ... that is free.
QString DeletedAccountBackupPath(const QString& name);
