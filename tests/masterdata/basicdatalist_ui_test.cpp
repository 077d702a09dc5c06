/*
 * Drives the BasicDataList window through its buttons, its level navigation and the BasicItemEdit
 * dialog. A click that opens the dialog does not return until the dialog closes. whenModal is
 * therefore armed first; it polls for the dialog and runs the test's steps inside it. prompter()
 * records each message shown and supplies queued answers to questions. The fixture inserts one
 * BaseInfo row each for kinds 31, 35 and 32 before the window is shown; the window starts on kind
 * 31.
 */
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "masterdata/ui/basicdatalist.h"
#include "masterdata/ui/basicitemedit.h"
#include "grid/ui/datagrid.h"
#include "support/fixture.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Must be called before the click that opens the dialog. It checks every 10 ms and gives up after
// 200 tries, about 2 seconds, without calling f.
void whenModal(std::function<void(BasicItemEdit*)> f, int tries = 200)
{
    // Re-arming a single-shot timer, instead of looping, keeps the event loop running, so the
    // dialog can appear between checks.
    QTimer::singleShot(10, [f, tries] {
        if (auto* w = qobject_cast<BasicItemEdit*>(QApplication::activeModalWidget()))
            f(w);
        else if (tries > 0)
            whenModal(f, tries - 1);
    });
}

class BasicDataListUiTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,ParentID,Mode,Name1,Name2,sValues) VALUES "
                                           "(1,-1,31,'个','',0),(2,-1,35,'现金','0',1),(3,-1,32,'五金','',0)")));
        window = std::make_unique<BasicDataList>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The window is destroyed before the base TearDown runs.
        window.reset();
        ProgramFolderTest::TearDown();
    }
    static QString name(int id)
    {
        return LookupById(QString::number(id), QStringLiteral("BaseInfo"), QStringLiteral("Name1"));
    }
    std::unique_ptr<BasicDataList> window;
};

TEST_F(BasicDataListUiTest, AddEditAndDeleteAUnit)
{
    ASSERT_EQ(window->kind(), 31);
    EXPECT_EQ(window->rowSet()->rowCount(), 1);

    // add: an empty name is refused, then the unit is saved with the next ID
    whenModal([this](BasicItemEdit* d) {
        // The dialog's label and title come from the unit list, and only two edit boxes are shown
        // for units.
        EXPECT_EQ(d->label(0)->text(), QStringLiteral("单位名称："));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("商品单位")) << "the dialog is named after its list";
        EXPECT_FALSE(d->edit(2)->isVisibleTo(d)) << "units have two boxes";
        // Saving with an empty name shows the message and leaves the dialog open for the next
        // steps.
        d->saveExitButton()->click();
        EXPECT_EQ(prompter().lastText(), QStringLiteral("单位名称不能为空！"));
        d->edit(0)->setText(QStringLiteral("箱"));
        d->edit(1)->setText(QStringLiteral("十二个"));
        // F10 in the box saves and closes the dialog, which lets the add click return.
        QTest::keyClick(d->edit(1), Qt::Key_F10);
    });
    window->addButton()->click();
    // The new unit gets ID 4, after the three inserted rows, and Mode 31 from the current tab.
    EXPECT_EQ(name(4), QStringLiteral("箱"));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Mode FROM BaseInfo WHERE ID=4")).toInt(), 31);
    EXPECT_EQ(window->rowSet()->rowCount(), 2);

    // edit, then "保存新增": the unit keeps its ID and a new row starts; cancelling drops it
    window->rowSet()->setCurrentRow(0);
    whenModal([](BasicItemEdit* d) {
        EXPECT_EQ(d->edit(0)->text(), QStringLiteral("个"));
        d->edit(0)->setText(QStringLiteral("只"));
        // Save-and-add stores the edit and clears the boxes for a new row. Escape then cancels
        // that new row, so the list still has two rows and none pending.
        d->saveAddButton()->click();
        EXPECT_TRUE(d->edit(0)->text().isEmpty());
        QTest::keyClick(d->edit(0), Qt::Key_Escape);
    });
    window->editRow();
    EXPECT_EQ(name(1), QStringLiteral("只"));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BaseInfo WHERE Mode=31")).toInt(), 2);
    EXPECT_EQ(window->rowSet()->rowCount(), 2);
    EXPECT_EQ(window->rowSet()->pendingCount(), 0);

    // delete after the question; Cancel keeps the row
    window->rowSet()->setCurrentRow(0);
    // The queued answer replies to the delete question. IDCANCEL leaves the row, and IDOK deletes
    // it.
    prompter().answers = {IDCANCEL};
    window->deleteButton()->click();
    EXPECT_EQ(name(1), QStringLiteral("只"));
    prompter().answers = {IDOK};
    window->deleteButton()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("数据删除后不可恢复，确实要删除数据吗？"));
    EXPECT_TRUE(name(1).isEmpty());
    EXPECT_EQ(window->rowSet()->rowCount(), 1);
}

TEST_F(BasicDataListUiTest, DefaultSettlementMethodIsNotDeleted)
{
    // Tab 4 shows kind 35, whose only row (ID 2) was inserted with sValues 1, so the delete is
    // refused.
    window->tabBar()->setCurrentIndex(4);
    ASSERT_EQ(window->kind(), 35);
    window->deleteButton()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("系统默认值不能删除"));
    EXPECT_EQ(name(2), QStringLiteral("现金"));
}

TEST_F(BasicDataListUiTest, CategoryAddedUnderItsParentAndLevelUpReturns)
{
    window->tabBar()->setCurrentIndex(1);
    ASSERT_EQ(window->kind(), 32);
    // openLevel enters the current row, 五金 with ID 3. level() then reports 3, and the new list is
    // empty.
    window->openLevel(); // into 五金
    EXPECT_EQ(window->level(), 3);
    EXPECT_TRUE(window->rowSet()->isEmpty());
    whenModal([](BasicItemEdit* d) {
        d->edit(0)->setText(QStringLiteral("螺丝"));
        d->saveExitButton()->click();
    });
    window->addButton()->click();
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT ParentID FROM BaseInfo WHERE Name1=?"), {QStringLiteral("螺丝")}).toInt(), 3);
    EXPECT_EQ(window->rowSet()->rowCount(), 1);
    // A right click on the grid goes back up to the top level and makes the parent row current.
    QTest::mouseClick(window->grid()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(window->level(), -1);
    EXPECT_EQ(window->rowSet()->text(QStringLiteral("Name1")), QStringLiteral("五金"));
}
}
