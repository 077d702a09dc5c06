// The conversations of year closing and reverse opening, answered by the scripted prompter.
#include "app/appstate.h"
#include "app/dataservices.h"
#include "routines/periodroutines.h"
#include "support/booksfixture.h"
#include <QDir>

namespace {
class PeriodRoutines : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        // Each test starts with one sale, so bills() reads 1 until a year closing or reverse
        // opening empties BillSale.
        save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 9}}, 5));
    }
    int bills() { return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSale")).toInt(); }
    // Counts plain files in the Backup folder, which is where the backups asserted below are
    // expected.
    int backups() { return QDir(path(QStringLiteral("Backup"))).entryList(QDir::Files).size(); }
};

TEST_F(PeriodRoutines, YearClosingAsksConfirmsAndBacksUp)
{
    // answers are the scripted replies, consumed in order; closed and backups are the expected
    // return value and backup file count.
    struct Case { std::vector<int> answers; bool closed; int backups; };
    const Case cases[] = {
        {{IDCANCEL}, false, 0},         // not confirmed
        {{IDOK, IDCANCEL}, false, 0},   // backup question cancelled
        {{IDOK, IDYES}, true, 1},       // backup, then the closing
    };
    // The cases run one after another on the same books, so the backup count is cumulative; only
    // the last case, which closes, adds one.
    for (const Case& c : cases) {
        // Replacing the answers and clearing shown each time keeps one case's replies out of the
        // next.
        prompter().answers.assign(c.answers.begin(), c.answers.end());
        prompter().shown.clear();
        EXPECT_EQ(RunYearClosing(), c.closed);
        EXPECT_EQ(bills(), c.closed ? 0 : 1);
        EXPECT_EQ(backups(), c.backups);
    }
    EXPECT_EQ(prompter().lastText(), QStringLiteral("年结存操作成功！"));
}

TEST_F(PeriodRoutines, YearClosingIsRefusedBeforeStart)
{
    App().AccountStarted = false;
    EXPECT_FALSE(RunYearClosing());
    EXPECT_EQ(prompter().lastText(), QStringLiteral("启用账套之前不能进行年结存操作！"));
    EXPECT_EQ(bills(), 1);
}

TEST_F(PeriodRoutines, ReverseOpeningCancelStopsAndNoGoesOnWithoutBackup)
{
    // Cancelling the first question, the backup prompt, stops the reversal with nothing deleted.
    prompter().answers = {IDCANCEL};
    EXPECT_FALSE(RunReverseOpening());
    EXPECT_EQ(bills(), 1);
    EXPECT_EQ(prompter().shown.back().caption, QStringLiteral("是否备份数据库"));
    // Declining the backup still reverses the opening: bills go, no backup file appears and the
    // account is no longer started.
    prompter().answers = {IDNO};
    EXPECT_TRUE(RunReverseOpening());
    EXPECT_EQ(bills(), 0);
    EXPECT_EQ(backups(), 0);
    EXPECT_FALSE(App().AccountStarted);
}

TEST_F(PeriodRoutines, ReverseOpeningWithBackupLeavesADatedCopy)
{
    prompter().answers = {IDYES};
    EXPECT_TRUE(RunReverseOpening());
    const QStringList files = QDir(path(QStringLiteral("Backup"))).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The backup name ends in .DAT and contains no colon, a character that Windows file names
    // cannot hold.
    EXPECT_TRUE(files[0].endsWith(QStringLiteral(".DAT")));
    EXPECT_FALSE(files[0].contains(QLatin1Char(':')));
}
}
