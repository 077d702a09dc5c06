/*
 * Tests the account-file backup, restore and compaction routines, and the writing of the program's
 * help pages and upgrade settings, against a program folder with the open account set named SYSTEM
 * and a fixed clock. Backups are copies made through a database connection and each success adds a
 * row to AccountBackup in the registry database. Restores check the chosen file before replacing
 * the open account set and reconnecting it. The helpers read files and open separate connections
 * so results can be checked without going through the routines under test.
 */
#include "accounts/backup.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/dataservices.h"
#include "app/programpages.h"
#include "support/fixture.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>

class BackupTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        App().CurrentAccountName = QStringLiteral("SYSTEM");
        App().setClock(QDateTime(QDate(2024, 3, 15), QTime(9, 41)));
    }
    // Counts backup records in the registry database, where every successful backup adds one row.
    static int backupRows()
    {
        return QueryScalar(RegistryDb(), QStringLiteral("SELECT COUNT(*) FROM AccountBackup")).toInt();
    }
    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        // An unreadable or missing file reads as empty bytes rather than failing the test here.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeAll(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        // Writes nothing if the file cannot be opened; callers check the effect through later
        // reads.
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    // Opens the file on a separate connection named "check", so the open account set is not
    // touched. It returns a marker text when the file cannot be opened and closes the connection
    // so the file is not held open.
    static QString goodsName(const QString& file)
    {
        const QString name = QStringLiteral("check");
        if (!OpenConnection(name, AccountFileConnection(file)))
            return QStringLiteral("<unreadable>");
        const QString v = QueryScalar(QSqlDatabase::database(name, false), QStringLiteral("SELECT UserName FROM Goods")).toString();
        CloseConnection(name);
        return v;
    }
};

TEST_F(BackupTest, ExitBackupsKeepEveryCopyAndRecordEach)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserName) VALUES (1,'苹果')")));
    QString first, second;
    // Both backups fall in the same clock minute, so the second name gets a -2 suffix instead of
    // overwriting the first.
    EXPECT_EQ(BackupOnExit(&first), ExitBackup::Done);
    EXPECT_EQ(BackupOnExit(&second), ExitBackup::Done);
    EXPECT_EQ(first, path(QStringLiteral("Backup/SYSTEM20240315-0941.RBAK")));
    EXPECT_EQ(second, path(QStringLiteral("Backup/SYSTEM20240315-0941-2.RBAK")));
    EXPECT_EQ(goodsName(first), QStringLiteral("苹果"));
    EXPECT_EQ(goodsName(second), QStringLiteral("苹果"));
    EXPECT_EQ(backupRows(), 2);
    EXPECT_EQ(LastBackupTime(), QStringLiteral("2024-03-15 09:41"));
    // The newest backup record, by highest ID, points at the second copy.
    EXPECT_EQ(GetFieldValue(QStringLiteral("SELECT FilePath FROM AccountBackup ORDER BY ID DESC"), {}, QStringLiteral("FilePath"),
                            RegistryDb()),
              second);
    // The account set stays open and usable.
    EXPECT_TRUE(ExecSQL(QStringLiteral("UPDATE Goods SET UserName='梨'")));
}

TEST_F(BackupTest, NothingOpenNothingToBackUp)
{
    // With the account connection closed there is nothing to copy: no file, no record and no last
    // backup time.
    CloseConnection(QLatin1String(kAccountConnection));
    EXPECT_EQ(BackupOnExit(), ExitBackup::NothingOpen);
    EXPECT_TRUE(QDir(path(QStringLiteral("Backup"))).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(backupRows(), 0);
    EXPECT_EQ(LastBackupTime(), QString());
}

TEST_F(BackupTest, AFailedBackupRecordsNothing)
{
    // A missing source and an impossible target both fail, and neither adds a record.
    EXPECT_FALSE(BackupAccountFile(path(QStringLiteral("Data/NONE.DAT")), path(QStringLiteral("Backup/x.RBAK"))));
    EXPECT_FALSE(BackupAccountFile(CurrentAccountFile(), path(QStringLiteral("no/such/\0dir/x.RBAK"))));
    EXPECT_EQ(backupRows(), 0);
    // A file that is not open is copied through a connection of its own.
    EXPECT_TRUE(BackupAccountFile(path(QStringLiteral("SYSTEM.DAT")), path(QStringLiteral("Backup/template.RBAK"))));
    EXPECT_EQ(backupRows(), 1);
}

TEST_F(BackupTest, RestorePutsTheBackupBackAndReconnects)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserName) VALUES (1,'苹果')")));
    const QString copy = path(QStringLiteral("Backup/keep.RBAK"));
    ASSERT_TRUE(BackupAccountFile(CurrentAccountFile(), copy));
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Goods SET UserName='梨'")));
    const QString target = CurrentAccountFile();
    // Restoring over the open file must reconnect it, so the old name written before the backup is
    // read again.
    EXPECT_TRUE(RestoreAccountFile(copy, target));
    EXPECT_TRUE(IsConnected(QLatin1String(kAccountConnection)));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT UserName FROM Goods")).toString(), QStringLiteral("苹果"));
    EXPECT_TRUE(QFileInfo::exists(copy)); // a restore copies, it does not move
}

TEST_F(BackupTest, RestoreRefusesWhatIsNotAnAccountSetAndKeepsTheFile)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserName) VALUES (1,'苹果')")));
    const QString junk = path(QStringLiteral("Backup/junk.RBAK"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all");
    f.close();
    // Refused restores, one junk file and one missing file, leave the current account set
    // connected with its data unchanged.
    EXPECT_FALSE(RestoreAccountFile(junk, CurrentAccountFile()));
    EXPECT_FALSE(RestoreAccountFile(path(QStringLiteral("Backup/missing.RBAK")), CurrentAccountFile()));
    EXPECT_TRUE(IsConnected(QLatin1String(kAccountConnection)));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT UserName FROM Goods")).toString(), QStringLiteral("苹果"));
}

// The program's own database files are never a backup's target, and an existing file only
// when asked.
TEST_F(BackupTest, BackupRefusesTheProgramsFilesAndExistingOnes)
{
    // A second account file in Data stands for another account set's database, which also may not
    // be overwritten.
    QFile::copy(path(QStringLiteral("SYSTEM.DAT")), path(QStringLiteral("Data/other.DAT")));
    const QByteArray registry = readAll(path(QStringLiteral("Logindb.DAT")));
    const QByteArray other = readAll(path(QStringLiteral("Data/other.DAT")));
    // Each target is tried with and without overwrite. The list covers the registry file, the
    // template, another account set, a new file inside Data, a WAL companion, and a path that
    // climbs out of Backup with "..".
    for (const char* target : {"Logindb.DAT", "SYSTEM.DAT", "Data/other.DAT", "Data/new.RBAK", "Data/SYSTEM.DAT-wal",
                               "Backup/../Logindb.DAT"}) {
        for (bool overwrite : {false, true}) {
            const Result r = BackupAccountFile(CurrentAccountFile(), path(QLatin1String(target)), overwrite);
            EXPECT_FALSE(r) << target;
            EXPECT_TRUE(r.message().contains(QStringLiteral("程序的数据库文件"))) << r.message().toStdString();
        }
    }
    EXPECT_EQ(readAll(path(QStringLiteral("Logindb.DAT"))), registry);
    EXPECT_EQ(readAll(path(QStringLiteral("Data/other.DAT"))), other);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Data/new.RBAK"))));
    EXPECT_EQ(backupRows(), 0);

    const QString mine = path(QStringLiteral("Backup/mine.RBAK"));
    writeAll(mine, "mine");
    // An existing file of the user's is refused unless overwrite is asked, and its bytes are left
    // as they were.
    const Result refused = BackupAccountFile(CurrentAccountFile(), mine);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains(QStringLiteral("文件已存在"))) << refused.message().toStdString();
    EXPECT_EQ(readAll(mine), QByteArray("mine"));
    EXPECT_TRUE(BackupAccountFile(CurrentAccountFile(), mine, true));
    EXPECT_TRUE(IsAccountSetFile(mine));
}

// A backup is checked (integrity, every table of an account set) and only read; what fails
// the check leaves the books as they were.
TEST_F(BackupTest, RestoreChecksTheBackupAndNeverWritesIt)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserName) VALUES (1,'苹果')")));
    const QString copy = path(QStringLiteral("Backup/keep.RBAK"));
    ASSERT_TRUE(BackupAccountFile(CurrentAccountFile(), copy));
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Goods SET UserName='梨'")));
    const QByteArray bytes = readAll(copy);
    ASSERT_TRUE(RestoreAccountFile(copy, CurrentAccountFile()));
    // The backup's bytes are identical after the restore and no WAL file appears beside it, so it
    // was only read.
    EXPECT_EQ(readAll(copy), bytes);
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-wal")));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT UserName FROM Goods")).toString(), QStringLiteral("苹果"));
    // The name is changed again so the failed restores below can be seen to leave "梨" in place.
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Goods SET UserName='梨'")));

    // Only a settings table: a database, but no account set.
    const QString stranger = path(QStringLiteral("Backup/stranger.db"));
    // An empty file opened as a database and given only a SysIni table: a valid database that
    // lacks the account-set tables.
    writeAll(stranger, QByteArray());
    ASSERT_TRUE(OpenConnection(QStringLiteral("make"), AccountFileConnection(stranger)));
    ASSERT_TRUE(ExecSQLOn(QSqlDatabase::database(QStringLiteral("make"), false),
                          QStringLiteral("CREATE TABLE SysIni (Mode INTEGER, sName TEXT, sValue TEXT, sMemo TEXT)")));
    CloseConnection(QStringLiteral("make"));
    Result r = RestoreAccountFile(stranger, CurrentAccountFile());
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message().contains(QStringLiteral("不是账套文件"))) << r.message().toStdString();

    // A backup whose pages are damaged.
    const QString damaged = path(QStringLiteral("Backup/damaged.RBAK"));
    ASSERT_TRUE(ExecSQL(QStringLiteral("CREATE TABLE Filler (t TEXT)")));
    // 2000 rows of 500 characters make the backup large enough that a block near its end lies
    // inside table data; the filler is then dropped from the open set only.
    ASSERT_TRUE(ExecSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
                                       "INSERT INTO Filler SELECT printf('%0500d', i) FROM n")));
    ASSERT_TRUE(BackupAccountFile(CurrentAccountFile(), damaged));
    ASSERT_TRUE(ExecSQL(QStringLiteral("DROP TABLE Filler")));
    QByteArray pages = readAll(damaged);
    // Overwrites one 4096-byte block that starts eight blocks before the end of the file with a
    // constant byte, so the file still opens but fails the integrity check.
    pages.replace(pages.size() - 8 * 4096, 4096, QByteArray(4096, '\x5a'));
    writeAll(damaged, pages);
    r = RestoreAccountFile(damaged, CurrentAccountFile());
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message().contains(QStringLiteral("已损坏"))) << r.message().toStdString();

    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT UserName FROM Goods")).toString(), QStringLiteral("梨"));
    // The open account set still passes its own integrity check after both refusals.
    EXPECT_TRUE(CheckDatabaseIntegrity());
}

TEST_F(BackupTest, CompactionShrinksAndKeepsTheData)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserName) VALUES (1,'苹果')")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("CREATE TABLE Filler (t TEXT)")));
    // 3000 rows of 500 characters, then dropped, leave free space in the file that compaction can
    // give back.
    ASSERT_TRUE(ExecSQL(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
                                       "INSERT INTO Filler SELECT printf('%0500d', i) FROM n")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("DROP TABLE Filler")));
    // Truncating the WAL first makes the main file's size reflect all committed pages before and
    // after compaction.
    ExecSQL(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const qint64 before = QFileInfo(CurrentAccountFile()).size();
    EXPECT_TRUE(CompactAccountSet());
    ExecSQL(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    EXPECT_LT(QFileInfo(CurrentAccountFile()).size(), before);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT UserName FROM Goods")).toString(), QStringLiteral("苹果"));
    // Compacting a file that does not exist fails instead of creating it.
    EXPECT_FALSE(CompactDatabaseFile(path(QStringLiteral("Data/NONE.DAT"))));
}

TEST_F(BackupTest, ProgramPagesAndTheUpgradeSettingsFile)
{
    const QString page = path(QStringLiteral("Html/JHIndex.htm"));
    QFile::remove(page);
    // A missing page is written again, and the help page path exists afterwards.
    WriteProgramPages(home());
    ASSERT_TRUE(QFileInfo::exists(page));
    EXPECT_TRUE(QFileInfo::exists(HelpPagePath()));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();
    // A page already present is left alone, so the four bytes written above remain.
    WriteProgramPages(home()); // a page of the user's is kept
    EXPECT_EQ(QFileInfo(page).size(), 4);

    // The upgrade settings file records the program path given here under Version/SoftName, along
    // with the fixed version and type values checked below.
    ASSERT_TRUE(WriteLocalUpdateIni(QStringLiteral("/opt/shangtong/shangtong")));
    QSettings ini(path(QStringLiteral("Update/LocalUpdate.ini")), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Version/SoftName")).toString(), QStringLiteral("/opt/shangtong/shangtong"));
    EXPECT_EQ(ini.value(QStringLiteral("Version/SoftVer")).toString(), QStringLiteral("2007092601"));
    EXPECT_EQ(ini.value(QStringLiteral("Version/DBVer")).toString(), QStringLiteral("2007091319"));
    EXPECT_EQ(ini.value(QStringLiteral("Version/SoftType")).toString(), QStringLiteral("bcstpop"));
}
