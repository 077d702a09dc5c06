/*
 * Tests the master-data editors for goods, partners (customers and suppliers) and employees, along
 * with the delete check, attached files and the search-code fill. The fixture opens the shared
 * RowSet for a kind through MasterDataSet and OpenMasterQuery and puts a row into edit or insert
 * state. It then sets fields and calls the Save function for that kind. Results are checked both
 * on the RowSet and by reading the table directly with field(). Records such as goodsAvg,
 * customer, depotA and depotB, and helpers such as start(), trade() and nowMoney(), come from the
 * books fixture. TearDown closes the four shared sets so that no row state carries into the next
 * test.
 */
#include "app/settings.h"
#include "app/appstate.h"
#include "app/apppath.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/rowset.h"
#include "app/billcatalogue.h"
#include "masterdata/employeerecord.h"
#include "masterdata/goodsrecord.h"
#include "masterdata/masterdelete.h"
#include "masterdata/masterkind.h"
#include "masterdata/partnerrecord.h"
#include "masterdata/pinyinfill.h"
#include "support/booksfixture.h"
#include <QDir>
#include <QFile>

namespace {
// The editors work on the browser's set: open it as the browser does and put a row into edit
// or insert state.
class MasterEditorsTest : public BooksTest {
protected:
    // MasterDataSet hands back a reference to the set for the kind, so repeated calls within a
    // test work on the same object; the filter is cleared on every open.
    RowSet& open(int kind)
    {
        RowSet& rs = MasterDataSet(kind);
        EXPECT_TRUE(OpenMasterQuery(rs, kind, true));
        rs.clearFilter(); // the set is shared: another list may have left a filter
        return rs;
    }
    // Scans every row and makes the one with the given ID current. If none matches, the current
    // row stays as it was, and the EXPECT reports this before edit() runs.
    RowSet& editRow(int kind, int id)
    {
        RowSet& rs = open(kind);
        for (int r = 0; r < rs.rowCount(); ++r)
            if (rs.value(r, QStringLiteral("ID")).toInt() == id)
                rs.setCurrentRow(r);
        EXPECT_EQ(rs.value(QStringLiteral("ID")).toInt(), id);
        rs.edit();
        return rs;
    }
    // The planned ID is the table's largest ID plus one, read at the moment of the call. Partner
    // kinds share the Customer table, so Mode records which side the new row belongs to.
    RowSet& newRow(int kind, const QString& table)
    {
        RowSet& rs = open(kind);
        rs.append();
        rs.setValue(QStringLiteral("ID"), GetMaxId(table) + 1);
        if (Lookup::IsPartnerKind(kind))
            rs.setValue(QStringLiteral("Mode"), kind);
        return rs;
    }
    // Reads one column straight from the table, bypassing the RowSet, so it shows what was
    // committed. The table and column are spliced into the SQL text and only the ID is bound.
    static QVariant field(const QString& table, int id, const QString& f)
    {
        return QueryScalar(AccountDb(), QStringLiteral("SELECT %1 FROM %2 WHERE ID=?").arg(f, table), {id});
    }
    void TearDown() override
    {
        // Closing these sets makes the next test reopen them from the database rather than reuse
        // rows or states left here.
        for (int kind : {Lookup::Customer, Lookup::Supplier, Lookup::Employee, Lookup::Goods})
            MasterDataSet(kind).close();
        BooksTest::TearDown();
    }
};
}

TEST(GoodsCodeFor, PadsTheIdAndPutsTheCategoryInitialsFirstInMode1)
{
    // In mode 1 the trimmed category's initials go before the ID padded to five digits, so 12 and
    // " 饮料 " give "yl00012". Modes 0 and 2 drop the initials. A six-digit ID is neither padded nor
    // cut, and an empty category adds nothing.
    EXPECT_EQ(GoodsCodeFor(12, QStringLiteral(" 饮料 "), 1), QStringLiteral("yl00012"));
    EXPECT_EQ(GoodsCodeFor(12, QStringLiteral("饮料"), 0), QStringLiteral("00012"));
    EXPECT_EQ(GoodsCodeFor(12, QStringLiteral("饮料"), 2), QStringLiteral("00012"));
    EXPECT_EQ(GoodsCodeFor(123456, QString(), 1), QStringLiteral("123456"));
}

TEST_F(MasterEditorsTest, GoodsRefusalsWriteNothingAndKeepTheRow)
{
    const struct {
        const char* what;
        const char* field;
        QVariant value;
        const char* message;
    } cases[] = {
        {"missing name", "UserName", QStringLiteral("  "), "商品名称不能为空！"},
        {"missing code", "UserCode", QString(), "商品编号不能为空！"},
        {"code of another goods", "UserCode", QStringLiteral("G1"), "已存在相同编号，请重新输入！"},
        {"second unit = base unit", "Unit2", QStringLiteral("个"), "辅助单位不能与基本单位相同"},
    };
    // A dump of every table taken before the cases; comparing it at the end proves that no refused
    // save wrote anything.
    const QString before = books::DumpAllTables();
    for (const auto& c : cases) {
        RowSet& rs = editRow(Lookup::Goods, goodsAvg);
        rs.setValue(QLatin1String(c.field), c.value);
        const Result r = SaveGoods(rs, nullptr);
        EXPECT_FALSE(r) << c.what;
        EXPECT_EQ(r.message(), QString::fromUtf8(c.message)) << c.what;
        // After a refusal the set stays in Edit with the entered value, so the user can correct
        // it. cancel() discards the change before the next case edits the same goods.
        EXPECT_EQ(rs.state(), RowSet::Edit) << c.what;
        EXPECT_EQ(rs.value(QLatin1String(c.field)), c.value) << c.what;
        rs.cancel();
    }
    EXPECT_EQ(books::DumpAllTables(), before);
}

TEST_F(MasterEditorsTest, CostMethodIsFixedOnceTheGoodsMovedThroughTheLedger)
{
    RowSet& rs = editRow(Lookup::Goods, goodsAvg);
    rs.setValue(QStringLiteral("ConstMode"), 1);
    EXPECT_TRUE(SaveGoods(rs, nullptr)) << "no ledger rows yet: the method may change";
    EXPECT_EQ(field(QStringLiteral("Goods"), goodsAvg, QStringLiteral("ConstMode")).toInt(), 1);

    // After start() the method change is refused and the stored value stays 1. Setting ConstMode
    // back to its stored value lets the other edit save.
    start(); // the opening stock enters the ledger
    RowSet& again = editRow(Lookup::Goods, goodsAvg);
    again.setValue(QStringLiteral("ConstMode"), 0);
    const Result r = SaveGoods(again, nullptr);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message().contains(QStringLiteral("出库顺序"))) << r.message().toStdString();
    EXPECT_EQ(field(QStringLiteral("Goods"), goodsAvg, QStringLiteral("ConstMode")).toInt(), 1);
    again.setValue(QStringLiteral("ConstMode"), 1);
    again.setValue(QStringLiteral("Spec"), QStringLiteral("500g"));
    EXPECT_TRUE(SaveGoods(again, nullptr)) << "other changes still save";
}

TEST_F(MasterEditorsTest, OpeningStockSetsTotalsAndAverageCost)
{
    const int g = books::AddGoods(QStringLiteral("G9"), QStringLiteral("梨"), 0);
    RowSet& rs = editRow(Lookup::Goods, g);
    // Lines are matched to warehouses by depotId below, since their order in the returned vector
    // is not assumed.
    QVector<GoodsStockLine> lines = LoadGoodsStock(g, false);
    ASSERT_GE(lines.size(), 2);
    int a = -1, b = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].depotId == depotA) a = i;
        if (lines[i].depotId == depotB) b = i;
    }
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    lines[a].number = 10, lines[a].price = 2.5;
    lines[b].number = 30, lines[b].price = 3;
    // Opening stock of 10×2.5=25 and 30×3=90 gives Number 40, Total 115 and an average cost of
    // 115/40=2.875. The set's SumNumber is updated to the same 40.
    ASSERT_TRUE(SaveGoods(rs, &lines));
    EXPECT_DOUBLE_EQ(field(QStringLiteral("Goods"), g, QStringLiteral("Number")).toDouble(), 40);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("Goods"), g, QStringLiteral("Total")).toDouble(), 115);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("Goods"), g, QStringLiteral("ConstPrice")).toDouble(), 2.875);
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("SumNumber")), 40);
    const QVector<GoodsStockLine> back = LoadGoodsStock(g, false);
    EXPECT_DOUBLE_EQ(back[a].number, 10);
    EXPECT_DOUBLE_EQ(back[b].total, 90);

    // Quantities that add up to nothing leave no cost.
    RowSet& again = editRow(Lookup::Goods, g);
    // Quantities 5 and -5 sum to 0, and the average cost is then stored as 0.
    lines[a].number = 5, lines[b].number = -5;
    ASSERT_TRUE(SaveGoods(again, &lines));
    EXPECT_DOUBLE_EQ(field(QStringLiteral("Goods"), g, QStringLiteral("ConstPrice")).toDouble(), 0);

    // The editor was opened before another workstation started the books: its opening stock
    // is refused, and nothing of the goods changes.
    books::MarkStarted();
    RowSet& late = editRow(Lookup::Goods, g);
    lines[a].number = 50;
    late.setValue(QStringLiteral("Spec"), QStringLiteral("1kg"));
    const Result r = SaveGoods(late, &lines);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message().contains(QStringLiteral("期初库存"))) << r.message().toStdString();
    // The stock is still the 5 from the previous save and Spec is unchanged, so the refusal covers
    // the whole save, not only the stock lines.
    EXPECT_DOUBLE_EQ(LoadGoodsStock(g, false)[a].number, 5);
    EXPECT_NE(field(QStringLiteral("Goods"), g, QStringLiteral("Spec")).toString(), QStringLiteral("1kg"));
}

TEST_F(MasterEditorsTest, InsertedRowNeverOverwritesARowThatTookItsId)
{
    RowSet& rs = newRow(Lookup::Goods, QStringLiteral("Goods"));
    const int planned = rs.value(QStringLiteral("ID")).toInt();
    books::AddGoods(QStringLiteral("X1"), QStringLiteral("别的窗口加的"), 0); // takes the planned ID
    rs.setValue(QStringLiteral("UserCode"), QStringLiteral("N1"));
    rs.setValue(QStringLiteral("UserName"), QStringLiteral("新商品"));
    // The save finds the planned ID taken and moves the new row to the next free ID, planned+1. It
    // writes that ID back into the set and leaves the other window's row as it was.
    ASSERT_TRUE(SaveGoods(rs, nullptr));
    EXPECT_EQ(field(QStringLiteral("Goods"), planned, QStringLiteral("UserName")).toString(), QStringLiteral("别的窗口加的"));
    EXPECT_EQ(rs.value(QStringLiteral("ID")).toInt(), planned + 1);
    EXPECT_EQ(field(QStringLiteral("Goods"), planned + 1, QStringLiteral("UserName")).toString(), QStringLiteral("新商品"));
}

TEST_F(MasterEditorsTest, PartnerCodesAreUniquePerSide)
{
    // The supplier is inserted into the Customer table too, yet its code is checked only against
    // suppliers.
    RowSet& s = newRow(Lookup::Supplier, QStringLiteral("Customer"));
    s.setValue(QStringLiteral("UserCode"), field(QStringLiteral("Customer"), customer, QStringLiteral("UserCode")));
    s.setValue(QStringLiteral("UserName"), QStringLiteral("同号供应商"));
    EXPECT_TRUE(SavePartner(s, Lookup::Supplier, false)) << "a supplier may share a customer's code";

    RowSet& c = newRow(Lookup::Customer, QStringLiteral("Customer"));
    c.setValue(QStringLiteral("UserCode"), field(QStringLiteral("Customer"), customer, QStringLiteral("UserCode")));
    c.setValue(QStringLiteral("UserName"), QStringLiteral("同号客户"));
    const Result r = SavePartner(c, Lookup::Customer, false);
    EXPECT_EQ(r.message(), QStringLiteral("已存在相同编号，请重新输入！"));
    // The refused insert keeps the Insert state. Clearing the code then yields the empty-code
    // message instead of the duplicate one.
    EXPECT_EQ(c.state(), RowSet::Insert);
    c.setValue(QStringLiteral("UserCode"), QString());
    EXPECT_EQ(SavePartner(c, Lookup::Customer, false).message(), QStringLiteral("客户编号不能为空！"));
}

TEST_F(MasterEditorsTest, OpeningBalanceMovesTheCurrentOneOnlyBeforeTheStart)
{
    // The customer opened at 500; a sale leaves 200 unpaid (the goods was never bought in here).
    ASSERT_TRUE(WriteSysIni(QStringLiteral("NumberCan0"), QStringLiteral("1")));
    save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 2, 100}}, 0));
    const double owed = nowMoney(customer);
    RowSet& rs = editRow(Lookup::Customer, customer);
    // The opening figure rises from 500 to 800. The 300 difference is added to NowMoney both in
    // the table and on the set, on top of what the sale left owed.
    rs.setValue(QStringLiteral("InitMoney"), 800);
    ASSERT_TRUE(SavePartner(rs, Lookup::Customer, false));
    EXPECT_DOUBLE_EQ(nowMoney(customer), owed + 300);
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("NowMoney")), owed + 300);

    RowSet& fresh = newRow(Lookup::Supplier, QStringLiteral("Customer"));
    fresh.setValue(QStringLiteral("UserCode"), QStringLiteral("S9"));
    fresh.setValue(QStringLiteral("UserName"), QStringLiteral("新供应商"));
    fresh.setValue(QStringLiteral("InitMoney"), 120);
    // A new supplier with no bills starts with NowMoney equal to its opening 120.
    ASSERT_TRUE(SavePartner(fresh, Lookup::Supplier, false));
    EXPECT_DOUBLE_EQ(nowMoney(fresh.value(QStringLiteral("ID")).toInt()), 120);

    books::MarkStarted();
    RowSet& late = editRow(Lookup::Customer, customer);
    late.setValue(QStringLiteral("InitMoney"), 900);
    // The editor opened before another workstation started the books: it still says "not
    // started", and the books refuse all the same.
    const Result r = SavePartner(late, Lookup::Customer, false);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.message().contains(QStringLiteral("期初应收")));
    // Both NowMoney and InitMoney stay at 800 after the refusal.
    EXPECT_DOUBLE_EQ(nowMoney(customer), owed + 300);
    EXPECT_DOUBLE_EQ(field(QStringLiteral("Customer"), customer, QStringLiteral("InitMoney")).toDouble(), 800);
    // With InitMoney back at its stored 800 only Tel changes, so the save passes although the
    // books are started.
    late.setValue(QStringLiteral("InitMoney"), 800);
    late.setValue(QStringLiteral("Tel"), QStringLiteral("010-1234"));
    EXPECT_TRUE(SavePartner(late, Lookup::Customer, true));
}

TEST_F(MasterEditorsTest, DefaultRetailCustomerKeepsCodeAndName)
{
    // A default retail customer (DefPos=1) is inserted directly. Renaming it is refused, but
    // saving other fields works once the stored name is put back.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode,DefPos) VALUES (90,'0000','零售客户',61,1)")));
    const QVariant retail = 90;
    RowSet& rs = editRow(Lookup::Customer, retail.toInt());
    rs.setValue(QStringLiteral("UserName"), QStringLiteral("改名"));
    EXPECT_FALSE(SavePartner(rs, Lookup::Customer, false));
    rs.setValue(QStringLiteral("UserName"), field(QStringLiteral("Customer"), retail.toInt(), QStringLiteral("UserName")));
    rs.setValue(QStringLiteral("Address"), QStringLiteral("门店"));
    EXPECT_TRUE(SavePartner(rs, Lookup::Customer, false));
}

TEST_F(MasterEditorsTest, EmployeeSaveKeepsPasswordsAndRefusesCodesOfThoseWhoLeft)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Pwl,Admin,IfQuit) VALUES "
                                       "(50,'E50','张三','hash',1,0),(51,'E51','李四','',0,1)")));
    RowSet& rs = editRow(Lookup::Employee, 50);
    rs.setValue(QStringLiteral("Pwl"), QString());
    rs.setValue(QStringLiteral("Admin"), 0);
    rs.setValue(QStringLiteral("Job"), QStringLiteral("店长"));
    // The cleared Pwl and Admin 0 on the set are not written, so the stored hash and Admin 1 stay,
    // while Job is saved.
    ASSERT_TRUE(SaveEmployee(rs));
    EXPECT_EQ(field(QStringLiteral("Person"), 50, QStringLiteral("Pwl")).toString(), QStringLiteral("hash"));
    EXPECT_EQ(field(QStringLiteral("Person"), 50, QStringLiteral("Admin")).toInt(), 1);
    EXPECT_EQ(field(QStringLiteral("Person"), 50, QStringLiteral("Job")).toString(), QStringLiteral("店长"));

    RowSet& n = newRow(Lookup::Employee, QStringLiteral("Person"));
    n.setValue(QStringLiteral("UserCode"), QStringLiteral("E51"));
    n.setValue(QStringLiteral("UserName"), QStringLiteral("王五"));
    // A new employee may not take the code of one marked IfQuit=1.
    EXPECT_EQ(SaveEmployee(n).message(), QStringLiteral("已存在相同编号，请重新输入！")) << "李四 has left but keeps the code";
}

TEST_F(MasterEditorsTest, DeleteIsRefusedForEverythingThatRefersToTheRecord)
{
    const QString inUse = QStringLiteral("该基础资料在单据或凭证中有使用，不能删除，请先删除相应单据！");
    const int person = 60;
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName) VALUES (60,'E60','赵六')")));
    const int spare = books::AddGoods(QStringLiteral("G8"), QStringLiteral("空货"), 0);
    const int partner = books::AddPartner(Lookup::Customer, QStringLiteral("C8"), QStringLiteral("空户"));
    const struct {
        const char* what;
        int kind;
        int id;
        const char* refer;
    } cases[] = {
        {"receivables row", Lookup::Customer, partner, "INSERT INTO CustomerMoney (CustomerID) VALUES (%1)"},
        {"warehouse bill", Lookup::Customer, partner, "INSERT INTO BillDepot (ID,CustomerID) VALUES (900,%1)"},
        {"drawer of a warehouse bill", Lookup::Employee, person, "INSERT INTO BillDepot (ID,DrawPersonID) VALUES (901,%1)"},
        {"opening stock", Lookup::Goods, spare, "INSERT INTO GoodsStock0 (GoodsID,DepotID,Number) VALUES (%1,1,3)"},
        {"transfer line", Lookup::Goods, spare, "INSERT INTO BillDepotList (BillID,GoodsID) VALUES (900,%1)"},
    };
    // Each round checks the record with no references (no refusal), then adds one reference row
    // (the in-use message), then clears the referring tables so the next case starts clean.
    for (const auto& c : cases) {
        RowSet& rs = editRow(c.kind, c.id);
        // cancel() leaves the set resting on the record without editing it, in the state a delete
        // starts from.
        rs.cancel();
        EXPECT_TRUE(MasterDeleteRefusal(c.kind, rs).isEmpty()) << c.what;
        ASSERT_TRUE(ExecSQL(QString::fromUtf8(c.refer).arg(c.id)));
        EXPECT_EQ(MasterDeleteRefusal(c.kind, rs), inUse) << c.what;
        ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM CustomerMoney")));
        ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM BillDepot")));
        ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM BillDepotList")));
        // Only the spare goods' opening stock is removed, so the fixture's own opening rows
        // survive.
        ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM GoodsStock0 WHERE GoodsID=?"), {spare}));
    }
}

TEST_F(MasterEditorsTest, AttachedFilesAreCopiedUnderSafeNamesWithoutReplacingOthers)
{
    const QString source = path(QStringLiteral("..说明书:v1.pdf"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("first");
    f.close();
    // The leading dots are dropped and the colon becomes an underscore, and the copy lands in
    // AppPath()'s Documents folder.
    const ResultOf<QString> one = AttachGoodsFile(source);
    ASSERT_TRUE(one) << one.message().toStdString();
    EXPECT_EQ(QFileInfo(one.value()).fileName(), QStringLiteral("说明书_v1.pdf"));
    EXPECT_EQ(QFileInfo(one.value()).absolutePath(), QDir(AppPath() + QStringLiteral("Documents")).absolutePath());
    

    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("second");
    f.close();
    // Attaching the same source name again yields a new path instead of replacing the first copy.
    const ResultOf<QString> two = AttachGoodsFile(source);
    ASSERT_TRUE(two);
    EXPECT_NE(two.value(), one.value());
    QFile kept(one.value());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("first")) << "the first goods' file is untouched";
    // A file already in the Documents folder is returned at its own path without being copied
    // again.
    EXPECT_EQ(AttachGoodsFile(one.value()).valueOr(QString()), one.value()) << "a kept file stays where it is";
    // A source that does not exist yields a failed result.
    EXPECT_FALSE(AttachGoodsFile(path(QStringLiteral("missing.pdf"))));
}

TEST_F(MasterEditorsTest, BulkMadeBooksGetTheirSearchCodes)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Goods SET PinYin=NULL")));
    // Only Goods had PinYin cleared; the fill restores "pg" for 苹果 and sets ShortName to the name.
    // The customer check shows only that its code is present.
    ASSERT_TRUE(FillMissingPinYin(AccountDb()));
    EXPECT_EQ(field(QStringLiteral("Goods"), goodsAvg, QStringLiteral("PinYin")).toString(), QStringLiteral("pg"));
    EXPECT_EQ(field(QStringLiteral("Goods"), goodsAvg, QStringLiteral("ShortName")).toString(), QStringLiteral("苹果"));
    EXPECT_FALSE(field(QStringLiteral("Customer"), customer, QStringLiteral("PinYin")).toString().isEmpty());
}
