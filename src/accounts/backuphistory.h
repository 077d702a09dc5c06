#pragma once
#include "app/result.h"
#include <QString>
#include <QVector>

// The registry's list of backups (AccountBackup), as the backup and restore dialog shows it,
// and the restore that always keeps a copy of the books it replaces.

struct BackupRecord {
    int id = 0;
    QString backDate;
    QString filePath;
};
// Every record, oldest first; refused when the registry cannot be read.
ResultOf<QVector<BackupRecord>> BackupHistory();

// Removes a record and, when it is still there, its file. A file that is one of the program's
// own databases is never deleted (only the record goes). fileMissing tells that the file was
// already gone.
Result DeleteBackupRecord(int id, bool* fileMissing = nullptr);

// Puts the backup in place of the open account set: the file is checked first (a damaged file
// or one that is not an account set changes nothing), then the open books are backed up to the
// default backup path, and only when that copy succeeded are they replaced. The copy's path is
// returned, so a wrong restore can be undone.
ResultOf<QString> RestoreOpenAccountSet(const QString& backup);
