// The command-line program attacked from outside: restores beside running posters, damaged
// files, statements that try to write, users without rights, and runs side by side.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>
#include "support/clirunner.h"

namespace {
using CliRun = CliRunner::Run;

// Basic data for loadAndStart: one default warehouse, one supplier and one goods item, enough for
// kPurchases to post against.
const char* kLoad = R"({
 "warehouses": [{"code": "A", "name": "一号仓", "default": true}],
 "suppliers": [{"code": "S1", "name": "青果批发"}],
 "goods": [{"code": "G0", "name": "苹果", "costMethod": 0, "inPrice": 5, "outPrice": 8}]})";

// Two bills for the same supplier and goods item, of 1 and 2 units at 5. Each post run in the
// restore test posts both.
const char* kPurchases = R"({"bills": [
  {"type": 102, "partner": "S1", "lines": [{"goods": "G0", "warehouse": "A", "qty": 1, "price": 5}]},
  {"type": 102, "partner": "S1", "lines": [{"goods": "G0", "warehouse": "A", "qty": 2, "price": 5}]}]})";

// Each test gets a fresh home from CliRunner that has been initialised and logged into once.
// Person therefore already holds the administrator before a test adds clerks or edits rows.
class CliGuardsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping instead of failing keeps runs without the built program passing; home_ stays
        // empty in that case.
        if (!cli_.available())
            GTEST_SKIP() << "shangtong-cli is not built";
        home_ = cli_.home();
        // Every later run assumes an initialised home, so a failed init stops the test before any
        // file is touched.
        ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
        // The first login adds the administrator to the new set.
        ASSERT_EQ(run({QStringLiteral("sql"), QStringLiteral("SELECT 1")}).code, 0);
    }
    // An empty password is passed on as it is; only the password and clerk tests give one.
    CliRun run(const QStringList& args, const QString& password = QString()) { return cli_.run(args, password); }
    QString file(const char* name, const char* text) { return cli_.writeFile(QLatin1String(name), text); }
    // The set that commands act on when no --account is given. The damage test writes into it
    // directly and the sql test reads its header.
    QString accountFile() const { return home_ + QStringLiteral("/Data/SYSTEM.DAT"); }
    // Hashes the whole file with SHA-256 so that a later comparison shows whether any byte
    // changed. A missing or unreadable file gives an empty array.
    static QByteArray digest(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
    }
    // A failing ASSERT here returns only from this helper. The calling test goes on with the
    // failure already recorded.
    void loadAndStart()
    {
        const CliRun load = run({QStringLiteral("load"), file("load.json", kLoad)});
        ASSERT_EQ(load.code, 0) << load.err.toStdString();
        ASSERT_EQ(run({QStringLiteral("start")}).code, 0);
    }
    // A clerk with no rights at all.
    void addClerk() { ASSERT_TRUE(cli_.execOnAccountSet(QStringLiteral(
        "INSERT INTO Person (ID,UserCode,UserName,Admin,\"Limit\",Pwl) VALUES (2,'E9','职员',0,'x','pw')"))); }
    // Runs the program and owns the temporary home for one test.
    CliRunner cli_;
    QString home_;
};

// Backs up the started books, then runs three rounds in which a restore meets four post runs in
// flight. A restore may be refused, but only with the message naming another program, and the
// check after each round must pass either way.
TEST_F(CliGuardsTest, RestoreBesidePostersLeavesSoundBooks)
{
    loadAndStart();
    const QString backup = home_ + QStringLiteral("/../started.RBAK");
    ASSERT_EQ(run({QStringLiteral("backup"), backup}).code, 0);
    const QString bills = file("bills.json", kPurchases);
    int restored = 0;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<QProcess>> posters;
        for (int i = 0; i < 4; ++i)
            posters.push_back(cli_.start({QStringLiteral("post"), bills}));
        const CliRun r = run({QStringLiteral("restore"), backup});
        if (r.code == 0)
            ++restored;
        else
            EXPECT_TRUE(r.err.contains(QStringLiteral("其它程序"))) << r.err.toStdString();
        for (auto& p : posters)
            EXPECT_NE(CliRunner::finish(*p).code, -1);
        const CliRun check = run({QStringLiteral("check")});
        ASSERT_EQ(check.code, 0) << "round " << round << ": " << check.err.toStdString();
    }
    // At least one of the three restores must succeed, so the test cannot pass by refusing every
    // time.
    EXPECT_GT(restored, 0);
}

TEST_F(CliGuardsTest, CheckReportsADamagedFile)
{
    ASSERT_TRUE(cli_.execOnAccountSet(QStringLiteral(
        "CREATE TABLE Filler (t TEXT)")));
    // 2000 rows of 500-character text add about 1,000,000 bytes. The bytes overwritten below,
    // 32,768 before the end, therefore lie inside this filler data.
    ASSERT_TRUE(cli_.execOnAccountSet(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) INSERT INTO Filler SELECT printf('%0500d', i) FROM n")));
    // The check must pass before the damage. The next assertion requires the -wal file to be
    // absent or empty, so all rows are in the main file before it is edited.
    ASSERT_EQ(run({QStringLiteral("check")}).code, 0);
    ASSERT_FALSE(QFileInfo::exists(accountFile() + QStringLiteral("-wal")) &&
                 QFileInfo(accountFile() + QStringLiteral("-wal")).size() > 0);
    {
        QFile f(accountFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The write replaces 4096 bytes starting 8 × 4096 = 32,768 bytes before the end of the
        // file.
        ASSERT_TRUE(f.seek(f.size() - 8 * 4096));
        f.write(QByteArray(4096, '\x5a'));
    }
    // The quick check (the default) finds it as the full one does, and each says which ran.
    for (const QStringList& args : {QStringList{QStringLiteral("check")}, QStringList{QStringLiteral("check"), QStringLiteral("--full")}}) {
        const CliRun check = run(args);
        // Status 1 means damage was found; status 2 is kept for usage errors, as the next test
        // shows.
        EXPECT_EQ(check.code, 1) << check.out.toStdString();
        EXPECT_TRUE(check.err.contains(QStringLiteral("已损坏"))) << check.err.toStdString();
    }
}

// On an intact file, the first output line names which check ran and reports the file sound. An
// unknown option gives the usage status 2.
TEST_F(CliGuardsTest, CheckSaysWhichFileCheckRan)
{
    const CliRun quick = run({QStringLiteral("check")});
    ASSERT_EQ(quick.code, 0) << quick.err.toStdString();
    EXPECT_TRUE(quick.out.startsWith(QStringLiteral("快速检查（quick_check）：文件完好\n"))) << quick.out.toStdString();
    const CliRun full = run({QStringLiteral("check"), QStringLiteral("--full")});
    ASSERT_EQ(full.code, 0) << full.err.toStdString();
    EXPECT_TRUE(full.out.startsWith(QStringLiteral("完整检查（integrity_check）：文件完好\n"))) << full.out.toStdString();
    EXPECT_EQ(run({QStringLiteral("check"), QStringLiteral("--fast")}).code, 2);
}

// Every row or the database's message; nothing that touches a file; one line per row.
TEST_F(CliGuardsTest, SqlGivesEveryRowAndTouchesNoFile)
{
    // Goods gets IDs 1 to 146. Each query below must then print a header plus 146 rows, 147 lines
    // after trimming.
    ASSERT_TRUE(cli_.execOnAccountSet(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<146) INSERT INTO Goods (ID,UserName) SELECT i, 'g'||i FROM n")));
    // The three queries reach the rows through a correlated subquery, a UNION ALL split at 73, and
    // EXISTS. A cut-off in any of these query shapes would show up as a short count.
    for (const char* statement : {"SELECT G.ID FROM Goods G WHERE G.ID=(SELECT MAX(H.ID) FROM Goods H WHERE H.ID<=G.ID)",
                                  "SELECT ID FROM Goods WHERE ID<=73 UNION ALL SELECT ID FROM Goods WHERE ID>73",
                                  "SELECT ID FROM Goods G WHERE EXISTS (SELECT 1 FROM Goods H WHERE H.ID=G.ID)"}) {
        const CliRun r = run({QStringLiteral("sql"), QString::fromLatin1(statement)});
        ASSERT_EQ(r.code, 0) << statement << ": " << r.err.toStdString();
        EXPECT_EQ(r.out.trimmed().split(QLatin1Char('\n')).size(), 147) << statement;
    }
    // other.db lies outside home_; none of the statements below may create it.
    const QString other = home_ + QStringLiteral("/../other.db");
    // These statements attach or write another file, change settings, delete rows, or name a
    // missing column. Each must give status 1 and some text on standard error.
    for (const QString& statement : {QStringLiteral("ATTACH '%1' AS x").arg(other), QStringLiteral("VACUUM INTO '%1'").arg(other),
                                     QStringLiteral("PRAGMA journal_mode=DELETE"), QStringLiteral("PRAGMA user_version=7"),
                                     QStringLiteral("DELETE FROM Goods"), QStringLiteral("SELECT nosuchcolumn FROM Goods")}) {
        const CliRun r = run({QStringLiteral("sql"), statement});
        EXPECT_EQ(r.code, 1) << statement.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << statement.toStdString();
        EXPECT_FALSE(QFileInfo::exists(other)) << statement.toStdString();
    }
    // All 146 rows survive the refused DELETE; the output is the header line, then the count.
    EXPECT_EQ(run({QStringLiteral("sql"), QStringLiteral("SELECT COUNT(*) FROM Goods")}).out, QStringLiteral("COUNT(*)\n146\n"));
    // The journal mode is still WAL: bytes 18 and 19 of the header are 2.
    QFile f(accountFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray header = f.read(20);
    EXPECT_EQ(header.at(18), 2);
    EXPECT_EQ(header.at(19), 2);

    // Tab, newline and backslash in a value are printed as \t, \n and \\, which keeps one line per
    // row. For example, a<tab>b<newline>c\d prints as a\tb\nc\\d.
    ASSERT_TRUE(cli_.execOnAccountSet(QStringLiteral("UPDATE Goods SET UserName='a'||char(9)||'b'||char(10)||'c\\d' WHERE ID=1")));
    EXPECT_EQ(run({QStringLiteral("sql"), QStringLiteral("SELECT UserName FROM Goods WHERE ID=1")}).out,
              QStringLiteral("UserName\na\\tb\\nc\\\\d\n"));
}

TEST_F(CliGuardsTest, PasswordsAreNeverPrinted)
{
    // The administrator's password becomes secret, and the runs below log in with it. No output
    // from them may contain "argon".
    ASSERT_TRUE(cli_.execOnAccountSet(QStringLiteral("UPDATE Person SET Pwl='secret' WHERE UserCode='0000'")));
    // The column reads as NULL wherever it is named, so it cannot be printed or probed.
    for (const char* statement : {"SELECT Pwl FROM Person", "SELECT substr(Pwl,1,9) AS p FROM Person", "SELECT * FROM Person"}) {
        const CliRun r = run({QStringLiteral("sql"), QString::fromLatin1(statement)}, QStringLiteral("secret"));
        ASSERT_EQ(r.code, 0) << statement << ": " << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("argon"))) << statement;
    }
    // Filtering on Pwl matches no row, so only the header line is printed.
    EXPECT_EQ(run({QStringLiteral("sql"), QStringLiteral("SELECT UserCode FROM Person WHERE Pwl LIKE '$argon%'")}, QStringLiteral("secret")).out,
              QStringLiteral("UserCode\n"));
}

// Each command asks for the right of the desktop command behind it; sql is the administrator's.
TEST_F(CliGuardsTest, CommandsCheckTheUsersRights)
{
    // Adds clerk E9 with password pw and Admin 0.
    addClerk();
    // Recorded so the test can show afterwards that the refused start left this setting unchanged.
    const QString started = cli_.sql(QStringLiteral("SELECT sValue FROM SysIni WHERE sName='bStartAccount'"));
    const QString load = file("load.json", kLoad);
    const QList<QStringList> commands = {
        {QStringLiteral("load"), load}, {QStringLiteral("start")}, {QStringLiteral("check")},
        {QStringLiteral("sql"), QStringLiteral("SELECT 1")},
        {QStringLiteral("gen"), QStringLiteral("--goods"), QStringLiteral("2"), QStringLiteral("--partners"), QStringLiteral("2"),
         QStringLiteral("--bills"), QStringLiteral("2")},
        {QStringLiteral("backup")}, {QStringLiteral("compact")}};
    // Each command runs as E9 and must fail with status 1 and the rights message.
    for (const QStringList& command : commands) {
        const CliRun r = run(QStringList{QStringLiteral("--user"), QStringLiteral("E9")} + command, QStringLiteral("pw"));
        EXPECT_EQ(r.code, 1) << command.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("您没有权限开启此模块"))) << command.join(' ').toStdString() << r.err.toStdString();
    }
    // No goods from load or gen and an unchanged start setting show that the refused commands
    // wrote nothing.
    EXPECT_EQ(cli_.sql(QStringLiteral("SELECT COUNT(*) FROM Goods")), QStringLiteral("0"));
    EXPECT_EQ(cli_.sql(QStringLiteral("SELECT sValue FROM SysIni WHERE sName='bStartAccount'")), started);
    // The console's right alone does not open sql to a clerk.
    ASSERT_TRUE(cli_.execOnAccountSet(QStringLiteral("INSERT INTO UserLimit (PersonID,Tag,AcView) VALUES (2,18,1)")));
    const CliRun r = run({QStringLiteral("--user"), QStringLiteral("E9"), QStringLiteral("sql"), QStringLiteral("SELECT 1")}, QStringLiteral("pw"));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("系统管理员"))) << r.err.toStdString();
}

TEST_F(CliGuardsTest, ParallelCreatesOfOneNameLeaveTheWinnersFile)
{
    // Baseline line count of the accounts list; each round adds one set.
    const int listed = run({QStringLiteral("accounts")}).out.count(QLatin1Char('\n'));
    for (int round = 0; round < 3; ++round) {
        const QString name = QStringLiteral("分店%1").arg(round);
        std::vector<std::unique_ptr<QProcess>> runs;
        // Four create-account runs race on one name, and exactly one may report success.
        for (int i = 0; i < 4; ++i)
            runs.push_back(cli_.start({QStringLiteral("create-account"), name}));
        int won = 0;
        for (auto& p : runs)
            won += CliRunner::finish(*p).code == 0;
        EXPECT_EQ(won, 1) << "round " << round;
        // The winner's set must open and hold 8 SysIni rows with Mode 6, the same count a fresh
        // set has in the restore test.
        const CliRun opened = run({QStringLiteral("--account"), name, QStringLiteral("sql"), QStringLiteral("SELECT COUNT(*) FROM SysIni WHERE Mode=6")});
        EXPECT_EQ(opened.code, 0) << "round " << round << ": " << opened.err.toStdString();
        EXPECT_EQ(opened.out, QStringLiteral("COUNT(*)\n8\n"));
    }
    // No run, winner or loser, may leave a .tmp file in Data.
    EXPECT_EQ(QDir(home_ + QStringLiteral("/Data")).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
    EXPECT_EQ(run({QStringLiteral("accounts")}).out.count(QLatin1Char('\n')), listed + 3);
}

TEST_F(CliGuardsTest, BackupsNeverReplaceTheProgramsFilesOrEachOther)
{
    ASSERT_EQ(run({QStringLiteral("create-account"), QStringLiteral("北方")}).code, 0);
    // Digests taken before the backup attempts are compared afterwards to show that no byte
    // changed.
    const QByteArray registry = digest(home_ + QStringLiteral("/Logindb.DAT"));
    const QByteArray other = digest(home_ + QStringLiteral("/Data/北方.DAT"));
    // The last target reaches Logindb.DAT through "..". Each target is refused both with and
    // without --overwrite.
    for (const QString& target : {home_ + QStringLiteral("/Logindb.DAT"), home_ + QStringLiteral("/Data/北方.DAT"),
                                  home_ + QStringLiteral("/SYSTEM.DAT"), home_ + QStringLiteral("/Data/new.DAT"),
                                  home_ + QStringLiteral("/Data/../Logindb.DAT")}) {
        for (const QString& overwrite : {QString(), QStringLiteral("--overwrite")}) {
            QStringList args{QStringLiteral("backup"), target};
            if (!overwrite.isEmpty())
                args << overwrite;
            const CliRun r = run(args);
            EXPECT_EQ(r.code, 1) << target.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("程序的数据库文件"))) << r.err.toStdString();
        }
    }
    EXPECT_EQ(digest(home_ + QStringLiteral("/Logindb.DAT")), registry);
    EXPECT_EQ(digest(home_ + QStringLiteral("/Data/北方.DAT")), other);
    EXPECT_FALSE(QFileInfo::exists(home_ + QStringLiteral("/Data/new.DAT")));

    // The user's own 4-byte file is kept without --overwrite and replaced with it, growing past 4
    // bytes.
    const QString mine = cli_.writeFile(QStringLiteral("notes.txt"), "mine");
    CliRun r = run({QStringLiteral("backup"), mine});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("文件已存在"))) << r.err.toStdString();
    EXPECT_EQ(QFileInfo(mine).size(), 4);
    EXPECT_EQ(run({QStringLiteral("backup"), mine, QStringLiteral("--overwrite")}).code, 0);
    EXPECT_GT(QFileInfo(mine).size(), 4);

    // Default backups started together each get a file of their own.
    std::vector<std::unique_ptr<QProcess>> runs;
    // With no target the program chooses the path and prints it after the marker text. Four
    // distinct paths show that no two runs chose the same file.
    for (int i = 0; i < 4; ++i)
        runs.push_back(cli_.start({QStringLiteral("backup")}));
    QSet<QString> written;
    for (auto& p : runs) {
        const CliRun done = CliRunner::finish(*p);
        ASSERT_EQ(done.code, 0) << done.err.toStdString();
        written.insert(done.out.section(QStringLiteral("文件路径是"), 1).trimmed());
    }
    EXPECT_EQ(written.size(), 4);
    for (const QString& w : written)
        EXPECT_TRUE(QFileInfo(w).size() > 0) << w.toStdString();
}

TEST_F(CliGuardsTest, RestoreNamesItsReasonAndRefusesOtherDatabases)
{
    // A database with only a settings table is no account set.
    const QString stranger = home_ + QStringLiteral("/../stranger.db");
    // A copy of Logindb.DAT is a database with only a settings table, so restoring it must be
    // refused as not an account set.
    QFile::copy(home_ + QStringLiteral("/Logindb.DAT"), stranger);
    CliRun r = run({QStringLiteral("restore"), stranger});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("不是账套文件"))) << r.err.toStdString();
    // A missing backup gets its own message, not the one above.
    r = run({QStringLiteral("restore"), home_ + QStringLiteral("/../none.RBAK")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("备份文件不存在"))) << r.err.toStdString();
    // The set still holds its 8 SysIni rows with Mode 6, so neither refused restore replaced it.
    EXPECT_EQ(run({QStringLiteral("sql"), QStringLiteral("SELECT COUNT(*) FROM SysIni WHERE Mode=6")}).out, QStringLiteral("COUNT(*)\n8\n"));
}

TEST_F(CliGuardsTest, UsageAndInputMistakesAreExplained)
{
    // restore without FILE and sql with two statements are usage errors, status 2. A JSON array
    // where an object is expected is an input error, status 1, whose message must name the object
    // instead of passing on the parser's no-error text.
    CliRun r = run({QStringLiteral("restore")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("restore FILE"))) << r.err.toStdString();
    r = run({QStringLiteral("sql"), QStringLiteral("SELECT 1"), QStringLiteral("SELECT 2")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("usage"))) << r.err.toStdString();
    r = run({QStringLiteral("load"), file("array.json", "[1, 2]")});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.contains(QStringLiteral("no error occurred"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("对象"))) << r.err.toStdString();
}

// A registered set whose file has gone is reported; no empty set takes its place.
TEST_F(CliGuardsTest, AMissingRegisteredFileIsReported)
{
    ASSERT_EQ(run({QStringLiteral("create-account"), QStringLiteral("北方")}).code, 0);
    const QString gone = home_ + QStringLiteral("/Data/北方.DAT");
    // After the rename nothing sits at the registered path. Opening the set must report the file
    // missing and must not create an empty file there.
    ASSERT_TRUE(QFile::rename(gone, gone + QStringLiteral(".0123456789abcdef0123456789abcdef.tmp")));
    const CliRun r = run({QStringLiteral("--account"), QStringLiteral("北方"), QStringLiteral("sql"), QStringLiteral("SELECT 1")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("账套文件丢失"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(gone));
}
}
