/*
 * Exercises backup, restore, backup history and compaction of the open account set in a scratch
 * program folder whose books start with one depot row, so counting depots shows which copy is in
 * place. A restore first copies the current books to a safety backup that joins the history, and
 * returns that copy's path. A damaged file, a non-database file or a missing file is refused
 * before any copy is made. Deleting a history record removes its backup file but leaves the live
 * books. Compaction reports how many bytes it saved.
 */
#include "accounts/backup.h"
#include "accounts/backuphistory.h"
#include "app/apppath.h"
#include "app/dataservices.h"
#include "support/booksfixture.h"
#include <QFile>
#include <QFileInfo>

// Every test starts with exactly one Depot row (ID 1), so depots() returning 1 or 2 tells the
// original books from books changed after a backup.
class BackupHistoryTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName) VALUES (1,'A','一号仓')")));
    }
    int depots() const { return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Depot")).toInt(); }
};

TEST_F(BackupHistoryTest, ARestorePutsTheBackupInPlaceAfterCopyingTheBooksItReplaces)
{
    const QString backup = path(QStringLiteral("Backup/one.RBAK"));
    ASSERT_TRUE(BackupAccountFile(CurrentAccountFile(), backup).ok());
    // Added after the backup, so a count of 2 marks the books that the restore replaces.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName) VALUES (2,'B','二号仓')")));
    // The value returned on success is the path of the safety copy taken before the restore.
    const ResultOf<QString> safety = RestoreOpenAccountSet(backup);
    ASSERT_TRUE(safety.ok()) << safety.message().toStdString();
    EXPECT_EQ(depots(), 1);
    EXPECT_TRUE(QFileInfo(safety.value()).isFile());
    // Both copies are in the history; the one made before the restore holds the replaced books.
    const QVector<BackupRecord> history = BackupHistory().value();
    ASSERT_EQ(history.size(), 2);
    // history[1] being the safety copy shows that the list puts the backup made earlier in the
    // test first.
    EXPECT_EQ(QFileInfo(history[1].filePath).canonicalFilePath(), QFileInfo(safety.value()).canonicalFilePath());
    // Restoring the safety copy brings the second depot back, which proves it holds the books that
    // were replaced.
    ASSERT_TRUE(RestoreOpenAccountSet(safety.value()).ok());
    EXPECT_EQ(depots(), 2);
}

TEST_F(BackupHistoryTest, ADamagedOrForeignFileIsRefusedWithTheBooksUntouched)
{
    const QString good = path(QStringLiteral("Backup/good.RBAK"));
    ASSERT_TRUE(BackupAccountFile(CurrentAccountFile(), good).ok());
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Page 2 onwards overwritten: the header still says SQLite, the tables are gone.
    for (qsizetype i = 4096; i < bytes.size(); ++i)
        bytes[i] = char(0x5A);
    // The modified bytes are written over the same length, so the file size stays the same and
    // only its content differs.
    f.seek(0);
    f.write(bytes);
    f.close();
    const QString text = path(QStringLiteral("Backup/notes.RBAK"));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("not a database");
    t.close();
    const QString before = books::DumpAllTables();
    // Counted before the attempts, so a safety copy made by a refused restore would show up as an
    // extra record.
    const int records = BackupHistory().value().size();
    // The third path is never created, which covers a file that does not exist.
    for (const QString& file : {good, text, path(QStringLiteral("Backup/missing.RBAK"))}) {
        EXPECT_FALSE(RestoreOpenAccountSet(file).ok()) << file.toStdString();
        EXPECT_EQ(books::DumpAllTables(), before);
    }
    // Refused before anything was copied.
    EXPECT_EQ(BackupHistory().value().size(), records);
}

TEST_F(BackupHistoryTest, DeletingARecordTakesItsFileButNeverTheBooks)
{
    const QString backup = path(QStringLiteral("Backup/two.RBAK"));
    ASSERT_TRUE(BackupAccountFile(CurrentAccountFile(), backup).ok());
    // Adds two history rows directly: one names the live books file and one names a file that was
    // never written.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO AccountBackup (BackDate,FilePath) VALUES ('x',?),('y',?)"),
                        {CurrentAccountFile(), path(QStringLiteral("Backup/gone.RBAK"))}, true));
    const QVector<BackupRecord> history = BackupHistory().value();
    ASSERT_EQ(history.size(), 3);
    bool missing = true;
    // missing starts true, so the next check fails unless the call sets it to false.
    ASSERT_TRUE(DeleteBackupRecord(history[0].id, &missing).ok());
    EXPECT_FALSE(missing);
    EXPECT_FALSE(QFileInfo::exists(backup));
    ASSERT_TRUE(DeleteBackupRecord(history[1].id, &missing).ok());
    EXPECT_FALSE(missing);
    EXPECT_TRUE(QFileInfo(CurrentAccountFile()).isFile()); // a record naming the books only loses the record
    ASSERT_TRUE(DeleteBackupRecord(history[2].id, &missing).ok());
    // A record whose file is absent is still deleted successfully; it only reports that the file
    // was missing.
    EXPECT_TRUE(missing);
    EXPECT_TRUE(BackupHistory().value().isEmpty());
}

TEST_F(BackupHistoryTest, CompactionTellsTheBytesSaved)
{
    // 300 rows of 2000 characters is about 600,000 bytes, which are then deleted; a saving above
    // 300,000 bytes is a loose lower bound for the freed pages.
    const QString blob(2000, QLatin1Char('x'));
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Operation (InDate,UserName,Opration) VALUES ('d',?,?)"), {i, blob}));
    ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM Operation")));
    const ResultOf<qint64> saved = CompactAccountSetSaving();
    ASSERT_TRUE(saved.ok()) << saved.message().toStdString();
    EXPECT_GT(saved.value(), 300 * 1000);
    // Compaction keeps the fixture's depot row.
    EXPECT_EQ(depots(), 1);
}
