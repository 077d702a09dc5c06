#pragma once
#include "app/result.h"
#include <QString>

// Backups are consistent copies of an account set file (VACUUM INTO a temporary file beside
// the target, then renamed to it); each good backup is recorded in the registry's
// AccountBackup list with the program's clock. A target among the program folder's database
// files (the registry, the template, anything in Data/, a registered account set) is refused,
// and so is an existing file unless overwrite is set.
Result BackupAccountFile(const QString& source, const QString& target, bool overwrite = false);

// A backup of the open account set to DefaultBackupPath(); when another backup takes that
// name at the same moment, the next free one is used. The file written on success.
ResultOf<QString> BackupToDefaultPath();

// Puts a backup in place of target through SQLite's backup API: the target is rewritten in one
// write transaction of its own connection, so other connections wait or are refused, never see
// half a file, and a crash leaves the old books. The backup is opened read-only and checked
// first (integrity, the account set's tables); refusals name the reason.
Result RestoreAccountFile(const QString& backup, const QString& target);

// Whether the file is a sound SQLite database holding every table of an account set; the
// reason when it is not. The file is only read.
Result CheckAccountSetFile(const QString& file);
bool IsAccountSetFile(const QString& file);

// The program's own database files (registry, template, Data/, registered account sets and
// their journals): never a backup's target, never deleted as a backup.
bool IsProgramDatabaseFile(const QString& file);

// How far a file is checked: SQLite's quick_check reads every page and row but leaves out the
// comparison of each index with its table, which makes most of the full integrity_check's time.
enum class IntegrityDepth { Quick, Full };
// The check on the open account set: a damaged file is reported as damaged.
Result CheckDatabaseIntegrity(IntegrityDepth depth = IntegrityDepth::Full);

// Rebuilds the file in place (VACUUM): one transaction, so a failure (another program reading
// it) leaves the file as it was.
Result CompactDatabaseFile(const QString& file);
Result CompactAccountSet(); // the open account set
// Compacts the open account set and tells how many bytes the file lost (0 when none).
ResultOf<qint64> CompactAccountSetSaving();

// The account set file of the open connection, and Backup/<name><yyyyMMdd-HHmm>.RBAK by the
// program's clock; a name already taken gets "-2", "-3", ... so no backup is overwritten.
QString CurrentAccountFile();
QString DefaultBackupPath();

// BackDate of the latest backup record, empty when there is none.
QString LastBackupTime();

// The backup taken when leaving the program: compaction, then a backup to DefaultBackupPath.
enum class ExitBackup { NothingOpen, Done, Failed };
ExitBackup BackupOnExit(QString* path = nullptr);
