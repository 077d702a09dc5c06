/*
 * Exercises the month-closing routines against a fresh account database whose clock is fixed at
 * 2024-03-31 and whose account is marked started. CheckMonthClosing validates a proposed range and
 * name. CloseMonth records the closing in MonthOfMaster, copies goods stock and per-customer sums
 * into MonthOfGoods and MonthOfCustomer, and stamps each bill dated in the range with the new
 * closing's PeriodID. ReopenLatestMonth undoes the newest closing, and ProposeMonthClosing and
 * LatestMonthClosing read back what earlier closings left. Each test seeds bills by date, then
 * calls the routines in sequence, so later calls depend on the closings that earlier calls wrote.
 */
#include "app/appstate.h"
#include "app/dataservices.h"
#include "routines/monthclosing.h"
#include "support/fixture.h"

namespace {
class MonthClosingTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        App().AccountStarted = true;
        // Closing and reopening are judged against this clock; moving it into April is what makes
        // the reopen in ReopeningIsRefusedInAMonthWithoutItsClosing fail.
        App().setClock(QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
    }
    // Inserts a minimal bill with fixed BillType 1 and BillMode 2, so only the date matters to the
    // closing. The table name is spliced into the SQL text, so it must be a literal table name;
    // the id and date are bound.
    void addBill(const char* table, int id, const QString& date)
    {
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO %1 (ID,BillType,BillMode,BillDate) VALUES (?,1,2,?)").arg(QLatin1String(table)),
                            {id, date}));
    }
    int periodOf(const char* table, int id)
    {
        // A missing row and a NULL PeriodID both read as 0, the same as an unstamped bill.
        return QueryScalar(AccountDb(), QStringLiteral("SELECT PeriodID FROM %1 WHERE ID=?").arg(QLatin1String(table)), {id}).toInt();
    }
    int count(const QString& table)
    {
        return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
};

TEST_F(MonthClosingTest, ChecksRunInOrder)
{
    const QDate s(2024, 3, 1), e(2024, 3, 31);
    // The checks are reached one at a time: each step below satisfies the previous check, so the
    // next message surfaces.
    App().AccountStarted = false;
    EXPECT_EQ(CheckMonthClosing(s, e, QStringLiteral("3月")).message(), QStringLiteral("账套在启用之前不能进行月结存"));
    App().AccountStarted = true;
    // Only warehouse and production bills: no business bills.
    addBill("BillDepot", 1, QStringLiteral("2024-03-02"));
    addBill("BillWork", 1, QStringLiteral("2024-03-02"));
    // Depot and work bills exist, yet the check still reports no business bills, so they do not
    // count toward it.
    EXPECT_EQ(CheckMonthClosing(s, e, QStringLiteral("3月")).message(), QStringLiteral("没有业务单据，不能进行月结存操作！"));
    // One money bill is enough to pass the business-bill check.
    addBill("BillMoney", 1, QStringLiteral("2024-03-03"));
    // A name made only of spaces is treated as empty.
    EXPECT_EQ(CheckMonthClosing(s, e, QStringLiteral("  ")).message(), QStringLiteral("本月名称不能为空"));
    // An end equal to the start is refused, so the end must be strictly later.
    EXPECT_EQ(CheckMonthClosing(e, e, QStringLiteral("3月")).message(), QStringLiteral("本月结束日必须大于开始日"));
    EXPECT_TRUE(CheckMonthClosing(s, e, QStringLiteral("3月")).ok());
}

TEST_F(MonthClosingTest, ClosingSnapshotsAndStampsItsBills)
{
    addBill("BillSale", 1, QStringLiteral("2024-03-05"));
    addBill("BillStock", 1, QStringLiteral("2024-02-28"));
    addBill("BillDepot", 1, QStringLiteral("2024-03-31"));
    // Goods 1 has two depot rows, so its snapshot sums 10+2=12 units and 50+12=62 in value; goods
    // 2 is present but not queried.
    ExecSQL(QStringLiteral("INSERT INTO GoodsStock (GoodsID,DepotID,Number,Price,Total) VALUES (1,1,10,5,50),(1,2,2,6,12),(2,1,3,1,3)"));
    // Customer 1's March row gives RpTotal 100-30=70, and its February row of 999 lies before the
    // range and is left out; customer 2's mode 62 row shows up in Payble as 80.
    ExecSQL(QStringLiteral("INSERT INTO CustomerMoney (CustomerID,Mode,BillDate,RpTotal,OverTotal) VALUES "
                           "(1,61,'2024-03-05',100,30),(2,62,'2024-03-06',80,0),(1,61,'2024-02-01',999,0)"));
    // Customer 3's BillType 115 row nets 20-5=15 and is expected as -15; the Initial=1 row
    // carrying InitTotal 500 does not enter RpTotal.
    ExecSQL(QStringLiteral("INSERT INTO CustomerMoney (CustomerID,Mode,BillType,BillDate,RpTotal,OverTotal,InitTotal,Initial) "
                           "VALUES (3,61,115,'2024-03-07',20,5,0,0),(3,61,0,'2024-03-01',0,0,500,1)"));
    const ResultOf<int> closed = CloseMonth(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("三月份结存"));
    // valueOr(0) turns a failed closing into 0, and the streamed message then explains why.
    ASSERT_EQ(closed.valueOr(0), 1) << closed.message().toStdString();
    EXPECT_EQ(periodOf("BillSale", 1), 1);
    EXPECT_EQ(periodOf("BillDepot", 1), 1); // a date range ending on a day includes that day
    // Dated 2024-02-28, before the range start, so the bill keeps PeriodID 0.
    EXPECT_EQ(periodOf("BillStock", 1), 0);
    const MonthClosing m = LatestMonthClosing();
    EXPECT_EQ(m.period, QStringLiteral("三月份结")); // at most four characters
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT SumNumber FROM MonthOfGoods WHERE GoodsID=1")).toDouble(), 12.0);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT SumTotal FROM MonthOfGoods WHERE GoodsID=1")).toDouble(), 62.0);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT RpTotal FROM MonthOfCustomer WHERE CustomerID=1")).toDouble(), 70.0);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Payble FROM MonthOfCustomer WHERE CustomerID=2")).toDouble(), 80.0);
    // A return lowers what the customer owes; the opening balance is no change of the month.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT RpTotal FROM MonthOfCustomer WHERE CustomerID=3")).toDouble(), -15.0);
}

TEST_F(MonthClosingTest, ClosingsFollowEachOtherWithoutGaps)
{
    addBill("BillSale", 1, QStringLiteral("2024-03-05"));
    // Closes only the first half of March.
    ASSERT_EQ(CloseMonth(QDate(2024, 3, 1), QDate(2024, 3, 15), QStringLiteral("上旬")).valueOr(0), 1);
    const MonthClosingProposal p = ProposeMonthClosing();
    EXPECT_TRUE(p.startFixed);
    // The proposal begins one day after the last closing's end (2024-03-15 + 1) and cannot be
    // moved.
    EXPECT_EQ(p.start, QDate(2024, 3, 16));
    EXPECT_EQ(p.end, QDate(2024, 3, 31));
    EXPECT_EQ(p.name, QStringLiteral("3月"));
    // Starting on the 20th would leave 16 to 19 March uncovered, so the closing is refused.
    const ResultOf<int> gap = CloseMonth(QDate(2024, 3, 20), QDate(2024, 3, 31), QStringLiteral("下旬"));
    EXPECT_FALSE(gap.ok());
    EXPECT_FALSE(gap.message().isEmpty());
    // Taking the proposal closes the rest of March as closing 2.
    EXPECT_EQ(CloseMonth(p.start, p.end, QStringLiteral("下旬")).valueOr(0), 2);
}

TEST_F(MonthClosingTest, TheThirteenthClosingOfAYearIsRefused)
{
    // The only sale is dated 2024, outside every range below, yet each closing passes; the
    // business-bill check therefore does not look only inside the range.
    addBill("BillSale", 1, QStringLiteral("2024-01-05"));
    QDate start(2023, 1, 1);
    // Twelve ten-day closings: the i-th starts 10(i-1) days after 2023-01-01, so the twelfth
    // covers 2023-04-21 to 04-30 and the thirteenth would begin 2023-05-01, still in 2023.
    for (int i = 1; i <= 12; ++i) {
        const QDate end = start.addDays(9);
        // Consecutive closings get ids 1 to 12 in order.
        ASSERT_EQ(CloseMonth(start, end, QString::number(i)).valueOr(0), i);
        start = end.addDays(1);
    }
    EXPECT_EQ(CloseMonth(start, start.addDays(5), QStringLiteral("13")).message(), QStringLiteral("本年度月结存已超过期作12次!"));
}

TEST_F(MonthClosingTest, ReopeningRestoresThePeriodStamps)
{
    addBill("BillSale", 1, QStringLiteral("2024-03-05"));
    // Bills in two tables show that both kinds of stamps are restored.
    addBill("BillMoney", 2, QStringLiteral("2024-03-06"));
    ASSERT_EQ(CloseMonth(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("3月")).valueOr(0), 1);
    // Only one closing exists, so reopening the latest removes all closing data.
    ASSERT_TRUE(ReopenLatestMonth());
    EXPECT_EQ(periodOf("BillSale", 1), 0);
    EXPECT_EQ(periodOf("BillMoney", 2), 0);
    EXPECT_EQ(count(QStringLiteral("MonthOfMaster")), 0);
    EXPECT_EQ(count(QStringLiteral("MonthOfGoods")) + count(QStringLiteral("MonthOfCustomer")), 0);
}

TEST_F(MonthClosingTest, ReopeningIsRefusedInAMonthWithoutItsClosing)
{
    addBill("BillSale", 1, QStringLiteral("2024-03-05"));
    ASSERT_EQ(CloseMonth(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("3月")).valueOr(0), 1);
    // The latest closing covers March, but the clock now says April, which has no closing of its
    // own.
    App().setClock(QDateTime(QDate(2024, 4, 10), QTime(9, 0)));
    EXPECT_EQ(ReopenLatestMonth().message(), QStringLiteral("本月尚未结存,不能进行反结存!"));
    // The refused reopen leaves the March closing in place.
    EXPECT_EQ(count(QStringLiteral("MonthOfMaster")), 1);
}

TEST_F(MonthClosingTest, AFailingStepLeavesEverythingAsItWas)
{
    addBill("BillSale", 1, QStringLiteral("2024-03-05"));
    ExecSQL(QStringLiteral("INSERT INTO GoodsStock (GoodsID,DepotID,Number,Price,Total) VALUES (1,1,10,5,50)"));
    // The trigger aborts any update of PeriodID on BillWork. The insert below does not fire it, so
    // the abort only happens when CloseMonth stamps bills.
    ASSERT_TRUE(ExecSQL(QStringLiteral("CREATE TRIGGER failStamp BEFORE UPDATE OF PeriodID ON BillWork "
                                       "BEGIN SELECT RAISE(ABORT,'injected'); END")));
    addBill("BillWork", 1, QStringLiteral("2024-03-07"));
    // Any failing step yields the generic failure message rather than the trigger's text.
    EXPECT_EQ(CloseMonth(QDate(2024, 3, 1), QDate(2024, 3, 31), QStringLiteral("3月")).message(), QStringLiteral("月结存失败"));
    // The closing record, the goods snapshot and the sale's stamp are all absent afterwards, so
    // the closing is undone as a whole.
    EXPECT_EQ(count(QStringLiteral("MonthOfMaster")), 0);
    EXPECT_EQ(count(QStringLiteral("MonthOfGoods")), 0);
    EXPECT_EQ(periodOf("BillSale", 1), 0);
}
}
