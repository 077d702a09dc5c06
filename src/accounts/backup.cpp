#include "accounts/backup.h"
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/dataservices.h"
#include "app/dialect.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>
#include <cstdio>

namespace {
const QString kScratchConnection = QStringLiteral("backup-scratch");

QString samePath(const QString& p)
{
    const QFileInfo fi(p);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

bool isOpenAccountFile(const QString& file)
{
    const QString open = AccountFilePath();
    return !open.isEmpty() && samePath(open) == samePath(file);
}

QString tempBeside(const QString& target)
{
    return target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
}

// Replaces target by temp in one step (rename over the old name).
bool moveInto(const QString& temp, const QString& target)
{
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile::remove(temp);
    return false;
}

// Runs work on a connection of its own to file (files this program has not open).
template <typename Work>
bool withScratchConnection(const QString& file, Work work)
{
    bool ok = false;
    if (OpenConnection(kScratchConnection, AccountFileConnection(file))) {
        QSqlDatabase db = QSqlDatabase::database(kScratchConnection, false);
        ok = work(db);
    }
    CloseConnection(kScratchConnection);
    return ok;
}

bool isAccountSet(const QString& file)
{
    return withScratchConnection(file, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("PRAGMA quick_check")) && q.next() &&
               q.value(0).toString() == QLatin1String("ok") && db.tables().contains(QStringLiteral("SysIni"));
    });
}
}

bool IsAccountSetFile(const QString& file)
{
    return QFileInfo(file).isFile() && (isOpenAccountFile(file) || isAccountSet(file));
}

QString CurrentAccountFile()
{
    return AccountFilePath();
}

Result BackupAccountFile(const QString& source, const QString& target)
{
    const Result failed = Result::failure(QStringLiteral("备份数据库失败！"));
    if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile() || samePath(source) == samePath(target))
        return failed;
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString temp = tempBeside(target);
    auto copy = [&temp](QSqlDatabase& db) { return DialectFor(db).backupTo(db, temp); };
    bool ok = false;
    if (isOpenAccountFile(source)) {
        QSqlDatabase db = AccountDb();
        ok = copy(db);
    } else {
        ok = withScratchConnection(source, copy);
    }
    if (!ok) {
        QFile::remove(temp);
        return failed;
    }
    if (!moveInto(temp, target))
        return failed;
    ExecSQL(QStringLiteral("INSERT INTO AccountBackup (BackDate,FilePath) VALUES (?,?)"),
            {App().SystemClock(), QFileInfo(target).absoluteFilePath()}, true);
    return Result::success();
}

Result RestoreAccountFile(const QString& backup, const QString& target)
{
    if (!QFileInfo(backup).isFile() || samePath(backup) == samePath(target))
        return Result::failure(QStringLiteral("恢复数据库失败！"));
    if (!isAccountSet(backup))
        return Result::failure(QStringLiteral("所选文件不是账套文件，恢复数据库失败！"));
    const bool wasOpen = isOpenAccountFile(target);
    if (wasOpen)
        CloseConnection(QLatin1String(kAccountConnection));
    // After our last connection closed, SQLite has folded its journal into the file and removed
    // it; a journal still there belongs to another program, whose writes would land on the
    // restored file.
    const bool busy = QFileInfo::exists(target + QStringLiteral("-wal"));
    const bool ok = !busy && CopyDataFile(backup, target, false);
    if (ok)
        QFile::remove(target + QStringLiteral("-shm"));
    if (wasOpen)
        OpenAccountFile(target);
    if (busy)
        return Result::failure(QStringLiteral("账套正被其它程序使用，恢复数据库失败！"));
    return ok ? Result::success() : Result::failure(QStringLiteral("恢复数据库失败！"));
}

Result CompactDatabaseFile(const QString& file)
{
    const Result failed = Result::failure(QStringLiteral("账套维护失败！"));
    if (!QFileInfo(file).isFile())
        return failed;
    bool ok = false;
    if (isOpenAccountFile(file)) {
        QSqlDatabase db = AccountDb();
        ok = DialectFor(db).compact(db);
    } else {
        ok = withScratchConnection(file, [](QSqlDatabase& db) { return DialectFor(db).compact(db); });
    }
    return ok ? Result::success() : failed;
}

Result CompactAccountSet()
{
    return CompactDatabaseFile(CurrentAccountFile());
}

QString DefaultBackupPath()
{
    QString name = App().CurrentAccountName;
    if (name.isEmpty() || !IsSafeFileName(name))
        name = QFileInfo(CurrentAccountFile()).completeBaseName();
    const QString base = AppFile(QStringLiteral("Backup/")) + name + App().clock().toString(QStringLiteral("yyyyMMdd-HHmm"));
    QString path = base + QStringLiteral(".RBAK");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("-%1.RBAK").arg(n);
    return path;
}

QString LastBackupTime()
{
    return GetFieldValue(QStringLiteral("SELECT BackDate FROM AccountBackup WHERE ID=(SELECT MAX(ID) FROM AccountBackup)"), {},
                         QStringLiteral("BackDate"), RegistryDb());
}

ExitBackup BackupOnExit(QString* path)
{
    const QString source = CurrentAccountFile();
    if (source.isEmpty())
        return ExitBackup::NothingOpen;
    // A failed compaction leaves the file as it was; the backup still runs.
    [[maybe_unused]] const Result compacted = CompactAccountSet();
    const QString target = DefaultBackupPath();
    if (path)
        *path = target;
    return BackupAccountFile(source, target) ? ExitBackup::Done : ExitBackup::Failed;
}
