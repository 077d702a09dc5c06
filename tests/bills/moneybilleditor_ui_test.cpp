/*
 * Drives the money bill editor from the keyboard as a clerk would, and checks what each save
 * writes: bank and partner balances, the bill and its lines, the Finished flags of settled bills,
 * and the open bills left afterwards. The helpers send keys to whichever widget has focus. They
 * also walk the header from counterpart to bank to amount, and type each line's Total, with Enter
 * moving to the memo and then on to the next line. Before F10 a test sets the prompter's answers,
 * because saving asks a yes/no question, and refusals are read from the prompter's last text.
 * Refused saves are compared with a dump of all tables taken beforehand.
 */
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/ui/commandregistry.h"
#include "app/billcatalogue.h"
#include "bills/posting.h"
#include "bills/receivables.h"
#include "bills/settlement.h"
#include "bills/ui/billlinegrid.h"
#include "bills/ui/moneybilleditor.h"
#include "bills/ui/moneybillheader.h"
#include "support/booksfixture.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Every test starts from the fixture's books after start(). The assertions show the customer
// opening at 500, the supplier at 300 and cash at 1000.
class MoneyEditorTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
    }

    // Sends each character as a key click to the focused child, falling back to w itself. Because
    // of toLatin1, only Latin-1 text arrives as typed, and that is all these tests send.
    static void type(QWidget* w, const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, c.toLatin1());
    }
    static void key(QWidget* w, Qt::Key k) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, k); }
    // Gives the field name of the grid column the cursor is in, so tests can assert where Enter
    // moved it. When there is no current index it returns an empty string.
    static QString focusedField(MoneyBillEditor& w)
    {
        const QModelIndex i = w.lineGrid()->currentIndex();
        return i.isValid() ? w.lineGrid()->columns().value(i.column()).field : QString();
    }
    // The counterpart by its code, Enter on to the account and the amount.
    void enterCounterpart(MoneyBillEditor& w, const QString& code)
    {
        w.header()->box(MoneyBillHeader::Customer)->setFocus();
        type(&w, code);
        key(&w, Qt::Key_Return);
        // Each Enter must move focus exactly one header box on. If it lands anywhere else, the
        // helper stops there rather than typing into the wrong box.
        ASSERT_EQ(w.focusWidget(), w.header()->box(MoneyBillHeader::Bank));
        key(&w, Qt::Key_Return);
        ASSERT_EQ(w.focusWidget(), w.header()->box(MoneyBillHeader::Amount));
    }
    // Types the amount paid now into the lines' Total cells, Enter moving from bill to bill.
    void payLines(MoneyBillEditor& w, const QStringList& amounts)
    {
        for (int i = 0; i < amounts.size(); ++i) {
            ASSERT_EQ(focusedField(w), QStringLiteral("Total"));
            ASSERT_EQ(w.lineGrid()->currentIndex().row(), i);
            // An empty entry only presses Enter, so the line keeps its current Total, for example
            // one placed there by spreading an amount.
            if (!amounts[i].isEmpty())
                type(&w, amounts[i]);
            key(&w, Qt::Key_Return); // on to the memo
            ASSERT_EQ(focusedField(w), QStringLiteral("Memo"));
            key(&w, Qt::Key_Return); // on to the next bill
        }
    }
    // Reads the Finished flag of one bill. The table name is placed into the SQL text, so callers
    // pass a bill table such as BillSale or BillStock.
    int finished(const char* table, int id) const
    {
        return QueryScalar(AccountDb(), QStringLiteral("SELECT Finished FROM %1 WHERE ID=?").arg(QLatin1String(table)), {id}).toInt();
    }
    // The opening balance is the partner's CustomerMoney row marked Initial=1, not a bill of its
    // own.
    int openingFinished(int partner) const
    {
        return QueryScalar(AccountDb(), QStringLiteral("SELECT Finished FROM CustomerMoney WHERE CustomerID=? AND Initial=1"), {partner})
            .toInt();
    }
    QString receivablesOf(int partner) const
    {
        // Formats to two decimals so the balance compares as text: 380 reads as 380.00.
        return QString::number(ReceivableBalance(partner), 'f', 2);
    }
};

TEST_F(MoneyEditorTest, ReceiptSettlesTwoSalesAndPartOfTheOpeningBalanceAndItsReversalReopensThem)
{
    const int sale1 = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 50}}));
    const int sale2 = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 1, 80}}));
    // The 500 opening plus 2×50 plus 1×80 makes the 680 the customer owes before the receipt.
    ASSERT_DOUBLE_EQ(nowMoney(customer), 680.0);

    MoneyBillEditor w(Bill::Receipt, 0);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("销售收款单"));
    EXPECT_EQ(w.header()->box(MoneyBillHeader::Bank)->text(), QStringLiteral("现金"));
    enterCounterpart(w, QStringLiteral("K1"));
    // the opening balance first, then the sales by date
    RowSet* lines = w.lines();
    // There are three open items, in this order: the opening at 500, the first sale at 100 and the
    // second at 80.
    ASSERT_EQ(lines->rowCount(), 3);
    EXPECT_EQ(lines->value(0, QStringLiteral("BillCode")).toString(), QStringLiteral("期初"));
    EXPECT_DOUBLE_EQ(lines->value(0, QStringLiteral("ARTotal")).toDouble(), 500.0);
    EXPECT_EQ(lines->value(1, QStringLiteral("OtherBillID")).toInt(), sale1);
    EXPECT_DOUBLE_EQ(lines->value(1, QStringLiteral("ARTotal")).toDouble(), 100.0);
    EXPECT_EQ(lines->value(2, QStringLiteral("OtherBillID")).toInt(), sale2);
    EXPECT_DOUBLE_EQ(lines->value(2, QStringLiteral("ARTotal")).toDouble(), 80.0);

    // no amount typed: Enter goes to the lines, which are paid one by one
    key(&w, Qt::Key_Return);
    // 120 goes on the opening and both sales are paid in full (100 and 80), so the header adds up
    // to 300.
    payLines(w, {QStringLiteral("120"), QStringLiteral("100"), QStringLiteral("80")});
    EXPECT_EQ(w.header()->box(MoneyBillHeader::Amount)->text(), QStringLiteral("￥300.00"));

    // Saving asks one yes/no question. The preset yes lets F10 through, and the check below it
    // confirms that exactly one prompt was shown.
    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    ASSERT_EQ(prompter().shown.size(), 1u) << prompter().lastText().toStdString();
    ASSERT_TRUE(w.isSaved());
    const int receipt = w.billId();
    EXPECT_DOUBLE_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillTotal FROM BillMoney WHERE ID=?"), {receipt}).toDouble(), 300.0);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillMoneyList WHERE BillID=?"), {receipt}).toInt(), 3);
    // Cash goes from 1000 to 1300 and the customer from 680 to 380. Both sales are finished, while
    // the opening stays open with 500 − 120 = 380 left, which makes it the only open item.
    EXPECT_DOUBLE_EQ(bankBalance(cash), 1300.0);
    EXPECT_DOUBLE_EQ(nowMoney(customer), 380.0);
    EXPECT_EQ(receivablesOf(customer), QStringLiteral("380.00"));
    EXPECT_EQ(finished("BillSale", sale1), 1);
    EXPECT_EQ(finished("BillSale", sale2), 1);
    EXPECT_EQ(openingFinished(customer), 0);
    // the posted receipt stays read-only in the window; the next one lists what is left
    EXPECT_FALSE(w.button(BillAction::Save)->isEnabled());
    EXPECT_FALSE(w.header()->box(MoneyBillHeader::Customer)->isEnabled());
    const QVector<OpenBill> left = OpenBillsOf(Bill::Receipt, customer);
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(left[0].isOpening());
    EXPECT_DOUBLE_EQ(left[0].open, 380.0);

    // The reversal copies the receipt as its opposite. Cash, the customer's balance and the
    // Finished flags all return, and all three items are open again, the opening at its full 500.
    const BillResult reversed = CopyBill(Bill::Receipt, receipt, BillReversal);
    ASSERT_TRUE(reversed.ok()) << reversed.message().toStdString();
    EXPECT_DOUBLE_EQ(bankBalance(cash), 1000.0);
    EXPECT_DOUBLE_EQ(nowMoney(customer), 680.0);
    EXPECT_EQ(receivablesOf(customer), QStringLiteral("680.00"));
    EXPECT_EQ(finished("BillSale", sale1), 0);
    EXPECT_EQ(finished("BillSale", sale2), 0);
    EXPECT_EQ(openingFinished(customer), 0);
    const QVector<OpenBill> reopened = OpenBillsOf(Bill::Receipt, customer);
    ASSERT_EQ(reopened.size(), 3);
    EXPECT_DOUBLE_EQ(reopened[0].open, 500.0);
}

TEST_F(MoneyEditorTest, PaymentSpreadsTheAmountOldestFirstAndSettlesTheOpeningBalanceInFull)
{
    // Ten at 10 gives a purchase of 100 on top of the supplier's opening 300.
    const int purchase = save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 10, 10}}));
    MoneyBillEditor w(Bill::Payment, 0);
    w.show();
    EXPECT_EQ(w.header()->label(MoneyBillHeader::Customer)->text(), QStringLiteral("供应商："));
    enterCounterpart(w, QStringLiteral("S1"));
    ASSERT_EQ(w.lines()->rowCount(), 2);
    type(&w, QStringLiteral("350"));
    key(&w, Qt::Key_Return); // spreads: the opening 300, then 50 of the purchase
    EXPECT_DOUBLE_EQ(w.lines()->value(0, QStringLiteral("Total")).toDouble(), 300.0);
    EXPECT_DOUBLE_EQ(w.lines()->value(1, QStringLiteral("Total")).toDouble(), 50.0);
    // After the spread the cursor waits in a Total cell, so the lines can still be changed before
    // saving.
    EXPECT_EQ(focusedField(w), QStringLiteral("Total"));

    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    ASSERT_TRUE(w.isSaved()) << prompter().lastText().toStdString();
    // Cash goes from 1000 to 650. The opening is finished because it got all of its 300. The
    // purchase got 50 of its 100, so it stays listed with 50 paid and 50 open.
    EXPECT_DOUBLE_EQ(bankBalance(cash), 650.0);
    EXPECT_DOUBLE_EQ(nowMoney(supplier), 300.0 + 100.0 - 350.0);
    EXPECT_EQ(openingFinished(supplier), 1);
    EXPECT_EQ(finished("BillStock", purchase), 0);
    const QVector<OpenBill> left = OpenBillsOf(Bill::Payment, supplier);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].billId, purchase);
    EXPECT_DOUBLE_EQ(left[0].paid, 50.0);
    EXPECT_DOUBLE_EQ(left[0].open, 50.0);
}

TEST_F(MoneyEditorTest, OverPaymentIsRefusedWithItsMessageAndNothingWritten)
{
    const int sale = save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 50}}));
    const QString saleCode = GetFieldValue(QStringLiteral("SELECT BillCode FROM BillSale WHERE ID=?"), {sale}, QStringLiteral("BillCode"));
    // Each case types an amount and lets Enter spread it, then overwrites line totals before F10.
    // It expects the refusal text and an unchanged database.
    struct Case {
        const char* amount;     // typed into the amount box and spread
        QStringList lineTotals; // then typed into the lines (empty: kept)
        QString message;
    } cases[] = {
        {"0", {QString(), QStringLiteral("150")}, saleCode + QStringLiteral("本次收款150.00超过未收金额100.00！")},
        {"0", {QStringLiteral("501")}, QStringLiteral("期初本次收款501.00超过未收金额500.00！")},
        // more than every open bill together: the rest could be placed nowhere
        {"700", {}, QStringLiteral("本次收款合计600.00与收款金额700.00不符！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The dump is taken before the editor opens, so any write made by the refused save would
        // differ from it.
        const QString before = books::DumpAllTables();
        MoneyBillEditor w(Bill::Receipt, 0);
        w.show();
        enterCounterpart(w, QStringLiteral("K1"));
        type(&w, QString::fromLatin1(c.amount));
        key(&w, Qt::Key_Return);
        payLines(w, c.lineTotals);
        // Prompts from earlier cases are cleared so that lastText belongs to this case.
        prompter().shown.clear();
        prompter().answers = {IDYES};
        key(&w, Qt::Key_F10);
        EXPECT_EQ(prompter().lastText(), c.message);
        EXPECT_FALSE(w.isSaved());
        // A Save button that is still enabled shows the window stays editable after the refusal.
        EXPECT_TRUE(w.button(BillAction::Save)->isEnabled());
        EXPECT_EQ(books::DumpAllTables(), before);
    }
}

TEST_F(MoneyEditorTest, ExpenseBillWithThreeSubjectsEnteredByKeyboard)
{
    // Two subjects are added next to F01, so the loop below can enter three lines by code.
    books::AddSubject(40, QStringLiteral("F02"), QStringLiteral("水电"));
    books::AddSubject(40, QStringLiteral("F03"), QStringLiteral("运费"));
    MoneyBillEditor w(Bill::Expense, 0);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("其它费用单"));
    EXPECT_FALSE(w.header()->invoiceType()->isVisibleTo(&w));
    w.header()->box(MoneyBillHeader::Customer)->setFocus();
    type(&w, QStringLiteral("K1"));
    key(&w, Qt::Key_Return);
    key(&w, Qt::Key_F3); // into the lines
    // For each line: the subject code, Enter to Total, the amount, Enter to Memo, then Enter to a
    // new line. 100 + 50 + 25.5 makes the 175.50 in the header.
    const struct { const char* code; const char* amount; } subjects[] = {{"F01", "100"}, {"F02", "50"}, {"F03", "25.5"}};
    for (const auto& s : subjects) {
        ASSERT_EQ(focusedField(w), QStringLiteral("SubjectCode"));
        type(&w, QString::fromLatin1(s.code));
        key(&w, Qt::Key_Return);
        ASSERT_EQ(focusedField(w), QStringLiteral("Total"));
        type(&w, QString::fromLatin1(s.amount));
        key(&w, Qt::Key_Return);
        key(&w, Qt::Key_Return); // past the memo to a new line
    }
    EXPECT_EQ(w.lines()->value(1, QStringLiteral("SubjectName")).toString(), QStringLiteral("水电"));
    EXPECT_EQ(w.header()->box(MoneyBillHeader::Amount)->text(), QStringLiteral("￥175.50"));

    prompter().answers = {IDYES};
    key(&w, Qt::Key_F10);
    // The save writes three lines that have a subject and takes 175.5 from cash. It leaves the
    // customer's 500 as it was, so this expense does not change what the partner owes.
    ASSERT_TRUE(w.isSaved()) << prompter().lastText().toStdString();
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillMoneyList WHERE BillID=? AND SubjectID>0"), {w.billId()})
                  .toInt(),
              3);
    EXPECT_DOUBLE_EQ(bankBalance(cash), 1000.0 - 175.5);
    EXPECT_DOUBLE_EQ(nowMoney(customer), 500.0);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM CustomerMoney WHERE BillType=152")).toInt(), 0);
    // shown again, the lines carry their subjects' names
    MoneyBillEditor again(Bill::Expense, w.billId());
    ASSERT_EQ(again.lines()->rowCount(), 3);
    EXPECT_EQ(again.lines()->value(2, QStringLiteral("SubjectName")).toString(), QStringLiteral("运费"));
    // A bill opened by its id is already saved, so its Save button is disabled.
    EXPECT_FALSE(again.button(BillAction::Save)->isEnabled());
}

TEST_F(MoneyEditorTest, MissingCounterpartIsToldAndTheCommandsOpenTheEditor)
{
    MoneyBillEditor w(Bill::Income, 0);
    w.show();
    // With no counterpart entered, F3 goes straight to the lines. The subject and amount are
    // accepted, but saving is refused with the message.
    key(&w, Qt::Key_F3);
    type(&w, QStringLiteral("R01"));
    key(&w, Qt::Key_Return);
    type(&w, QStringLiteral("10"));
    key(&w, Qt::Key_Return);
    key(&w, Qt::Key_F10);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("客户不能为空"));
    EXPECT_FALSE(w.isSaved());

    // Once installed, each of the four money bill tags finds a factory that opens a
    // MoneyBillEditor carrying that tag as its command.
    InstallMoneyBillEditor();
    for (BillType tag : {Bill::Payment, Bill::Receipt, Bill::Expense, Bill::Income}) {
        const ChildFactory* f = FindChildFactory(int(tag));
        ASSERT_NE(f, nullptr) << int(tag);
        // The factory's form is held by a unique_ptr and deleted at the end of each pass.
        std::unique_ptr<BaseMdiForm> opened((*f)(int(tag), 0));
        EXPECT_NE(dynamic_cast<MoneyBillEditor*>(opened.get()), nullptr);
        EXPECT_EQ(opened->commandTag(), int(tag));
    }
}
}
