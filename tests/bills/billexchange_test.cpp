/*
 * Exports a set of bills into an exchange file, imports it into other, empty books, and compares
 * the bills in both as lines built from codes, names and figures, never IDs. SetUp saves seven
 * bills (six posted, one draft), exports every header row of the four bill tables and keeps the
 * source rendering. The tests then open the other books and check what an import refuses and what
 * it writes. Refusals must leave DumpAllTables unchanged. The helpers below the fixture edit the
 * exchange files through their own SQLite connection, as another program would.
 */
#include "app/dataservices.h"
#include "app/serverconnection.h"
#include "app/billcatalogue.h"
#include "bills/billexchange.h"
#include "bills/posting.h"
#include "support/booksfixture.h"
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

// Exchange files between books: what bills refer to travels by code, so a bill imported into
// other books names the same partner, goods, warehouses and accounts there.
namespace {
// Each test starts from the same seven bills already exported to file, with their rendering kept
// in source.
class BillExchangeTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        // The ID is kept because the payment below settles part of this purchase: 4×6 + 2×5 = 34
        // in goods, with 10 paid at once, leaves 24 open, so the payment of 20 fits.
        const int purchase = save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 4, 6}, {goodsFifo, depotB, 2, 5, QStringLiteral("B1")}}, 10, bank));
        save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 3, 9}}));
        save(trade(Bill::SalesReturn, customer, {{goodsAvg, depotA, 1, 9}}));
        save(warehouse(Bill::Transfer, {{goodsFixed, depotB, 2, 4}}, depotA));
        save(payment(Bill::Payment, supplier, {{purchase, 20}}, cash));
        save(money(Bill::Expense, {{expense, 20}}, cash));
        // Saved only as a draft, it is still a header row, so it is exported and counted among the
        // seven.
        save(trade(Bill::Sale, customer, {{goodsLifo, depotA, 1, 7}}), BillDraft);
        // Reading every row of each header table by ID, rather than through the catalogue, puts
        // the draft and every kind into the export.
        for (const char* table : {"BillStock", "BillSale", "BillDepot", "BillMoney"}) {
            QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT BillType,ID FROM %1 ORDER BY ID").arg(QLatin1String(table)));
            while (q.next())
                exported.append({ToBillType(q.value(0).toInt()), q.value(1).toInt()});
        }
        // An exchange is two files: this header file and the same path with an 'l' appended, which
        // holds the line rows (see makeFirstFormat and the line cases further down).
        file = BillExchangeFile(QStringLiteral("往来"));
        const Result written = ExportBills(exported, file);
        ASSERT_TRUE(written.ok()) << written.message().toStdString();
        // Taken while the source books are still open; every later comparison is against this.
        source = billsByCode();
        ASSERT_EQ(source.size(), 7);
    }

    // Other books, empty: a copy of the template, or a second database on the server.
    void openOtherBooks()
    {
        QString why;
        // On a server the other books are a second database; otherwise a copy of the empty
        // template SYSTEM.DAT.
        if (TestsRunOnServer()) {
            ASSERT_TRUE(other_.createAccountSet(&why)) << why.toStdString();
            ASSERT_TRUE(OpenAccountAt(other_.location(), &why)) << why.toStdString();
        } else {
            const QString target = path(QStringLiteral("Data/other.DAT"));
            ASSERT_TRUE(QFile::copy(path(QStringLiteral("SYSTEM.DAT")), target));
            ASSERT_TRUE(OpenAccountAt(target, &why)) << why.toStdString();
        }
    }

    // An ID of 0 or no statement gives an empty string without a query, so an unset reference or a
    // kind that settles nothing renders as a blank field.
    static QString code(const QString& sql, int id)
    {
        return id > 0 && !sql.isEmpty() ? QueryScalar(AccountDb(), sql, {id}).toString() : QString();
    }

    // Every bill, one line each, as its codes, names and figures say it: equal in two books
    // exactly when the bills are the same bills there.
    static QStringList billsByCode()
    {
        QStringList out;
        for (const BillKind& kind : BillKinds()) {
            if (kind.family == BillFamily::Group)
                continue;
            // Ordering by BillCode rather than ID keeps the line order the same in books whose IDs
            // differ.
            QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID,BillCode,CustomerID,BankID,BillTotal FROM %1 WHERE BillType=? ORDER BY BillCode")
                                                  .arg(QLatin1String(kind.headerTable)),
                                 {int(kind.type)});
            while (q.next()) {
                // Partner by UserCode, account by name, total to two decimals: equal lines in both
                // books mean the same bill pointing at the same things.
                QString line = QStringLiteral("%1 %2 %3 %4 %5:").arg(int(kind.type)).arg(q.value(1).toString(),
                    code(QStringLiteral("SELECT UserCode FROM Customer WHERE ID=?"), q.value(2).toInt()), code(QStringLiteral("SELECT Name1 FROM BaseInfo WHERE ID=?"), q.value(3).toInt()),
                    QString::number(q.value(4).toDouble(), 'f', 2));
                // For kinds that settle other bills, the settled bill is rendered by its own
                // BillCode, looked up in the table the kind names.
                const QString settled = kind.settles ? QStringLiteral("SELECT BillCode FROM %1 WHERE ID=?").arg(QLatin1String(kind.settles))
                                                     : QString();
                for (const BillRecord& l : ReadRecords(QLatin1String(kind.lineTable), QStringLiteral("BillID"), q.value(0).toInt())) {
                    line += QStringLiteral(" [%1 %2 %3 %4 %5 %6 %7 %8]")
                                .arg(code(QStringLiteral("SELECT UserCode FROM Goods WHERE ID=?"), l.integer(QStringLiteral("GoodsID"))),
                                     code(QStringLiteral("SELECT UserCode FROM Depot WHERE ID=?"), l.integer(QStringLiteral("DepotID"))),
                                     code(QStringLiteral("SELECT UserCode FROM Depot WHERE ID=?"), l.integer(QStringLiteral("Depot2"))),
                                     code(QStringLiteral("SELECT UserCode FROM Subject WHERE ID=?"), l.integer(QStringLiteral("SubjectID"))),
                                     code(settled, l.integer(QStringLiteral("OtherBillID"))),
                                     QString::number(l.number(QStringLiteral("GoodsNum")), 'f', 3),
                                     QString::number(l.number(QStringLiteral("Price")), 'f', 2),
                                     QString::number(l.number(QStringLiteral("Total")), 'f', 2));
                }
                out << line;
            }
        }
        return out;
    }

    // Used only when the tests run on a server.
    ScratchDatabase other_;
    QList<BillRef> exported;
    QString file;
    QStringList source;
};

TEST_F(BillExchangeTest, IntoOtherBooksBillsNameTheSameThingsByCode)
{
    openOtherBooks();
    // into books without the master data nothing is written, and every missing code is named
    const QString empty = books::DumpAllTables();
    // The other books have no master data yet, so this import must fail.
    const ResultOf<int> refused = ImportBills(file);
    ASSERT_FALSE(refused.ok());
    // Each missing item is named on its own line by kind, code and the name the file carries.
    for (const char* missing : {"\n供应商 S1 青果批发", "\n客户 K1 华联超市", "\n商品 G0 苹果", "\n商品 G1 香蕉", "\n仓库 A 一号仓",
                                "\n仓库 B 二号仓", "\n现金银行账户 工行基本户", "\n收支项目 F01 房租"})
        EXPECT_TRUE(refused.message().contains(QString::fromUtf8(missing))) << missing << "\n" << refused.message().toStdString();
    // Unchanged tables show that a refused import writes nothing at all.
    EXPECT_EQ(books::DumpAllTables(), empty);

    // the same master data, loaded in another order so that every ID differs from the source's
    using namespace books;
    // Extra entries and a reversed order give every depot, goods, partner, account and subject an
    // ID unlike the source's. Goods get other names too, so the match can only be by code.
    AddDepot(QStringLiteral("Z"), QStringLiteral("杂物仓"));
    AddDepot(QStringLiteral("B"), QStringLiteral("二号仓"));
    AddDepot(QStringLiteral("A"), QStringLiteral("一号仓"), true);
    for (const char* g : {"G9", "G3", "G2", "G1", "G0"})
        AddGoods(QLatin1String(g), QStringLiteral("货") + QLatin1String(g), 0);
    // Modes 62 and 61 are the partnerMode values the catalogue gives the purchase and sales sides.
    AddPartner(62, QStringLiteral("S9"), QStringLiteral("别家"));
    AddPartner(62, QStringLiteral("S1"), QStringLiteral("青果批发"));
    AddPartner(61, QStringLiteral("K1"), QStringLiteral("华联超市"));
    AddBank(QStringLiteral("工行基本户"), 0);
    AddBank(QStringLiteral("现金"), 0);
    AddSubject(39, QStringLiteral("R01"), QStringLiteral("利息"));
    AddSubject(40, QStringLiteral("F01"), QStringLiteral("房租"));
    const ResultOf<int> imported = ImportBills(file);
    ASSERT_TRUE(imported.ok()) << imported.message().toStdString();
    // Seven bills, the draft among them.
    EXPECT_EQ(imported.value(), 7);
    EXPECT_EQ(billsByCode(), source);

    // a second import would repeat every number: refused, and said which
    const QString once = DumpAllTables();
    const ResultOf<int> again = ImportBills(file);
    ASSERT_FALSE(again.ok());
    // The refused sale (kind 112) is named by its bill code, taken as the second field of its
    // source line.
    EXPECT_TRUE(again.message().contains(QStringLiteral("\n销售单 ") + source.filter(QStringLiteral("112 ")).first().section(QLatin1Char(' '), 1, 1)))
        << again.message().toStdString();
    EXPECT_EQ(DumpAllTables(), once);
}

TEST_F(BillExchangeTest, MissingMasterDataIsMadeFromTheFileWhenAsked)
{
    openOtherBooks();
    // The second argument asks the import to create the missing master data from what the file
    // carries.
    const ResultOf<int> imported = ImportBills(file, true);
    ASSERT_TRUE(imported.ok()) << imported.message().toStdString();
    EXPECT_EQ(billsByCode(), source);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT UserName FROM Customer WHERE UserCode='S1' AND Mode=62")).toString(),
              QStringLiteral("青果批发"));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Mode FROM Subject WHERE UserCode='F01'")).toInt(), 40);
}
}

namespace {
// Runs statements on one file of an exchange, as another program would.
void onExchangeFile(const QString& path, const QStringList& statements, const SqlParams& params = {})
{
    {
        // A connection of its own name leaves the default one alone. The inner scope destroys the
        // handle before removeDatabase, which must not run while it is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exchangeedit"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& sql : statements)
            EXPECT_TRUE(ExecSQLOn(db, sql, params)) << sql.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("exchangeedit"));
}

// Turns an exchange into one of the first format: IDs only.
void makeFirstFormat(const QString& headerFile)
{
    const QString version = QStringLiteral("UPDATE ExchangeInfo SET Value='1' WHERE Name='FormatVersion'");
    // Dropping ExchangeRef leaves only IDs; the version mark is set in both files.
    onExchangeFile(headerFile, {QStringLiteral("DROP TABLE ExchangeRef"), version});
    onExchangeFile(headerFile + QLatin1Char('l'), {version});
}

TEST_F(BillExchangeTest, AFileOfTheFirstFormatComesBackOnlyToItsOwnBooks)
{
    makeFirstFormat(file);
    // its own books, once the numbers are free again
    for (const char* table : {"BillStock", "BillSale", "BillDepot", "BillMoney"})
        ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE %1 SET BillCode=BillCode||'-旧'").arg(QLatin1String(table))));
    const ResultOf<int> home = ImportBills(file);
    ASSERT_TRUE(home.ok()) << home.message().toStdString();
    EXPECT_EQ(home.value(), 7);

    openOtherBooks();
    const QString empty = books::DumpAllTables();
    // Even when asked to create master data, an ID-only file cannot be mapped elsewhere. The
    // refusal names the old format and the customer by its internal number.
    const ResultOf<int> elsewhere = ImportBills(file, true);
    ASSERT_FALSE(elsewhere.ok());
    EXPECT_TRUE(elsewhere.message().contains(QStringLiteral("旧格式"))) << elsewhere.message().toStdString();
    EXPECT_TRUE(elsewhere.message().contains(QStringLiteral("\n客户（内部编号 %1）").arg(customer))) << elsewhere.message().toStdString();
    EXPECT_EQ(books::DumpAllTables(), empty);
}
}

namespace {
// A bill of the file passes the checks a bill given to `post` passes, or nothing comes in.
TEST_F(BillExchangeTest, EveryBillIsCheckedAsPostChecksIt)
{
    // Each case changes one field of the first row of a sale (kind 112) in its own export; every
    // change must be refused with the phrase shown.
    const struct {
        const char* table;
        const char* field;
        QVariant value;
        const char* said;
    } cases[] = {
        {"BillSale", "BillDate", QStringLiteral("2024-02-30"), "开单日期不正确"},
        {"BillSale", "BillTotal", 999.0, "单据金额与明细金额合计不符"},
        {"BillSaleList", "GoodsNum", -3.0, "数量不能为负数"},
        {"BillSaleList", "Taxrate", 13.0, "税率应为小数"},
        {"BillSale", "BillType", 999, "单据文件中的数据不正确"},
    };
    QStringList files;
    for (const auto& c : cases) {
        files << BillExchangeFile(QStringLiteral("坏") + QLatin1String(c.field));
        ASSERT_TRUE(ExportBills(exported, files.last()).ok());
        // Line fields live in the line file, the one with the 'l' appended.
        const bool line = QByteArray(c.table).endsWith("List");
        onExchangeFile(line ? files.last() + QLatin1Char('l') : files.last(),
                       {QStringLiteral("UPDATE ExchangeRow SET RowData=json_set(RowData,'$.%1',?) WHERE Seq=(SELECT MIN(Seq) FROM "
                                       "ExchangeRow WHERE SourceTable='%2' AND json_extract(RowData,'$.BillType')=112)")
                            .arg(QLatin1String(c.field), QLatin1String(c.table))},
                       {c.value});
    }
    openOtherBooks();
    const QString empty = books::DumpAllTables();
    // Each file goes into the same empty books. Because every refusal writes nothing, each case
    // starts from the same state.
    for (int i = 0; i < files.size(); ++i) {
        const auto& c = cases[i];
        const ResultOf<int> r = ImportBills(files[i], true);
        EXPECT_FALSE(r.ok()) << c.field;
        EXPECT_TRUE(r.message().contains(QString::fromUtf8(c.said))) << c.field << ": " << r.message().toStdString();
        EXPECT_EQ(books::DumpAllTables(), empty) << c.field;
    }
}
}
