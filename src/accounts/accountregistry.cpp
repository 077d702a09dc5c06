#include "accounts/accountregistry.h"
#include "accounts/backup.h"
#include "accounts/password.h"
#include "app/apppath.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/dataservices.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace {
const QString kDuplicateName = QStringLiteral("已存在同名账套,请重新输入账套名称");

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

// Registers a file just put in place; a registry that refuses the row takes the file back, so no
// unregistered copy is left to block the name.
AccountResult registerEntry(const QString& name, const QString& company, const QString& serName,
                            const QString& failure)
{
    AccountResult r;
    const bool ok = ExecSQLOn(RegistryDb(),
                              QStringLiteral("INSERT INTO AccountInfo (DBName,CoName,SerName,UserName) VALUES (?,?,?,?)"),
                              {name, company, serName, QStringLiteral("Admin")});
    if (!ok || !FindAccountSet(name, &r.entry)) {
        QFile::remove(AccountSetFile(serName));
        return Result::failure(failure);
    }
    return r;
}

AccountResult refusedName(const QString& name, const QString& company)
{
    bool nameFault = false;
    AccountResult r = CheckNewAccount(name, company, &nameFault);
    r.nameFault = !r.ok() && nameFault;
    return r;
}

bool removeRow(const AccountEntry& entry)
{
    if (entry.demo)
        return true; // the demo offer has no row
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

QString AccountSetFile(const QString& serName)
{
    if (serName.trimmed().isEmpty())
        return QString();
    return QDir::cleanPath(QDir(AppPath()).absoluteFilePath(serName.trimmed()));
}

QVector<AccountEntry> ListAccountSets()
{
    QVector<AccountEntry> list;
    QSqlQuery q = RunSql(RegistryDb(), kSelectEntries + QStringLiteral(" ORDER BY ID"));
    while (q.next())
        list.push_back(entryFrom(q));
    const QString demoSer = AccountSetSerName(kDemoAccountName);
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
    // Names are compared without their surrounding blanks: " A " and "A" are the same file.
    if (FindAccountSet(n))
        return Result::failure(kDuplicateName);
    if (QFileInfo::exists(AccountSetFile(AccountSetSerName(n))))
        return Result::failure(QStringLiteral("已存在同名账套文件,请重新输入账套名称"));
    if (nameFault)
        *nameFault = false;
    if (company.trimmed().isEmpty())
        return Result::failure(QStringLiteral("公司名称不能为空！"));
    return Result::success();
}

AccountResult CreateAccountSet(const QString& name, const QString& company)
{
    if (AccountResult refused = refusedName(name, company); !refused)
        return refused;
    const QString n = name.trimmed();
    const QString serName = AccountSetSerName(n);
    QDir().mkpath(AppFile(QStringLiteral("Data")));
    if (!CopyDataFile(AppFile(QStringLiteral("SYSTEM.DAT")), AccountSetFile(serName), false))
        return Result::failure(QStringLiteral("新建账套失败！"));
    return registerEntry(n, company.trimmed(), serName, QStringLiteral("新建账套失败！"));
}

AccountResult ImportAccountSet(const QString& source, const QString& name, const QString& company)
{
    if (AccountResult refused = refusedName(name, company); !refused)
        return refused;
    const QString n = name.trimmed();
    const QString serName = AccountSetSerName(n);
    const QString target = AccountSetFile(serName);
    QDir().mkpath(AppFile(QStringLiteral("Data")));
    const QString failure = QStringLiteral("引入账套失败！");
    if (!QFileInfo(source).isFile() || !CopyDataFile(source, target, false))
        return Result::failure(failure);
    // The copy is checked, not the source, so a chosen backup is never touched.
    if (!IsAccountSetFile(target)) {
        for (const QString& f : {target, target + QStringLiteral("-wal"), target + QStringLiteral("-shm")})
            QFile::remove(f);
        return Result::failure(QStringLiteral("所选文件不是账套文件，") + failure);
    }
    return registerEntry(n, company.trimmed(), serName, failure);
}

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
    if (IsConnected(account))
        return DeleteOutcome::AccountOpen;
    const QString file = entry.file();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return removeRow(entry) ? DeleteOutcome::RowOnly : DeleteOutcome::RegistryFailed;
    if (!OpenAccountFile(file)) {
        CloseConnection(account);
        return DeleteOutcome::OpenFailed;
    }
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
    const QString backup = DeletedAccountBackupPath(IsSafeFileName(entry.name) ? entry.name
                                                                              : QFileInfo(file).completeBaseName());
    QDir().mkpath(AppFile(QStringLiteral("Backup")));
    if (!CopyDataFile(file, backup, true))
        return DeleteOutcome::MoveFailed;
    QFile::remove(file + QStringLiteral("-shm"));
    if (backupPath)
        *backupPath = backup;
    return removeRow(entry) ? DeleteOutcome::Deleted : DeleteOutcome::RegistryFailed;
}
