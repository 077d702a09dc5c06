/*
 * Drives the stock bill editors through their widgets as a user would. Keys go to the focused
 * widget, pick dialogs are answered through the fixture's picker, message boxes through its
 * prompter, and F10 or the Save button posts. Each test then checks the last prompt, counts the
 * bills in the database and reads the resulting stock. A refused save must leave no bill behind
 * and keep Save enabled. The tests cover a transfer, goods out, a stock count and production.
 */
#include "app/dataservices.h"
#include "app/listchoice.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/billcatalogue.h"
#include "bills/posting.h"
#include "bills/ui/billlinegrid.h"
#include "bills/ui/depotbilleditor.h"
#include "bills/ui/stockbillheader.h"
#include "bills/ui/workbilleditor.h"
#include "support/booksfixture.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
class StockEditorTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
    }

    static void type(QWidget* w, const QString& text)
    {
        // Each character goes to the focused widget, or to the window when none has focus.
        // toLatin1 limits this to Latin text such as codes and numbers.
        for (const QChar c : text)
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, c.toLatin1());
    }
    static void key(QWidget* w, Qt::Key k) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, k); }
    static QString focusedField(StockBillEditor& w)
    {
        // The field of the column holding the grid's current cell, or empty when no cell is
        // current.
        const QModelIndex i = w.lineGrid()->currentIndex();
        return i.isValid() ? w.lineGrid()->columns().value(i.column()).field : QString();
    }
    void pickInto(StockBillEditor& w, StockBillHeader::Box box, int id)
    {
        // The answer is queued before the click, so the dialog opened by the pick button returns
        // this id.
        picker().answers = {QString::number(id)};
        QTest::mouseClick(w.header()->pickButton(box), Qt::LeftButton);
    }
    // Goods code and quantity typed into the lines, Enter between them.
    void enterLine(StockBillEditor& w, const QString& code, const QString& qty, const QString& qtyField = QStringLiteral("GoodsNum"))
    {
        // Input always starts on the grid's last row. The Enter after the code must move focus to
        // the quantity field, otherwise the helper stops at the assertion before typing a
        // quantity.
        w.lineGrid()->focusCell(w.lines()->rowCount() - 1, QStringLiteral("GoodsCode"));
        type(&w, code);
        key(&w, Qt::Key_Return);
        ASSERT_EQ(focusedField(w), qtyField);
        type(&w, qty);
        key(&w, Qt::Key_Return);
    }
    int bills(const char* table, BillType type) const
    {
        // The table name is pasted into the SQL, so only constant names are passed.
        return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillType=?").arg(QLatin1String(table)), {int(type)}).toInt();
    }
};

TEST_F(StockEditorTest, TransferMovesGoodsBetweenWarehousesAndNeverIntoTheSameOne)
{
    DepotBillEditor w(Bill::Transfer, 0);
    w.show();
    // For a transfer the first warehouse box is the one goods come into: B receives and A gives.
    EXPECT_EQ(w.header()->label(StockBillHeader::Depot)->text(), QStringLiteral("调入仓库："));
    pickInto(w, StockBillHeader::Depot, depotB);
    pickInto(w, StockBillHeader::Depot2, depotA);
    enterLine(w, QStringLiteral("G1"), QStringLiteral("7"));
    // bananas leave A at the cost the ledger gives: 5 at 4 and 2 at 6
    EXPECT_NEAR(w.lines()->value(0, QStringLiteral("Price")).toDouble(), 32.0 / 7, 1e-9);
    EXPECT_EQ(w.lines()->value(0, QStringLiteral("DepotName")).toString(), QStringLiteral("二号仓"));

    // Setting both warehouses to B must be refused on F10 with the same-warehouse message, and no
    // bill is saved.
    pickInto(w, StockBillHeader::Depot2, depotB);
    key(&w, Qt::Key_F10);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("不能在同一个仓库进行调拔"));
    EXPECT_EQ(bills("BillDepot", Bill::Transfer), 0);

    pickInto(w, StockBillHeader::Depot2, depotA);
    // One confirmation is answered yes. Afterwards the 7 bananas have moved from A to B, and Save
    // is disabled once the bill is posted.
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    ASSERT_EQ(bills("BillDepot", Bill::Transfer), 1) << prompter().lastText().toStdString();
    EXPECT_DOUBLE_EQ(stockOf(goodsFifo, depotA), 3);
    EXPECT_DOUBLE_EQ(stockOf(goodsFifo, depotB), 7);
    EXPECT_FALSE(w.button(BillAction::Save)->isEnabled());
}

TEST_F(StockEditorTest, GoodsOutBeyondTheStockIsRefusedWithoutNegativeStock)
{
    // With NumberCan0 written as 0, posting 11 apples out of the 10 in stock is refused at the
    // first line, and stock and bills stay as they were.
    WriteSysIni(QStringLiteral("NumberCan0"), QStringLiteral("0"));
    DepotBillEditor w(Bill::GoodsOut, 0);
    w.show();
    EXPECT_EQ(w.header()->box(StockBillHeader::Depot)->text(), QStringLiteral("一号仓")); // the default warehouse
    enterLine(w, QStringLiteral("G0"), QStringLiteral("11"));
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    EXPECT_TRUE(prompter().lastText().startsWith(QStringLiteral("单据第1行库存不足"))) << prompter().lastText().toStdString();
    EXPECT_EQ(bills("BillDepot", Bill::GoodsOut), 0);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 10);
    EXPECT_TRUE(w.button(BillAction::Save)->isEnabled());
}

TEST_F(StockEditorTest, CountListsTheWarehouseAndPostsTheDifferences)
{
    DepotBillEditor w(Bill::StockCount, 0);
    w.show();
    // The sheet button fills the lines from the warehouse's stock: four rows, the first being
    // apples at 10. Focus lands on the counted quantity, so typing 8 gives a change of -2.
    QTest::mouseClick(w.header()->sheetButton(), Qt::LeftButton);
    ASSERT_EQ(w.lines()->rowCount(), 4);
    EXPECT_EQ(w.lines()->value(0, QStringLiteral("GoodsCode")).toString(), QStringLiteral("G0"));
    EXPECT_DOUBLE_EQ(w.lines()->value(0, QStringLiteral("GoodsNum")).toDouble(), 10);
    EXPECT_EQ(focusedField(w), QStringLiteral("CheckNum"));
    type(&w, QStringLiteral("8"));
    key(&w, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(w.lines()->value(0, QStringLiteral("ChangeNum")).toDouble(), -2);
    // stock moved after the count was taken: the poster is asked first
    save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 9}}));
    // The first yes confirms saving and the no answers the question about the stock that moved, so
    // nothing posts. With both answered yes the count posts, and apples end at the counted 8
    // rather than 9 - 2.
    prompter().answers = {IDYES, IDNO};
    key(&w, Qt::Key_F10);
    EXPECT_TRUE(prompter().lastText().contains(QStringLiteral("盘点时 10，现在 9"))) << prompter().lastText().toStdString();
    EXPECT_EQ(bills("BillDepot", Bill::StockCount), 0);
    prompter().answers = {IDYES, IDYES};
    key(&w, Qt::Key_F10);
    ASSERT_EQ(bills("BillDepot", Bill::StockCount), 1) << prompter().lastText().toStdString();
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 8);
    EXPECT_DOUBLE_EQ(stockOf(goodsFifo, depotA), 10);
}

TEST_F(StockEditorTest, ProductionTakesItsComponentsFromAMaterialList)
{
    BillDocument list = production(goodsAvg, depotA, 2, 0, {{goodsFifo, depotA, 6}, {goodsLifo, depotA, 2}});
    list.billType = Bill::MaterialList;
    list.header.set(QStringLiteral("BillType"), int(Bill::MaterialList));
    // The material list is only saved, not posted: apples 2 made from 6 bananas and 2 oranges.
    const int listId = save(list, BillSaved);

    WorkBillEditor w(Bill::Assembly, 0);
    w.show();
    QStringList offered;
    struct Chooser : ListChooser {
        // Picks the 生产配料单 entry from the import list by its index in the newline-separated items.
        int choose(const QString&, const QString& items) override { return int(items.split(QLatin1Char('\n')).indexOf(QStringLiteral("  生产配料单"))); }
    };
    SetListChooser(std::make_unique<Chooser>());
    picker().answers = {QString::number(listId)};
    QTest::mouseClick(w.button(BillAction::Import), Qt::LeftButton);
    // The chooser is reset so later tests do not get this one.
    SetListChooser(nullptr);
    EXPECT_EQ(w.header()->box(StockBillHeader::Product)->text(), QStringLiteral("苹果"));
    EXPECT_EQ(w.header()->box(StockBillHeader::Number)->text(), QStringLiteral("2"));
    ASSERT_EQ(w.lines()->rowCount(), 2);
    EXPECT_EQ(w.lines()->value(0, QStringLiteral("GoodsName")).toString(), QStringLiteral("香蕉"));
    // bananas leave at 5 x 4 + 1 x 6, oranges (LIFO) at 6
    EXPECT_NEAR(w.lines()->value(0, QStringLiteral("Price")).toDouble(), 26.0 / 6, 1e-9);
    EXPECT_NEAR(w.lines()->value(1, QStringLiteral("Price")).toDouble(), 6, 1e-9);

    prompter().answers = {IDYES};
    QTest::mouseClick(w.button(BillAction::Save), Qt::LeftButton);
    ASSERT_EQ(bills("BillWork", Bill::Assembly), 1) << prompter().lastText().toStdString();
    // Apples go from 10 to 12 and bananas from 10 to 4. The header total of 38 is the bananas' 26
    // plus the oranges' 2 at 6.
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 12);
    EXPECT_DOUBLE_EQ(stockOf(goodsFifo, depotA), 4);
    EXPECT_NEAR(QueryScalar(AccountDb(), QStringLiteral("SELECT Total FROM BillWork WHERE BillType=134")).toDouble(), 38, 1e-9);
}

TEST_F(StockEditorTest, ProductionNeedsItsProductAndQuantity)
{
    WorkBillEditor w(Bill::Assembly, 0);
    w.show();
    // Lines alone are not enough: F10 is refused first for the missing product, and then, once the
    // product is picked, for a quantity of 0, without any bill being saved.
    enterLine(w, QStringLiteral("G1"), QStringLiteral("2"));
    key(&w, Qt::Key_F10);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("货品名称不能为空！"));
    pickInto(w, StockBillHeader::Product, goodsAvg);
    w.header()->box(StockBillHeader::Number)->setText(QStringLiteral("0"));
    key(&w, Qt::Key_F10);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("生产数量不能少于1!"));
    EXPECT_EQ(bills("BillWork", Bill::Assembly), 0);
}
}
