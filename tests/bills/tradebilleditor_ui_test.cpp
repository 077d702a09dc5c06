/*
 * Drives the trade bill editor window as a user would, with key clicks sent to whatever has focus
 * and mouse clicks on its buttons. Questions, pickers and list choices are answered by the
 * scripted prompter, picker and a FixedChooser. TradeEditorTest seeds the fixture books in SetUp,
 * and its helpers enter a customer, goods, quantity and price the way Enter and F3 move between
 * fields. Each test then checks the window's state, buttons and boxes against what reached the
 * database. This covers bill numbers, stock, customer money, bill modes and line rows.
 */
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/listchoice.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/billcatalogue.h"
#include "bills/posting.h"
#include "app/ui/commandregistry.h"
#include "bills/ui/billlinegrid.h"
#include "bills/ui/goodssidepanel.h"
#include "bills/ui/tradebilleditor.h"
#include "bills/ui/tradebillheader.h"
#include "grid/ui/datagrid.h"
#include "support/booksfixture.h"
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTimer>

namespace {
// Every test starts from the books start() seeds, so stock of 10, customer money of 500 and bill
// counts of zero are the starting figures compared against below.
class TradeEditorTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
    }

    // Keys go where the window's focus is, as a user's would.
    static void type(QWidget* w, const QString& text)
    {
        // Keys go one character at a time through toLatin1, so only Latin-1 text can be typed this
        // way. The focus is read again for each character, so a key that moves focus sends the
        // next one to the new widget.
        for (const QChar c : text)
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, c.toLatin1());
    }
    static void key(QWidget* w, Qt::Key k)
    {
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, k);
    }
    static QString focusedField(TradeBillEditor& w)
    {
        // The field name of the grid's current column, or an empty string when there is no current
        // cell; tests use it to follow where Enter left the cursor.
        const QModelIndex i = w.lineGrid()->currentIndex();
        return i.isValid() ? w.lineGrid()->columns().value(i.column()).field : QString();
    }

    // Customer code, goods code, quantity and price, Enter between fields.
    void enterSale(TradeBillEditor& w, const QString& goodsCode, const QString& qty, const QString& price = QString())
    {
        QLineEdit* customer = w.header()->box(TradeBillHeader::Customer);
        customer->setFocus();
        // K1 is the fixture customer's code; Enter looks it up and fills the header boxes.
        type(&w, QStringLiteral("K1"));
        key(&w, Qt::Key_Return);
        key(&w, Qt::Key_F3); // from the header into the lines
        // Each ASSERT pins the cursor path GoodsCode, GoodsNum, RpPrice. A failure returns only
        // from this helper, so the calling test goes on and reports its own checks as well.
        ASSERT_EQ(focusedField(w), QStringLiteral("GoodsCode"));
        type(&w, goodsCode);
        key(&w, Qt::Key_Return);
        ASSERT_EQ(focusedField(w), QStringLiteral("GoodsNum"));
        type(&w, qty);
        key(&w, Qt::Key_Return);
        ASSERT_EQ(focusedField(w), QStringLiteral("RpPrice"));
        // With no price given, Enter keeps the price the editor proposed.
        if (!price.isEmpty())
            type(&w, price);
        key(&w, Qt::Key_Return);
    }

    static void goToCell(TradeBillEditor& w, int row, const QString& field)
    {
        // Moves the current cell directly and focuses the grid, so typed keys edit that cell.
        w.lineGrid()->setCurrentIndex(w.lineGrid()->model()->index(row, w.lineGrid()->columnOfField(field)));
        w.lineGrid()->setFocus();
    }

    int billCount(int mode) const
    {
        // Counts BillSale rows of type 112 in the given mode, so other kinds sharing the table,
        // such as sales returns, are not counted.
        return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSale WHERE BillType=112 AND BillMode=?"), {mode}).toInt();
    }
};

TEST_F(TradeEditorTest, SaleEnteredByKeyboardIsPosted)
{
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("销售单"));
    // A new bill shows a previewed number before any save, and the posted bill must keep it.
    const QString previewed = w.header()->box(TradeBillHeader::BillCode)->text();
    EXPECT_FALSE(previewed.isEmpty());
    enterSale(w, QStringLiteral("G0"), QStringLiteral("3"));
    EXPECT_EQ(w.header()->box(TradeBillHeader::Customer)->text(), QStringLiteral("华联超市"));
    EXPECT_EQ(w.header()->box(TradeBillHeader::MoneyMode)->text(), QStringLiteral("月结"));
    // the goods' sales price (10) is proposed; Enter on the price starts the next line
    RowSet* lines = w.lines();
    // The entered line plus the empty one that Enter on the price opened.
    ASSERT_EQ(lines->rowCount(), 2);
    EXPECT_EQ(lines->value(0, QStringLiteral("GoodsName")).toString(), QStringLiteral("苹果"));
    EXPECT_DOUBLE_EQ(lines->value(0, QStringLiteral("RpPrice")).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(lines->value(0, QStringLiteral("Total")).toDouble(), 30.0);
    EXPECT_EQ(lines->value(0, QStringLiteral("DepotName")).toString(), QStringLiteral("一号仓"));
    EXPECT_EQ(focusedField(w), QStringLiteral("GoodsCode"));
    EXPECT_EQ(w.lineGrid()->currentIndex().row(), 1);
    EXPECT_EQ(w.header()->box(TradeBillHeader::BillTotal)->text(), QStringLiteral("￥30.00"));

    // IDYES to the save question posts. The tests use IDNO to keep a draft and IDCANCEL to save
    // nothing.
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    EXPECT_EQ(prompter().shown.at(0).text, SysMsgText(24));
    ASSERT_EQ(billCount(BillPosted), 1);
    // Stock of 10 less the 3 sold leaves 7, and the customer's money grows by the 30 sold on
    // monthly terms, from 500 to 530.
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 7.0);
    EXPECT_DOUBLE_EQ(nowMoney(customer), 530.0);
    const int id = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM BillSale")).toInt();
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSaleList WHERE BillID=?"), {id}).toInt(), 1);
    // The code shown at preview is the one stored, not a fresh number drawn at save.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillCode FROM BillSale WHERE ID=?"), {id}).toString(), previewed);
    // the posted bill stays in the window, read-only
    EXPECT_TRUE(w.isSaved());
    EXPECT_EQ(w.billId(), id);
    EXPECT_FALSE(w.button(BillAction::Save)->isEnabled());
    EXPECT_FALSE(w.header()->box(TradeBillHeader::Customer)->isEnabled());
}

TEST_F(TradeEditorTest, NoSavesADraftThatStaysEditableAndCancelSavesNothing)
{
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    enterSale(w, QStringLiteral("G0"), QStringLiteral("2"), QStringLiteral("12.5"));
    // A dump of every table before the cancel shows that cancelling writes nothing at all, not
    // just no bill.
    const QString before = books::DumpAllTables();
    prompter().answers = {IDCANCEL};
    QTest::mouseClick(w.button(BillAction::Save), Qt::LeftButton);
    EXPECT_EQ(books::DumpAllTables(), before);
    prompter().answers = {IDNO};
    QTest::mouseClick(w.button(BillAction::Save), Qt::LeftButton);
    // No keeps a draft with 2 x 12.5 = 25 stored, while stock and the customer's money stay at
    // their seeded 10 and 500.
    ASSERT_EQ(billCount(BillDraft), 1);
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillTotal FROM BillSale")).toDouble(), 25.0);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 10.0);
    EXPECT_DOUBLE_EQ(nowMoney(customer), 500.0);
    // A draft stays editable, unlike the posted bill in the test above.
    EXPECT_TRUE(w.button(BillAction::Add)->isEnabled());
    EXPECT_TRUE(w.header()->box(TradeBillHeader::Customer)->isEnabled());
}

TEST_F(TradeEditorTest, RefusedSaveKeepsTheWindowsBillAndARetrySavesOnce)
{
    // negative stock allowed, so only posting itself refuses a batch issue beyond stock
    WriteSysIni(QStringLiteral("NumberCan0"), QStringLiteral("-1"));
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    // G1 is the FIFO goods with 10 in stock, as the end of this test shows; 20 is beyond that, so
    // posting itself refuses the batch issue.
    enterSale(w, QStringLiteral("G1"), QStringLiteral("20"), QStringLiteral("9"));
    const QString number = w.header()->box(TradeBillHeader::BillCode)->text();
    const QString before = books::DumpAllTables();
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    // The refusal leaves every table as it was, which is why the previewed number can still be
    // used by the retry.
    EXPECT_EQ(books::DumpAllTables(), before);
    EXPECT_FALSE(prompter().lastText().isEmpty());
    EXPECT_EQ(prompter().shown.back().caption, QStringLiteral("提示"));
    // The window keeps its unsaved bill: no ID, the same previewed number and the line as typed.
    // Save stays enabled, so the user can correct the line and try again.
    EXPECT_FALSE(w.isSaved());
    EXPECT_EQ(w.billId(), 0);
    EXPECT_EQ(w.bill().billId, 0);
    EXPECT_EQ(w.bill().previewedNumber, number);
    EXPECT_EQ(w.header()->box(TradeBillHeader::BillCode)->text(), number);
    EXPECT_DOUBLE_EQ(w.lines()->value(0, QStringLiteral("GoodsNum")).toDouble(), 20.0);
    EXPECT_TRUE(w.button(BillAction::Save)->isEnabled());

    // corrected, the same window saves exactly one bill under the previewed number
    w.lines()->setValue(0, w.lines()->fieldIndex(QStringLiteral("GoodsNum")), 4.0);
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    // Exactly one posted bill under the same number shows that the refused attempt left nothing
    // behind; 10 less 4 leaves 6.
    EXPECT_EQ(billCount(BillPosted), 1);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillCode FROM BillSale")).toString(), number);
    EXPECT_DOUBLE_EQ(stockOf(goodsFifo, depotA), 6.0);
}

TEST_F(TradeEditorTest, StockCheckRefusesASaleBeyondStockButNotADraft)
{
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    // 11 of G0 exceeds its 10 in stock, so the stock check refuses to post.
    enterSale(w, QStringLiteral("G0"), QStringLiteral("11"));
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    // the refusal says how much is on hand and how much the line needs
    EXPECT_TRUE(prompter().lastText().startsWith(QStringLiteral("单据第1行库存不足：现有 "))) << prompter().lastText().toStdString();
    EXPECT_TRUE(prompter().lastText().endsWith(QStringLiteral("，需要 11"))) << prompter().lastText().toStdString();
    EXPECT_EQ(billCount(BillPosted), 0);
    // After the refusal the cursor goes to the quantity of the offending line.
    EXPECT_EQ(focusedField(w), QStringLiteral("GoodsNum"));
    // A draft skips the stock check and is saved.
    prompter().answers = {IDNO};
    key(&w, Qt::Key_F10);
    EXPECT_EQ(billCount(BillDraft), 1);
}

TEST_F(TradeEditorTest, SavedBillsOpenReadOnlyUnlessDraft)
{
    const int posted = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 10}}));
    const int draft = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 10}}), BillDraft);
    const int reversed = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 10}}));
    ASSERT_TRUE(CopyBill(Bill::Sale, reversed, BillReversal).ok());
    // The reversal that CopyBill wrote is found by its mode; both it and the bill it reverses must
    // open read-only.
    const int reversal = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM BillSale WHERE BillMode=5")).toInt();
    const struct { int id; bool editable; } cases[] = {{posted, false}, {draft, true}, {reversed, false}, {reversal, false}};
    for (const auto& c : cases) {
        TradeBillEditor w(Bill::Sale, c.id);
        w.show();
        // Save, Add, Delete and Import all follow editability, while New stays enabled for every
        // saved bill.
        for (BillAction b : {BillAction::Save, BillAction::Add, BillAction::Delete, BillAction::Import})
            EXPECT_EQ(w.button(b)->isEnabled(), c.editable) << c.id << ' ' << int(b);
        EXPECT_EQ(w.header()->box(TradeBillHeader::Customer)->isEnabled(), c.editable) << c.id;
        EXPECT_EQ(w.header()->box(TradeBillHeader::Customer)->text(), QStringLiteral("华联超市"));
        EXPECT_EQ(w.lines()->value(0, QStringLiteral("GoodsCode")).toString(), QStringLiteral("G0"));
        const QModelIndex qty = w.lineGrid()->model()->index(0, w.lineGrid()->columnOfField(QStringLiteral("GoodsNum")));
        // Editability reaches the model's cell flags too, so the grid cannot be edited around the
        // disabled buttons.
        EXPECT_EQ(bool(w.lineGrid()->model()->flags(qty) & Qt::ItemIsEditable), c.editable) << c.id;
        EXPECT_TRUE(w.button(BillAction::New)->isEnabled());
    }
}

TEST_F(TradeEditorTest, UnknownCounterpartIsOfferedAsNewOrPicked)
{
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    QLineEdit* box = w.header()->box(TradeBillHeader::Customer);
    box->setFocus();
    type(&w, QStringLiteral("XYZ"));
    // Cancel declines creating a customer. The picker is then shown the typed code, and its queued
    // answer chooses the fixture customer.
    prompter().answers = {IDCANCEL};
    picker().answers = {QString::number(customer)};
    key(&w, Qt::Key_Return);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("没有此客户相关信息，是否增加为新客户？"));
    ASSERT_EQ(picker().calls.size(), 1u);
    // The picker is asked for kind 61, the same Mode value the customer created below gets.
    EXPECT_EQ(picker().calls[0].kind, 61);
    EXPECT_EQ(picker().calls[0].code, QStringLiteral("XYZ"));
    EXPECT_EQ(box->text(), QStringLiteral("华联超市"));
    EXPECT_EQ(w.bill().header.integer(QStringLiteral("CustomerID")), customer);

    box->clear();
    box->setFocus();
    type(&w, QStringLiteral("XYZ")); // typing again forgets the counterpart found before
    // OK creates a customer from the typed code. It is found by UserName and Mode and becomes the
    // header's CustomerID.
    prompter().answers = {IDOK};
    key(&w, Qt::Key_Return);
    const int created = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM Customer WHERE UserName='XYZ' AND Mode=61")).toInt();
    EXPECT_GT(created, 0);
    EXPECT_EQ(w.bill().header.integer(QStringLiteral("CustomerID")), created);
}

TEST_F(TradeEditorTest, AfterSaveBillTwoLeavesANewBillWithTheNextNumber)
{
    // Setting 2 makes the window start a new bill after a save instead of keeping the saved one.
    WriteSysIni(QStringLiteral("AfterSaveBill"), QStringLiteral("2"));
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    const QString first = w.header()->box(TradeBillHeader::BillCode)->text();
    enterSale(w, QStringLiteral("G0"), QStringLiteral("1"));
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    ASSERT_EQ(billCount(BillPosted), 1);
    // The saved bill has left the window. There is no ID, an empty customer, a fresh previewed
    // number different from the first, Save enabled and a single empty line.
    EXPECT_EQ(w.billId(), 0);
    EXPECT_TRUE(w.header()->box(TradeBillHeader::Customer)->text().isEmpty());
    EXPECT_FALSE(w.header()->box(TradeBillHeader::BillCode)->text().isEmpty());
    EXPECT_NE(w.header()->box(TradeBillHeader::BillCode)->text(), first);
    EXPECT_TRUE(w.button(BillAction::Save)->isEnabled());
    EXPECT_EQ(w.lines()->rowCount(), 1);
}

TEST_F(TradeEditorTest, OrdersSaveWithoutTheQuestionAndPurchasesNameTheSupplier)
{
    TradeBillEditor w(Bill::PurchaseOrder, 0);
    w.show();
    EXPECT_EQ(w.header()->label(TradeBillHeader::Customer)->text(), QStringLiteral("供应商："));
    // A purchase order hides the OverTotal box and shows the Fax box.
    EXPECT_FALSE(w.header()->box(TradeBillHeader::OverTotal)->isVisibleTo(&w));
    EXPECT_TRUE(w.header()->box(TradeBillHeader::Fax)->isVisibleTo(&w));
    QLineEdit* supplierBox = w.header()->box(TradeBillHeader::Customer);
    supplierBox->setFocus();
    type(&w, QStringLiteral("S1"));
    key(&w, Qt::Key_Return);
    EXPECT_EQ(supplierBox->text(), QStringLiteral("青果批发"));
    // the supplier has no settlement terms: the box is required
    key(&w, Qt::Key_F3);
    type(&w, QStringLiteral("G0"));
    key(&w, Qt::Key_Return);
    // F10 without settlement terms is refused with a message, before any question is asked.
    key(&w, Qt::Key_F10);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("付款方式不能为空！"));
    picker().answers = {QString::number(monthly)};
    // The pick button fills MoneyMode from the picker's answer, the fixture's monthly terms.
    QTest::mouseClick(w.header()->pickButton(TradeBillHeader::MoneyMode), Qt::LeftButton);
    EXPECT_EQ(w.header()->box(TradeBillHeader::MoneyMode)->text(), QStringLiteral("月结"));
    const size_t messages = prompter().shown.size();
    key(&w, Qt::Key_F10);
    EXPECT_EQ(prompter().shown.size(), messages); // no question for an order
    // The order is stored in BillSaved mode rather than posted.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillMode FROM BillStock WHERE BillType=101")).toInt(), int(BillSaved));
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Total FROM BillStockList")).toDouble(), 5.0); // purchase price
}

TEST_F(TradeEditorTest, ClosingANewBillWithLinesAsks)
{
    auto* w = new TradeBillEditor(Bill::Sale, 0);
    w->show();
    enterSale(*w, QStringLiteral("G0"), QStringLiteral("1"));
    prompter().answers = {IDCANCEL};
    // Escape on a new bill with lines asks first, and Cancel keeps the window open.
    key(w, Qt::Key_Escape);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("你没有保存数据，确定要退出吗？"));
    EXPECT_TRUE(w->isVisible());
    // With OK queued, close() goes through and returns true.
    prompter().answers = {IDOK};
    EXPECT_TRUE(w->close());
}

// Answers the list choice with a fixed entry and records what it offered.
class FixedChooser : public ListChooser {
public:
    // Appends the caption and item list it is offered to the given list and always returns the
    // fixed answer. The list must outlive the chooser.
    explicit FixedChooser(int answer, QStringList* offered) : answer_(answer), offered_(offered) {}
    int choose(const QString& caption, const QString& items) override
    {
        *offered_ << caption << items;
        return answer_;
    }

private:
    int answer_;
    QStringList* offered_;
};

TEST_F(TradeEditorTest, ImportedSalesOrderFillsTheSaleAndDeliveringBeyondItWarnsButSaves)
{
    BillDocument order = trade(Bill::SalesOrder, customer, {{goodsAvg, depotA, 5, 10}});
    order.header.set(QStringLiteral("BillCode"), QStringLiteral("XD-1"));
    // Saved but not posted, so the order is still open for import.
    const int orderId = save(order, BillSaved);
    QStringList offered;
    SetListChooser(std::make_unique<FixedChooser>(1, &offered)); // "  销售订单"
    picker().answers = {QString::number(orderId)};
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    QTest::mouseClick(w.button(BillAction::Import), Qt::LeftButton);
    // Cleared right after the click, so the fixed answer applies only to this import.
    SetListChooser(nullptr);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0], QStringLiteral("单据类型"));
    ASSERT_EQ(picker().calls.size(), 1u);
    EXPECT_EQ(picker().calls[0].kind, 111);
    EXPECT_EQ(w.header()->box(TradeBillHeader::Customer)->text(), QStringLiteral("华联超市"));
    EXPECT_EQ(w.header()->box(TradeBillHeader::OrderCode)->text(), QStringLiteral("XD-1"));
    ASSERT_EQ(w.lines()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(w.lines()->value(0, QStringLiteral("GoodsNum")).toDouble(), 5.0);
    EXPECT_EQ(w.header()->box(TradeBillHeader::BillTotal)->text(), QStringLiteral("￥50.00"));

    // Raising the delivered quantity to 6 on an order for 5 warns with the order's ordered,
    // delivered and open figures. The line still takes 6 at 10, making 60.
    goToCell(w, 0, QStringLiteral("GoodsNum"));
    type(&w, QStringLiteral("6"));
    key(&w, Qt::Key_Return);
    EXPECT_TRUE(prompter().lastText().startsWith(QStringLiteral("商品 苹果订货数量为：5  已交货数量为：0 未交数量为：5")));
    EXPECT_EQ(w.header()->box(TradeBillHeader::BillTotal)->text(), QStringLiteral("￥60.00"));
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    ASSERT_EQ(billCount(BillPosted), 1);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT OrderCode FROM BillSale WHERE BillType=112")).toString(), QStringLiteral("XD-1"));
    // Delivering beyond the order leaves the order's own mode unchanged.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillMode FROM BillSale WHERE ID=?"), {orderId}).toInt(), int(BillSaved));
}

TEST_F(TradeEditorTest, GoodsBoughtInForASaleAreRecordedAndMoveNoStock)
{
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    w.header()->box(TradeBillHeader::Customer)->setFocus();
    type(&w, QStringLiteral("K1"));
    key(&w, Qt::Key_Return);
    goToCell(w, 0, QStringLiteral("GoodsName"));
    type(&w, QStringLiteral("LH"));
    key(&w, Qt::Key_Return); // no such goods: the pickers are cancelled and the name stays
    EXPECT_EQ(w.lines()->value(0, QStringLiteral("GoodsName")).toString(), QStringLiteral("LH"));
    EXPECT_EQ(w.lines()->value(0, QStringLiteral("GoodsID")).toInt(), 0);

    QAbstractItemModel* m = w.lineGrid()->model();
    const QModelIndex tick = m->index(0, w.lineGrid()->columnOfField(QStringLiteral("OtherGoods")));
    prompter().inputs = {QStringLiteral("abc")};
    // Ticking OtherGoods asks for the purchase price; a non-number is refused and the tick is
    // undone.
    m->setData(tick, Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("商品进价不能为空且必须是数字！"));
    EXPECT_EQ(w.lines()->value(0, QStringLiteral("OtherGoods")).toInt(), 0);

    prompter().inputs = {QStringLiteral("15")};
    // With 15 the tick creates a goods record with IfUse 0 and InPrice 15 and puts its ID on the
    // line.
    m->setData(tick, Qt::Checked, Qt::CheckStateRole);
    const int bought = w.lines()->value(0, QStringLiteral("GoodsID")).toInt();
    ASSERT_GT(bought, 0);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT IfUse FROM Goods WHERE ID=?"), {bought}).toInt(), 0);
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT InPrice FROM Goods WHERE ID=?"), {bought}).toDouble(), 15.0);
    goToCell(w, 0, QStringLiteral("GoodsNum"));
    type(&w, QStringLiteral("3"));
    key(&w, Qt::Key_Return);
    type(&w, QStringLiteral("20"));
    key(&w, Qt::Key_Return);
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10); // nothing in stock, yet no stock check for goods bought in
    ASSERT_EQ(billCount(BillPosted), 1);
    // 3 x 20 = 60, and no ledger row is written for goods bought in.
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillTotal FROM BillSale")).toDouble(), 60.0);
    EXPECT_TRUE(IsQueryEmpty(QStringLiteral("SELECT ID FROM GoodsStock WHERE GoodsID=?"), {bought}));

    // a line with goods of the books needs no buying in
    TradeBillEditor second(Bill::Sale, 0);
    second.show();
    second.header()->box(TradeBillHeader::Customer)->setFocus();
    goToCell(second, 0, QStringLiteral("GoodsCode"));
    type(&second, QStringLiteral("G0"));
    key(&second, Qt::Key_Return);
    // Ticking a line whose goods exist in the books is refused and the tick is cleared.
    second.lineGrid()->model()->setData(second.lineGrid()->model()->index(0, second.lineGrid()->columnOfField(QStringLiteral("OtherGoods"))),
                                        Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("商品资料中已存在此商品无需外购！"));
    EXPECT_EQ(second.lines()->value(0, QStringLiteral("OtherGoods")).toInt(), 0);
}
}

namespace {
TEST_F(TradeEditorTest, GoodsPanelFindsGoodsAndEnterPutsThemOnALine)
{
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    w.header()->box(TradeBillHeader::Customer)->setFocus();
    type(&w, QStringLiteral("K1"));
    key(&w, Qt::Key_Return);
    EXPECT_TRUE(w.goodsPanel()->isHidden());
    // F5 opens the goods side panel; its toggle then reads >>> and its list holds all four fixture
    // goods.
    key(&w, Qt::Key_F5);
    ASSERT_FALSE(w.goodsPanel()->isHidden());
    EXPECT_EQ(w.goodsPanel()->toggleButton()->text(), QStringLiteral(">>>"));
    EXPECT_EQ(w.goodsPanel()->grid()->rowSet()->rowCount(), 4);
    type(&w, QStringLiteral("G2")); // into the find box
    ASSERT_EQ(w.goodsPanel()->grid()->rowSet()->rowCount(), 1);
    key(&w, Qt::Key_Return); // to the goods list
    key(&w, Qt::Key_Return); // the goods onto the (empty) line, cursor on its quantity
    ASSERT_EQ(w.lines()->rowCount(), 1);
    EXPECT_EQ(w.lines()->value(0, QStringLiteral("GoodsName")).toString(), QStringLiteral("橙子"));
    EXPECT_EQ(focusedField(w), QStringLiteral("GoodsNum"));
    type(&w, QStringLiteral("2"));
    key(&w, Qt::Key_Return);
    key(&w, Qt::Key_Return); // Enter on the price goes back to the find box
    EXPECT_EQ(w.focusWidget(), w.goodsPanel()->findBox());
    // G2 sells at 8, so two make 16.
    EXPECT_DOUBLE_EQ(w.lines()->value(0, QStringLiteral("Total")).toDouble(), 16.0);

    // "已购商品" lists nothing for a customer without bills
    w.goodsPanel()->goodsKindBox()->setCurrentIndex(1);
    EXPECT_EQ(w.goodsPanel()->grid()->rowSet()->rowCount(), 0);
}
}

namespace {
TEST_F(TradeEditorTest, RegisteredForTheTradeKindsWithTheirCaptionsAndBoxes)
{
    // Installs the factories for the trade bill kinds. Each factory is looked up by type, built,
    // checked and unregistered again, so later tests start without it.
    InstallTradeBillEditor();
    // For each type this gives the partner and address captions and whether the OverTotal and
    // OrderCode boxes are shown.
    const struct { int type; const char* partner; const char* address; bool paid; bool order; } cases[] = {
        {101, "供应商：", "地    址：", false, false}, {102, "供应商：", "地    址：", true, true},
        {104, "供应商：", "地    址：", true, false},  {105, "供应商：", "地    址：", false, false},
        {111, "客    户：", "地    址：", false, false}, {112, "客    户：", "地    址：", true, true},
        {115, "客    户：", "地    址：", true, false}, {117, "客    户：", "传    真：", false, false}};
    for (const auto& c : cases) {
        const ChildFactory* make = FindChildFactory(c.type);
        ASSERT_TRUE(make) << c.type;
        // The form is owned by the unique_ptr and deleted at the end of each iteration.
        std::unique_ptr<BaseMdiForm> form((*make)(c.type, 0));
        auto* w = qobject_cast<TradeBillEditor*>(form.get());
        ASSERT_TRUE(w) << c.type;
        EXPECT_EQ(w->commandTag(), c.type);
        EXPECT_EQ(w->header()->label(TradeBillHeader::Customer)->text(), QString::fromUtf8(c.partner)) << c.type;
        EXPECT_EQ(w->header()->label(TradeBillHeader::Address)->text(), QString::fromUtf8(c.address)) << c.type;
        EXPECT_EQ(w->header()->box(TradeBillHeader::OverTotal)->isVisibleTo(w), c.paid) << c.type;
        EXPECT_EQ(w->header()->box(TradeBillHeader::OrderCode)->isVisibleTo(w), c.order) << c.type;
        UnregisterCommand(c.type);
    }
}

TEST_F(TradeEditorTest, CustomerQuotationShowsTheFaxInTheAddressBox)
{
    // Both Address and Fax are set, so the box can only match through the fax.
    ExecSQL(QStringLiteral("UPDATE Customer SET Address='北京路1号', Fax='020-555' WHERE ID=?"), {customer});
    TradeBillEditor w(Bill::SalesQuote, 0);
    w.show();
    w.header()->box(TradeBillHeader::Customer)->setFocus();
    type(&w, QStringLiteral("K1"));
    key(&w, Qt::Key_Return);
    EXPECT_EQ(w.header()->box(TradeBillHeader::Address)->text(), QStringLiteral("020-555"));
}
}

namespace {
TEST_F(TradeEditorTest, PriorAndNextWalkTheSavedBillsOfTheKind)
{
    const int first = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 10}}));
    save(trade(Bill::SalesReturn, customer, {{goodsAvg, depotA, 1, 10}})); // another kind in the same tables
    const int second = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 10}}));
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    // Starting from a new bill, Prior goes to the newest sale and then the older one, and stays
    // put at the oldest. Next stops at the newest. The return saved in between is skipped because
    // it is another kind.
    const struct { BillAction button; int id; } steps[] = {
        {BillAction::Prior, second}, {BillAction::Prior, first}, {BillAction::Prior, first}, {BillAction::Next, second}, {BillAction::Next, second}};
    for (const auto& s : steps) {
        QTest::mouseClick(w.button(s.button), Qt::LeftButton);
        EXPECT_EQ(w.billId(), s.id) << int(s.button);
        EXPECT_EQ(w.bill().billId, s.id);
    }
    // The last bill shown is the second sale, with 2 on its line.
    EXPECT_DOUBLE_EQ(w.lines()->value(0, QStringLiteral("GoodsNum")).toDouble(), 2.0);
    QTest::mouseClick(w.button(BillAction::New), Qt::LeftButton);
    EXPECT_EQ(w.billId(), 0);
    EXPECT_TRUE(w.button(BillAction::Save)->isEnabled());
}

TEST_F(TradeEditorTest, ASavedLineDeletedInTheWindowGoesOnlyWithTheSave)
{
    const int draft = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 10}, {goodsFixed, depotA, 2, 8}}), BillDraft);
    auto lineCount = [draft] {
        return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSaleList WHERE BillID=?"), {draft}).toInt();
    };
    {
        // This window deletes the line and is destroyed without saving, so the draft in the
        // database still has both lines.
        TradeBillEditor w(Bill::Sale, draft);
        w.show();
        w.lines()->setCurrentRow(1);
        QTest::mouseClick(w.button(BillAction::Delete), Qt::LeftButton);
        EXPECT_EQ(w.lines()->rowCount(), 1);
        EXPECT_EQ(w.header()->box(TradeBillHeader::BillTotal)->text(), QStringLiteral("￥10.00"));
        EXPECT_EQ(lineCount(), 2); // not yet: the bill was not saved
    }
    EXPECT_EQ(lineCount(), 2);
    TradeBillEditor w(Bill::Sale, draft);
    w.show();
    w.lines()->setCurrentRow(1);
    QTest::mouseClick(w.button(BillAction::Delete), Qt::LeftButton);
    prompter().answers = {IDYES};
    // Posting the draft after the delete removes that line from storage and moves stock only for
    // the kept line. The average goods goes from 10 to 9, and the fixed-cost goods stays at 10.
    QTest::mouseClick(w.button(BillAction::Save), Qt::LeftButton);
    EXPECT_EQ(lineCount(), 1);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillMode FROM BillSale WHERE ID=?"), {draft}).toInt(), int(BillPosted));
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillTotal FROM BillSale WHERE ID=?"), {draft}).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(stockOf(goodsFixed, depotA), 10.0);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 9.0);
}
}

namespace {
TEST_F(TradeEditorTest, WithoutTheEditRightEveryBillIsReadOnly)
{
    const int posted = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 10}}));
    App().CurrentUserIsAdmin = false;
    App().CurrentUserId = 7;
    // User 7's row for tag 112 grants view but not edit.
    ExecSQL(QStringLiteral("INSERT INTO UserLimit (PersonID,Tag,AcView,AcEdit) VALUES (7,112,1,0)"));
    for (int id : {0, posted}) {
        TradeBillEditor w(Bill::Sale, id);
        w.show();
        EXPECT_FALSE(w.button(BillAction::Save)->isEnabled()) << id;
        EXPECT_FALSE(w.button(BillAction::Add)->isEnabled()) << id;
        // New is disabled too, unlike a posted bill opened with the edit right.
        EXPECT_FALSE(w.button(BillAction::New)->isEnabled()) << id;
        EXPECT_FALSE(w.header()->box(TradeBillHeader::Customer)->isEnabled()) << id;
    }
    ExecSQL(QStringLiteral("UPDATE UserLimit SET AcEdit=1 WHERE PersonID=7"));
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    // Granting edit to the same user brings Save and the header boxes back.
    EXPECT_TRUE(w.button(BillAction::Save)->isEnabled());
    EXPECT_TRUE(w.header()->box(TradeBillHeader::Customer)->isEnabled());
    App().CurrentUserIsAdmin = true;
}

TEST_F(TradeEditorTest, DoubleClickOnThePriceOffersThePriceList)
{
    ExecSQL(QStringLiteral("UPDATE Goods SET Price2=9.5 WHERE ID=?"), {goodsAvg});
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    enterSale(w, QStringLiteral("G0"), QStringLiteral("2"));
    QStringList offered;
    SetListChooser(std::make_unique<FixedChooser>(6, &offered)); // "预设售价2："
    const QModelIndex price = w.lineGrid()->model()->index(0, w.lineGrid()->columnOfField(QStringLiteral("RpPrice")));
    w.lineGrid()->setCurrentIndex(price);
    // The double click on the price cell opens the chooser. Its caption and nine lines are
    // checked, and the chosen 9.5 gives 2 x 9.5 = 19.
    QTest::mouseDClick(w.lineGrid()->viewport(), Qt::LeftButton, {}, w.lineGrid()->visualRect(price).center());
    SetListChooser(nullptr);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0], QStringLiteral("选择商品价格"));
    EXPECT_EQ(offered[1].split(QLatin1Char('\n')).size(), 9);
    EXPECT_DOUBLE_EQ(w.lines()->value(0, QStringLiteral("RpPrice")).toDouble(), 9.5);
    EXPECT_DOUBLE_EQ(w.lines()->value(0, QStringLiteral("Total")).toDouble(), 19.0);
}
}

namespace {
TEST_F(TradeEditorTest, ASavedBillOpensModallyAndTellsWhetherItWasSaved)
{
    const int draft = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 10}}), BillDraft);
    const struct { int answer; bool saved; } cases[] = {{IDCANCEL, false}, {IDYES, true}};
    for (const auto& c : cases) {
        bool modal = false;
        // ShowTradeBillEditor does not return until the window closes, so the clicks are scheduled
        // on a zero timer that runs once the modal window is up.
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<TradeBillEditor*>(top); w && w->isVisible()) {
                    modal = w->isModal();
                    prompter().answers = {c.answer};
                    QTest::mouseClick(w->button(BillAction::Save), Qt::LeftButton);
                    w->close();
                }
        });
        // Cancel leaves the draft unsaved and the call returns false; Yes posts it and the call
        // returns true.
        EXPECT_EQ(ShowTradeBillEditor(Bill::Sale, draft), c.saved);
        EXPECT_TRUE(modal);
    }
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillMode FROM BillSale WHERE ID=?"), {draft}).toInt(), int(BillPosted));
}
}

namespace {
TEST_F(TradeEditorTest, ABillDateThatIsNoDateIsRefused)
{
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    // A new bill starts with the fixture's current date.
    EXPECT_EQ(w.header()->box(TradeBillHeader::BillDate)->text(), QStringLiteral("2024-03-15"));
    enterSale(w, QStringLiteral("G0"), QStringLiteral("1"));
    // An impossible date and an empty one are refused with the same message; a valid date posts.
    const struct { const char* date; bool saves; } cases[] = {{"2024-13-45", false}, {"", false}, {"2024-03-16", true}};
    for (const auto& c : cases) {
        w.header()->box(TradeBillHeader::BillDate)->setText(QString::fromUtf8(c.date));
        prompter().answers = {IDYES};
        QTest::mouseClick(w.button(BillAction::Save), Qt::LeftButton);
        EXPECT_EQ(billCount(BillPosted), c.saves ? 1 : 0) << c.date;
        if (!c.saves) {
            EXPECT_EQ(prompter().lastText(), QStringLiteral("开单日期不正确！"));
        }
    }
    // Only the last, valid date is stored.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillDate FROM BillSale")).toString(), QStringLiteral("2024-03-16"));
}
}

namespace {
TEST_F(TradeEditorTest, ALineInTheSecondUnitStoresBaseQuantityAndTheBoxFigures)
{
    // A second unit of 12 pieces with no box price, so the box price is derived as 12 x the piece
    // price of 10 = 120.
    ASSERT_TRUE(ExecSQLOn(AccountDb(), QStringLiteral("UPDATE Goods SET Unit2='箱',UnitScale=12,Unit2Price=NULL WHERE ID=?"), {goodsAvg}));
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    enterSale(w, QStringLiteral("G0"), QStringLiteral("1"));
    RowSet* lines = w.lines();
    EXPECT_TRUE(w.lineGrid()->columns().value(w.lineGrid()->columnOfField(QStringLiteral("Number2"))).visible);
    EXPECT_DOUBLE_EQ(lines->value(0, QStringLiteral("Price2")).toDouble(), 120.0);

    // the unit cell offers the two units; the box keeps the base price and shows the box price
    goToCell(w, 0, QStringLiteral("GoodsUnit"));
    const QModelIndex unitCell = w.lineGrid()->currentIndex();
    w.lineGrid()->edit(unitCell);
    auto* box = w.lineGrid()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), QStringLiteral("箱"));
    // Choosing the box unit keeps RpPrice at the base price of 10.
    box->setCurrentIndex(1);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(lines->value(0, QStringLiteral("GoodsUnit")).toString(), QStringLiteral("箱"));
    EXPECT_DOUBLE_EQ(lines->value(0, QStringLiteral("RpPrice")).toDouble(), 10.0);

    // half a box typed is six pieces
    goToCell(w, 0, QStringLiteral("Number2"));
    type(&w, QStringLiteral("0.5"));
    key(&w, Qt::Key_Return);
    // 0.5 x 12 = 6 pieces, at 10 each, 60.
    EXPECT_DOUBLE_EQ(lines->value(0, QStringLiteral("GoodsNum")).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(lines->value(0, QStringLiteral("Total")).toDouble(), 60.0);

    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    ASSERT_EQ(billCount(BillPosted), 1);
    // Stored are the base quantity 6, the box quantity 0.5, the box price 120 and the box unit;
    // stock falls by the base quantity, 10 - 6 = 4.
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT GoodsNum,Number2,Price2,GoodsUnit FROM BillSaleList"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 120.0);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("箱"));
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 4.0);
}
}

namespace {
TEST_F(TradeEditorTest, SaleLinesShowTheDiscountAsAFactorAndTheReferencePriceAsAPrice)
{
    TradeBillEditor w(Bill::Sale, 0);
    w.show();
    enterSale(w, QStringLiteral("G0"), QStringLiteral("1"));
    QAbstractItemModel* m = w.lineGrid()->model();
    const QString rebate = m->index(0, w.lineGrid()->columnOfField(QStringLiteral("Rebate"))).data().toString();
    const QString outPrice = m->index(0, w.lineGrid()->columnOfField(QStringLiteral("OutPrice"))).data().toString();
    // Rebate is displayed as a factor, 1 for no discount, not as a percentage, and OutPrice with
    // two decimals.
    EXPECT_EQ(rebate, QStringLiteral("1"));
    EXPECT_EQ(outPrice, QStringLiteral("10.00"));
    // the column is wide enough for its factor
    const int column = w.lineGrid()->columnOfField(QStringLiteral("Rebate"));
    // The column must fit a factor such as 0.95 with a few pixels to spare.
    EXPECT_GE(w.lineGrid()->columnWidth(column), w.lineGrid()->fontMetrics().horizontalAdvance(QStringLiteral("0.95")) + 6);
}
}

namespace {
TEST_F(TradeEditorTest, ASaleOfTwelveThousandShowsEveryDigit)
{
    TradeBillEditor w(Bill::Sale, 0);
    w.resize(1000, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // 1200 x 10 = 12000; the total box must show every digit at this window size.
    enterSale(w, QStringLiteral("G0"), QStringLiteral("1200"));
    EXPECT_EQ(w.header()->box(TradeBillHeader::BillTotal)->text(), QStringLiteral("￥12000.00"));
    EXPECT_DOUBLE_EQ(w.lines()->value(0, QStringLiteral("Total")).toDouble(), 12000.0);
    // A screenshot is saved only when the environment variable is set; otherwise nothing is
    // written.
    const QString shotDir = qEnvironmentVariable("SHANGTONG_SCREENSHOT_DIR");
    if (!shotDir.isEmpty())
        w.grab().save(shotDir + QStringLiteral("/sale-bill.png"));
}
}
