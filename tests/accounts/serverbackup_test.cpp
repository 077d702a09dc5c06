// Backups of a server account set: pg_dump's custom format out, pg_restore back in, from the
// same routines as a file's; compaction is VACUUM ANALYZE.
#include "accounts/backup.h"
#include "accounts/serverbackup.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/serverconnection.h"
#include "app/dataservices.h"
#include "support/fixture.h"
#include "support/scopedenvironment.h"
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
class ServerBackupTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SKIP_WITHOUT_PG();
        QString why;
        ASSERT_TRUE(scratch_.createAccountSet(&why)) << why.toStdString();
        fileBooks_ = path(QStringLiteral("Data/SYSTEM.DAT"));
        ASSERT_TRUE(OpenAccountAt(scratch_.location(), &why)) << why.toStdString();
    }
    QString depots()
    {
        QStringList names;
        QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT UserName FROM Depot ORDER BY ID"));
        while (q.next())
            names << q.value(0).toString();
        return names.join(QLatin1Char(','));
    }
    ScratchDatabase scratch_;
    QString fileBooks_;
};

TEST_F(ServerBackupTest, RestoresWhatWasDumpedAndNothingElse)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName) VALUES (1,'A','一号仓')")));
    const QString backup = path(QStringLiteral("Backup/门店.RBAK"));
    const Result made = BackupAccountFile(CurrentAccountFile(), backup);
    ASSERT_TRUE(made.ok()) << made.message().toStdString();
    EXPECT_TRUE(IsServerBackupFile(backup));
    EXPECT_TRUE(CheckServerBackupFile(backup).ok());
    EXPECT_FALSE(BackupAccountFile(CurrentAccountFile(), backup).ok()); // never over a backup

    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Depot SET UserName='改名' WHERE ID=1")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName) VALUES (2,'B','二号仓')")));
    const Result restored = RestoreAccountFile(backup, CurrentAccountFile());
    ASSERT_TRUE(restored.ok()) << restored.message().toStdString();
    EXPECT_EQ(depots(), QStringLiteral("一号仓"));
    // The counters go on after the restored rows.
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("INSERT INTO GoodsStock (GoodsID) VALUES (1) RETURNING ID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_TRUE(CompactAccountSet().ok());
}

TEST_F(ServerBackupTest, RefusesABackupOfTheOtherKindWithTheBooksUnchanged)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName) VALUES (1,'A','一号仓')")));
    // A file's backup is no server backup, and a server backup is no account set file.
    const Result wrongKind = RestoreAccountFile(fileBooks_, CurrentAccountFile());
    EXPECT_FALSE(wrongKind.ok());
    EXPECT_TRUE(wrongKind.message().contains(QStringLiteral("服务器账套的备份"))) << wrongKind.message().toStdString();
    EXPECT_EQ(depots(), QStringLiteral("一号仓"));

    const QString backup = path(QStringLiteral("Backup/门店.RBAK"));
    ASSERT_TRUE(BackupAccountFile(CurrentAccountFile(), backup).ok());
    EXPECT_FALSE(CheckAccountSetFile(backup).ok());
    ASSERT_TRUE(OpenAccountFile(fileBooks_));
    EXPECT_FALSE(RestoreAccountFile(backup, fileBooks_).ok());
}

// Without postgresql-client the backup and its check say which package to install; neither
// needs the server to get that far.
TEST(ServerBackupTools, AMissingClientNamesItsPackage)
{
    QTemporaryDir empty;
    ScopedEnvironment env;
    env.set("PATH", empty.path());
    const QString backup = empty.filePath(QStringLiteral("books.RBAK"));
    const Result dumped = DumpServerAccountSet(QStringLiteral("postgresql://localhost/books"), backup);
    QFile f(backup);
    const bool written = f.open(QIODevice::WriteOnly) && f.write("PGDMP") == 5;
    f.close();
    ASSERT_TRUE(written);
    const Result checked = CheckServerBackupFile(backup);
    EXPECT_EQ(dumped.message(), QStringLiteral("共享账套需要安装 postgresql-client"));
    EXPECT_EQ(checked.message(), QStringLiteral("共享账套需要安装 postgresql-client"));
}
}
