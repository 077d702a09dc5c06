/*
 * Checks the bill list and the actions run from it, on the books database that BooksTest::start()
 * builds with goods goodsAvg in depotA, a customer and a supplier. OpenBillList fills a RowSet
 * from a BillListFilter. The list's sums are read through the same column and footer definitions
 * the grid uses. Copying, red reversal, deletion, export, removal and import are each checked
 * against posting state, user rights and transactions. The bill() helper saves a one-line bill,
 * and listed() reduces rows to (type, id) pairs, so expectations also check the order of the rows.
 */
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/billcatalogue.h"
#include "bills/billexchange.h"
#include "bills/billlistactions.h"
#include "bills/billquery.h"
#include "bills/posting.h"
#include "grid/gridfooter.h"
#include "support/booksfixture.h"

namespace {
// Builds a filter from positional arguments; the defaults mean no date bounds, no text search, any
// partner and bills in every mode.
BillListFilter F(BillType code, const QDate& from = {}, const QDate& to = {}, const QString& field = {}, const QString& text = {},
                 const QString& partnerCode = {}, bool draftsOnly = false)
{
    BillListFilter f;
    f.code = code;
    f.from = from;
    f.to = to;
    f.field = field;
    f.text = text;
    f.partnerCode = partnerCode;
    f.draftsOnly = draftsOnly;
    return f;
}

class BillQueryTest : public BooksTest {
protected:
    // The base setup runs first so that start() builds the books on a prepared fixture.
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
    }

    // A bill dated date with one line of the average-cost goods.
    int bill(BillType type, int partner, double qty, double price, const QString& date, int mode = BillPosted,
             const QString& memo = QString(), double paid = 0)
    {
        // trade() builds the document with the line and the paid amount; the date and memo are
        // then overwritten, and save() stores it in the given mode and returns its id.
        BillDocument doc = trade(type, partner, {{goodsAvg, depotA, qty, price}}, paid);
        doc.header.set(QStringLiteral("BillDate"), date);
        doc.header.set(QStringLiteral("Memo"), memo);
        return save(doc, mode);
    }

    // The listed (type, id) pairs.
    static QList<BillRef> listed(const RowSet& rs)
    {
        QList<BillRef> out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out.append({ToBillType(rs.value(r, QStringLiteral("BillType")).toInt()), rs.value(r, QStringLiteral("ID")).toInt()});
        return out;
    }

    QList<BillRef> list(const BillListFilter& f)
    {
        RowSet rs;
        // EXPECT rather than ASSERT, so a failed query still returns the (empty) list and the
        // calling test goes on to report the mismatch.
        const Result r = OpenBillList(rs, f);
        EXPECT_TRUE(r.ok()) << r.message().toStdString();
        return listed(rs);
    }

    int count(const QString& table) const
    {
        // The table name is concatenated into the statement; the tests pass only fixed names.
        return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
};

// The sale is 3 × 10 with 10 paid, the return is 1 × 10 with 4 paid, and the order is 2 × 10. The
// purchase is in another group and is not listed. Rows come out by date (the order on Feb 1, the
// sale on Mar 1, the return on Mar 2), and the return is shown as −10 and −4.
TEST_F(BillQueryTest, SalesGroupListsReturnsNegativeSoTheFootersAreNet)
{
    const int sale = bill(Bill::Sale, customer, 3, 10, QStringLiteral("2024-03-01"), BillPosted, QString(), 10);
    const int back = bill(Bill::SalesReturn, customer, 1, 10, QStringLiteral("2024-03-02"), BillPosted, QString(), 4);
    const int order = bill(Bill::SalesOrder, customer, 2, 10, QStringLiteral("2024-02-01"), BillSaved);
    bill(Bill::Purchase, supplier, 1, 5, QStringLiteral("2024-03-01")); // another group

    RowSet rs;
    ASSERT_TRUE(OpenBillList(rs, F(Bill::AllSales)).ok());
    // by date, whatever the order of entry
    EXPECT_EQ(listed(rs), (QList<BillRef>{{Bill::SalesOrder, order}, {Bill::Sale, sale}, {Bill::SalesReturn, back}}));
    EXPECT_DOUBLE_EQ(rs.value(2, QStringLiteral("BillTotal")).toDouble(), -10.0);
    EXPECT_DOUBLE_EQ(rs.value(2, QStringLiteral("OverTotal")).toDouble(), -4.0);
    EXPECT_EQ(rs.value(1, QStringLiteral("CName")).toString(), QStringLiteral("华联超市"));

    // Footers are taken from BillListColumns(), as the list view builds them, and FooterValue is
    // called for the column that matches the field.
    const QVector<GridColumn> columns = BuildColumnsFromLists(BillListColumns().fields, BillListColumns().captions);
    const QVector<FooterDef> footers = BuildFootersFromLists(columns, BillListColumns().footerFields, BillListColumns().footerKinds);
    const auto footer = [&](const QString& field) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].field == field)
                return FooterValue(rs, columns[i], footers[i]);
        return QVariant();
    };
    // The amount footer sums to 20 + 30 − 10 = 40, the paid footer to 10 − 4 = 6, and the BillCode
    // footer counts the 3 rows.
    EXPECT_DOUBLE_EQ(footer(QStringLiteral("BillTotal")).toDouble(), 20.0 + 30.0 - 10.0);
    EXPECT_DOUBLE_EQ(footer(QStringLiteral("OverTotal")).toDouble(), 10.0 - 4.0);
    EXPECT_EQ(footer(QStringLiteral("BillCode")).toInt(), 3);
}

// A red reversal is listed against the bill it reverses, so the pair adds up to nothing: a sale
// and its reversal, a return and its reversal, and what is left is the bill still standing.
TEST_F(BillQueryTest, AReversedPairNetsToNothingInTheSums)
{
    const int sale = bill(Bill::Sale, customer, 3, 10, QStringLiteral("2024-03-01"), BillPosted, QString(), 10);
    const int back = bill(Bill::SalesReturn, customer, 1, 10, QStringLiteral("2024-03-02"), BillPosted, QString(), 4);
    bill(Bill::Sale, customer, 2, 10, QStringLiteral("2024-03-03"));
    // Reversal copies get BillReversal mode with the sign opposite to their originals.
    ASSERT_TRUE(CopyBill(Bill::Sale, sale, BillReversal).ok());
    ASSERT_TRUE(CopyBill(Bill::SalesReturn, back, BillReversal).ok());

    RowSet rs;
    ASSERT_TRUE(OpenBillList(rs, F(Bill::AllSales)).ok());
    ASSERT_EQ(rs.rowCount(), 5);
    // The totals are 30 − 10 + 20 − 30 + 10 = 20, leaving only the 2 × 10 sale. The paid amounts
    // are 10 − 4 − 10 + 4 = 0.
    double total = 0, paid = 0;
    for (int r = 0; r < rs.rowCount(); ++r) {
        total += rs.value(r, QStringLiteral("BillTotal")).toDouble();
        paid += rs.value(r, QStringLiteral("OverTotal")).toDouble();
        if (rs.value(r, QStringLiteral("BillMode")).toInt() == BillReversal) {
            const bool ofReturn = rs.value(r, QStringLiteral("BillType")).toInt() == int(Bill::SalesReturn);
            EXPECT_DOUBLE_EQ(rs.value(r, QStringLiteral("BillTotal")).toDouble(), ofReturn ? 10.0 : -30.0);
        }
    }
    EXPECT_DOUBLE_EQ(total, 20.0);
    EXPECT_DOUBLE_EQ(paid, 0.0);
}

TEST_F(BillQueryTest, FiltersRunInTheStatement)
{
    const int march = bill(Bill::Sale, customer, 3, 10, QStringLiteral("2024-03-01"), BillPosted, QStringLiteral("100%满意"));
    const int april = bill(Bill::Sale, customer, 2, 10, QStringLiteral("2024-04-30"), BillDraft, QStringLiteral("1000 满意"));
    const int back = bill(Bill::SalesReturn, customer, 1, 12.5, QStringLiteral("2024-03-31"));
    const int other = books::AddPartner(61, QStringLiteral("K2"), QStringLiteral("永辉超市"));
    const int theirs = bill(Bill::Sale, other, 1, 10, QStringLiteral("2024-02-29"));
    // The draft's number is read from the database, so the number search uses a code NewBillNumber
    // really issued.
    const QString aprilCode = GetFieldValue(QStringLiteral("SELECT BillCode FROM BillSale WHERE ID=?"), {april}, QStringLiteral("BillCode"));
    ASSERT_FALSE(aprilCode.isEmpty());

    using L = QList<BillRef>;
    const struct {
        const char* what;
        BillListFilter filter;
        L expected;
    } cases[] = {
        {"one kind", F(Bill::SalesReturn), L{{Bill::SalesReturn, back}}},
        {"both days of a range included", F(Bill::AllSales, QDate(2024, 3, 1), QDate(2024, 3, 31)),
         L{{Bill::Sale, march}, {Bill::SalesReturn, back}}},
        {"open start", F(Bill::AllSales, QDate(), QDate(2024, 2, 29)), L{{Bill::Sale, theirs}}},
        {"number", F(Bill::AllSales, {}, {}, QStringLiteral("BillCode"), aprilCode), L{{Bill::Sale, april}}},
        {"partner by name", F(Bill::AllSales, {}, {}, QStringLiteral("CName"), QStringLiteral("永辉")), L{{Bill::Sale, theirs}}},
        {"partner by code", F(Bill::Sale, {}, {}, QStringLiteral("CName"), QStringLiteral("K2")), L{{Bill::Sale, theirs}}},
        {"partner's exact code", F(Bill::AllSales, QDate(2024, 3, 1), {}, {}, {}, QStringLiteral("K1")),
         L{{Bill::Sale, march}, {Bill::SalesReturn, back}, {Bill::Sale, april}}},
        {"a percent sign is only itself", F(Bill::AllSales, {}, {}, QStringLiteral("Memo"), QStringLiteral("0%")), L{{Bill::Sale, march}}},
        {"amount as listed, returns negative", F(Bill::AllSales, {}, {}, QStringLiteral("BillTotal"), QStringLiteral("-12.5")),
         L{{Bill::SalesReturn, back}}},
        {"drafts only", F(Bill::AllSales, {}, {}, {}, {}, {}, true), L{{Bill::Sale, april}}},
        {"blank text filters nothing", F(Bill::Sale, {}, {}, QStringLiteral("Memo"), QStringLiteral("  ")),
         L{{Bill::Sale, theirs}, {Bill::Sale, march}, {Bill::Sale, april}}},
    };
    // Dates bound both ends inclusively, and an empty QDate leaves that end open. A "%" in the
    // text matches only itself, so "0%" finds "100%满意" but not "1000 满意". An amount is matched
    // with the sign the list shows, so a return is found by −12.5. Whitespace-only text filters
    // nothing, and those rows come back by date.
    for (const auto& c : cases)
        EXPECT_EQ(list(c.filter), c.expected) << c.what;
}

// An unknown type is refused. Amount text that is not a number gives the general query error
// message. A field name outside the known columns is refused instead of being put into the SQL.
TEST_F(BillQueryTest, RefusesWhatItCannotList)
{
    RowSet rs;
    EXPECT_FALSE(OpenBillList(rs, F(ToBillType(999))).ok());
    EXPECT_EQ(OpenBillList(rs, F(Bill::AllSales, {}, {}, QStringLiteral("BillTotal"), QStringLiteral("abc"))).message(),
              QStringLiteral("查询数据时出现错，请记录下来与技术人员联系！"));
    // a field name is never taken from outside into the statement
    EXPECT_FALSE(OpenBillList(rs, F(Bill::AllSales, {}, {}, QStringLiteral("1=1 OR BillCode"), QStringLiteral("x"))).ok());
}

// Deleting the partner row and every Person row does not drop the bill from the list.
TEST_F(BillQueryTest, BillsOfARemovedHandlerOrPartnerAreStillListed)
{
    bill(Bill::Sale, customer, 1, 10, QStringLiteral("2024-03-01"));
    ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM Customer WHERE ID=?"), {customer}));
    ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM Person")));
    EXPECT_EQ(list(F(Bill::AllSales)).size(), 1);
    // money bills without a partner (bank transfers) are listed too
    save(bankTransfer(bank, cash, 100));
    EXPECT_EQ(list(F(Bill::AllMoney)).size(), 1);
}

// An unknown type 7 has no group, and a group maps to itself. A single kind has no kind list of
// its own. The warehouse group and a transfer hide the partner column, while money bills show it.
TEST_F(BillQueryTest, GroupsKindsAndThePartnerColumn)
{
    EXPECT_EQ(BillQueryGroupOf(Bill::Payment), Bill::AllPurchase);
    EXPECT_EQ(BillQueryGroupOf(Bill::Retail), Bill::AllSales);
    EXPECT_EQ(BillQueryGroupOf(Bill::Assembly), Bill::AllWarehouse);
    EXPECT_EQ(BillQueryGroupOf(Bill::BankDeposit), Bill::AllMoney);
    EXPECT_EQ(BillQueryGroupOf(Bill::AllMoney), Bill::AllMoney);
    EXPECT_EQ(BillQueryGroupOf(ToBillType(7)), BillType::None);
    EXPECT_EQ(BillQueryKinds(Bill::AllPurchase).first(), qMakePair(QStringLiteral("供应商报价单"), Bill::PurchaseQuote));
    EXPECT_TRUE(BillQueryKinds(Bill::Sale).isEmpty());
    EXPECT_FALSE(BillQueryShowsPartner(Bill::AllWarehouse));
    EXPECT_FALSE(BillQueryShowsPartner(Bill::Transfer));
    EXPECT_TRUE(BillQueryShowsPartner(Bill::AllMoney));
    // a payment chosen in the purchases' kind filter is read from the money bills
    const int bought = bill(Bill::Purchase, supplier, 1, 5, QStringLiteral("2024-03-01"));
    const int paid = save(payment(Bill::Payment, supplier, {{bought, 5}}, cash));
    // Payment is offered among the purchase kinds but stored as a money bill; the list must still
    // find it.
    EXPECT_EQ(list(F(Bill::Payment)), (QList<BillRef>{{Bill::Payment, paid}}));
}

// A posted sale cannot be deleted, and the refusal is the same text as
// BillDeleteRefusal(BillPosted). The copy it gives is not posted, so it cannot be reversed. A sale
// that has been reversed cannot be reversed again, and neither it nor its reversal can be deleted.
// Stock is back at 10, the level from which the export test's 2-piece sale leaves 8, so the
// reversal undid the 3 sold. Only the copy can be deleted, leaving the sale and its reversal.
TEST_F(BillQueryTest, ReverseCopyAndDeleteFromTheList)
{
    const int sale = bill(Bill::Sale, customer, 3, 10, QStringLiteral("2024-03-01"));
    EXPECT_EQ(DeleteListedBill(Bill::Sale, sale).message(), BillDeleteRefusal(BillPosted));
    const BillResult copy = CopyListedBill(Bill::Sale, sale);
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(ReverseListedBill(Bill::Sale, copy.billId).message(), QStringLiteral("只能红冲过账单据！"));
    const BillResult reversal = ReverseListedBill(Bill::Sale, sale);
    ASSERT_TRUE(reversal.ok());
    EXPECT_EQ(ReverseListedBill(Bill::Sale, sale).message(), QStringLiteral("只能红冲过账单据！"));
    EXPECT_FALSE(DeleteListedBill(Bill::Sale, sale).ok());
    EXPECT_FALSE(DeleteListedBill(Bill::Sale, reversal.billId).ok());
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 10.0);
    ASSERT_TRUE(DeleteListedBill(Bill::Sale, copy.billId).ok());
    EXPECT_EQ(list(F(Bill::Sale)), (QList<BillRef>{{Bill::Sale, sale}, {Bill::Sale, reversal.billId}}));
}

TEST_F(BillQueryTest, ActionsNeedTheRights)
{
    const int sale = bill(Bill::Sale, customer, 1, 10, QStringLiteral("2024-03-01"));
    const int draft = bill(Bill::Sale, customer, 1, 10, QStringLiteral("2024-03-01"), BillDraft);
    const QString file = path(QStringLiteral("Save/rights.mb"));
    // The export is made while still administrator, so there is a file for the refused import
    // below.
    ASSERT_TRUE(ExportListedBills(int(Bill::AllSales), {{Bill::Sale, draft}}, file).ok());
    App().CurrentUserIsAdmin = false;
    App().CurrentUserId = 7;
    const QString refused = QStringLiteral("你没有此项操作的权限！");
    // With no UserLimit rows, user 7 is refused every action with the same message.
    EXPECT_EQ(CopyListedBill(Bill::Sale, sale).message(), refused);
    EXPECT_EQ(ReverseListedBill(Bill::Sale, sale).message(), refused);
    EXPECT_EQ(DeleteListedBill(Bill::Sale, draft).message(), refused);
    EXPECT_EQ(ExportListedBills(int(Bill::AllSales), {{Bill::Sale, sale}}, file).message(), refused);
    EXPECT_EQ(RemoveExportedBills({{Bill::Sale, draft}}).message(), refused);
    EXPECT_EQ(ImportBillFile(file).message(), refused);
    EXPECT_EQ(CheckBillListRight(Bill::Sale).message(), refused);
    // the view right of the group lists; the edit right of the kind copies
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO UserLimit (PersonID,Tag,AcView,AcEdit) VALUES (7,119,1,0),(7,112,1,1)")));
    EXPECT_TRUE(CheckBillListRight(Bill::SalesReturn).ok());
    EXPECT_TRUE(CopyListedBill(Bill::Sale, sale).ok());
    // The posted sale, the draft and the new copy make 3 rows.
    EXPECT_EQ(count(QStringLiteral("BillSale")), 3);
}

// Removing exported bills deletes the draft and the saved order with their lines, and keeps the
// posted sale. The sale's stock effect (10 − 2 = 8) stays. The first import is refused because the
// posted sale's code already exists; the message lists that bill by kind name and code on its own
// line, and the database is unchanged. After the code is renamed, all 3 bills are imported anew,
// marked "(导入)". The order comes back saved and both sales come back as drafts, so stock stays at
// 8.
TEST_F(BillQueryTest, ExportWithRemovalKeepsPostedBillsAndImportBringsDrafts)
{
    const int posted = bill(Bill::Sale, customer, 2, 10, QStringLiteral("2024-03-01"));
    const int draft = bill(Bill::Sale, customer, 1, 10, QStringLiteral("2024-03-02"), BillDraft);
    const int order = bill(Bill::SalesOrder, customer, 4, 10, QStringLiteral("2024-03-03"), BillSaved);
    const QList<BillRef> bills{{Bill::Sale, posted}, {Bill::Sale, draft}, {Bill::SalesOrder, order}};
    const QString file = path(QStringLiteral("Save/three.mb"));
    ASSERT_TRUE(ExportListedBills(int(Bill::AllSales), bills, file).ok());

    const ResultOf<BillRemoval> removed = RemoveExportedBills(bills);
    ASSERT_TRUE(removed.ok()) << removed.message().toStdString();
    EXPECT_EQ(removed.value().removed, 2);
    EXPECT_EQ(removed.value().kept, 1);
    EXPECT_FALSE(BillRemovalNote(removed.value()).isEmpty());
    EXPECT_EQ(list(F(Bill::AllSales)), (QList<BillRef>{{Bill::Sale, posted}}));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSaleList WHERE BillID IN (?,?)"), {draft, order}).toInt(), 0);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 8.0); // the posted sale's effect stays with its bill

    // the posted sale kept its number, which an import never takes twice
    const QString kept = books::DumpAllTables();
    const ResultOf<int> refused = ImportBillFile(file);
    EXPECT_TRUE(refused.message().contains(QStringLiteral("\n销售单 ") + QueryScalar(AccountDb(), QStringLiteral("SELECT BillCode FROM BillSale WHERE ID=?"), {posted}).toString()))
        << refused.message().toStdString();
    EXPECT_EQ(books::DumpAllTables(), kept);
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE BillSale SET BillCode=BillCode||'-旧' WHERE ID=?"), {posted}));
    const ResultOf<int> imported = ImportBillFile(file);
    ASSERT_TRUE(imported.ok()) << imported.message().toStdString();
    EXPECT_EQ(imported.value(), 3);
    RowSet rs;
    ASSERT_TRUE(OpenBillList(rs, F(Bill::AllSales, {}, {}, QStringLiteral("BillName"), QStringLiteral("(导入)"))).ok());
    ASSERT_EQ(rs.rowCount(), 3);
    for (int r = 0; r < rs.rowCount(); ++r) {
        const BillType type = ToBillType(rs.value(r, QStringLiteral("BillType")).toInt());
        EXPECT_EQ(rs.value(r, QStringLiteral("BillMode")).toInt(), type == Bill::SalesOrder ? int(BillSaved) : int(BillDraft));
    }
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 8.0); // drafts move nothing
}

// The trigger makes the delete of b abort after a was deleted. The failed removal leaves every
// table as it was, so both deletes run in one transaction. The trigger is dropped before the
// tables are compared.
TEST_F(BillQueryTest, ARemovalThatFailsRemovesNothing)
{
    const int a = bill(Bill::Sale, customer, 1, 10, QStringLiteral("2024-03-01"), BillDraft);
    const int b = bill(Bill::Sale, customer, 1, 10, QStringLiteral("2024-03-02"), BillDraft);
    const QString before = books::DumpAllTables();
    // the second delete fails inside the one transaction
    ASSERT_TRUE(ExecSQL(QStringLiteral("CREATE TRIGGER noDelete BEFORE DELETE ON BillSale WHEN OLD.ID=%1 "
                                       "BEGIN SELECT RAISE(ABORT,'kept'); END").arg(b)));
    EXPECT_FALSE(RemoveExportedBills({{Bill::Sale, a}, {Bill::Sale, b}}).ok());
    ASSERT_TRUE(ExecSQL(QStringLiteral("DROP TRIGGER noDelete")));
    EXPECT_EQ(books::DumpAllTables(), before);
}
}
