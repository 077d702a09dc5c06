/*
 * Drives the MonthAggregate window through its accessors and simulated mouse clicks. The clock is
 * set to 2024-03-31 and one March sale is seeded so the closing checks can pass. The scripted
 * prompter answers the window's questions, and results are read back through LatestMonthClosing
 * and the prompter's last text.
 */
#include "app/appstate.h"
#include "app/dataservices.h"
#include "routines/monthclosing.h"
#include "routines/ui/monthaggregate.h"
#include "support/fixture.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {
class MonthWindow : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        App().AccountStarted = true;
        App().setClock(QDateTime(QDate(2024, 3, 31), QTime(9, 0)));
        // Without a business bill, the closing check would refuse before any closing.
        ExecSQL(QStringLiteral("INSERT INTO BillSale (ID,BillType,BillMode,BillDate) VALUES (1,112,2,'2024-03-05')"));
    }
};

TEST_F(MonthWindow, ClosesTheMonthAndOffersTheNextOne)
{
    MonthAggregate w;
    // With no closing yet, the start is proposed as 2024-03-01 and left editable.
    EXPECT_EQ(w.startEdit()->date(), QDate(2024, 3, 1));
    EXPECT_TRUE(w.startEdit()->isEnabled());
    EXPECT_EQ(w.nameEdit()->text(), QStringLiteral("3月"));
    EXPECT_EQ(w.lastClosingLabel()->text(), QStringLiteral("本账套还没有做过月结存！"));
    QTest::mouseClick(w.actionButton(), Qt::LeftButton);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("月结存成功"));
    EXPECT_EQ(LatestMonthClosing().id, 1);
    // The next closing starts the day after and its start cannot be changed.
    EXPECT_EQ(w.startEdit()->date(), QDate(2024, 4, 1));
    EXPECT_FALSE(w.startEdit()->isEnabled());
    EXPECT_EQ(w.lastClosingLabel()->text(), QStringLiteral("最近结存月：3月"));
}

TEST_F(MonthWindow, SecondPageUndoesTheLatestClosing)
{
    ASSERT_EQ(CloseMonth(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("3月")).valueOr(0), 1);
    MonthAggregate w;
    // Page 1 turns the shared action button into the reopen action.
    w.pages()->setCurrentIndex(1);
    EXPECT_EQ(w.actionButton()->text(), QStringLiteral("反月结存"));
    // Cancelling the confirmation leaves closing 1 in place.
    prompter().answers = {IDCANCEL};
    QTest::mouseClick(w.actionButton(), Qt::LeftButton);
    EXPECT_EQ(LatestMonthClosing().id, 1);
    EXPECT_TRUE(prompter().lastText().startsWith(QStringLiteral("确认要对起始日：2024-03-01")));
    prompter().answers = {IDOK};
    QTest::mouseClick(w.actionButton(), Qt::LeftButton);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("反月结存成功"));
    EXPECT_EQ(LatestMonthClosing().id, 0);
}

TEST_F(MonthWindow, ACheckThatFailsIsShownAndNothingHappens)
{
    MonthAggregate w;
    // An empty name fails the check; the window shows its message and closes nothing.
    w.nameEdit()->clear();
    QTest::mouseClick(w.actionButton(), Qt::LeftButton);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("本月名称不能为空"));
    EXPECT_EQ(LatestMonthClosing().id, 0);
}
}
