/*
 * Keeps the registry of account sets: AccountInfo rows in the registry database naming each set,
 * its company and its file or server location, plus the files under Data/ that those rows point
 * to. To create or import a local set, a template or source file is first copied to a uniquely
 * named temporary file beside the target; registerEntry then checks the name again, inserts the
 * row and renames the copy into place within one registry transaction. A server set is built in
 * its database first and registered afterwards after a fresh name check. Deleting needs the
 * administrator's password, copies the file into Backup/ and then removes the row.
 */
#include "accounts/accountregistry.h"
#include "accounts/backup.h"
#include "accounts/password.h"
#include "app/apppath.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/dataservices.h"
#include "app/dialect.h"
#include "app/schema.h"
#include "app/serverconnection.h"
#include "app/transaction.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>

namespace {
const QString kDuplicateName = QStringLiteral("已存在同名账套,请重新输入账套名称");

// Column order follows kSelectEntries: ID, DBName, CoName, SerName, UserName.
AccountEntry entryFrom(const QSqlQuery& q)
{
    AccountEntry e;
    e.id = q.value(0).toInt();
    e.name = q.value(1).toString();
    e.company = q.value(2).toString();
    e.serName = q.value(3).toString();
    e.userName = q.value(4).toString();
    return e;
}

const QString kSelectEntries = QStringLiteral("SELECT ID,DBName,CoName,SerName,UserName FROM AccountInfo");

// CheckNewAccount leaves nameFault true only when a name check failed, and ANDing with failure
// keeps a success from ever carrying it; an empty company gives a failure with nameFault false.
AccountResult refusedName(const QString& name, const QString& company)
{
    bool nameFault = false;
    AccountResult r = CheckNewAccount(name, company, &nameFault);
    r.nameFault = !r.ok() && nameFault;
    return r;
}

// Registers the copy made at temp and puts it in place under the registry's write transaction,
// so two programs creating one name cannot both pass the checks: the loser finds the winner's
// row or file and removes only its own temporary copy.
AccountResult registerEntry(const QString& name, const QString& company, const QString& temp, const QString& failure)
{
    // The row stores the relative serName "Data/<name>.DAT", and target is the absolute path it
    // resolves to.
    const QString serName = AccountSetSerName(name);
    const QString target = AccountSetFile(serName);
    // Every refusal deletes only the temporary copy, so a file another program already put at
    // target is never removed.
    auto refuse = [&temp](Result r) {
        QFile::remove(temp);
        return AccountResult(std::move(r));
    };
    Transaction t(RegistryDb());
    if (!t.isActive())
        return refuse(Result::failure(failure + t.error()));
    // The checks run again inside the transaction, so a row or file that another program committed
    // since the first check is found here.
    if (AccountResult refused = refusedName(name, company); !refused)
        return refuse(refused);
    if (!ExecSQLOn(RegistryDb(),
                   QStringLiteral("INSERT INTO AccountInfo (DBName,CoName,SerName,UserName) VALUES (?,?,?,?)"),
                   {name, company, serName, QStringLiteral("Admin")}))
        return refuse(Result::failure(failure));
    // QFile::rename never replaces an existing file.
    if (!QFile::rename(temp, target))
        return refuse(Result::failure(failure));
    // If the commit fails after the rename, the file is moved back to temp so refuse deletes it
    // and no unregistered file is left at target.
    if (!t.commit()) {
        QFile::rename(target, temp);
        return refuse(Result::failure(failure));
    }
    AccountResult r;
    // The entry, including its new ID, is read back from the committed row; the lookup's return
    // value is not checked.
    FindAccountSet(name, &r.entry);
    return r;
}

// A copy of source beside the new account set's file, under a name no other program uses.
QString copyBeside(const QString& source, const QString& name)
{
    // For name "Shop" this gives "<program folder>/Data/Shop.DAT.<32 hex digits>.tmp"; the random
    // UUID keeps concurrent creations apart.
    const QString temp = AccountSetFile(AccountSetSerName(name)) + QStringLiteral(".") +
                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    QDir().mkpath(AppFile(QStringLiteral("Data")));
    // The source must be a regular file; a partly written copy is removed, and an empty string
    // signals failure.
    if (!QFileInfo(source).isFile() || !QFile::copy(source, temp)) {
        QFile::remove(temp);
        return QString();
    }
    // The copy gets owner write permission whatever the source's permissions were, so the new set
    // can be written to.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner);
    return temp;
}

bool removeRow(const AccountEntry& entry)
{
    if (entry.demo)
        return true; // the demo offer has no row
    // Counts of 0 or more mean success, so a row that was already gone still counts as removed.
    return ExecSQLCount(RegistryDb(), QStringLiteral("DELETE FROM AccountInfo WHERE ID=?"), {entry.id}) >= 0;
}
}

QString AccountEntry::file() const
{
    return AccountSetFile(serName);
}

QString AccountSetSerName(const QString& name)
{
    return QStringLiteral("Data/") + name + QStringLiteral(".DAT");
}

// A blank serName gives an empty path and a server location is returned trimmed; anything else
// resolves against the program folder, so "Data/A.DAT" under "/opt/st" becomes
// "/opt/st/Data/A.DAT".
QString AccountSetFile(const QString& serName)
{
    if (serName.trimmed().isEmpty())
        return QString();
    if (IsServerLocation(serName))
        return serName.trimmed();
    return QDir::cleanPath(QDir(AppPath()).absoluteFilePath(serName.trimmed()));
}

QVector<AccountEntry> ListAccountSets()
{
    QVector<AccountEntry> list;
    // Ordering by ID lists the sets in the order they were registered.
    QSqlQuery q = RunSql(RegistryDb(), kSelectEntries + QStringLiteral(" ORDER BY ID"));
    while (q.next())
        list.push_back(entryFrom(q));
    const QString demoSer = AccountSetSerName(kDemoAccountName);
    // The demo set is offered only when the registry is empty and its file exists; it is marked
    // demo, so removeRow does not touch the database for it.
    if (list.isEmpty() && QFileInfo::exists(AccountSetFile(demoSer))) {
        AccountEntry demo;
        demo.name = kDemoAccountName;
        demo.company = kDemoCompanyName;
        demo.serName = demoSer;
        demo.userName = QStringLiteral("Admin");
        demo.demo = true;
        list.push_back(demo);
    }
    return list;
}

bool FindAccountSet(const QString& name, AccountEntry* entry)
{
    // Matches DBName exactly; the name is not trimmed here, so callers pass it already trimmed.
    QSqlQuery q = RunSql(RegistryDb(), kSelectEntries + QStringLiteral(" WHERE DBName=?"), {name});
    if (!q.next())
        return false;
    if (entry)
        *entry = entryFrom(q);
    return true;
}

Result CheckNewAccount(const QString& name, const QString& company, bool* nameFault)
{
    const QString n = name.trimmed();
    if (nameFault)
        *nameFault = true;
    if (n.isEmpty())
        return Result::failure(QStringLiteral("账套名称不能为空！"));
    if (!IsSafeFileName(n))
        return Result::failure(QStringLiteral("账套名称不能含有 / \\ 或控制字符，也不能以 . 开头,请重新输入账套名称"));
    // The name becomes file names (Data/<name>.DAT, its temporary copy, dated backups) that
    // must stay within the 255 bytes a file name may have.
    if (n.size() > kAccountNameLimit || n.toUtf8().size() > 3 * kAccountNameLimit)
        return Result::failure(QStringLiteral("账套名称太长：最多 %1 个字符（现为 %2 个），请重新输入账套名称")
                                   .arg(kAccountNameLimit)
                                   .arg(n.size()));
    // Names are compared without their surrounding blanks: " A " and "A" are the same file.
    if (FindAccountSet(n))
        return Result::failure(kDuplicateName);
    // A file already at the target path blocks the name even without a row, so an unregistered
    // file is never replaced.
    if (QFileInfo::exists(AccountSetFile(AccountSetSerName(n))))
        return Result::failure(QStringLiteral("已存在同名账套文件,请重新输入账套名称"));
    if (nameFault)
        *nameFault = false;
    // The company is checked last, after nameFault has been cleared, so a missing company is not
    // reported as a fault in the name.
    if (company.trimmed().isEmpty())
        return Result::failure(QStringLiteral("公司名称不能为空！"));
    return Result::success();
}

AccountResult CreateAccountSet(const QString& name, const QString& company)
{
    // Checking before copying avoids copying the template for a name that must fail; registerEntry
    // checks again under its transaction.
    if (AccountResult refused = refusedName(name, company); !refused)
        return refused;
    const QString n = name.trimmed();
    const QString failure = QStringLiteral("新建账套失败！");
    const QString temp = copyBeside(AppFile(QStringLiteral("SYSTEM.DAT")), n);
    if (temp.isEmpty())
        return Result::failure(failure);
    // The row stores the trimmed name and company.
    return registerEntry(n, company.trimmed(), temp, failure);
}

AccountResult ImportAccountSet(const QString& source, const QString& name, const QString& company)
{
    if (AccountResult refused = refusedName(name, company); !refused)
        return refused;
    const QString n = name.trimmed();
    const QString failure = QStringLiteral("引入账套失败！");
    const QString temp = copyBeside(source, n);
    if (temp.isEmpty())
        return Result::failure(failure);
    // The copy is checked, not the source, so a chosen backup is never touched.
    if (const Result checked = CheckAccountSetFile(temp); !checked) {
        // A copy that fails the check is removed, and the message gives the check's reason
        // followed by the general failure.
        QFile::remove(temp);
        return Result::failure(checked.message() + QStringLiteral("，") + failure);
    }
    return registerEntry(n, company.trimmed(), temp, failure);
}

AccountResult CreateServerAccountSet(const QString& name, const QString& company, const QString& location)
{
    if (AccountResult refused = refusedName(name, company); !refused)
        return refused;
    const QString n = name.trimmed();
    QString why;
    // The location is checked before any connection is opened; its reason becomes the failure
    // message.
    if (!ServerLocationAt(location, &why).valid)
        return Result::failure(why);
    // A unique connection name keeps this temporary connection apart from the open account set's
    // connection and from other creations.
    const QString conn = QStringLiteral("create-server-") + QUuid::createUuid().toString(QUuid::Id128);
    bool made = false;
    if (OpenServerConnection(conn, location, &why)) {
        // A database that already holds a whole account set is the shop's shared books: another
        // workstation registers it as it stands. Anything else in it is refused.
        QSqlDatabase db = QSqlDatabase::database(conn, false);
        const QStringList present = DialectFor(db).tableNames(db);
        const QStringList wanted = AccountSetTableNames();
        // whole is true when every account set table is present, compared case-insensitively; such
        // a database is registered as it stands and nothing is created in it.
        const bool whole = std::all_of(wanted.begin(), wanted.end(),
                                       [&present](const QString& t) { return present.contains(t, Qt::CaseInsensitive); });
        const QStringList foreign = ForeignServerObjects(db);
        // Only a partial set that has foreign objects is refused, naming at most five of them; an
        // empty or partial database without foreign objects is built by CreateAccountSetIn.
        if (!whole && !foreign.isEmpty())
            why = QStringLiteral("数据库中有不属于本程序的对象（%1），新账套只能建在空数据库中").arg(foreign.mid(0, 5).join(QStringLiteral("、")));
        else
            made = whole || CreateAccountSetIn(db, &why);
        if (!made)
            why = QStringLiteral("新建账套失败！") + why;
    }
    // The connection is closed in every outcome, including a failed open, before the registry is
    // written.
    CloseConnection(conn);
    if (!made)
        return Result::failure(why);
    // Registration happens in its own transaction with the name checked again, since another
    // program may have registered the name while the database was being prepared.
    Transaction t(RegistryDb());
    if (!t.isActive())
        return Result::failure(t.error());
    if (AccountResult refused = refusedName(n, company); !refused)
        return refused;
    // The location as given, without any password (ServerLocationAt refused one).
    if (!ExecSQLOn(RegistryDb(), QStringLiteral("INSERT INTO AccountInfo (DBName,CoName,SerName,UserName) VALUES (?,?,?,?)"),
                   {n, company.trimmed(), location.trimmed(), QStringLiteral("Admin")}) ||
        !t.commit())
        return Result::failure(QStringLiteral("新建账套失败！"));
    AccountResult r;
    FindAccountSet(n, &r.entry);
    return r;
}

// Counts up from 2 until a free name is found: if "A.RBAK" and "A-2.RBAK" exist, the result is
// "A-3.RBAK".
QString DeletedAccountBackupPath(const QString& name)
{
    const QString base = AppFile(QStringLiteral("Backup/")) + name;
    QString path = base + QStringLiteral(".RBAK");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("-%1.RBAK").arg(n);
    return path;
}

DeleteOutcome DeleteAccountSet(const AccountEntry& entry, QString* backupPath)
{
    const QString account = QLatin1String(kAccountConnection);
    // Refuses while an account set is open in this program, because the password check below opens
    // the file on that same connection.
    if (IsConnected(account))
        return DeleteOutcome::AccountOpen;
    const QString file = entry.file();
    // With no file to back up, only the row is removed.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return removeRow(entry) ? DeleteOutcome::RowOnly : DeleteOutcome::RegistryFailed;
    if (!OpenAccountFile(file)) {
        CloseConnection(account);
        return DeleteOutcome::OpenFailed;
    }
    // Asks for the password of the administrator with the lowest ID.
    const int adminId = GetFieldValue(QStringLiteral("SELECT ID FROM Person WHERE Admin=1 ORDER BY ID"), {},
                                      QStringLiteral("ID")).toInt();
    const bool allowed = ConfirmPassword(kAdminPasswordPrompt, adminId, false);
    // Deleting happens with no account set open; a refused password leaves it that way.
    CloseConnection(account);
    if (!allowed)
        return DeleteOutcome::WrongPassword;
    // A journal left after our connection closed belongs to another program still using the file.
    if (QFileInfo::exists(file + QStringLiteral("-wal")))
        return DeleteOutcome::MoveFailed;
    // The set's name is used for the backup only when it is a safe file name; otherwise the file's
    // own base name is used.
    const QString backup = DeletedAccountBackupPath(IsSafeFileName(entry.name) ? entry.name
                                                                              : QFileInfo(file).completeBaseName());
    QDir().mkpath(AppFile(QStringLiteral("Backup")));
    if (!CopyDataFile(file, backup, true))
        return DeleteOutcome::MoveFailed;
    // The shared-memory file is removed only after the backup succeeded.
    QFile::remove(file + QStringLiteral("-shm"));
    if (backupPath)
        *backupPath = backup;
    // The result is Deleted only when both the backup and the row removal succeed.
    return removeRow(entry) ? DeleteOutcome::Deleted : DeleteOutcome::RegistryFailed;
}
