#pragma once
#include "app/result.h"
#include <QString>

// Backups are consistent copies of an account set file (VACUUM INTO a temporary file beside
// the target, then renamed over it); each good backup is recorded in the registry's
// AccountBackup list with the program's clock.
Result BackupAccountFile(const QString& source, const QString& target);

// Puts a backup in place of target. A connection of this program on target is closed first and
// opened again afterwards, whatever happens; a file that is not an account set is refused, and
// so is a target another program still writes to (its journal is left behind). The old file
// stays intact until the new one is complete.
Result RestoreAccountFile(const QString& backup, const QString& target);

// True when the file is a sound SQLite database holding the tables of an account set.
bool IsAccountSetFile(const QString& file);

// Rebuilds the file in place (VACUUM): one transaction, so a failure (another program reading
// it) leaves the file as it was.
Result CompactDatabaseFile(const QString& file);
Result CompactAccountSet(); // the open account set

// The account set file of the open connection, and Backup/<name><yyyyMMdd-HHmm>.RBAK by the
// program's clock; a name already taken gets "-2", "-3", ... so no backup is overwritten.
QString CurrentAccountFile();
QString DefaultBackupPath();

// BackDate of the latest backup record, empty when there is none.
QString LastBackupTime();

// The backup taken when leaving the program: compaction, then a backup to DefaultBackupPath.
enum class ExitBackup { NothingOpen, Done, Failed };
ExitBackup BackupOnExit(QString* path = nullptr);
