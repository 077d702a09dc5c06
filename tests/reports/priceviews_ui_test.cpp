/*
 * Tests three report-centre views on the standard books: goods price management (216), the
 * customer price table (212) and the operation log (12). The price panel's adjust applies a target
 * price computed from a source price, an operator and a number to the rows the filter shows, and
 * it refuses division by zero. Saving goods prices writes only prices, so a stock change made
 * meanwhile survives. Customer prices need a chosen customer and refuse negative input through the
 * model's setData. Clearing the log is refused for non-administrators and needs a yes answer.
 */
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/rowsetmodel.h"
#include "reports/reportquery.h"
#include "reports/ui/pricepanel.h"
#include "reports/ui/reportcenter.h"
#include "support/booksfixture.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Goods price management, the customer price table and the operation log on the standard books.
namespace {
class PriceViewsTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
    }
    // Scans for the row whose ID matches, giving -1 when none does.
    static int rowOf(const RowSet* rs, int id)
    {
        for (int r = 0; r < rs->rowCount(); ++r)
            if (rs->value(r, QStringLiteral("ID")).toInt() == id)
                return r;
        return -1;
    }
    static ReportCenter* open(int code)
    {
        auto* w = new ReportCenter(code);
        w->show();
        return w;
    }
    // Combo items are picked by visible text; text that is missing gives index -1, which leaves
    // the box with no current item.
    static void adjust(ReportCenter* w, const QString& target, const QString& source, const QString& op, const QString& number)
    {
        PricePanel* p = w->pricePanel();
        p->targetBox()->setCurrentIndex(p->targetBox()->findText(target));
        p->sourceBox()->setCurrentIndex(p->sourceBox()->findText(source));
        p->operatorBox()->setCurrentIndex(p->operatorBox()->findText(op));
        p->numberEdit()->setText(number);
        QTest::mouseClick(p->adjustButton(), Qt::LeftButton);
    }
    double goodsField(int id, const char* field)
    {
        // The field name is spliced into the SQL, while the ID is bound as a parameter.
        return QueryScalar(AccountDb(), QStringLiteral("SELECT %1 FROM Goods WHERE ID=?").arg(QLatin1String(field)), {id}).toDouble();
    }
};

TEST_F(PriceViewsTest, GoodsPricesAdjustTheFilteredRowsAndSaveOnlyThePrices)
{
    ReportCenter* w = open(216);
    ASSERT_TRUE(w->pricePanel()->isVisible());
    EXPECT_FALSE(w->pricePanel()->customerBox()->isVisible());
    prompter().shown.clear();
    adjust(w, QStringLiteral("参考售价"), QStringLiteral("参考进价"), QStringLiteral("除以"), QStringLiteral("0"));
    EXPECT_EQ(prompter().lastText(), QStringLiteral("零不能做除数"));
    // The refused division marks no row as edited.
    EXPECT_EQ(w->rowSet()->pendingCount(), 0);

    // only the goods the filter shows change
    w->fieldBox()->setCurrentIndex(w->fieldBox()->findData(QStringLiteral("UserCode")));
    w->findEdit()->setText(QStringLiteral("G0"));
    QTest::keyClick(w->findEdit(), Qt::Key_Return);
    // Filtering UserCode on "G0" leaves one row, the goodsAvg row that the checks below read.
    ASSERT_EQ(w->rowSet()->rowCount(), 1);
    adjust(w, QStringLiteral("参考售价"), QStringLiteral("参考进价"), QStringLiteral("乘以"), QStringLiteral("1.2"));
    // 6 is the purchase price × 1.2, which puts the reference purchase price at 5.
    EXPECT_DOUBLE_EQ(w->rowSet()->value(0, QStringLiteral("OutPrice")).toDouble(), 6);
    EXPECT_TRUE(w->saveButton()->isEnabled());
    // stock moves meanwhile (another window posts a bill): saving prices must not undo it
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Goods SET Number=99 WHERE ID=?"), {goodsAvg}));
    QTest::mouseClick(w->saveButton(), Qt::LeftButton);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("恭喜，数据更新成功！"));
    EXPECT_DOUBLE_EQ(goodsField(goodsAvg, "OutPrice"), 6);
    EXPECT_DOUBLE_EQ(goodsField(goodsAvg, "Number"), 99);
    EXPECT_DOUBLE_EQ(goodsField(goodsFifo, "OutPrice"), 8); // filtered out: as it was
    // quantity and cost are the ledger's, never typed here
    EXPECT_FALSE(w->grid()->gridModel()->flags(w->grid()->gridModel()->index(0, w->grid()->columnOfField(QStringLiteral("Number"))))
                 & Qt::ItemIsEditable);
    w->close();
}

TEST_F(PriceViewsTest, CustomerPricesNeedACustomerAndKeepThePricesTyped)
{
    ReportCenter* w = open(212);
    PricePanel* panel = w->pricePanel();
    ASSERT_TRUE(panel->customerBox()->isVisible());
    prompter().shown.clear();
    QTest::mouseClick(w->saveButton(), Qt::LeftButton); // disabled: nothing edited
    // The save is called directly because the button is disabled, so the missing-customer check
    // can be reached.
    w->save();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("请选择一个客户！"));

    // The customer is chosen by its item data, and the view's filter follows it.
    panel->customerBox()->setCurrentIndex(panel->customerBox()->findData(customer));
    EXPECT_EQ(w->filter().customer, customer);
    const int row = rowOf(w->rowSet(), goodsFifo);
    ASSERT_GE(row, 0);
    RowSetModel* m = w->grid()->gridModel();
    const QModelIndex price = m->index(row, w->grid()->columnOfField(QStringLiteral("CustomPrice")));
    ASSERT_TRUE(m->flags(price) & Qt::ItemIsEditable);
    // setData refuses the negative text, prompts, and leaves the cell unchanged.
    EXPECT_FALSE(m->setData(price, QStringLiteral("-2"), Qt::EditRole));
    EXPECT_EQ(prompter().lastText(), QStringLiteral("不能输入负数！"));
    ASSERT_TRUE(m->setData(price, QStringLiteral("7.5"), Qt::EditRole));
    QTest::mouseClick(w->saveButton(), Qt::LeftButton);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("恭喜，数据更新成功！"));
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT CustomPrice FROM CustomerPrice WHERE CustomerID=? AND GoodsID=?"),
                                 {customer, goodsFifo}).toDouble(), 7.5);
    // Only the edited goods gets a price row for this customer.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM CustomerPrice WHERE CustomerID=?"), {customer}).toInt(), 1);
    EXPECT_DOUBLE_EQ(w->rowSet()->value(rowOf(w->rowSet(), goodsFifo), QStringLiteral("CustomPrice")).toDouble(), 7.5);
    w->close();
}

TEST_F(PriceViewsTest, ClearingTheOperationLogAsksAndIsForAdministratorsOnly)
{
    // Three login entries are added for 08:00, 08:01 and 08:02 of the fixture's day.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Operation (InDate,UserName,Opration,Mode) VALUES (?,?,?,?)"),
                            {QStringLiteral("2024-03-15 08:0%1:00").arg(i), QStringLiteral("admin"), QStringLiteral("登录"), QStringLiteral("登录")}));
    const auto count = [] { return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Operation")).toInt(); };
    const int logged = count();
    ReportCenter* w = open(12);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("操作日志查询"));
    EXPECT_EQ(w->rowSet()->rowCount(), logged); // today's entries, whatever their time of day
    ASSERT_TRUE(w->clearButton()->isVisible());
    EXPECT_FALSE(w->saveButton()->isVisible());

    // A non-administrator is refused with a prompt, and the log is left untouched.
    App().CurrentUserIsAdmin = false;
    prompter().shown.clear();
    QTest::mouseClick(w->clearButton(), Qt::LeftButton);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("只有系统管理员才能清空操作日志！"));
    EXPECT_EQ(count(), logged);

    App().CurrentUserIsAdmin = true;
    // Answering no to the question clears nothing.
    prompter().answers = {IDNO};
    QTest::mouseClick(w->clearButton(), Qt::LeftButton);
    EXPECT_EQ(count(), logged);
    prompter().answers = {IDYES};
    QTest::mouseClick(w->clearButton(), Qt::LeftButton);
    // Answering yes empties both the table and the view's rows.
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(w->rowSet()->rowCount(), 0);
    w->close();
}
}
