/*
 * Drives the bank deposit editor by keyboard: a transfer from the default cash account to another
 * account is entered, saved with F10 and checked in the books and in both balances. It is then
 * reversed from an editor built by the registered factory for the saved id. Refused transfers must
 * leave every table unchanged, and a setting allows overdrawing. The balances after each transfer
 * show the fixture's accounts start with 1000 in cash and 2000 in the bank.
 */
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/ui/commandregistry.h"
#include "bills/bankdeposit.h"
#include "app/billcatalogue.h"
#include "bills/ui/depositbilleditor.h"
#include "support/booksfixture.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
class DepositEditorTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        // Person 7 is what the person picker's second answer selects.
        ASSERT_TRUE(ExecSQLOn(AccountDb(), QStringLiteral("INSERT INTO Person (ID,UserCode,UserName) VALUES (7,'E1','张会计')")));
        // A company row is added only when none exists, as CompanyId must be positive; its id is
        // what the saved bill stores as CustomerID.
        if (QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Company")).toInt() == 0) {
            ASSERT_TRUE(ExecSQLOn(AccountDb(), QStringLiteral("INSERT INTO Company (ID,UserName) VALUES (1,'柏川商行')")));
        }
        company = CompanyId();
        ASSERT_GT(company, 0);
    }

    int company = 0;

    // Sends each character as a key click to the focused widget, or to the window when none has
    // focus; toLatin1 suits it only to amounts and plain Latin text.
    static void type(QWidget* w, const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, c.toLatin1());
    }
    static void key(QWidget* w, Qt::Key k) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, k); }

    // From the paying account (the default one) by Enter through the boxes: the receiving
    // account and the person from their pickers, the amount typed; F10 saves.
    void enterTransfer(DepositBillEditor& w, int toBank, const QString& amount)
    {
        w.box(DepositBillEditor::OutBank)->setFocus();
        // The picker answers are used in order: the receiving account id when the empty Bank box
        // gets Enter, then person id 7.
        picker().answers = {QString::number(toBank), QStringLiteral("7")};
        key(&w, Qt::Key_Return);
        ASSERT_EQ(w.focusWidget(), w.box(DepositBillEditor::Bank));
        key(&w, Qt::Key_Return); // empty: its picker opens
        ASSERT_EQ(w.focusWidget(), w.box(DepositBillEditor::Amount));
        type(&w, amount);
        key(&w, Qt::Key_Return);
        key(&w, Qt::Key_Return); // past the invoice number
        ASSERT_EQ(w.focusWidget(), w.box(DepositBillEditor::Person));
        key(&w, Qt::Key_Return);
        EXPECT_EQ(w.box(DepositBillEditor::Person)->text(), QStringLiteral("张会计"));
        key(&w, Qt::Key_F10);
    }
};

TEST_F(DepositEditorTest, CashIntoTheBankIsPostedAtOnceAndReversedFromTheSavedBill)
{
    DepositBillEditor w(0);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("银行存取款"));
    EXPECT_EQ(w.box(DepositBillEditor::OutBank)->text(), QStringLiteral("现金"));
    const QString previewed = w.box(DepositBillEditor::BillCode)->text();
    enterTransfer(w, bank, QStringLiteral("500"));
    EXPECT_EQ(prompter().lastText(), QStringLiteral("单据保存成功!"));
    ASSERT_TRUE(w.isSaved());
    const int id = w.billId();
    // 500 moves from cash to bank: 1000 becomes 500 and 2000 becomes 2500.
    EXPECT_DOUBLE_EQ(bankBalance(cash), 500.0);
    EXPECT_DOUBLE_EQ(bankBalance(bank), 2500.0);
    const QString row = QueryScalar(AccountDb(), QStringLiteral("SELECT BillType||'/'||BillMode||'/'||OverTotal||'/'||CustomerID||'/'||OutBankID||'/'||"
                                                     "BankID||'/'||PersonID||'/'||BillCode FROM BillMoney WHERE ID=?"),
                                    {id}).toString();
    // The fields are joined into one string so a single comparison checks kind, mode, amount, the
    // company as counterpart, both accounts, person 7 and that the stored code is the one
    // previewed before saving.
    EXPECT_EQ(row, QStringLiteral("154/2/500.0/%1/%2/%3/7/%4").arg(company).arg(cash).arg(bank).arg(previewed));
    // Once saved, the editor locks: no second save and no editing of the amount.
    EXPECT_FALSE(w.button(DepositBillEditor::Save)->isEnabled());
    EXPECT_FALSE(w.box(DepositBillEditor::Amount)->isEnabled());

    // opened for the saved bill (as the bill query center does): read-only, reversal offered
    InstallDepositBillEditor();
    const ChildFactory* f = FindChildFactory(int(Bill::BankDeposit));
    ASSERT_NE(f, nullptr);
    // The factory gets the tag and the saved id, as the window host would pass them, and yields
    // the editor read-only with the amount in currency format.
    std::unique_ptr<BaseMdiForm> opened((*f)(int(Bill::BankDeposit), id));
    auto* shown = dynamic_cast<DepositBillEditor*>(opened.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->box(DepositBillEditor::Amount)->text(), QStringLiteral("￥500.00"));
    EXPECT_FALSE(shown->button(DepositBillEditor::Save)->isEnabled());
    ASSERT_TRUE(shown->button(DepositBillEditor::Reverse)->isEnabled());
    prompter().answers = {IDYES};
    shown->button(DepositBillEditor::Reverse)->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("单据红冲成功！"));
    // Answering IDYES undoes the transfer, back to 1000 and 2000, marks the bill BillReversed and
    // disables a second reversal.
    EXPECT_DOUBLE_EQ(bankBalance(cash), 1000.0);
    EXPECT_DOUBLE_EQ(bankBalance(bank), 2000.0);
    EXPECT_FALSE(shown->button(DepositBillEditor::Reverse)->isEnabled());
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BillMode FROM BillMoney WHERE ID=?"), {id}).toInt(), BillReversed);
}

TEST_F(DepositEditorTest, RefusalsWriteNothing)
{
    // Three refusals: the same account on both sides, 1000.01 against a cash balance of 1000.00,
    // and a zero amount.
    struct Case {
        int toBank;
        const char* amount;
        QString message;
    } cases[] = {
        {0, "100", QStringLiteral("存入帐户与支出帐户不能相同")}, // 0: the paying cash account again
        {-1, "1000.01", QStringLiteral("支出帐户余额1000.00不足，不能支出1000.01！")},
        {-1, "0", QStringLiteral("金额必须大于零！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // A dump of every table before and after shows the refused save wrote nothing.
        const QString before = books::DumpAllTables();
        DepositBillEditor w(0);
        w.show();
        enterTransfer(w, c.toBank == 0 ? cash : bank, QString::fromLatin1(c.amount));
        EXPECT_EQ(prompter().lastText(), c.message);
        EXPECT_FALSE(w.isSaved());
        EXPECT_TRUE(w.button(DepositBillEditor::Save)->isEnabled());
        EXPECT_EQ(books::DumpAllTables(), before);
    }
}

TEST_F(DepositEditorTest, OverdrawingIsAllowedWhenTheSettingsAllowNegativeBalances)
{
    // With MoneyCan0 set to 1, moving 1200 may take cash from 1000 to -200 while the bank goes
    // from 2000 to 3200.
    WriteSysIni(QStringLiteral("MoneyCan0"), QStringLiteral("1"));
    DepositBillEditor w(0);
    w.show();
    enterTransfer(w, bank, QStringLiteral("1200"));
    ASSERT_TRUE(w.isSaved()) << prompter().lastText().toStdString();
    EXPECT_DOUBLE_EQ(bankBalance(cash), -200.0);
    EXPECT_DOUBLE_EQ(bankBalance(bank), 3200.0);
}
}
