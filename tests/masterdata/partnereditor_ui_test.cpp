/*
 * UI tests that drive the customer, supplier and employee editor dialogs over the row sets
 * MasterDataSet returns, then check what was saved to the Customer and Person tables. appended
 * puts a set into insert state with the next free ID, and editing puts it into edit state on an
 * existing ID; an editor is then built on that set. type enters text the way an input method
 * commits it and then presses Tab. Tests click named buttons, queue answers for the fixture's
 * picker(), and read any messages back from prompter(). Customers and suppliers share the Customer
 * table and are told apart by Mode.
 */
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/rowset.h"
#include "masterdata/masterkind.h"
#include "masterdata/ui/employeeeditor.h"
#include "masterdata/ui/partnereditor.h"
#include "support/booksfixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// The customer, supplier and employee editors on the browser's sets.
class PartnerEditorTest : public BooksTest {
protected:
    // Closes all three kinds' sets before the base TearDown runs, so the next test reopens each
    // set from its own books.
    void TearDown() override
    {
        for (int kind : {Lookup::Customer, Lookup::Supplier, Lookup::Employee})
            MasterDataSet(kind).close();
        BooksTest::TearDown();
    }
    // Opens the kind's set, moves to the last row and appends. The new row's ID is the table's
    // highest ID plus one: with a highest ID of 5, the new row gets 6.
    RowSet& appended(int kind, const QString& table)
    {
        RowSet& rs = MasterDataSet(kind);
        EXPECT_TRUE(OpenMasterQuery(rs, kind));
        rs.clearFilter(); // the set is shared: another list may have left a filter
        rs.last();
        rs.append();
        rs.setValue(QStringLiteral("ID"), GetMaxId(table) + 1);
        // Only partner kinds get a Mode, because customers and suppliers both live in the Customer
        // table and Mode is what separates them.
        if (Lookup::IsPartnerKind(kind))
            rs.setValue(QStringLiteral("Mode"), kind);
        return rs;
    }
    // Moves to the row whose ID matches and starts editing it. The loop does not stop at the
    // match, so if the ID is missing the current row stays where it was and that row is edited
    // instead.
    RowSet& editing(int kind, int id)
    {
        RowSet& rs = MasterDataSet(kind);
        EXPECT_TRUE(OpenMasterQuery(rs, kind));
        rs.clearFilter(); // the set is shared: another list may have left a filter
        for (int r = 0; r < rs.rowCount(); ++r)
            if (rs.value(r, QStringLiteral("ID")).toInt() == id)
                rs.setCurrentRow(r);
        rs.edit();
        return rs;
    }
    // Looks a child widget up by object name. A miss records a test failure naming the widget, but
    // still returns the null pointer.
    template <class W>
    static W* get(QWidget* editor, const char* name)
    {
        W* w = editor->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Focuses the field, selects its text so the commit replaces it, then tabs away. The tests
    // rely on what leaving the field triggers, such as pinyin and short name being filled after
    // edtName.
    static void type(QWidget* editor, const char* name, const QString& text)
    {
        auto* e = get<QLineEdit>(editor, name);
        e->setFocus();
        e->selectAll();
        // Typed as an input method commits it, so Chinese text arrives as a user's would.
        QInputMethodEvent input;
        input.setCommitString(text);
        QApplication::sendEvent(e, &input);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // A nonzero mode adds a Mode filter, because the same UserCode may be used by both a customer
    // and a supplier in the Customer table.
    static QVariant value(const QString& table, const QString& code, const QString& field, int mode = 0)
    {
        return mode ? QueryScalar(AccountDb(), QStringLiteral("SELECT %1 FROM %2 WHERE UserCode=? AND Mode=?").arg(field, table),
                                  {code, mode})
                    : QueryScalar(AccountDb(), QStringLiteral("SELECT %1 FROM %2 WHERE UserCode=?").arg(field, table), {code});
    }
};
}

TEST_F(PartnerEditorTest, NewCustomerWithPickedTermsAndSalesman)
{
    // A salesperson (IfSale=1) and an area entry (BaseInfo mode 33) for the pickers to return.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,IfSale) VALUES (70,'E70','周业务',1)")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,Mode,Name1) VALUES (701,33,'华东')")));
    PartnerEditor editor(Lookup::Customer, &appended(Lookup::Customer, QStringLiteral("Customer")));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("客户详细资料"));
    type(&editor, "edtName", QStringLiteral("上海银行南京路商店"));
    // Pinyin initials come from the name. The short name keeps the first four characters, which is
    // the 8-byte GBK cut that ShortNameOf applies.
    EXPECT_EQ(get<QLineEdit>(&editor, "edtPinYin")->text(), QStringLiteral("shyxnjlsd"));
    EXPECT_EQ(get<QLineEdit>(&editor, "edtShortName")->text(), QStringLiteral("上海银行"));
    type(&editor, "edtCode", QStringLiteral("C100"));
    // The picker answers are used in click order: payment mode, then salesperson ID 70, then area
    // ID 701.
    picker().answers = {QString::number(monthly), QStringLiteral("70"), QStringLiteral("701")};
    get<QToolButton>(&editor, "bbMoneyMode")->click();
    get<QToolButton>(&editor, "bbSaleMan")->click();
    get<QToolButton>(&editor, "bbArea")->click();
    EXPECT_EQ(get<QLineEdit>(&editor, "edtSaleMan")->text(), QStringLiteral("周业务"));
    EXPECT_EQ(get<QLineEdit>(&editor, "edtArea")->text(), QStringLiteral("华东"));
    type(&editor, "edtMoneyDate", QStringLiteral("25"));
    type(&editor, "edtCreditLimit", QStringLiteral("50000"));
    type(&editor, "edtInitMoney", QStringLiteral("1200"));
    get<QPushButton>(&editor, "bbSaveExit")->click();
    // No message box may appear; if one does, its text is printed with the failure.
    EXPECT_TRUE(prompter().shown.empty()) << prompter().lastText().toStdString();
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    const QString c = QStringLiteral("C100");
    EXPECT_EQ(value(QStringLiteral("Customer"), c, QStringLiteral("Mode")).toInt(), int(Lookup::Customer));
    EXPECT_EQ(value(QStringLiteral("Customer"), c, QStringLiteral("MoneyMode")).toInt(), monthly);
    EXPECT_EQ(value(QStringLiteral("Customer"), c, QStringLiteral("SaleManID")).toInt(), 70);
    // Area stores the picked entry's name, not its ID 701.
    EXPECT_EQ(value(QStringLiteral("Customer"), c, QStringLiteral("Area")).toString(), QStringLiteral("华东"));
    EXPECT_EQ(value(QStringLiteral("Customer"), c, QStringLiteral("MoneyDate")).toInt(), 25);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("Customer"), c, QStringLiteral("NowMoney")).toDouble(), 1200);
}

TEST_F(PartnerEditorTest, DuplicateCodeAndBadDayAreRefusedKeepingTheInput)
{
    // A supplier editor still appends to the Customer table, where Mode separates suppliers from
    // customers.
    PartnerEditor editor(Lookup::Supplier, &appended(Lookup::Supplier, QStringLiteral("Customer")));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // Reusing the fixture supplier's code makes the save a duplicate.
    const QString supplierCode =
        QueryScalar(AccountDb(), QStringLiteral("SELECT UserCode FROM Customer WHERE ID=?"), {supplier}).toString();
    type(&editor, "edtName", QStringLiteral("南方五金"));
    type(&editor, "edtCode", supplierCode);
    type(&editor, "edtTel", QStringLiteral("020-8888"));
    // The refusal comes in one message box with a caption, and the fields typed so far stay
    // filled.
    get<QPushButton>(&editor, "bbSaveAdd")->click();
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].text, QStringLiteral("已存在相同编号，请重新输入！"));
    EXPECT_EQ(prompter().shown[0].caption, QStringLiteral("操作失败"));
    EXPECT_EQ(get<QLineEdit>(&editor, "edtName")->text(), QStringLiteral("南方五金"));
    EXPECT_EQ(get<QLineEdit>(&editor, "edtTel")->text(), QStringLiteral("020-8888"));

    type(&editor, "edtCode", QStringLiteral("S100"));
    // A settlement day of 40 is refused with a message naming the settlement date; 10 is then
    // accepted.
    type(&editor, "edtMoneyDate", QStringLiteral("40"));
    get<QPushButton>(&editor, "bbSaveAdd")->click();
    EXPECT_TRUE(prompter().lastText().contains(QStringLiteral("结算日期")));
    type(&editor, "edtMoneyDate", QStringLiteral("10"));
    get<QPushButton>(&editor, "bbSaveAdd")->click();
    EXPECT_EQ(value(QStringLiteral("Customer"), QStringLiteral("S100"), QStringLiteral("UserName"), Lookup::Supplier).toString(),
              QStringLiteral("南方五金"));
    // Save-and-add starts an empty supplier.
    EXPECT_TRUE(get<QLineEdit>(&editor, "edtName")->text().isEmpty());
    // After save-and-add the set holds a new row that already carries the supplier Mode.
    EXPECT_EQ(MasterDataSet(Lookup::Supplier).value(QStringLiteral("Mode")).toInt(), int(Lookup::Supplier));
    get<QPushButton>(&editor, "bbCancel")->click();
    // Cancel ends the insert, so the shared set is back in browse state.
    EXPECT_EQ(MasterDataSet(Lookup::Supplier).state(), RowSet::Browse);
}

TEST_F(PartnerEditorTest, OpeningBalanceIsClosedOnceTheBooksStart)
{
    // Starting the books locks both money fields. The fixture customer's current amount of 500 is
    // still shown, read-only.
    start();
    PartnerEditor editor(Lookup::Customer, &editing(Lookup::Customer, customer));
    editor.show();
    EXPECT_FALSE(get<QLineEdit>(&editor, "edtInitMoney")->isEnabled());
    EXPECT_FALSE(get<QLineEdit>(&editor, "edtNowMoney")->isEnabled());
    EXPECT_EQ(get<QLineEdit>(&editor, "edtNowMoney")->text(), QStringLiteral("500"));
    editor.reject();
}

TEST_F(PartnerEditorTest, DefaultRetailCustomerKeepsCodeAndNameLocked)
{
    // DefPos=1 marks this customer as the default retail customer, whose code and name stay
    // locked.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode,DefPos) VALUES (90,'0000','零售客户',61,1)")));
    const int retail = 90;
    PartnerEditor editor(Lookup::Customer, &editing(Lookup::Customer, retail));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    EXPECT_FALSE(get<QLineEdit>(&editor, "edtCode")->isEnabled());
    EXPECT_FALSE(get<QLineEdit>(&editor, "edtName")->isEnabled());
    editor.reject();
    PartnerEditor other(Lookup::Customer, &editing(Lookup::Customer, customer));
    // The lock depends on DefPos and not on the customer kind.
    EXPECT_TRUE(get<QLineEdit>(&other, "edtCode")->isEnabled()) << "any other customer's code may change";
    other.reject();
}

TEST_F(PartnerEditorTest, EmployeeAddEditAndRefusals)
{
    // An employee who has left (IfQuit=1) still holds code E80, so reusing that code is refused.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,IfQuit) VALUES (80,'E80','离职者',1)")));
    // The department entry (BaseInfo mode 34) that the double-click picker returns.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,Mode,Name1) VALUES (702,34,'销售部')")));
    EmployeeEditor editor(&appended(Lookup::Employee, QStringLiteral("Person")));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    type(&editor, "edtName", QStringLiteral("刘晓明"));
    EXPECT_EQ(get<QLineEdit>(&editor, "edtPinYin")->text(), QStringLiteral("lxm"));
    type(&editor, "edtCode", QStringLiteral("E80"));
    // An impossible day is refused with the date-format message before the duplicate code is
    // checked, so the two refusals come one after the other.
    type(&editor, "edtComeDate", QStringLiteral("2023/02/30"));
    get<QPushButton>(&editor, "bbSaveExit")->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("入职日期：日期应为 YYYY/MM/DD 的格式。"));
    type(&editor, "edtComeDate", QStringLiteral("2023/02/28"));
    get<QPushButton>(&editor, "bbSaveExit")->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("已存在相同编号，请重新输入！"));
    // After a refusal the dialog stays open with its input.
    EXPECT_TRUE(editor.isVisible());
    picker().answers = {QStringLiteral("702")};
    // A double-click on the department field opens the picker and fills in the picked name.
    QTest::mouseDClick(get<QLineEdit>(&editor, "edtDept"), Qt::LeftButton);
    EXPECT_EQ(get<QLineEdit>(&editor, "edtDept")->text(), QStringLiteral("销售部"));
    type(&editor, "edtCode", QStringLiteral("E81"));
    type(&editor, "edtWage", QStringLiteral("4500"));
    get<QCheckBox>(&editor, "chkIfSale")->setChecked(true);
    get<QPushButton>(&editor, "bbSaveExit")->click();
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    // The date typed with slashes is stored with dashes.
    EXPECT_EQ(value(QStringLiteral("Person"), QStringLiteral("E81"), QStringLiteral("ComeDate")).toString(), QStringLiteral("2023-02-28"));
    EXPECT_EQ(value(QStringLiteral("Person"), QStringLiteral("E81"), QStringLiteral("Dept")).toString(), QStringLiteral("销售部"));
    EXPECT_EQ(value(QStringLiteral("Person"), QStringLiteral("E81"), QStringLiteral("IfSale")).toInt(), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("Person"), QStringLiteral("E81"), QStringLiteral("Wage")).toDouble(), 4500);

    // Ticking 是否离职 takes the employee off the list at its next query.
    const int id = value(QStringLiteral("Person"), QStringLiteral("E81"), QStringLiteral("ID")).toInt();
    EmployeeEditor again(&editing(Lookup::Employee, id));
    // Marking the employee as having left means the next OpenMasterQuery no longer lists that ID.
    get<QCheckBox>(&again, "chkIfQuit")->setChecked(true);
    get<QPushButton>(&again, "bbSaveExit")->click();
    RowSet& list = MasterDataSet(Lookup::Employee);
    ASSERT_TRUE(OpenMasterQuery(list, Lookup::Employee));
    for (int r = 0; r < list.rowCount(); ++r)
        EXPECT_NE(list.value(r, QStringLiteral("ID")).toInt(), id);
}
