// The command-line program end to end: login and the backup commands.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/clirunner.h"

namespace {
using CliRun = CliRunner::Run;

// Fixture for the login and backup tests; they are skipped, not failed, when the program is
// missing.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!cli_.available())
            GTEST_SKIP() << "shangtong-cli is not built";
        home_ = cli_.home();
        ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    }
    // Runs one command, with password used as the login password when it is given.
    CliRun run(const QStringList& args, const QString& password = QString()) { return cli_.run(args, password); }
    void execOnAccountSet(const QString& sql) { ASSERT_TRUE(cli_.execOnAccountSet(sql)); }
    CliRunner cli_;
    QString home_;
};
}

TEST_F(CliTest, LogsInLikeTheLoginDialog)
{
    // A new set: the administrator without a password, then the set is initialised.
    CliRun r = run({QStringLiteral("sql"), QStringLiteral("SELECT UserCode,Admin FROM Person")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // sql prints a tab-separated header and then the rows, each ending in a newline. A new set has
    // only the administrator 0000.
    EXPECT_EQ(r.out, QStringLiteral("UserCode\tAdmin\n0000\t1\n"));
    r = run({QStringLiteral("sql"), QStringLiteral("SELECT COUNT(*) FROM SysIni WHERE Mode=6")});
    EXPECT_EQ(r.out, QStringLiteral("COUNT(*)\n8\n"));

    // Sets a clear-text password containing a quote, doubled inside the SQL literal, to check that
    // login reads it exactly.
    execOnAccountSet(QStringLiteral("UPDATE Person SET Pwl='it''s' WHERE UserCode='0000'"));
    r = run({QStringLiteral("sql"), QStringLiteral("SELECT 1")}, QStringLiteral("wrong"));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("用户密码不正确,请重新输入！")));
    // The unknown user E9 is refused even with the right password.
    r = run({QStringLiteral("--user"), QStringLiteral("E9"), QStringLiteral("sql"), QStringLiteral("SELECT 1")}, QStringLiteral("it's"));
    EXPECT_EQ(r.code, 1);
    r = run({QStringLiteral("sql"), QStringLiteral("SELECT UserCode FROM Person")}, QStringLiteral("it's"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The clear text is gone after the first login (read from the file: sql never shows Pwl).
    QString stored;
    {
        // Opens the system file directly under its own connection name. The block destroys the
        // QSqlDatabase object before removeDatabase, because Qt expects no open handle to a
        // connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(home_ + QStringLiteral("/Data/SYSTEM.DAT"));
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT substr(Pwl,1,9) FROM Person WHERE UserCode='0000'"), db);
            if (q.next())
                stored = q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    // After one login the stored password begins with the argon2id prefix instead of the clear
    // text.
    EXPECT_EQ(stored, QStringLiteral("$argon2id"));
}

TEST_F(CliTest, BackupRestoreCompact)
{
    CliRun r = run({QStringLiteral("backup")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("账套SYSTEM备份成功！文件路径是")));
    // The backup path is whatever follows the fixed success message.
    const QString first = r.out.mid(QStringLiteral("账套SYSTEM备份成功！文件路径是").size()).trimmed();
    EXPECT_TRUE(QFileInfo::exists(first));
    // A goods row added after the first backup tells the two backups apart.
    execOnAccountSet(QStringLiteral("INSERT INTO Goods (ID,UserName) VALUES (9,'后来的')"));
    const QString named = home_ + QStringLiteral("/../mine.RBAK");
    EXPECT_EQ(run({QStringLiteral("backup"), named}).code, 0);
    EXPECT_TRUE(QFileInfo::exists(named));

    // Restoring the first backup removes that row; restoring the named one brings it back.
    r = run({QStringLiteral("restore"), first});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(run({QStringLiteral("sql"), QStringLiteral("SELECT COUNT(*) FROM Goods")}).out, QStringLiteral("COUNT(*)\n0\n"));
    EXPECT_EQ(run({QStringLiteral("restore"), named}).code, 0);
    EXPECT_EQ(run({QStringLiteral("sql"), QStringLiteral("SELECT UserName FROM Goods")}).out, QStringLiteral("UserName\n后来的\n"));

    // Restoring a missing file exits 1; restore without a file exits 2.
    EXPECT_EQ(run({QStringLiteral("restore"), home_ + QStringLiteral("/../none.RBAK")}).code, 1);
    EXPECT_EQ(run({QStringLiteral("restore")}).code, 2);
    // compact succeeds and prints a fixed message.
    r = run({QStringLiteral("compact")});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("账套维护成功！"));
}
