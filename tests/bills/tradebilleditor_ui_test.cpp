#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "bills/billcatalogue.h"
#include "bills/posting.h"
#include "bills/ui/tradebilleditor.h"
#include "masterdata/ui/datagrid.h"
#include "support/booksfixture.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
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
        for (const QChar c : text)
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, c.toLatin1());
    }
    static void key(QWidget* w, Qt::Key k)
    {
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, k);
    }
    static QString focusedField(TfrmBillEditFormal& w)
    {
        const QModelIndex i = w.gridMain()->currentIndex();
        return i.isValid() ? w.gridMain()->columns().value(i.column()).field : QString();
    }

    // Customer code, goods code, quantity and price, Enter between fields.
    void enterSale(TfrmBillEditFormal& w, const QString& goodsCode, const QString& qty, const QString& price = QString())
    {
        QLineEdit* customer = w.box(QStringLiteral("edtCustomer"));
        customer->setFocus();
        type(&w, QStringLiteral("K1"));
        key(&w, Qt::Key_Return);
        key(&w, Qt::Key_F3); // from the header into the lines
        ASSERT_EQ(focusedField(w), QStringLiteral("GoodsCode"));
        type(&w, goodsCode);
        key(&w, Qt::Key_Return);
        ASSERT_EQ(focusedField(w), QStringLiteral("GoodsNum"));
        type(&w, qty);
        key(&w, Qt::Key_Return);
        ASSERT_EQ(focusedField(w), QStringLiteral("RpPrice"));
        if (!price.isEmpty())
            type(&w, price);
        key(&w, Qt::Key_Return);
    }

    int billCount(int mode) const
    {
        return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSale WHERE BillType=112 AND BillMode=?"), {mode}).toInt();
    }
};

TEST_F(TradeEditorTest, SaleEnteredByKeyboardIsPosted)
{
    TfrmBillEditFormal w(112, 0);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("销售单"));
    const QString previewed = w.box(QStringLiteral("edtBillcode"))->text();
    EXPECT_FALSE(previewed.isEmpty());
    enterSale(w, QStringLiteral("G0"), QStringLiteral("3"));
    EXPECT_EQ(w.box(QStringLiteral("edtCustomer"))->text(), QStringLiteral("华联超市"));
    EXPECT_EQ(w.box(QStringLiteral("edtMoneyMode"))->text(), QStringLiteral("月结"));
    // the goods' sales price (10) is proposed; Enter on the price starts the next line
    RowSet* lines = w.lines();
    ASSERT_EQ(lines->rowCount(), 2);
    EXPECT_EQ(lines->value(0, QStringLiteral("GoodsName")).toString(), QStringLiteral("苹果"));
    EXPECT_DOUBLE_EQ(lines->value(0, QStringLiteral("RpPrice")).toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(lines->value(0, QStringLiteral("Total")).toDouble(), 30.0);
    EXPECT_EQ(lines->value(0, QStringLiteral("DepotName")).toString(), QStringLiteral("一号仓"));
    EXPECT_EQ(focusedField(w), QStringLiteral("GoodsCode"));
    EXPECT_EQ(w.gridMain()->currentIndex().row(), 1);
    EXPECT_EQ(w.box(QStringLiteral("edtBillTotal"))->text(), QStringLiteral("￥30.00"));

    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    EXPECT_EQ(prompter().shown.at(0).text, SysMsgText(24));
    ASSERT_EQ(billCount(BillPosted), 1);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 7.0);
    EXPECT_DOUBLE_EQ(nowMoney(customer), 530.0);
    const int id = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM BillSale")).toInt();
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSaleList WHERE BillID=?"), {id}).toInt(), 1);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillCode FROM BillSale WHERE ID=?"), {id}).toString(), previewed);
    // the posted bill stays in the window, read-only
    EXPECT_TRUE(w.Saved);
    EXPECT_EQ(w.BillId, id);
    EXPECT_FALSE(w.button(QStringLiteral("bbSave"))->isEnabled());
    EXPECT_FALSE(w.box(QStringLiteral("edtCustomer"))->isEnabled());
}

TEST_F(TradeEditorTest, NoSavesADraftThatStaysEditableAndCancelSavesNothing)
{
    TfrmBillEditFormal w(112, 0);
    w.show();
    enterSale(w, QStringLiteral("G0"), QStringLiteral("2"), QStringLiteral("12.5"));
    const QString before = books::DumpAllTables();
    prompter().answers = {IDCANCEL};
    QTest::mouseClick(w.button(QStringLiteral("bbSave")), Qt::LeftButton);
    EXPECT_EQ(books::DumpAllTables(), before);
    prompter().answers = {IDNO};
    QTest::mouseClick(w.button(QStringLiteral("bbSave")), Qt::LeftButton);
    ASSERT_EQ(billCount(BillDraft), 1);
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillTotal FROM BillSale")).toDouble(), 25.0);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 10.0);
    EXPECT_DOUBLE_EQ(nowMoney(customer), 500.0);
    EXPECT_TRUE(w.button(QStringLiteral("bbAdd"))->isEnabled());
    EXPECT_TRUE(w.box(QStringLiteral("edtCustomer"))->isEnabled());
}

TEST_F(TradeEditorTest, RefusedSaveKeepsTheWindowsBillAndARetrySavesOnce)
{
    // negative stock allowed, so only posting itself refuses a batch issue beyond stock
    WriteSysIni(QStringLiteral("NumberCan0"), QStringLiteral("-1"));
    TfrmBillEditFormal w(112, 0);
    w.show();
    enterSale(w, QStringLiteral("G1"), QStringLiteral("20"), QStringLiteral("9"));
    const QString number = w.box(QStringLiteral("edtBillcode"))->text();
    const QString before = books::DumpAllTables();
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    EXPECT_EQ(books::DumpAllTables(), before);
    EXPECT_FALSE(prompter().lastText().isEmpty());
    EXPECT_EQ(prompter().shown.back().caption, QStringLiteral("提示"));
    EXPECT_FALSE(w.Saved);
    EXPECT_EQ(w.BillId, 0);
    EXPECT_EQ(w.bill().billId, 0);
    EXPECT_EQ(w.bill().previewedNumber, number);
    EXPECT_EQ(w.box(QStringLiteral("edtBillcode"))->text(), number);
    EXPECT_DOUBLE_EQ(w.lines()->value(0, QStringLiteral("GoodsNum")).toDouble(), 20.0);
    EXPECT_TRUE(w.button(QStringLiteral("bbSave"))->isEnabled());

    // corrected, the same window saves exactly one bill under the previewed number
    w.lines()->setValue(0, w.lines()->fieldIndex(QStringLiteral("GoodsNum")), 4.0);
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    EXPECT_EQ(billCount(BillPosted), 1);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillCode FROM BillSale")).toString(), number);
    EXPECT_DOUBLE_EQ(stockOf(goodsFifo, depotA), 6.0);
}

TEST_F(TradeEditorTest, StockCheckRefusesASaleBeyondStockButNotADraft)
{
    TfrmBillEditFormal w(112, 0);
    w.show();
    enterSale(w, QStringLiteral("G0"), QStringLiteral("11"));
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("单据第1行数量低于库存"));
    EXPECT_EQ(billCount(BillPosted), 0);
    EXPECT_EQ(focusedField(w), QStringLiteral("GoodsNum"));
    prompter().answers = {IDNO};
    key(&w, Qt::Key_F10);
    EXPECT_EQ(billCount(BillDraft), 1);
}

TEST_F(TradeEditorTest, SavedBillsOpenReadOnlyUnlessDraft)
{
    const int posted = save(trade(112, customer, {{goodsAvg, depotA, 2, 10}}));
    const int draft = save(trade(112, customer, {{goodsAvg, depotA, 1, 10}}), BillDraft);
    const int reversed = save(trade(112, customer, {{goodsAvg, depotA, 1, 10}}));
    ASSERT_TRUE(CopyBill(112, reversed, BillReversal).ok);
    const int reversal = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM BillSale WHERE BillMode=5")).toInt();
    const struct { int id; bool editable; } cases[] = {{posted, false}, {draft, true}, {reversed, false}, {reversal, false}};
    for (const auto& c : cases) {
        TfrmBillEditFormal w(112, c.id);
        w.show();
        for (const char* b : {"bbSave", "bbAdd", "bbDel", "bbImputBill"})
            EXPECT_EQ(w.button(QString::fromLatin1(b))->isEnabled(), c.editable) << c.id << ' ' << b;
        EXPECT_EQ(w.box(QStringLiteral("edtCustomer"))->isEnabled(), c.editable) << c.id;
        EXPECT_EQ(w.box(QStringLiteral("edtCustomer"))->text(), QStringLiteral("华联超市"));
        EXPECT_EQ(w.lines()->value(0, QStringLiteral("GoodsCode")).toString(), QStringLiteral("G0"));
        const QModelIndex qty = w.gridMain()->model()->index(0, w.gridMain()->columnOfField(QStringLiteral("GoodsNum")));
        EXPECT_EQ(bool(w.gridMain()->model()->flags(qty) & Qt::ItemIsEditable), c.editable) << c.id;
        EXPECT_TRUE(w.button(QStringLiteral("bbNew"))->isEnabled());
    }
}

TEST_F(TradeEditorTest, UnknownCounterpartIsOfferedAsNewOrPicked)
{
    TfrmBillEditFormal w(112, 0);
    w.show();
    QLineEdit* box = w.box(QStringLiteral("edtCustomer"));
    box->setFocus();
    type(&w, QStringLiteral("XYZ"));
    prompter().answers = {IDCANCEL};
    picker().answers = {QString::number(customer)};
    key(&w, Qt::Key_Return);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("没有此客户相关信息，是否增加为新客户？"));
    ASSERT_EQ(picker().calls.size(), 1u);
    EXPECT_EQ(picker().calls[0].kind, 61);
    EXPECT_EQ(picker().calls[0].code, QStringLiteral("XYZ"));
    EXPECT_EQ(box->text(), QStringLiteral("华联超市"));
    EXPECT_EQ(w.bill().header.integer(QStringLiteral("CustomerID")), customer);

    box->clear();
    box->setFocus();
    type(&w, QStringLiteral("XYZ")); // typing again forgets the counterpart found before
    prompter().answers = {IDOK};
    key(&w, Qt::Key_Return);
    const int created = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM Customer WHERE UserName='XYZ' AND Mode=61")).toInt();
    EXPECT_GT(created, 0);
    EXPECT_EQ(w.bill().header.integer(QStringLiteral("CustomerID")), created);
}

TEST_F(TradeEditorTest, AfterSaveBillTwoLeavesANewBillWithTheNextNumber)
{
    WriteSysIni(QStringLiteral("AfterSaveBill"), QStringLiteral("2"));
    TfrmBillEditFormal w(112, 0);
    w.show();
    const QString first = w.box(QStringLiteral("edtBillcode"))->text();
    enterSale(w, QStringLiteral("G0"), QStringLiteral("1"));
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    ASSERT_EQ(billCount(BillPosted), 1);
    EXPECT_EQ(w.BillId, 0);
    EXPECT_TRUE(w.box(QStringLiteral("edtCustomer"))->text().isEmpty());
    EXPECT_FALSE(w.box(QStringLiteral("edtBillcode"))->text().isEmpty());
    EXPECT_NE(w.box(QStringLiteral("edtBillcode"))->text(), first);
    EXPECT_TRUE(w.button(QStringLiteral("bbSave"))->isEnabled());
    EXPECT_EQ(w.lines()->rowCount(), 1);
}

TEST_F(TradeEditorTest, OrdersSaveWithoutTheQuestionAndPurchasesNameTheSupplier)
{
    TfrmBillEditFormal w(101, 0);
    w.show();
    EXPECT_EQ(w.label(QStringLiteral("lblCustomer"))->text(), QStringLiteral("供应商："));
    EXPECT_FALSE(w.box(QStringLiteral("edtOverTotal"))->isVisibleTo(&w));
    EXPECT_TRUE(w.box(QStringLiteral("edtFax"))->isVisibleTo(&w));
    QLineEdit* supplierBox = w.box(QStringLiteral("edtCustomer"));
    supplierBox->setFocus();
    type(&w, QStringLiteral("S1"));
    key(&w, Qt::Key_Return);
    EXPECT_EQ(supplierBox->text(), QStringLiteral("青果批发"));
    // the supplier has no settlement terms: the box is required
    key(&w, Qt::Key_F3);
    type(&w, QStringLiteral("G0"));
    key(&w, Qt::Key_Return);
    key(&w, Qt::Key_F10);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("付款方式不能为空！"));
    picker().answers = {QString::number(monthly)};
    QTest::mouseClick(w.findChild<QWidget*>(QStringLiteral("edtMoneyModeButton")), Qt::LeftButton);
    EXPECT_EQ(w.box(QStringLiteral("edtMoneyMode"))->text(), QStringLiteral("月结"));
    const size_t messages = prompter().shown.size();
    key(&w, Qt::Key_F10);
    EXPECT_EQ(prompter().shown.size(), messages); // no question for an order
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillMode FROM BillStock WHERE BillType=101")).toInt(), int(BillSaved));
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Total FROM BillStockList")).toDouble(), 5.0); // purchase price
}

TEST_F(TradeEditorTest, ClosingANewBillWithLinesAsks)
{
    auto* w = new TfrmBillEditFormal(112, 0);
    w->show();
    enterSale(*w, QStringLiteral("G0"), QStringLiteral("1"));
    prompter().answers = {IDCANCEL};
    key(w, Qt::Key_Escape);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("你没有保存数据，确定要退出吗？"));
    EXPECT_TRUE(w->isVisible());
    prompter().answers = {IDOK};
    EXPECT_TRUE(w->close());
}
}
