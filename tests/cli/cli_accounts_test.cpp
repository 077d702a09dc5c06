// The command-line program end to end: listing and creating account sets, and opening one by name.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include "support/clirunner.h"

namespace {
using CliRun = CliRunner::Run;

// Google Test builds a new fixture for each test, so every test gets its own CliRunner, and SetUp
// runs before each test body.
class CliAccountsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the whole test body, so a build without the program reports
        // skipped tests rather than failed ones.
        if (!cli_.available())
            GTEST_SKIP() << "shangtong-cli is not built";
        // Every test assumes that init has succeeded; a failed ASSERT here ends the test before
        // its body runs.
        ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    }
    CliRun run(const QStringList& args) { return cli_.run(args); }
    // Maps a set name to the file the program is expected to create, e.g. "北方" gives
    // <home>/Data/北方.DAT; expected outputs and existence checks are built from it.
    QString file(const QString& name) const { return QDir(cli_.home()).absoluteFilePath(QStringLiteral("Data/") + name + QStringLiteral(".DAT")); }
    CliRunner cli_;
};
}

TEST_F(CliAccountsTest, CreatedSetsAreListedAndOpenByName)
{
    CliRun r = run({QStringLiteral("create-account"), QStringLiteral("华东分店"), QStringLiteral("--company"), QStringLiteral("华东商贸")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // trimmed() drops the trailing newline, so the success message must end exactly with the new
    // file's absolute path.
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("新建账套成功！文件路径是") + file(QStringLiteral("华东分店")));
    r = run({QStringLiteral("create-account"), QStringLiteral("北方")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("北方"))));

    r = run({QStringLiteral("accounts")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline; contains() then matches whole
    // tab-separated lines of name, company and path, in any order.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("华东分店\t华东商贸\t") + file(QStringLiteral("华东分店")))) << r.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("北方\t北方\t") + file(QStringLiteral("北方")))) << r.out.toStdString();

    // --account opens the registered set: the default set's goods are not there.
    ASSERT_EQ(run({QStringLiteral("sql"), QStringLiteral("SELECT COUNT(*) FROM Goods")}).code, 0);
    // The exact output, one header and one row, means the named set's Person table holds a single
    // user, 0000.
    r = run({QStringLiteral("--account"), QStringLiteral("华东分店"), QStringLiteral("sql"), QStringLiteral("SELECT UserCode FROM Person")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("UserCode\n0000\n"));
    // A name that is not registered makes the program exit with code 1.
    r = run({QStringLiteral("--account"), QStringLiteral("无此账套"), QStringLiteral("sql"), QStringLiteral("SELECT 1")});
    EXPECT_EQ(r.code, 1);
}

TEST_F(CliAccountsTest, RefusalsAndWrongUsage)
{
    // Creates "甲" first, so the padded " 甲 " case below has an existing set to collide with.
    ASSERT_EQ(run({QStringLiteral("create-account"), QStringLiteral("甲")}).code, 0);
    struct Case {
        QStringList args;
        int code;
        QString err;
    };
    // Refusals exit with 1 and a message; wrong usage exits with 2. Those cases carry an empty
    // err, and QString::contains of an empty string is true, so only the exit code is checked for
    // them.
    const Case cases[] = {
        {{QStringLiteral("create-account"), QStringLiteral(" 甲 ")}, 1, QStringLiteral("已存在同名账套,请重新输入账套名称")},
        {{QStringLiteral("create-account"), QStringLiteral("SYSTEM")}, 1, QStringLiteral("已存在同名账套文件,请重新输入账套名称")},
        {{QStringLiteral("create-account"), QStringLiteral("../外面")}, 1, QStringLiteral("请重新输入账套名称")},
        {{QStringLiteral("create-account")}, 2, QString()},
        {{QStringLiteral("create-account"), QStringLiteral("乙"), QStringLiteral("--company")}, 2, QString()},
        {{QStringLiteral("create-account"), QStringLiteral("乙"), QStringLiteral("丙")}, 2, QString()},
        {{QStringLiteral("accounts"), QStringLiteral("x")}, 2, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const CliRun r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
    // The "../外面" name must not have written a file beside the Data folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(cli_.home()).absoluteFilePath(QStringLiteral("外面.DAT"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("乙"))));
    const CliRun list = run({QStringLiteral("accounts")});
    // Exactly one line starts with "甲\t", so the refused " 甲 " did not add a second entry.
    EXPECT_EQ(list.out.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^甲\t"))).size(), 1);
}

namespace {
// The books, their backups and the password hashes in them are the owner's alone: the program
// folder is 700 and what the programs write into it 600, whatever the umask allowed; a folder
// an older program left open to others is closed at the next start.
TEST_F(CliAccountsTest, TheProgramFolderAndItsFilesAreTheOwnersAlone)
{
    // Every group and other bit; a path passes when its permissions masked with these come to
    // nothing.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QString home = cli_.home();
    ASSERT_EQ(run({QStringLiteral("create-account"), QStringLiteral("门店")}).code, 0);
    const CliRun backup = run({QStringLiteral("--account"), QStringLiteral("门店"), QStringLiteral("backup")});
    ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
    // The backup file's path is taken from the text after "文件路径是" in the backup command's output.
    const QStringList written{home, home + QStringLiteral("/Logindb.DAT"), home + QStringLiteral("/Data"), file(QStringLiteral("门店")),
                              home + QStringLiteral("/Backup"), backup.out.trimmed().section(QStringLiteral("文件路径是"), 1)};
    for (const QString& path : written) {
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions()) << path.toStdString();
    }
    // Opens the folder to others again by hand; the next command, whichever it is, must close it.
    ASSERT_TRUE(QFile::setPermissions(home, QFileInfo(home).permissions() | QFileDevice::ReadOther | QFileDevice::ExeOther));
    EXPECT_EQ(run({QStringLiteral("accounts")}).code, 0);
    EXPECT_EQ(QFileInfo(home).permissions() & others, QFileDevice::Permissions());
}
}

// A registered set whose file is damaged, or is no account set, is said to be so, not taken
// for a set without users.
TEST_F(CliAccountsTest, ADamagedOrForeignFileIsSaidToBeSo)
{
    struct Case {
        const char* name;
        QByteArray bytes; // the file's new content; empty: an SQLite file without the tables
        const char* said;
    };
    const Case cases[] = {
        {"坏账套", QByteArray(8192, 'x'), "所选文件不是账套文件"},
        {"外来文件", QByteArray(), "所选文件不是账套文件（缺少数据表"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        ASSERT_EQ(run({QStringLiteral("create-account"), name}).code, 0);
        ASSERT_TRUE(QFile::remove(file(name)));
        // An empty bytes value builds a real SQLite file whose only table is "notes", so the file
        // opens as a database but lacks the set's tables.
        if (c.bytes.isEmpty()) {
            {
                // The inner scope destroys the db handle before removeDatabase, so Qt does not see
                // the connection as still in use when it is removed.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
                db.setDatabaseName(file(name));
                ASSERT_TRUE(db.open());
                ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (x TEXT)")));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else {
            // The QFile closes when the else block ends, so its bytes are on disk before the
            // program opens the file.
            QFile f(file(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const CliRun r = run({QStringLiteral("--account"), name, QStringLiteral("sql"), QStringLiteral("SELECT 1")});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("无法打开账套文件：") + file(name))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << r.err.toStdString();
    }
}
