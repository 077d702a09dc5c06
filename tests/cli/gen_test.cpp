// The command-line program's gen command and the demo account set of a new program folder.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Exit code and decoded output of one run of the program.
struct GenRun {
    int code;
    QString out;
    QString err;
};

class CliGenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program is looked for beside the test binary's folder; without it the test is
        // skipped instead of failed.
        cli_ = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../shangtong-cli"));
        if (!QFileInfo(cli_).isExecutable())
            GTEST_SKIP() << "shangtong-cli is not built";
        ASSERT_TRUE(dir_.isValid());
        // The home lies inside the temporary directory, so each test's account sets go away with
        // dir_.
        home_ = dir_.path() + QStringLiteral("/home");
        ASSERT_EQ(run({QStringLiteral("init")}).code, 0);
    }
    // Puts --home first so that every command works on this test's home. Waits up to two minutes,
    // then reads whatever was written without checking whether the wait ran out.
    GenRun run(QStringList args)
    {
        QProcess p;
        args = QStringList{QStringLiteral("--home"), home_} + args;
        p.start(cli_, args);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    QString sql(const QString& query, const QString& account = QString())
    {
        QStringList args;
        if (!account.isEmpty())
            args << QStringLiteral("--account") << account;
        const GenRun r = run(args + QStringList{QStringLiteral("sql"), query});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        // Drops the first line, the column header printed by sql, leaving only the values.
        return r.out.section(QLatin1Char('\n'), 1).trimmed();
    }
    QString cli_, home_;
    QTemporaryDir dir_;
};
}

TEST_F(CliGenTest, FillsTheAccountSetOnceWithProgressOnStandardError)
{
    // Fixed counts and seed 9. Output names the bill count, and stderr carries progress up to
    // 150/150.
    const QStringList args{QStringLiteral("gen"), QStringLiteral("--goods"), QStringLiteral("12"), QStringLiteral("--partners"),
                           QStringLiteral("8"), QStringLiteral("--bills"), QStringLiteral("150"), QStringLiteral("--seed"),
                           QStringLiteral("9")};
    GenRun r = run(args);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("generated 150 bills"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("正在生成模拟数据... 150/150")));
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM Goods")), QStringLiteral("12"));
    // The generated books must need no correction.
    r = run({QStringLiteral("check")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("0 行已更正"))) << r.out.toStdString();

    // The books are there now: a second run is refused.
    r = run(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("账套已经启用")));
}

TEST_F(CliGenTest, WrongUsageIsReported)
{
    // No options at all, a missing --bills, a count that is not a number, and an unknown option:
    // each must be a usage error with exit 2.
    const QList<QStringList> cases = {
        {QStringLiteral("gen")},
        {QStringLiteral("gen"), QStringLiteral("--goods"), QStringLiteral("5"), QStringLiteral("--partners"), QStringLiteral("4")},
        {QStringLiteral("gen"), QStringLiteral("--goods"), QStringLiteral("x"), QStringLiteral("--partners"), QStringLiteral("4"),
         QStringLiteral("--bills"), QStringLiteral("9")},
        {QStringLiteral("gen"), QStringLiteral("--goods"), QStringLiteral("5"), QStringLiteral("--partners"), QStringLiteral("4"),
         QStringLiteral("--bills"), QStringLiteral("9"), QStringLiteral("--colour"), QStringLiteral("1")},
    };
    for (const QStringList& c : cases)
        EXPECT_EQ(run(c).code, 2) << c.join(QLatin1Char(' ')).toStdString();
    // None of these runs wrote a bill.
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM BillSale")), QStringLiteral("0"));
}

TEST_F(CliGenTest, NewProgramFolderHasTheDemoAccountSet)
{
    // init leaves a demo set file in Data; queries reach it with --account.
    EXPECT_TRUE(QFileInfo::exists(home_ + QStringLiteral("/Data/演示账套.DAT")));
    const QString demo = QStringLiteral("演示账套");
    // The demo set holds more than 50 BillSale rows of mode 2, and check finds nothing to correct.
    EXPECT_GT(sql(QStringLiteral("SELECT COUNT(*) FROM BillSale WHERE BillMode=2"), demo).toInt(), 50);
    EXPECT_EQ(sql(QStringLiteral("SELECT UserName FROM Company"), demo), QStringLiteral("柏川副食品商行"));
    const GenRun r = run({QStringLiteral("--account"), demo, QStringLiteral("check")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("0 行已更正"))) << r.out.toStdString();
    // The default account set stays empty.
    EXPECT_EQ(sql(QStringLiteral("SELECT COUNT(*) FROM BillSale")), QStringLiteral("0"));
}
