// The import's checks and writes: every row through the editors' rules, all or nothing.
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/rowset.h"
#include "dataimport/dataimport.h"
#include "dataimport/importsource.h"
#include "dataimport/xlsxreader.h"
#include "grid/exporttable.h"
#include "grid/exportwriters.h"
#include "support/fixture.h"
#include "support/importfiles.h"
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

int count(const QString& sql, const SqlParams& p = {})
{
    return QueryScalar(AccountDb(), sql, p).toInt();
}

SourceTable table(const QStringList& columns, const QList<QVariantList>& rows)
{
    SourceTable t;
    t.columns = columns;
    for (int i = 0; i < rows.size(); ++i) {
        t.rows << rows[i];
        t.rowNumbers << i + 2;
    }
    return t;
}

ResultOf<ImportOutcome> importAuto(ImportTarget target, const SourceTable& t, ImportOptions options = {})
{
    const ResultOf<QVector<int>> m = MatchedColumns(target, t.columns, AutoMatchColumns(target, t.columns));
    if (!m)
        return m.result();
    return ImportRows(target, t, m.value(), options);
}

// A row of the books as text: the named columns joined by "|".
QString goodsRow(const QString& code, const char* columns)
{
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT %1 FROM Goods WHERE UserCode=?").arg(QLatin1String(columns)), {code});
    if (!q.next())
        return QStringLiteral("(none)");
    QStringList out;
    for (int i = 0; i < q.record().count(); ++i)
        out << q.value(i).toString();
    return out.join(QLatin1Char('|'));
}

class DataImportTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        for (const char* unit : {"个", "箱"})
            ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,Name1,Mode,ParentID) VALUES (?,?,?,-1)"),
                                {GetMaxId(QStringLiteral("BaseInfo")) + 1, QString::fromUtf8(unit), Lookup::Unit}));
    }
};

const QStringList kGoodsColumns{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("计量单位"),
                                QStringLiteral("单位2"), QStringLiteral("参考售价"), QStringLiteral("自设日期1")};

// Each bad row is reported with its row number and reason, and the good rows before and
// after it are not written either.
TEST_F(DataImportTest, ARefusedRowLeavesTheBooksUnchanged)
{
    const QVariantList good1{QStringLiteral("A1"), QStringLiteral("铅笔"), QStringLiteral("个"), QVariant(), 2.0, QVariant()};
    const QVariantList good2{QStringLiteral("A2"), QStringLiteral("橡皮"), QStringLiteral("个"), QVariant(), 1.0, QVariant()};
    const struct {
        QVariantList row;
        const char* reason;
    } cases[] = {
        {{QStringLiteral("A1"), QStringLiteral("另一支笔"), QVariant(), QVariant(), QVariant(), QVariant()}, "编号「A1」与第2行重复"},
        {{QStringLiteral("B1"), QStringLiteral("钢笔"), QVariant(), QVariant(), QStringLiteral("十元"), QVariant()}, "参考售价「十元」不是数字"},
        {{QStringLiteral("B1"), QStringLiteral("钢笔"), QVariant(), QVariant(), QVariant(), QStringLiteral("2024-13-45")},
         "自设日期1「2024-13-45」不是日期（年-月-日）"},
        {{QStringLiteral("B1"), QVariant(), QVariant(), QVariant(), 3.0, QVariant()}, "商品名称不能为空！"},
        {{QStringLiteral("B1"), QStringLiteral("钢笔"), QStringLiteral("支"), QVariant(), QVariant(), QVariant()}, "计量单位「支」不存在"},
        {{QStringLiteral("B1"), QStringLiteral("钢笔"), QStringLiteral("个"), QStringLiteral("个"), QVariant(), QVariant()},
         "辅助单位不能与基本单位相同"},
    };
    const int goods = count(QStringLiteral("SELECT COUNT(*) FROM Goods"));
    const int basics = count(QStringLiteral("SELECT COUNT(*) FROM BaseInfo"));
    for (const auto& c : cases) {
        const SourceTable t = table(kGoodsColumns, {good1, c.row, good2});
        const ResultOf<ImportOutcome> r = importAuto(ImportTarget::Goods, t);
        ASSERT_TRUE(r) << r.message().toStdString();
        ASSERT_EQ(r.value().refused.size(), 1) << c.reason;
        EXPECT_EQ(r.value().refused[0].row, 3);
        EXPECT_EQ(r.value().refused[0].reason, QString::fromUtf8(c.reason));
        EXPECT_EQ(r.value().refused[0].values, c.row);
        EXPECT_EQ(r.value().added, 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods")), goods) << c.reason;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BaseInfo")), basics) << c.reason;
    }
    // With the unit allowed to be made, the same file goes in, the new unit with it.
    ImportOptions create;
    create.createLookups = true;
    const SourceTable t = table(kGoodsColumns, {good1, cases[4].row, good2});
    const ResultOf<ImportOutcome> r = importAuto(ImportTarget::Goods, t, create);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r.value().refused.isEmpty());
    EXPECT_EQ(r.value().added, 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BaseInfo WHERE Name1=? AND Mode=?"), {QStringLiteral("支"), Lookup::Unit}), 1);
}

// A code already in the books: skipped by default (the books keep their row), or updated in
// the matched fields only, its search code following the new name.
TEST_F(DataImportTest, ExistingCodesAreSkippedOrUpdated)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserCode,UserName,PinYin,InPrice,OutPrice,Unit) "
                                       "VALUES (1,'A1','旧名','jm',4,9,'个')")));
    const SourceTable t = table({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("参考售价")},
                                {{QStringLiteral("A1"), QStringLiteral("新名字"), 12.0},
                                 {QStringLiteral("A2"), QStringLiteral("新货"), 5.0}});
    ResultOf<ImportOutcome> r = importAuto(ImportTarget::Goods, t);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value().added, 1);
    EXPECT_EQ(r.value().skipped, 1);
    EXPECT_EQ(goodsRow(QStringLiteral("A1"), "UserName,PinYin,InPrice,OutPrice"), QStringLiteral("旧名|jm|4|9"));

    ImportOptions update;
    update.existing = ExistingCode::Update;
    r = importAuto(ImportTarget::Goods, t, update);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value().updated, 2);
    EXPECT_EQ(r.value().added, 0);
    EXPECT_EQ(goodsRow(QStringLiteral("A1"), "ID,UserName,PinYin,InPrice,OutPrice,Unit"), QStringLiteral("1|新名字|xmz|4|12|个"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods")), 2);
}

// Goods without a code get the editor's generated code; a file without a name column is
// refused as a whole.
TEST_F(DataImportTest, MissingCodesAreGeneratedAndANameColumnIsNeeded)
{
    const SourceTable t = table({QStringLiteral("名称")}, {{QStringLiteral("胶水")}, {QStringLiteral("剪刀")}});
    const ResultOf<ImportOutcome> r = importAuto(ImportTarget::Goods, t);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value().added, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE UserCode IN ('00001','00002')")), 2);

    const SourceTable noName = table({QStringLiteral("编号"), QStringLiteral("规格")}, {{QStringLiteral("Z1"), QStringLiteral("大")}});
    const ResultOf<ImportOutcome> refused = importAuto(ImportTarget::Goods, noName);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message(), QStringLiteral("请为「商品名称」选择源字段。"));
}

// Customers and suppliers: Mode 61 and 62, codes unique within each side only; the matched
// list feeds the fields by position, "*空字段" leaving one empty.
TEST_F(DataImportTest, PartnersGoToTheirSideByPosition)
{
    const QStringList columns{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("电话")};
    const SourceTable t = table(columns, {{QStringLiteral("K1"), QStringLiteral("华联超市"), QStringLiteral("8800")}});
    const QStringList matched{QStringLiteral("编号"), QStringLiteral("名称"), EmptyFieldMarker(), EmptyFieldMarker(),
                              QStringLiteral("电话")};
    for (ImportTarget side : {ImportTarget::Customers, ImportTarget::Suppliers}) {
        const ResultOf<QVector<int>> m = MatchedColumns(side, columns, matched);
        ASSERT_TRUE(m);
        const ResultOf<ImportOutcome> r = ImportRows(side, t, m.value(), {});
        ASSERT_TRUE(r);
        EXPECT_EQ(r.value().added, 1);
    }
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT Mode,Tel,Mobile,PinYin,NowMoney FROM Customer WHERE UserCode='K1' ORDER BY Mode"));
    for (int mode : {61, 62}) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), mode);
        EXPECT_EQ(q.value(1).toString(), QString());
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("8800"));
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("hlcs"));
        EXPECT_EQ(q.value(4).toDouble(), 0);
    }
    // Partners need their code, as in the editor.
    const SourceTable noCode = table(columns, {{QVariant(), QStringLiteral("无名店"), QVariant()}});
    const ResultOf<ImportOutcome> r = importAuto(ImportTarget::Customers, noCode);
    ASSERT_TRUE(r);
    ASSERT_EQ(r.value().refused.size(), 1);
    EXPECT_EQ(r.value().refused[0].reason, QStringLiteral("客户编号不能为空！"));
}

// Columns are proposed by field name or caption; the command line's pairs name either.
TEST(ImportFields, MatchingByNameOrCaption)
{
    const QStringList columns{QStringLiteral("备注"), QStringLiteral(" *商品名称 "), QStringLiteral("usercode"),
                              QStringLiteral("InPrice"), QStringLiteral("别的")};
    const QStringList matched = AutoMatchColumns(ImportTarget::Goods, columns);
    ASSERT_EQ(matched.size(), ImportFields(ImportTarget::Goods).size()); // 备注 is the last field
    EXPECT_EQ(matched[0], QStringLiteral("usercode"));
    EXPECT_EQ(matched[1], QStringLiteral(" *商品名称 "));
    EXPECT_EQ(matched[2], EmptyFieldMarker());
    EXPECT_EQ(matched[10], QStringLiteral("InPrice"));
    EXPECT_EQ(matched.last(), QStringLiteral("备注"));
    EXPECT_EQ(AutoMatchColumns(ImportTarget::Suppliers, {QStringLiteral("名称")}),
              (QStringList{EmptyFieldMarker(), QStringLiteral("名称")}));

    const ResultOf<QStringList> pairs =
        MatchedFromPairs(ImportTarget::Goods, columns, {QStringLiteral("别的=UserName"), QStringLiteral("备注=参考进价")});
    ASSERT_TRUE(pairs);
    EXPECT_EQ(pairs.value(), (QStringList{EmptyFieldMarker(), QStringLiteral("别的"), EmptyFieldMarker(), EmptyFieldMarker(),
                                          EmptyFieldMarker(), EmptyFieldMarker(), EmptyFieldMarker(), EmptyFieldMarker(),
                                          EmptyFieldMarker(), EmptyFieldMarker(), QStringLiteral("备注")}));
    EXPECT_FALSE(MatchedFromPairs(ImportTarget::Goods, columns, {QStringLiteral("别的=价格")}));
    EXPECT_FALSE(MatchedFromPairs(ImportTarget::Goods, columns, {QStringLiteral("没有=UserName")}));
    EXPECT_FALSE(MatchedColumns(ImportTarget::Goods, columns, {QStringLiteral("没有")}));
}

// The program's own spreadsheet export and the import share one process: a grid exported to
// .xlsx comes back as the same goods; the refused rows of a run can be saved and read again.
TEST_F(DataImportTest, AnExportedSpreadsheetImportsBack)
{
    ExportTable e;
    e.name = QStringLiteral("商品资料");
    e.titles = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("参考进价")};
    e.decimals = {-1, -1, 2};
    e.rows = {{QStringLiteral("X1"), QStringLiteral("订书机"), 12.5}, {QStringLiteral("X2"), QStringLiteral("回形针"), 0.8}};
    const QString file = path(QStringLiteral("export.xlsx"));
    QString error;
    ASSERT_TRUE(WriteXlsxExport(e, file, &error)) << error.toStdString();
    const ResultOf<SourceTable> t = ReadSourceTable(ImportSourceForFile(file), QString());
    ASSERT_TRUE(t) << t.message().toStdString();
    const ResultOf<ImportOutcome> r = importAuto(ImportTarget::Goods, t.value());
    ASSERT_TRUE(r);
    EXPECT_EQ(r.value().added, 2);
    EXPECT_EQ(goodsRow(QStringLiteral("X1"), "UserName,InPrice"), QStringLiteral("订书机|12.5"));
    EXPECT_EQ(goodsRow(QStringLiteral("X2"), "UserName,InPrice"), QStringLiteral("回形针|0.8"));

    // The same file again, with a bad price: the refused row goes to a file of its own.
    ImportOptions update;
    update.existing = ExistingCode::Update;
    SourceTable bad = t.value();
    bad.rows[1][2] = QStringLiteral("贵");
    const ResultOf<ImportOutcome> refused = importAuto(ImportTarget::Goods, bad, update);
    ASSERT_TRUE(refused);
    ASSERT_EQ(refused.value().refused.size(), 1);
    const QString saved = path(QStringLiteral("refused.xlsx"));
    ASSERT_TRUE(ExportRefusedRows(bad, refused.value().refused, saved));
    const ResultOf<SourceTable> back = ReadXlsxSheet(saved, QString());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.value().columns, (QStringList{QStringLiteral("行号"), QStringLiteral("原因"), QStringLiteral("商品编号"),
                                                 QStringLiteral("商品名称"), QStringLiteral("参考进价")}));
    ASSERT_EQ(back.value().rowCount(), 1);
    EXPECT_EQ(back.value().rows[0][0].toDouble(), bad.rowNumbers[1]);
    EXPECT_EQ(back.value().rows[0][1].toString(), QStringLiteral("参考进价「贵」不是数字"));
    EXPECT_EQ(back.value().rows[0][4].toString(), QStringLiteral("贵"));
    EXPECT_EQ(goodsRow(QStringLiteral("X2"), "InPrice"), QStringLiteral("0.8"));
}

// Another account set of this program offers its goods, customers and suppliers by the
// destinations' captions, each list only of its own side.
TEST_F(DataImportTest, AnotherAccountSetGivesItsOwnLists)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Goods (ID,UserCode,UserName,InPrice) VALUES (1,'G1','台灯',30)")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode,Tel) VALUES (901,'C1','甲店',61,'1')")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode,Tel) VALUES (902,'S1','乙厂',62,'2')")));
    const QString other = path(QStringLiteral("Data/other.DAT"));
    ASSERT_TRUE(ExecSQL(QStringLiteral("VACUUM INTO ?"), {other}));
    ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM Goods")));
    ASSERT_TRUE(ExecSQL(QStringLiteral("DELETE FROM Customer WHERE ID IN (901,902)")));

    const ImportSource source = ImportSourceForFile(other);
    const ResultOf<QStringList> tables = SourceTableNames(source);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables.value().mid(0, 3), (QStringList{QStringLiteral("商品资料"), QStringLiteral("客户资料"), QStringLiteral("供应商资料")}));
    EXPECT_TRUE(tables.value().contains(QStringLiteral("Goods")));
    for (ImportTarget target : {ImportTarget::Goods, ImportTarget::Customers, ImportTarget::Suppliers}) {
        const ResultOf<SourceTable> t = ReadSourceTable(source, ImportTargetCaption(target));
        ASSERT_TRUE(t) << t.message().toStdString();
        EXPECT_EQ(t.value().rowCount(), target == ImportTarget::Customers ? count(QStringLiteral("SELECT COUNT(*) FROM Customer WHERE Mode=61")) + 1 : 1);
        const ResultOf<ImportOutcome> r = importAuto(target, t.value());
        ASSERT_TRUE(r);
        EXPECT_TRUE(r.value().refused.isEmpty());
    }
    EXPECT_EQ(goodsRow(QStringLiteral("G1"), "UserName,InPrice"), QStringLiteral("台灯|30"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Customer WHERE UserCode='C1' AND Mode=61 AND Tel='1'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Customer WHERE UserCode='S1' AND Mode=62 AND Tel='2'")), 1);
    // A name that is not one of the source's tables is refused, not run.
    EXPECT_FALSE(ReadSourceTable(source, QStringLiteral("Goods; DROP TABLE Goods")));
}

// A clerk with the import right reads no password hash and no rights through an import: the
// program's own user, rights and registry tables are no source, and a Pwl column of any other
// source reads as empty.
TEST_F(DataImportTest, PasswordsAndRightsNeverLeaveThroughAnImport)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Person SET Pwl='$argon2id$v=19$secret'")));
    const QString copy = path(QStringLiteral("Data/copy.DAT"));
    ASSERT_TRUE(ExecSQL(QStringLiteral("VACUUM INTO ?"), {copy}));
    for (const QString& file : {copy, path(QStringLiteral("Logindb.DAT"))}) {
        const ImportSource source = ImportSourceForFile(file);
        // The registry offers nothing at all.
        const ResultOf<QStringList> tables = SourceTableNames(source);
        ASSERT_TRUE(tables || file.endsWith(QLatin1String("Logindb.DAT"))) << tables.message().toStdString();
        for (const char* own : {"Person", "UserLimit", "Operation", "AccountInfo", "AccountBackup"}) {
            EXPECT_FALSE(tables.valueOr({}).contains(QLatin1String(own), Qt::CaseInsensitive)) << own;
            EXPECT_FALSE(ReadSourceTable(source, QLatin1String(own))) << own;
        }
    }

    const QString other = path(QStringLiteral("Data/staff.DAT"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("staff-source"));
        db.setDatabaseName(other);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE staff (name TEXT, pwl TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO staff VALUES ('张三', '$argon2id$v=19$other')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("staff-source"));
    const ResultOf<SourceTable> staff = ReadSourceTable(ImportSourceForFile(other), QStringLiteral("staff"));
    ASSERT_TRUE(staff) << staff.message().toStdString();
    ASSERT_EQ(staff.value().rowCount(), 1);
    EXPECT_EQ(staff.value().rows[0][0].toString(), QStringLiteral("张三"));
    EXPECT_TRUE(staff.value().rows[0][1].toString().isEmpty());
}

// The program's registry holds no table to import: choosing it says so instead of failing in
// a query on a table it does not have.
TEST_F(DataImportTest, TheRegistryFileHoldsNothingToImport)
{
    const ImportSource registry = ImportSourceForFile(path(QStringLiteral("Logindb.DAT")));
    ASSERT_EQ(registry.kind, ImportSource::AccountSet);
    const QString said = QStringLiteral("该文件中没有可导入的数据表");
    const ResultOf<QStringList> tables = SourceTableNames(registry);
    ASSERT_FALSE(tables);
    EXPECT_TRUE(tables.message().startsWith(said)) << tables.message().toStdString();
    const ResultOf<SourceTable> goods = ReadSourceTable(registry, ImportTargetCaption(ImportTarget::Goods));
    ASSERT_FALSE(goods);
    EXPECT_TRUE(goods.message().startsWith(said)) << goods.message().toStdString();
}

} // namespace

