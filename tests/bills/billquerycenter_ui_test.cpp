/*
 * Drives the bill query center window as a user would and checks what it lists, filters, opens,
 * reverses, copies, deletes, exports and imports, against books prepared by the fixture. The
 * fixture installs the trade bill editor and a recording window host. A request to open a bill
 * therefore goes through the host, which records the command tag and bill id and builds the editor
 * from the registered factory. A fixed file chooser answers every file dialog with one path. Each
 * test saves its bills through the helpers first and only then builds the window, which reads its
 * list when shown.
 */
#include "app/commandtable.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/uiservices.h"
#include "app/ui/commandregistry.h"
#include "app/ui/windowhost.h"
#include "app/billcatalogue.h"
#include "bills/ui/billquerycenter.h"
#include "bills/ui/tradebilleditor.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/rowsetmodel.h"
#include "support/booksfixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <memory>

namespace {
// Opens the registered child windows as the main window would, and remembers what was asked.
class RecordingHost : public WindowHost {
public:
    // The request is recorded before the factory is looked up, so an unregistered tag would still
    // appear in asked; a test that finds asked empty therefore shows the query center refused
    // without calling the host at all.
    bool openCommand(int tag, const QVariant& param) override
    {
        asked.push_back({tag, param});
        const ChildFactory* make = FindChildFactory(tag);
        if (!make)
            return false;
        // The host owns each built window through windows, keeping the editor alive for the test
        // to inspect after openCommand returns.
        windows.emplace_back((*make)(tag, param));
        windows.back()->show();
        return true;
    }
    bool showNavigator() override { return false; }
    bool closeChildWindows() override { return true; }
    void applyMenuRights() override {}

    std::vector<std::pair<int, QVariant>> asked;
    std::vector<std::unique_ptr<BaseMdiForm>> windows;
};

// Returns the same path for every open and save dialog, ignoring the title, folder and filter
// arguments, so export and import run without user input.
class FixedFiles : public FileChooser {
public:
    explicit FixedFiles(QString file) : file_(std::move(file)) {}
    QString openFile(const QString&, const QString&, const QString&) override { return file_; }
    QString saveFile(const QString&, const QString&, const QString&) override { return file_; }

private:
    QString file_;
};

class BillQueryCenterTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        // A second partner with code K2 besides the fixture's customer lets a search by partner
        // name tell two partners apart, and gives the import test a partner to delete.
        other = books::AddPartner(61, QStringLiteral("K2"), QStringLiteral("永辉超市"));
        // Registers the trade editor's factory; without it FindChildFactory finds nothing for a
        // sale and the host cannot open one.
        InstallTradeBillEditor();
        SetWindowHost(&host);
    }
    void TearDown() override
    {
        // The global host is unset before the recorded windows are freed and before host itself
        // goes with the fixture, so no pointer to it outlives the test.
        SetWindowHost(nullptr);
        host.windows.clear();
        SetFileChooser(nullptr);
        BooksTest::TearDown();
    }

    // Saves a one-line bill for the partner: qty of goodsAvg from depotA at price 10, dated as
    // given, posted unless another mode is passed, and returns the new bill's id.
    int bill(BillType type, int partner, double qty, const QString& date, int mode = BillPosted)
    {
        BillDocument doc = trade(type, partner, {{goodsAvg, depotA, qty, 10}});
        doc.header.set(QStringLiteral("BillDate"), date);
        return save(doc, mode);
    }
    static QString code(int id)
    {
        // Reads the code the save issued, so a search can use the number the bill actually got.
        return GetFieldValue(QStringLiteral("SELECT BillCode FROM BillSale WHERE ID=?"), {id}, QStringLiteral("BillCode"));
    }

    // The filter column by field, the text put in as an input method commits it, Enter: as a
    // user finds a bill.
    static void find(BillQueryCenter& w, const QString& field, const QString& text)
    {
        // The field is chosen by the combo item's data, the field name, not by its visible label;
        // if no item carries that data findData gives -1 and the combo is left with no selection.
        w.fieldBox()->setCurrentIndex(w.fieldBox()->findData(field));
        w.findEdit()->setFocus();
        w.findEdit()->setText(text);
        QTest::keyClick(w.findEdit(), Qt::Key_Return);
    }
    static void click(BillQueryCenter& w, const char* button)
    {
        QTest::mouseClick(w.button(button), Qt::LeftButton);
    }
    static void goToRow(BillQueryCenter& w, int row)
    {
        w.grid()->setFocus();
        // Moves the grid's current cell to the BillCode column of the given row; the button states
        // checked in the reversal and copy tests follow this row.
        w.grid()->setCurrentIndex(w.grid()->gridModel()->index(row, w.grid()->columnOfField(QStringLiteral("BillCode"))));
    }
    static QString text(BillQueryCenter& w, int row, const char* field)
    {
        // Reads from the row set behind the grid, not from the displayed cells, so display
        // formatting and hidden columns play no part.
        return w.rowSet()->value(row, QLatin1String(field)).toString();
    }

    RecordingHost host;
    int other = 0;
};

TEST_F(BillQueryCenterTest, FindsASaleByNumberAndByPartnerAndOpensIt)
{
    // Two sales to different partners and a return to the second one; the AllSales list includes
    // the return, giving 3 rows.
    const int first = bill(Bill::Sale, customer, 1, QStringLiteral("2024-03-01"));
    const int second = bill(Bill::Sale, other, 2, QStringLiteral("2024-03-02"));
    bill(Bill::SalesReturn, other, 1, QStringLiteral("2024-03-03"));
    BillQueryCenter w(int(Bill::AllSales));
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("全部销售单"));
    ASSERT_EQ(w.rowSet()->rowCount(), 3);
    EXPECT_TRUE(w.grid()->isColumnHidden(w.grid()->columnOfField(QStringLiteral("ID"))));

    // Searching for the second sale's issued code leaves that bill alone, even though the return
    // belongs to the same partner.
    find(w, QStringLiteral("BillCode"), code(second));
    ASSERT_EQ(w.rowSet()->rowCount(), 1);
    EXPECT_EQ(w.rowSet()->value(0, QStringLiteral("ID")).toInt(), second);

    // Finding by partner name keeps only the fixture customer's sale, and the grid footer under
    // BillCode then shows the row count, 1.
    find(w, QStringLiteral("CName"), QStringLiteral("华联"));
    ASSERT_EQ(w.rowSet()->rowCount(), 1);
    EXPECT_EQ(w.rowSet()->value(0, QStringLiteral("ID")).toInt(), first);
    EXPECT_EQ(w.grid()->footerText(w.grid()->columnOfField(QStringLiteral("BillCode"))), QStringLiteral("1"));

    // Enter in the grid opens the bill in its editor, through the window host
    w.grid()->setFocus();
    // The host is asked with the bill's own kind, Bill::Sale, not the AllSales list tag, and with
    // the bill id as parameter; the editor the factory builds then reports that id.
    QTest::keyClick(w.grid(), Qt::Key_Return);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].first, int(Bill::Sale));
    EXPECT_EQ(host.asked[0].second.toInt(), first);
    auto* editor = qobject_cast<TradeBillEditor*>(host.windows.at(0).get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->billId(), first);

    // 刷新 drops the text filter
    click(w, "bbRefresh");
    // After refresh all three bills are back and the find box is empty, so a later search starts
    // from the whole list.
    EXPECT_EQ(w.rowSet()->rowCount(), 3);
    EXPECT_TRUE(w.findEdit()->text().isEmpty());
}

TEST_F(BillQueryCenterTest, AKindWithoutItsEditorSaysSo)
{
    UnregisterCommand(int(Bill::Sale)); // as if the sales editor were not built
    bill(Bill::Sale, customer, 1, QStringLiteral("2024-03-01"));
    BillQueryCenter w(int(Bill::AllSales));
    w.show();
    ASSERT_EQ(w.rowSet()->rowCount(), 1);
    click(w, "bbView");
    EXPECT_TRUE(host.asked.empty());
    // The prompt names the kind whose editor is missing; streaming lastText shows the actual text
    // if the prefix check fails.
    EXPECT_TRUE(prompter().lastText().startsWith(QStringLiteral("销售单的编辑窗口尚未提供"))) << prompter().lastText().toStdString();
    click(w, "bbAdd");
    EXPECT_TRUE(host.asked.empty());
    // Each refused button adds exactly one prompt, one for view and one for add, and neither
    // reaches the host.
    EXPECT_EQ(prompter().shown.size(), 2u);
}

TEST_F(BillQueryCenterTest, ReversesFromTheListAndShowsBothBillsWithTheirMarks)
{
    // A posted sale of 3 from a starting stock of 10, leaving 7 as the copy test shows; the
    // reversal must bring stock back to 10.
    const int sale = bill(Bill::Sale, customer, 3, QStringLiteral("2024-03-01"));
    BillQueryCenter w(int(Bill::AllSales));
    w.show();
    ASSERT_EQ(w.rowSet()->rowCount(), 1);
    // A posted bill may be reversed but not deleted, and its column 1 is drawn blue.
    EXPECT_FALSE(w.button("bbDelete")->isEnabled());
    EXPECT_TRUE(w.button("bbRedBack")->isEnabled());
    EXPECT_EQ(w.grid()->gridModel()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

    // The answers queue supplies one reply per prompt; cancelling the confirmation must leave the
    // list unchanged.
    prompter().answers = {IDCANCEL};
    click(w, "bbRedBack");
    EXPECT_EQ(prompter().lastText(), QStringLiteral("红冲单据会使这张单据作废,确实红冲这张单据吗？"));
    EXPECT_EQ(w.rowSet()->rowCount(), 1);

    prompter().answers = {IDOK};
    click(w, "bbRedBack");
    // The reversal bill is listed after the original, which keeps row 0; both names carry a mark,
    // the original as reversed and the new one as the reversal.
    ASSERT_EQ(w.rowSet()->rowCount(), 2);
    EXPECT_EQ(w.rowSet()->value(0, QStringLiteral("ID")).toInt(), sale);
    EXPECT_EQ(text(w, 0, "BillName"), QStringLiteral("销售单(被红冲)"));
    EXPECT_EQ(text(w, 1, "BillName"), QStringLiteral("销售单(红冲)"));
    for (int row : {0, 1}) {
        // Both rows turn red, and on either one reversal and deletion are disabled.
        EXPECT_EQ(w.grid()->gridModel()->index(row, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        goToRow(w, row);
        EXPECT_FALSE(w.button("bbRedBack")->isEnabled());
        EXPECT_FALSE(w.button("bbDelete")->isEnabled());
    }
    // Stock is back at its starting 10 once the sale of 3 is reversed.
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 10.0);
    EXPECT_DOUBLE_EQ(nowMoney(customer), 500.0);

    // a reversed bill is neither reversed again nor deleted
    const size_t shown = prompter().shown.size();
    // Calling the slots directly goes round the disabled buttons; each still refuses with its own
    // prompt, the reversal's first, and the list keeps its 2 rows.
    w.reverseBill();
    w.deleteBill();
    ASSERT_EQ(prompter().shown.size(), shown + 2);
    EXPECT_EQ(prompter().shown[shown].text, QStringLiteral("只能红冲过账单据！"));
    EXPECT_EQ(w.rowSet()->rowCount(), 2);
}

TEST_F(BillQueryCenterTest, CopiesABillAsADraftAndDeletesTheDraft)
{
    bill(Bill::Sale, customer, 3, QStringLiteral("2024-03-01"));
    BillQueryCenter w(int(Bill::AllSales));
    w.show();
    // Copying the posted sale of 3 adds a draft as row 1 while the current row stays on the
    // original at row 0.
    click(w, "bbCopy");
    ASSERT_EQ(w.rowSet()->rowCount(), 2);
    EXPECT_EQ(w.rowSet()->currentRow(), 0);
    EXPECT_EQ(text(w, 1, "BillName"), QStringLiteral("销售单(草稿)"));
    EXPECT_EQ(w.rowSet()->value(1, QStringLiteral("BillMode")).toInt(), int(BillDraft));

    goToRow(w, 1);
    // The draft, unlike the posted original, may be deleted.
    EXPECT_TRUE(w.button("bbDelete")->isEnabled());
    prompter().answers = {IDOK};
    click(w, "bbDelete");
    EXPECT_EQ(prompter().lastText(), SysMsgText(21));
    ASSERT_EQ(w.rowSet()->rowCount(), 1);
    EXPECT_EQ(w.rowSet()->currentRow(), 0); // the row before the deleted one
    // Only the original's line is left, and stock stays at 7 (10 minus the 3 sold), so neither the
    // draft nor its deletion moved stock.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSaleList")).toInt(), 1);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 7.0);
}

TEST_F(BillQueryCenterTest, ExportsThreeBillsWithRemovalAndImportsThemBackAsDrafts)
{
    // Two sale drafts and a saved sales order are listed under AllSales; the purchase is kept in
    // other tables and is neither listed nor exported.
    bill(Bill::Sale, customer, 1, QStringLiteral("2024-03-01"), BillDraft);
    bill(Bill::Sale, other, 2, QStringLiteral("2024-03-02"), BillDraft);
    bill(Bill::SalesOrder, customer, 3, QStringLiteral("2024-03-03"), BillSaved);
    bill(Bill::Purchase, supplier, 3, QStringLiteral("2024-03-03")); // not listed, not exported
    const QString file = path(QStringLiteral("Save/三张单据"));
    SetFileChooser(std::make_unique<FixedFiles>(file));
    BillQueryCenter w(int(Bill::AllSales));
    w.show();
    ASSERT_EQ(w.rowSet()->rowCount(), 3);

    // IDYES answers the question asked after a successful export: whether to delete the exported
    // bills from the books too.
    prompter().answers = {IDYES};
    click(w, "bbExport");
    EXPECT_EQ(prompter().lastText(), QStringLiteral("单据导出成功！是否需要同时从账套中删除这些单据？"));
    // The export writes two files beside the chosen path, with the .mb and .mbl suffixes.
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".mb")));
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".mbl")));
    // With removal chosen, the list and every sales line are gone, while the purchase's line in
    // BillStock is kept.
    EXPECT_EQ(w.rowSet()->rowCount(), 0);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSaleList")).toInt(), 0);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillStock")).toInt(), 1);

    // Import reads the .mb file, so the chooser now returns that full name.
    SetFileChooser(std::make_unique<FixedFiles>(file + QStringLiteral(".mb")));
    // a partner gone since: named, and made again from the file only when asked
    ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM Customer WHERE ID=?"), {other}));
    // With the partner deleted and creation not allowed, import names the missing partner by code
    // and name at the end of its message and writes no bill.
    click(w, "bbImport");
    EXPECT_TRUE(prompter().lastText().endsWith(QStringLiteral("\n客户 K2 永辉超市"))) << prompter().lastText().toStdString();
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSale")).toInt(), 0);
    // Ticking cbCreateMissing lets the same import rebuild the partner from the file.
    w.findChild<QCheckBox*>(QStringLiteral("cbCreateMissing"))->setChecked(true);
    click(w, "bbImport");
    EXPECT_EQ(prompter().lastText(), QStringLiteral("单据导入成功！"));
    ASSERT_EQ(w.rowSet()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // Each imported bill carries the import mark in its name and comes back unposted, whatever
        // mode it was exported in.
        EXPECT_TRUE(text(w, row, "BillName").endsWith(QStringLiteral("(导入)")));
        EXPECT_NE(w.rowSet()->value(row, QStringLiteral("BillMode")).toInt(), int(BillPosted));
    }
    // Row 1, the bill of the deleted partner, shows that partner's name again, rebuilt from the
    // file.
    EXPECT_EQ(text(w, 1, "CName"), QStringLiteral("永辉超市"));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSaleList")).toInt(), 3);
}

TEST_F(BillQueryCenterTest, TheQueryCenterListsTheKindChosenInTheTree)
{
    bill(Bill::Sale, customer, 1, QStringLiteral("2024-03-01"));
    const int back = bill(Bill::SalesReturn, customer, 1, QStringLiteral("2024-03-02"));
    bill(Bill::Purchase, supplier, 1, QStringLiteral("2024-03-01"));
    // Opened with kTagBillQuery the window shows the kind tree and starts on AllPurchase, so only
    // the purchase is listed and the title gains the query prefix.
    BillQueryCenter w(kTagBillQuery);
    w.show();
    EXPECT_EQ(w.currentCode(), Bill::AllPurchase);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("单据查询-全部采购单"));
    EXPECT_EQ(w.rowSet()->rowCount(), 1);

    // The kind is found by its tree label, matched exactly and searched through child items as
    // well.
    const QList<QTreeWidgetItem*> found = w.tree()->findItems(QStringLiteral("销售退货单"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    // Changing the tree's current item alone retitles the window and reloads the list, here to the
    // one return.
    w.tree()->setCurrentItem(found.first());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("单据查询-销售退货单"));
    ASSERT_EQ(w.rowSet()->rowCount(), 1);
    EXPECT_EQ(w.rowSet()->value(0, QStringLiteral("ID")).toInt(), back);
    // The return's total reads negative: 1 at price 10 gives -10.0.
    EXPECT_DOUBLE_EQ(w.rowSet()->value(0, QStringLiteral("BillTotal")).toDouble(), -10.0);

    // warehouse lists have no partner column
    const QList<QTreeWidgetItem*> depot = w.tree()->findItems(QStringLiteral("仓库单据"), Qt::MatchExactly);
    // The warehouse node is found without MatchRecursive, so it is a top-level item.
    ASSERT_EQ(depot.size(), 1);
    w.tree()->setCurrentItem(depot.first());
    EXPECT_TRUE(w.grid()->isColumnHidden(w.grid()->columnOfField(QStringLiteral("CName"))));
    click(w, "bbType"); // hides the tree
    EXPECT_TRUE(w.tree()->isHidden());
}

TEST_F(BillQueryCenterTest, TheDateRangeBoundsTheList)
{
    bill(Bill::Sale, customer, 1, QStringLiteral("2023-03-15"));
    const int inRange = bill(Bill::Sale, customer, 1, QStringLiteral("2023-03-16"));
    BillQueryCenter w(int(Bill::AllSales));
    w.show();
    // Both bills are listed while the date range is off.
    ASSERT_EQ(w.rowSet()->rowCount(), 2);
    // the range proposed is the last year up to the day
    EXPECT_EQ(w.fromEdit()->date(), QDate(2023, 3, 16));
    // Checking dateBox applies the range, which drops the bill dated one day before the proposed
    // start and keeps the one dated on it.
    EXPECT_EQ(w.toEdit()->date(), QDate(2024, 3, 15));
    w.dateBox()->setChecked(true);
    ASSERT_EQ(w.rowSet()->rowCount(), 1);
    EXPECT_EQ(w.rowSet()->value(0, QStringLiteral("ID")).toInt(), inRange);
}
}
