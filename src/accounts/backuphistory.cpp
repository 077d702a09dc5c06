/*
 * Lists, deletes and restores the backups recorded in the registry's AccountBackup table. Deleting
 * removes the file only when it exists and is not a program database, then removes the row.
 * Restoring the open account set checks the backup in the way that fits the target and first takes
 * a safety backup. It restores only when that safety backup succeeded and then returns the safety
 * copy's path.
 */
#include "accounts/backuphistory.h"
#include "accounts/backup.h"
#include "accounts/serverbackup.h"
#include "app/serverconnection.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/uiservices.h"
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

ResultOf<QVector<BackupRecord>> BackupHistory()
{
    QVector<BackupRecord> records;
    bool ok = false;
    // Rows come in ID order; a failed query reports the registry's system message instead of an
    // empty list.
    QSqlQuery q = RunSql(RegistryDb(), QStringLiteral("SELECT ID,BackDate,FilePath FROM AccountBackup ORDER BY ID"), {}, &ok);
    if (!ok)
        return ResultOf<QVector<BackupRecord>>::failure(SysMsgText(11));
    while (q.next())
        records.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return records;
}

Result DeleteBackupRecord(int id, bool* fileMissing)
{
    const QString file = GetFieldValue(QStringLiteral("SELECT FilePath FROM AccountBackup WHERE ID=?"), {id},
                                       QStringLiteral("FilePath"), RegistryDb());
    // An empty or missing FilePath leaves only the row to delete; fileMissing lets the caller tell
    // the user so.
    const bool exists = !file.isEmpty() && QFileInfo(file).isFile();
    if (fileMissing)
        *fileMissing = !exists;
    // A program database named in a row is kept on disk while its row is still deleted.
    if (exists && !IsProgramDatabaseFile(file) && !QFile::remove(file))
        return Result::failure(QStringLiteral("备份文件无法删除：") + file);
    if (!ExecSQLOn(RegistryDb(), QStringLiteral("DELETE FROM AccountBackup WHERE ID=?"), {id}))
        return Result::failure(SysMsgText(13));
    return Result::success();
}

ResultOf<QString> RestoreOpenAccountSet(const QString& backup)
{
    const QString target = CurrentAccountFile();
    if (target.isEmpty())
        return ResultOf<QString>::failure(QStringLiteral("没有打开的账套！"));
    // A server set accepts only a server backup and a file set only an account set file, so a
    // mismatch changes nothing.
    const Result checked = IsServerLocation(target) ? CheckServerBackupFile(backup) : CheckAccountSetFile(backup);
    if (!checked)
        return ResultOf<QString>::failure(checked.message() + QStringLiteral("，账套没有任何改变。"));
    ShowProgress(QStringLiteral("正在备份当前账套..."), 0);
    // Without this safety backup nothing is restored, so the books as they were can be restored
    // from the returned path.
    const ResultOf<QString> safety = BackupToDefaultPath();
    if (!safety) {
        HideProgress();
        return ResultOf<QString>::failure(safety.message() + QStringLiteral("\r当前账套没有备份，未进行恢复。"));
    }
    ShowProgress(QStringLiteral("正在恢复账套..."), 0);
    const Result restored = RestoreAccountFile(backup, target);
    HideProgress();
    // After a failed restore, the safety backup stays on disk and recorded, though its path is not
    // returned.
    if (!restored)
        return restored;
    return safety.value();
}
