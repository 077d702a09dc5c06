// Usage asked for is an answer (standard output, status 0); each command has its own help; the
// manual page lists exactly the registered commands.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include "support/clirunner.h"

namespace {
// Runs on the runner, cli and Run members of CliProgramTest.
class CliHelpTest : public CliProgramTest {
protected:
    void SetUp() override
    {
        if (!runner.available())
            GTEST_SKIP() << "shangtong-cli is not built";
    }
    // The command names the full usage lists.
    QStringList commands()
    {
        // Names are read after the "commands:" line of --help, taking the first word of each
        // non-empty line. Any other line placed there would be taken for a command.
        const Run r = cli({QStringLiteral("--help")});
        const QString listed = r.out.section(QStringLiteral("commands:\n"), 1);
        QStringList names;
        for (const QString& line : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names << line.trimmed().section(QLatin1Char(' '), 0, 0);
        return names;
    }
};

TEST_F(CliHelpTest, AskedForUsageGoesToStandardOutputWithStatusZero)
{
    for (const QStringList& args : {QStringList{QStringLiteral("--help")}, QStringList{QStringLiteral("-h")},
                                    QStringList{QStringLiteral("help")}}) {
        const Run r = cli(args);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage: shangtong-cli"))) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
    // Wrong usage stays wrong: standard error, status 2.
    const Run wrong = cli({QStringLiteral("--no-such-option")});
    EXPECT_EQ(wrong.code, 2);
    EXPECT_TRUE(wrong.out.isEmpty());
    EXPECT_TRUE(wrong.err.startsWith(QStringLiteral("usage: shangtong-cli")));
}

TEST_F(CliHelpTest, EachCommandHasItsOwnHelp)
{
    const QStringList names = commands();
    ASSERT_TRUE(names.contains(QStringLiteral("backup"))) << names.join(' ').toStdString();
    for (const QString& name : names) {
        // Each command's help starts with its own usage line, and the second line must hold a
        // summary.
        const Run r = cli({QStringLiteral("help"), name});
        ASSERT_EQ(r.code, 0) << name.toStdString();
        const QStringList lines = r.out.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2) << name.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("usage: shangtong-cli [OPTIONS] ") + name)) << lines[0].toStdString();
        EXPECT_FALSE(lines[1].trimmed().isEmpty()) << name.toStdString() << " has no summary";
    }
    const Run report = cli({QStringLiteral("help"), QStringLiteral("report")});
    // The report help must list at least one numbered entry: a newline, two spaces, digits, a tab,
    // then text.
    EXPECT_TRUE(report.out.contains(QRegularExpression(QStringLiteral("\n  \\d+\t\\S")))) << report.out.toStdString();
    // An unknown command is a usage error: status 2 and nothing on standard output.
    const Run unknown = cli({QStringLiteral("help"), QStringLiteral("no-such-command")});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.out.isEmpty());
}

TEST_F(CliHelpTest, TheManualPageListsEveryCommandAndNoOther)
{
    // The page is read from the source tree; SHANGTONG_SOURCE_DIR is set by the build.
    QFile page(QStringLiteral(SHANGTONG_SOURCE_DIR "/packaging/man/shangtong-cli.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    // Only the text between the COMMANDS heading and the next .SH heading is searched, so names in
    // other sections do not count.
    const QString section = text.section(QStringLiteral("\n.SH COMMANDS\n"), 1).section(QStringLiteral("\n.SH "), 0, 0);
    // Each command is a tagged paragraph: ".TP" then ".B name ...", with roff's "\-" for "-".
    static const QRegularExpression entry(QStringLiteral("\\.TP\n\\.B (\\S+)"));
    QSet<QString> documented;
    for (auto it = entry.globalMatch(section); it.hasNext();)
        documented.insert(it.next().captured(1).replace(QStringLiteral("\\-"), QStringLiteral("-")));
    const QStringList names = commands();
    // The comparison is between sets, so order and repeats do not matter, but any missing or extra
    // name fails.
    EXPECT_EQ(documented, QSet<QString>(names.begin(), names.end()));
}
}
