/*
 * Writes, checks, restores and compacts account sets, whether local SQLite files or server
 * locations. makeBackup copies the source into a uniquely named temporary file beside the target.
 * It copies through the open account connection, a scratch connection or a server dump, then
 * claims the target name, renames the copy onto it and records it in AccountBackup.
 * RestoreAccountFile checks a backup, opens it read-only and copies its pages into the target with
 * SQLite's backup API; a server backup goes to restoreServer under a write lock. The scratch and
 * source connection names are shared, and each user closes its connection before returning.
 */
#include "accounts/backup.h"
#include "accounts/accountregistry.h"
#include "accounts/serverbackup.h"
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/dataservices.h"
#include "app/dialect.h"
#include "app/schema.h"
#include "app/serverconnection.h"
#include "app/transaction.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QUuid>
#include <sqlite3.h>

namespace {
// Name reused by withScratchConnection for any file other than the open account set; the
// connection is closed after every use.
const QString kScratchConnection = QStringLiteral("backup-scratch");
// Name of the read-only connection to a backup or candidate file, opened by CheckAccountSetFile
// and RestoreAccountFile and closed before each returns.
const QString kSourceConnection = QStringLiteral("backup-source");

// Comparison key for two paths: the canonical path resolves links and dot segments but is empty
// for a file that does not exist yet, so the absolute path is used then, as for a backup target
// not yet written.
QString samePath(const QString& p)
{
    const QFileInfo fi(p);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

// True only when an account set is open and file names the same file; an empty current path never
// matches.
bool isOpenAccountFile(const QString& file)
{
    const QString open = AccountFilePath();
    return !open.isEmpty() && samePath(open) == samePath(file);
}

// The temporary sits in the target's own folder, so the later rename stays on one file system;
// target X.RBAK gives X.RBAK.<32 hex digits>.tmp.
QString tempBeside(const QString& target)
{
    return target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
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
    // Closed even when opening failed, so no half-opened connection of this name remains; ok stays
    // false then.
    CloseConnection(kScratchConnection);
    return ok;
}

Result integrityOf(QSqlDatabase db, IntegrityDepth depth = IntegrityDepth::Full)
{
    // A server keeps its own pages sound; it has no file to check.
    if (DialectFor(db).isServer())
        return db.isOpen() ? Result::success() : Result::failure(QStringLiteral("没有打开的账套！"));
    QSqlQuery q(db);
    if (!q.exec(depth == IntegrityDepth::Quick ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("PRAGMA integrity_check"))
        || !q.next())
        return Result::failure(QStringLiteral("账套文件已损坏：") + q.lastError().databaseText());
    const QString verdict = q.value(0).toString();
    if (verdict != QLatin1String("ok"))
        return Result::failure(QStringLiteral("账套文件已损坏：") + verdict);
    return Result::success();
}

// Why SQLite refused: the reasons a user can act on, else SQLite's own words.
QString reasonOf(int code, const QString& sqliteText)
{
    // Extended result codes keep the primary code in the low byte, so SQLITE_BUSY_SNAPSHOT masks
    // to SQLITE_BUSY and gets the same message.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("账套正被其它程序使用");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("账套文件只读");
    case SQLITE_FULL:
        return QStringLiteral("磁盘空间不足");
    default:
        return sqliteText;
    }
}

// Why a backup could not be written to target's folder.
QString backupFailureReason(const QString& target, qint64 sourceSize, const QString& sqliteText)
{
    // Reasons run from most to least specific: a missing folder, a read-only folder, then less
    // free space than the source's size; if none applies, SQLite's or the dump's own text is
    // given.
    const QFileInfo dir(QFileInfo(target).absolutePath());
    if (!dir.isDir())
        return QStringLiteral("目标文件夹不存在");
    if (!dir.isWritable())
        return QStringLiteral("目标文件夹只读");
    // An invalid QStorageInfo means the free space is unknown, and the space test is skipped
    // rather than blamed.
    const QStorageInfo space(dir.absoluteFilePath());
    if (space.isValid() && space.bytesAvailable() < sourceSize)
        return QStringLiteral("磁盘空间不足");
    return sqliteText;
}

// The program's own database files are never a backup's target: the registry, the template,
// everything in Data/ and every registered account set (with their journals).
bool isProgramDatabaseFileImpl(const QString& target)
{
    // Target and folder are both canonicalised, so relative or linked forms of Data/ or the
    // program folder still match.
    const QString t = samePath(target);
    const QString dir = samePath(QFileInfo(t).absolutePath());
    if (dir == samePath(AppFile(QStringLiteral("Data"))))
        return true;
    const QString name = QFileInfo(t).fileName();
    // startsWith also catches the side files beside the registry and template, such as
    // Logindb.DAT-wal, in any letter case.
    if (dir == samePath(AppPath()) &&
        (name.startsWith(QLatin1String("Logindb.DAT"), Qt::CaseInsensitive) ||
         name.startsWith(QLatin1String("SYSTEM.DAT"), Qt::CaseInsensitive)))
        return true;
    // The open account set is checked along with every registered one; an empty path in the list
    // is skipped below.
    const QStringList files = [] {
        QStringList list{AccountFilePath()};
        for (const AccountEntry& e : ListAccountSets())
            list << e.file();
        return list;
    }();
    for (const QString& f : files) {
        if (f.isEmpty())
            continue;
        const QString s = samePath(f);
        // Either the database itself or one of SQLite's side files: WAL, shared-memory index or
        // rollback journal.
        if (t == s || t == s + QLatin1String("-wal") || t == s + QLatin1String("-shm") || t == s + QLatin1String("-journal"))
            return true;
    }
    return false;
}

// How makeBackup treats an existing target: Refuse fails, Replace overwrites, and NextFree moves
// on to the next DefaultBackupPath name.
enum class Placing { Refuse, Replace, NextFree };

// Writes a copy of source beside target and puts it in place; with NextFree, a name taken in the
// meantime (a parallel backup) moves on to the next default name.
ResultOf<QString> makeBackup(const QString& source, QString target, Placing placing)
{
    const QString failed = QStringLiteral("备份数据库失败！");
    const bool server = IsServerLocation(source);
    // A server source is a location, not a file, so only a local source must exist as a file.
    if (source.isEmpty() || target.isEmpty() || (!server && !QFileInfo(source).isFile()))
        return ResultOf<QString>::failure(failed + QStringLiteral("账套文件不存在"));
    // Writing over the source or any program database would destroy books, so both are refused
    // before anything is written.
    if (samePath(source) == samePath(target) || isProgramDatabaseFileImpl(target))
        return ResultOf<QString>::failure(failed + QStringLiteral("不能备份到程序的数据库文件：") + target);
    // This early test only avoids a useless copy; the exclusive claim below is what keeps an
    // existing file from being overwritten.
    if (placing == Placing::Refuse && QFileInfo::exists(target))
        return ResultOf<QString>::failure(failed + QStringLiteral("文件已存在：") + target);
    // The result of mkpath is not tested; a folder that is still missing makes the write fail, and
    // backupFailureReason then names it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString temp = tempBeside(target);
    QString sqliteText;
    // The copy goes through the connection's dialect; on failure, SQLite's message is read from
    // the raw handle when there is one.
    auto copy = [&temp, &sqliteText](QSqlDatabase& db) {
        const bool ok = DialectFor(db).backupTo(db, temp);
        if (!ok)
            if (sqlite3* h = SqliteHandle(db))
                sqliteText = QString::fromUtf8(sqlite3_errmsg(h));
        return ok;
    };
    bool ok = false;
    if (server) {
        const Result dumped = DumpServerAccountSet(source, temp);
        ok = dumped.ok();
        sqliteText = dumped.message();
    } else if (isOpenAccountFile(source)) {
        QSqlDatabase db = AccountDb();
        ok = copy(db);
    } else {
        ok = withScratchConnection(source, copy);
    }
    if (!ok) {
        // The temporary is removed on every failure path, so no partial copies collect beside
        // targets.
        QFile::remove(temp);
        return ResultOf<QString>::failure(failed + backupFailureReason(target, QFileInfo(source).size(), sqliteText));
    }
    // std::rename is used because QFile::rename refuses an existing destination, and the copy must
    // take the place of the empty claim file.
    const auto moveInPlace = [&temp](const QString& to) {
        return std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(to).constData()) == 0;
    };
    // Each pass tries one name; only NextFree passes again, with a new default name, after losing
    // the claim to an existing file.
    for (;;) {
        // A name taken since the check is never overwritten: the name is first claimed by creating
        // it exclusively (atomic, unlike QFile::rename's check where the file system lacks a
        // no-replace rename), and the copy then takes the place of the empty claim.
        if (placing == Placing::Replace) {
            if (moveInPlace(target))
                break;
        } else if (QFile claim(target); claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            claim.close();
            if (moveInPlace(target))
                break;
            // The claim succeeded but the rename failed: both the empty claim and the copy are
            // removed.
            QFile::remove(target);
            QFile::remove(temp);
            return ResultOf<QString>::failure(failed + QStringLiteral("无法写入 ") + target);
        }
        // Reached when Replace's rename failed or the claim could not be made; only NextFree with
        // an existing file retries, otherwise the message tells whether the name exists or could
        // not be written.
        if (placing != Placing::NextFree || !QFileInfo::exists(target)) {
            QFile::remove(temp);
            return ResultOf<QString>::failure(failed + (QFileInfo::exists(target) ? QStringLiteral("文件已存在：") + target
                                                                                  : QStringLiteral("无法写入 ") + target));
        }
        // DefaultBackupPath skips existing names, so the next pass tries a free one such as
        // ...-2.RBAK.
        target = DefaultBackupPath();
    }
    // Recorded only once the copy is in place, with the final absolute path, which under NextFree
    // can differ from the name first asked for.
    ExecSQL(QStringLiteral("INSERT INTO AccountBackup (BackDate,FilePath) VALUES (?,?)"),
            {App().SystemClock(), QFileInfo(target).absoluteFilePath()}, true);
    return target;
}

// Puts a server backup in place while holding the books' write lock on a connection of its
// own, so no workstation posts meanwhile; the open account connection is renewed afterwards,
// as its kept statements name the tables that were replaced.
Result restoreServer(const QString& backup, const QString& target)
{
    const QString failed = QStringLiteral("恢复数据库失败！");
    if (!IsServerBackupFile(backup))
        return Result::failure(failed + QStringLiteral("所选文件不是服务器账套的备份"));
    QString why;
    const QString lockConnection = QStringLiteral("restore-lock");
    if (!OpenServerConnection(lockConnection, target, &why))
        return Result::failure(failed + why);
    Result r;
    {
        // The Transaction exists only inside this block, so whatever it holds ends before its
        // connection is closed.
        Transaction lock(QSqlDatabase::database(lockConnection, false));
        r = lock.isActive() ? RestoreServerAccountSet(backup, target) : Result::failure(lock.failureMessage(failed));
    }
    CloseConnection(lockConnection);
    // The open connection is renewed even after a failed restore; a failure to reopen takes
    // precedence over r.
    if (isOpenAccountFile(target) && !OpenAccountAt(target, &why))
        return Result::failure(failed + why);
    // The failure prefix is added only when the server restore's message does not already begin
    // with it.
    return r ? r : Result::failure(r.message().startsWith(failed) ? r.message() : failed + r.message());
}

// Copies every page of the backup into target's file in one write transaction of dst.
Result copyPagesInto(QSqlDatabase dst, QSqlDatabase src)
{
    sqlite3* to = SqliteHandle(dst);
    sqlite3* from = SqliteHandle(src);
    if (!to || !from)
        return Result::failure(QStringLiteral("无法打开账套文件"));
    // Needs raw handles on both sides; without them the page copy cannot start.
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        return Result::failure(reasonOf(sqlite3_extended_errcode(to), QString::fromUtf8(sqlite3_errmsg(to))));
    // -1 copies every remaining page in one step and so in one write transaction; finish must be
    // called even after a failed step to release the backup object.
    const int step = sqlite3_backup_step(b, -1);
    const int finish = sqlite3_backup_finish(b);
    if (step == SQLITE_DONE && finish == SQLITE_OK)
        return Result::success();
    // A step error wins; finish's code counts only when the step completed, so a step of DONE and
    // a finish of BUSY reports the set as busy.
    const int code = step == SQLITE_DONE ? finish : step;
    return Result::failure(reasonOf(code, QString::fromUtf8(sqlite3_errstr(code))));
}
}

Result CheckAccountSetFile(const QString& file)
{
    const QString notAccountSet = QStringLiteral("所选文件不是账套文件");
    if (!QFileInfo(file).isFile())
        return Result::failure(QStringLiteral("文件不存在：") + file);
    // A failed open still closes the name, so the next use starts fresh.
    if (!OpenReadOnlyConnection(kSourceConnection, file)) {
        CloseConnection(kSourceConnection);
        return Result::failure(notAccountSet);
    }
    Result r = integrityOf(QSqlDatabase::database(kSourceConnection, false));
    if (r) {
        const QStringList present = QSqlDatabase::database(kSourceConnection, false).tables();
        // Table names are compared without regard to case; the first table missing is named in the
        // refusal.
        for (const QString& t : AccountSetTableNames()) {
            if (!present.contains(t, Qt::CaseInsensitive)) {
                r = Result::failure(notAccountSet + QStringLiteral("（缺少数据表 ") + t + QStringLiteral("）"));
                break;
            }
        }
    }
    CloseConnection(kSourceConnection);
    return r;
}

bool IsAccountSetFile(const QString& file)
{
    // The open account set passes without a recheck; any other file must exist and pass
    // CheckAccountSetFile.
    return QFileInfo(file).isFile() && (isOpenAccountFile(file) || CheckAccountSetFile(file));
}

Result CheckDatabaseIntegrity(IntegrityDepth depth)
{
    return integrityOf(AccountDb(), depth);
}

bool IsProgramDatabaseFile(const QString& file)
{
    return isProgramDatabaseFileImpl(file);
}

QString CurrentAccountFile()
{
    return AccountFilePath();
}

Result BackupAccountFile(const QString& source, const QString& target, bool overwrite)
{
    // overwrite selects Replace, otherwise an existing target is refused; .result() drops the
    // written path.
    return makeBackup(source, target, overwrite ? Placing::Replace : Placing::Refuse).result();
}

ResultOf<QString> BackupToDefaultPath()
{
    // NextFree is used only here, because a parallel backup can take the default name between
    // DefaultBackupPath and the claim.
    return makeBackup(CurrentAccountFile(), DefaultBackupPath(), Placing::NextFree);
}

Result RestoreAccountFile(const QString& backup, const QString& target)
{
    const QString failed = QStringLiteral("恢复数据库失败！");
    // The backup must be a local file even for a server target; restoreServer then checks that it
    // is a server backup.
    if (!QFileInfo(backup).isFile())
        return Result::failure(failed + QStringLiteral("备份文件不存在：") + backup);
    if (IsServerLocation(target))
        return restoreServer(backup, target);
    // A local target must already exist, and restoring a file over itself is refused.
    if (!QFileInfo(target).isFile() || samePath(backup) == samePath(target))
        return Result::failure(failed);
    if (const Result checked = CheckAccountSetFile(backup); !checked)
        return Result::failure(checked.message() + QStringLiteral("，") + failed);
    if (!OpenReadOnlyConnection(kSourceConnection, backup)) {
        CloseConnection(kSourceConnection);
        return Result::failure(failed + QStringLiteral("无法读取备份文件"));
    }
    QSqlDatabase src = QSqlDatabase::database(kSourceConnection, false);
    Result r;
    // The open set is rewritten through its own connection, so other connections see the whole
    // change as one transaction.
    if (isOpenAccountFile(target)) {
        r = copyPagesInto(AccountDb(), src);
    } else {
        // This failure stays if the scratch connection cannot open, since the lambda never runs
        // then; the lambda's true only lets withScratchConnection report success.
        r = Result::failure(QStringLiteral("无法打开账套文件"));
        withScratchConnection(target, [&](QSqlDatabase& db) {
            r = copyPagesInto(db, src);
            return true;
        });
    }
    // The handle is let go before CloseConnection, so Qt does not remove a connection that is
    // still in use.
    src = QSqlDatabase();
    CloseConnection(kSourceConnection);
    return r ? r : Result::failure(failed + r.message());
}

Result CompactDatabaseFile(const QString& file)
{
    const Result failed = Result::failure(QStringLiteral("账套维护失败！"));
    if (IsServerLocation(file)) {
        // VACUUM ANALYZE on the server set that is open; another server set is not ours to tend.
        QSqlDatabase db = AccountDb();
        // For a server location, only the open set is compacted; any other server location fails.
        return isOpenAccountFile(file) && DialectFor(db).compact(db) ? Result::success() : failed;
    }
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

ResultOf<qint64> CompactAccountSetSaving()
{
    const QString file = CurrentAccountFile();
    // The journal is folded in before and after, so the sizes compare the database alone.
    const auto settledSize = [&file] {
        QSqlQuery q(AccountDb());
        // TRUNCATE folds the WAL into the database and empties it; the query's result is not
        // tested, so an unfinished checkpoint leaves the size as measured.
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        return QFileInfo(file).size();
    };
    const qint64 before = settledSize();
    if (const Result r = CompactAccountSet(); !r)
        return r;
    // Clamped at zero, so a file that did not shrink reports 0 rather than a negative count.
    return qMax<qint64>(0, before - settledSize());
}

QString DefaultBackupPath()
{
    QString name = App().CurrentAccountName;
    // The account name is used when it is a safe file name; otherwise the open file's base name is
    // used, so Data/Shop.DAT gives Shop.
    if (name.isEmpty() || !IsSafeFileName(name))
        name = QFileInfo(CurrentAccountFile()).completeBaseName();
    // Name and minute stamp are joined directly: set Shop gives Backup/Shop followed by the clock
    // in yyyyMMdd-HHmm form.
    const QString base = AppFile(QStringLiteral("Backup/")) + name + App().clock().toString(QStringLiteral("yyyyMMdd-HHmm"));
    QString path = base + QStringLiteral(".RBAK");
    // Backups within the same minute get -2, -3 and so on; the first free name is returned.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("-%1.RBAK").arg(n);
    return path;
}

QString LastBackupTime()
{
    // The row with the highest ID gives the time; no rows gives an empty value.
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
    const ResultOf<QString> written = BackupToDefaultPath();
    if (path)
        *path = written ? written.value() : DefaultBackupPath();
    return written ? ExitBackup::Done : ExitBackup::Failed;
}
