// The same goods list in every format the import reads: each reader gives the same rows, and
// the import adds the same goods (Chinese names, a number stored as text, a date, an empty
// row, a field with a comma and a line break).
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "dataimport/csvreader.h"
#include "dataimport/dataimport.h"
#include "dataimport/importsource.h"
#include "dataimport/sqlsource.h"
#include "support/fixture.h"
#include "support/importfiles.h"
#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QStringEncoder>

namespace {

SheetRows goodsRows()
{
    return {
        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("计量单位"), QStringLiteral("参考进价"),
         QStringLiteral("自设日期1"), QStringLiteral("备注")},
        {QStringLiteral("G001"), QStringLiteral("苹果, 红富士"), QStringLiteral("个"), QStringLiteral("5.50"),
         QVariant(QDate(2024, 3, 15)), QStringLiteral("第一行\n第二行")},
        {},
        {1002.0, QStringLiteral("香蕉"), QStringLiteral("箱"), 3.25, QStringLiteral("2024/3/16"), QStringLiteral("")},
    };
}

struct Format {
    const char* name;
    // Writes the rows under dir and returns the source and the table to read.
    std::function<std::pair<ImportSource, QString>(const QString& dir)> make;
};

ImportSource fileSource(const QString& path)
{
    return ImportSourceForFile(path);
}

const Format kFormats[] = {
    {"xlsx", [](const QString& dir) {
         const QString p = dir + QStringLiteral("/goods.xlsx");
         // The goods on the second sheet: sheets are chosen by name.
         EXPECT_TRUE(WriteXlsxFile(p, {{QStringLiteral("说明"), {{QStringLiteral("x")}}}, {QStringLiteral("商品"), goodsRows()}}));
         return std::pair{fileSource(p), QStringLiteral("商品")};
     }},
    {"xlsx-inline", [](const QString& dir) {
         const QString p = dir + QStringLiteral("/inline.xlsx");
         EXPECT_TRUE(WriteXlsxFile(p, {{QStringLiteral("Sheet1"), goodsRows()}}, true));
         return std::pair{fileSource(p), QStringLiteral("Sheet1")};
     }},
    {"ods", [](const QString& dir) {
         const QString p = dir + QStringLiteral("/goods.ods");
         EXPECT_TRUE(WriteOdsFile(p, {{QStringLiteral("说明"), {{QStringLiteral("x")}}}, {QStringLiteral("商品"), goodsRows()}}));
         return std::pair{fileSource(p), QStringLiteral("商品")};
     }},
    {"xls", [](const QString& dir) {
         const QString p = dir + QStringLiteral("/goods.xls");
         EXPECT_TRUE(WriteBytes(p, XlsBytes(QStringLiteral("商品"), goodsRows())));
         return std::pair{fileSource(p), QStringLiteral("商品")};
     }},
    {"csv-utf8-bom", [](const QString& dir) {
         const QString p = dir + QStringLiteral("/bom.csv");
         EXPECT_TRUE(WriteBytes(p, "\xEF\xBB\xBF" + CsvText(goodsRows()).toUtf8()));
         return std::pair{fileSource(p), QStringLiteral("bom")};
     }},
    {"csv-utf8", [](const QString& dir) {
         const QString p = dir + QStringLiteral("/plain.csv");
         EXPECT_TRUE(WriteBytes(p, CsvText(goodsRows()).toUtf8()));
         return std::pair{fileSource(p), QStringLiteral("plain")};
     }},
    {"csv-gb18030", [](const QString& dir) {
         const QString p = dir + QStringLiteral("/gbk.csv");
         QStringEncoder gb("GB18030");
         EXPECT_TRUE(gb.isValid());
         EXPECT_TRUE(WriteBytes(p, gb.encode(CsvText(goodsRows()))));
         return std::pair{fileSource(p), QStringLiteral("gbk")};
     }},
    {"account-set-table", [](const QString& dir) {
         const QString p = dir + QStringLiteral("/other.DAT");
         EXPECT_TRUE(WriteSqliteTable(p, QStringLiteral("货品"), goodsRows()));
         return std::pair{fileSource(p), QStringLiteral("货品")};
     }},
    {"odbc-sqlite", [](const QString& dir) {
         const QString p = dir + QStringLiteral("/odbc.db");
         EXPECT_TRUE(WriteSqliteTable(p, QStringLiteral("goods"), goodsRows()));
         ImportSource s;
         s.kind = ImportSource::Odbc;
         s.dataSource = QStringLiteral("DRIVER={SQLite3};Database=%1;").arg(p);
         return std::pair{s, QStringLiteral("goods")};
     }},
};

class ImportFormatTest : public ProgramFolderTest, public ::testing::WithParamInterface<Format> {};

TEST_P(ImportFormatTest, ReadsTheRowsAndImportsTheGoods)
{
    const auto [source, table] = GetParam().make(home());
    ASSERT_FALSE(source.isEmpty());
    const ResultOf<QStringList> tables = SourceTableNames(source);
    ASSERT_TRUE(tables) << tables.message().toStdString();
    EXPECT_TRUE(tables.value().contains(table));

    const ResultOf<SourceTable> read = ReadSourceTable(source, table);
    ASSERT_TRUE(read) << read.message().toStdString();
    const SourceTable& t = read.value();
    QStringList header;
    const SheetRows rows = goodsRows();
    for (const QVariant& v : rows[0])
        header << v.toString();
    EXPECT_EQ(t.columns, header);
    ASSERT_EQ(t.rowCount(), 2); // the empty row is left out
    EXPECT_EQ(t.rows[0][1].toString(), QStringLiteral("苹果, 红富士"));
    EXPECT_EQ(t.rows[0][5].toString(), QStringLiteral("第一行\n第二行"));
    // Row numbers count the sheet's own rows: the header is 1, the empty row 3.
    const bool sheet = source.kind == ImportSource::Excel || source.kind == ImportSource::Csv;
    if (sheet) {
        EXPECT_EQ(t.rowNumbers, (QVector<int>{2, 4}));
    }

    // A preview stops early.
    const ResultOf<SourceTable> first = ReadSourceTable(source, table, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.value().rowCount(), 1);

    const ResultOf<QVector<int>> mapping =
        MatchedColumns(ImportTarget::Goods, t.columns, AutoMatchColumns(ImportTarget::Goods, t.columns));
    ASSERT_TRUE(mapping);
    ImportOptions options;
    options.createLookups = true;
    const ResultOf<ImportOutcome> r = ImportRows(ImportTarget::Goods, t, mapping.value(), options);
    ASSERT_TRUE(r) << r.message().toStdString();
    ASSERT_TRUE(r.value().refused.isEmpty()) << r.value().refused[0].reason.toStdString();
    EXPECT_EQ(r.value().added, 2);

    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT UserCode,UserName,Unit,InPrice,d1,PinYin,Memo,IfUse "
                                                     "FROM Goods ORDER BY UserCode"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("1002")); // a number in a code column keeps no ".0"
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("香蕉"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("箱"));
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 3.25);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("2024-03-16"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("xj"));
    EXPECT_EQ(q.value(7).toInt(), 1);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("G001"));
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 5.5); // stored as text in the source
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("第一行\n第二行"));
    EXPECT_FALSE(q.next());
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BaseInfo WHERE Mode=? AND Name1 IN ('个','箱')"),
                          {Lookup::Unit}).toInt(),
              2);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImportFormatTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// A CSV's quoting: separators, doubled quotes and line breaks inside quotes; blanks around
// unquoted fields go, blanks inside quotes stay; a tab-separated file is read by its tabs.
TEST(CsvReading, QuotedFieldsAndTabs)
{
    const SourceTable t = ParseCsvText(QStringLiteral("a,b,c\n\"x, y\",\"say \"\"hi\"\"\",\" keep \"\n 1 ,\"two\nlines\",3")).value();
    ASSERT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.rows[0], (QVariantList{QStringLiteral("x, y"), QStringLiteral("say \"hi\""), QStringLiteral(" keep ")}));
    EXPECT_EQ(t.rows[1], (QVariantList{QStringLiteral("1"), QStringLiteral("two\nlines"), QStringLiteral("3")}));
    EXPECT_EQ(t.rowNumbers, (QVector<int>{2, 3}));
    const SourceTable tabs = ParseCsvText(QStringLiteral("编号\t名称\nA,1\t甲")).value();
    EXPECT_EQ(tabs.columns, (QStringList{QStringLiteral("编号"), QStringLiteral("名称")}));
    EXPECT_EQ(tabs.rows[0], (QVariantList{QStringLiteral("A,1"), QStringLiteral("甲")}));
}

// Text that is not UTF-8 is read as GB18030; a byte order mark decides before anything else.
TEST(CsvReading, EncodingIsFoundFromTheBytes)
{
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    const QString text = QStringLiteral("名称\n可口可乐");
    EXPECT_EQ(DecodeTextFile(gb.encode(text)).value().text, text);
    EXPECT_EQ(DecodeTextFile(text.toUtf8()).value().text, text);
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF" + text.toUtf8()).value().text, text);
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    EXPECT_EQ(DecodeTextFile(utf16.encode(text)).value().text, text);
}

// A source whose driver is missing says so instead of failing in the dark; a file of an
// unknown kind is no source.
TEST(ImportSources, KindsAndDrivers)
{
    EXPECT_EQ(ImportSourceForFile(QStringLiteral("/x/a.XLSX")).kind, ImportSource::Excel);
    EXPECT_EQ(ImportSourceForFile(QStringLiteral("/x/a.xls")).kind, ImportSource::Excel);
    EXPECT_EQ(ImportSourceForFile(QStringLiteral("/x/a.ods")).kind, ImportSource::Excel);
    EXPECT_EQ(ImportSourceForFile(QStringLiteral("/x/a.csv")).kind, ImportSource::Csv);
    EXPECT_EQ(ImportSourceForFile(QStringLiteral("/x/a.mdb")).kind, ImportSource::Access);
    EXPECT_EQ(ImportSourceForFile(QStringLiteral("/x/SYSTEM.DAT")).kind, ImportSource::AccountSet);
    EXPECT_TRUE(ImportSourceForFile(QStringLiteral("/x/a.pdf")).isEmpty());
    EXPECT_TRUE(QtOdbcAvailable());
    EXPECT_TRUE(InstalledOdbcDrivers().contains(QStringLiteral("SQLite3")));
    // The Access route is there exactly when a driver for it is installed.
    const QStringList drivers = InstalledOdbcDrivers();
    const bool access = std::any_of(drivers.begin(), drivers.end(),
                                    [](const QString& d) { return d.contains(QLatin1String("MDBTools")); });
    EXPECT_EQ(SourceUnavailableReason(ImportSource::Access).isEmpty(), access);
    // A value cannot add attributes to an ODBC connection string.
    EXPECT_EQ(OdbcValue(QStringLiteral("a;PWD=x}")), QStringLiteral("{a;PWD=x}}}"));
}

// A data source named in the ODBC settings opens by its name, as isql opens it; a name it does
// not know is said once.
TEST_F(ProgramFolderTest, AnOdbcDataSourceOpensByItsName)
{
    const QString db = home() + QStringLiteral("shop.db");
    ASSERT_TRUE(WriteSqliteTable(db, QStringLiteral("goods"), goodsRows()));
    const QString ini = home() + QStringLiteral("odbc.ini");
    ASSERT_TRUE(WriteBytes(ini, QStringLiteral("[shopdata]\nDriver=SQLite3\nDatabase=%1\n").arg(db).toUtf8()));
    const QByteArray before = qgetenv("ODBCINI");
    qputenv("ODBCINI", QFile::encodeName(ini));
    const ResultOf<ImportSource> source = OdbcImportSource(QStringLiteral("shopdata"), QString());
    ASSERT_TRUE(source) << source.message().toStdString();
    const ResultOf<QStringList> tables = SourceTableNames(source.value());
    EXPECT_TRUE(tables && tables.value().contains(QStringLiteral("goods"))) << tables.message().toStdString();
    const ResultOf<SourceTable> rows = ReadSourceTable(source.value(), QStringLiteral("goods"));
    EXPECT_TRUE(rows && rows.value().rowCount() == 2) << rows.message().toStdString();

    const ResultOf<QStringList> unknown = SourceTableNames(OdbcImportSource(QStringLiteral("无此数据源"), QString()).value());
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.message().count(QStringLiteral("打开数据库出错!")), 1) << unknown.message().toStdString();
    EXPECT_TRUE(unknown.message().contains(QStringLiteral("无此数据源"))) << unknown.message().toStdString();
    // Names ODBC does not allow, and a DSN= string Qt's driver would spoil, are refused before any connection.
    EXPECT_FALSE(OdbcImportSource(QStringLiteral("a;b"), QString()));
    EXPECT_FALSE(OdbcImportSource(QStringLiteral("DSN=门店资料;UID=x"), QString()));
    if (before.isNull())
        qunsetenv("ODBCINI");
    else
        qputenv("ODBCINI", before);
}

} // namespace

