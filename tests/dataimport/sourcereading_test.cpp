// What the readers make of the files people really have: packages that inflate beyond reason,
// LibreOffice sheets, title rows above the headers, formulas without results, text tables with
// flaws and figures no book should hold.
#include "app/dataservices.h"
#include "app/jsonfields.h"
#include "app/settings.h"
#include "dataimport/csvreader.h"
#include "dataimport/dataimport.h"
#include "dataimport/importsource.h"
#include "dataimport/importvalues.h"
#include "support/fixture.h"
#include "support/importfiles.h"
#include <QFile>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>

namespace {
using SourceReadingTest = ProgramFolderTest;

// Rows of a sheet about 3 MB inflated that deflate to a few kilobytes.
QByteArray bigSheetData()
{
    QByteArray rows = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>商品名称</t></is></c></row>)";
    for (int r = 2; r < 60000; ++r)
        rows += R"(<row r=")" + QByteArray::number(r) + R"("><c t="inlineStr"><is><t>aaaaaaaa</t></is></c></row>)";
    return rows;
}

// Rewrites the inflated size that the zip's directory and local header claim for every part
// (what a crafted file does to pass a check of the claimed size).
void forgeClaimedSizes(const QString& path, quint32 claimed)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    const auto put = [&](qsizetype at) { qToLittleEndian(claimed, b.data() + at); };
    for (qsizetype i = 0; (i = b.indexOf("PK\x01\x02", i)) >= 0; i += 4)
        put(i + 24);
    for (qsizetype i = 0; (i = b.indexOf("PK\x03\x04", i)) >= 0; i += 4)
        put(i + 22);
    f.seek(0);
    f.write(b);
}

TEST_F(SourceReadingTest, APartInflatingBeyondTheSettingIsRefusedAsSuch)
{
    struct Case {
        const char* name;
        bool forged;
    };
    for (const Case c : {Case{"claimed.xlsx", false}, Case{"forged.xlsx", true}, Case{"claimed.ods", false}}) {
        SCOPED_TRACE(c.name);
        const QString file = path(QLatin1String(c.name));
        if (file.endsWith(QLatin1String(".ods"))) {
            QByteArray rows;
            for (int r = 0; r < 40000; ++r)
                rows += R"(<table:table-row><table:table-cell office:value-type="string"><text:p>aaaaaaaa</text:p></table:table-cell></table:table-row>)";
            ASSERT_TRUE(WriteOdsTableXml(file, QStringLiteral("Sheet1"), rows));
        } else {
            ASSERT_TRUE(WriteXlsxSheetXml(file, bigSheetData()));
        }
        if (c.forged)
            forgeClaimedSizes(file, 1000);
        ASSERT_LT(QFile(file).size(), 200 * 1024);

        ASSERT_TRUE(WriteSysIni(QStringLiteral("ImportUnzipLimitMB"), QStringLiteral("1")));
        const ResultOf<SourceTable> capped = ReadSourceTable(ImportSourceForFile(file), QString());
        ASSERT_FALSE(capped);
        EXPECT_TRUE(capped.message().contains(QStringLiteral("解压后超过 1 MB"))) << capped.message().toStdString();

        // Under the default cap the same file reads (unless its sizes lie, which libzip catches).
        ASSERT_TRUE(WriteSysIni(QStringLiteral("ImportUnzipLimitMB"), QString()));
        if (!c.forged) {
            EXPECT_TRUE(ReadSourceTable(ImportSourceForFile(file), QString()));
        }
    }
}

// LibreOffice's own way of writing: runs of repeated rows and cells, blank ones to the sheet's
// edge, numbers in office:value whatever the cell shows, text in paragraphs, merged cells.
TEST_F(SourceReadingTest, OdsRepeatedRowsAndCellsValuesAndParagraphs)
{
    const QString file = path(QStringLiteral("list.ods"));
    ASSERT_TRUE(WriteOdsTableXml(
        file, QStringLiteral("清单"),
        R"(<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>)"
        R"(<table:table-row><table:table-cell office:value-type="string"><text:p>编号</text:p></table:table-cell>)"
        R"(<table:table-cell table:number-columns-repeated="2"/><table:table-cell office:value-type="string"><text:p>名称</text:p></table:table-cell></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="2"><table:table-cell office:value-type="float" office:value="7.125"><text:p>7.13</text:p></table:table-cell>)"
        R"(<table:table-cell table:number-columns-repeated="2" office:value-type="string"><text:p>x</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="string"><text:p>a</text:p><text:p>b<text:s text:c="2"/><text:span>c</text:span></text:p></table:table-cell>)"
        R"(<table:table-cell table:number-columns-repeated="16380"/></table:table-row>)"
        R"(<table:table-row><table:covered-table-cell/><table:table-cell table:formula="of:=[.A4]*2"/>)"
        R"(<table:table-cell office:value-type="percentage" office:value="0.5"><text:p>50%</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="date" office:date-value="2024-03-15T00:00:00"><text:p>15.03.24</text:p></table:table-cell></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="1048570"><table:table-cell table:number-columns-repeated="16384"/></table:table-row>)"));
    const ResultOf<QStringList> names = SourceTableNames(ImportSourceForFile(file));
    ASSERT_TRUE(names) << names.message().toStdString();
    EXPECT_EQ(names.value(), QStringList{QStringLiteral("清单")});
    const ResultOf<SourceTable> t = ReadSourceTable(ImportSourceForFile(file), QStringLiteral("清单"));
    ASSERT_TRUE(t) << t.message().toStdString();
    EXPECT_EQ(t.value().columns, (QStringList{QStringLiteral("编号"), QStringLiteral("列2"), QStringLiteral("列3"), QStringLiteral("名称")}));
    EXPECT_EQ(t.value().rowNumbers, (QVector<int>{4, 5, 6}));
    const QVariantList row{7.125, QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("a\nb  c")};
    EXPECT_EQ(t.value().rows[0], row);
    EXPECT_EQ(t.value().rows[1], row);
    EXPECT_EQ(t.value().rows[2][1].value<UncomputedFormula>().address, QStringLiteral("B6"));
    EXPECT_EQ(t.value().rows[2][2], QVariant(0.5));
    EXPECT_EQ(t.value().rows[2][3], QVariant(QDate(2024, 3, 15)));
}

// A title row (often merged across the columns) above the headers: found when it has one
// filled cell, or the header row is given.
TEST_F(SourceReadingTest, TheHeaderRowIsFoundOrGiven)
{
    const SheetRows titled{{QStringLiteral("某某商行商品清单")}, {}, {QStringLiteral("商品编号"), QStringLiteral("商品名称")},
                           {QStringLiteral("G1"), QStringLiteral("苹果")}};
    const SheetRows oneColumn{{QStringLiteral("商品名称")}, {QStringLiteral("苹果")}, {QStringLiteral("梨")}};
    struct Case {
        const char* name;
        SheetRows rows;
        int headerRow;
        QStringList columns;
        QVector<int> rowNumbers;
    };
    const QStringList own{QStringLiteral("商品编号"), QStringLiteral("商品名称")};
    const Case cases[] = {
        {"title found", titled, 0, own, {4}},
        {"header given", titled, 3, own, {4}},
        {"title given as header", titled, 1, {QStringLiteral("某某商行商品清单"), QStringLiteral("列2")}, {3, 4}},
        {"no header", titled, -1, {QStringLiteral("列1"), QStringLiteral("列2")}, {1, 3, 4}},
        {"one column", oneColumn, 0, {QStringLiteral("商品名称")}, {2, 3}},
    };
    for (const char* ext : {"xlsx", "ods", "csv"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ext) + ": " + c.name);
            const QString file = path(QStringLiteral("t.") + QLatin1String(ext));
            if (QLatin1String(ext) == QLatin1String("xlsx"))
                ASSERT_TRUE(WriteXlsxFile(file, {{QStringLiteral("Sheet1"), c.rows}}));
            else if (QLatin1String(ext) == QLatin1String("ods"))
                ASSERT_TRUE(WriteOdsFile(file, {{QStringLiteral("Sheet1"), c.rows}}));
            else
                ASSERT_TRUE(WriteBytes(file, CsvText(c.rows).toUtf8()));
            SourceReadOptions o;
            o.headerRow = c.headerRow;
            const ResultOf<SourceTable> t = ReadSourceTable(ImportSourceForFile(file), QString(), o);
            ASSERT_TRUE(t) << t.message().toStdString();
            EXPECT_EQ(t.value().columns, c.columns);
            EXPECT_EQ(t.value().rowNumbers, c.rowNumbers);
        }
}

// A formula that a script wrote without its result is refused by its cell, not read as 0;
// one with a result imports the result.
TEST_F(SourceReadingTest, FormulasWithoutAResultAreRefusedByAddress)
{
    const QString file = path(QStringLiteral("script.xlsx"));
    ASSERT_TRUE(WriteXlsxSheetXml(
        file, R"(<row r="1"><c r="A1" t="inlineStr"><is><t>商品编号</t></is></c><c r="B1" t="inlineStr"><is><t>商品名称</t></is></c>)"
              R"(<c r="C1" t="inlineStr"><is><t>参考进价</t></is></c></row>)"
              R"(<row r="2"><c r="A2" t="inlineStr"><is><t>G1</t></is></c><c r="B2" t="inlineStr"><is><t>苹果</t></is></c><c r="C2"><f>1+1</f><v>2</v></c></row>)"
              R"(<row r="5"><c r="A5" t="inlineStr"><is><t>G2</t></is></c><c r="B5" t="inlineStr"><is><t>梨</t></is></c><c r="C5"><f>C2*2</f></c></row>)"));
    const ResultOf<SourceTable> t = ReadSourceTable(ImportSourceForFile(file), QString());
    ASSERT_TRUE(t) << t.message().toStdString();
    const ResultOf<QVector<int>> mapping =
        MatchedColumns(ImportTarget::Goods, t.value().columns, AutoMatchColumns(ImportTarget::Goods, t.value().columns));
    ASSERT_TRUE(mapping);
    const ResultOf<ImportOutcome> r = ImportRows(ImportTarget::Goods, t.value(), mapping.value(), {});
    ASSERT_TRUE(r) << r.message().toStdString();
    ASSERT_EQ(r.value().refused.size(), 1);
    EXPECT_EQ(r.value().refused[0].row, 5);
    EXPECT_TRUE(r.value().refused[0].reason.startsWith(QStringLiteral("C5 是没有计算结果的公式"))) << r.value().refused[0].reason.toStdString();

    // Without the refused row, the formula with a result imports that result.
    SourceTable first = t.value();
    first.rows.resize(1);
    first.rowNumbers.resize(1);
    const ResultOf<ImportOutcome> ok = ImportRows(ImportTarget::Goods, first, mapping.value(), {});
    ASSERT_TRUE(ok && ok.value().refused.isEmpty());
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT InPrice FROM Goods WHERE UserCode='G1'")).toDouble(), 2.0);
}

// Text tables: NUL refused with its row, a quote that never closes reported where it opens,
// CR line ends read, the encoding named and chosen; a UTF-8 file with a stray byte is not
// read as GB18030.
TEST(CsvFlaws, RefusedWithTheRowOrRead)
{
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    const QByteArray utf8 = QStringLiteral("编号,名称\nG1,苹果\nG2,香蕉\nG3,葡萄\n").toUtf8();
    QByteArray stray = utf8;
    stray.insert(stray.indexOf("G2") + 3, '\xFF');
    struct Case {
        const char* name;
        QByteArray bytes;
        QString encoding;
        QString refusal;     // a part of the message; empty when the table is read
        int rows = 0;
        QString readAs = {};
    };
    const Case cases[] = {
        {"NUL in a field", QByteArray("编号,名称\nG1,苹\0果\n", 21), {}, QStringLiteral("第2行含有NUL字符")},
        {"quote never closed", "编号,名称\nG1,\"苹果\nG2,梨\nG3,桃\n", {}, QStringLiteral("第2行的引号")},
        {"CR line ends", "编号,名称\rG1,苹果\rG2,\"梨\r子\"\r", {}, {}, 2, QStringLiteral("UTF-8")},
        {"UTF-8 with a stray byte", stray, {}, QStringLiteral("文件是UTF-8编码，但第3行")},
        {"UTF-8 chosen for it", stray, QStringLiteral("utf-8"), QStringLiteral("第3行有不是UTF-8编码的字节")},
        {"GB18030 chosen for it", stray, QStringLiteral("gb18030"), QStringLiteral("第3行有不是GB18030编码的字节")},
        {"GBK chosen", gb.encode(QString::fromUtf8(utf8)), QStringLiteral("gbk"), {}, 3, QStringLiteral("GBK")},
        {"GB18030 found", gb.encode(QString::fromUtf8(utf8)), {}, {}, 3, QStringLiteral("GB18030")},
        {"unknown encoding", utf8, QStringLiteral("klingon"), QStringLiteral("不能识别的编码：klingon")},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("t.csv"));
        ASSERT_TRUE(WriteBytes(file, c.bytes));
        SourceReadOptions o;
        o.encoding = c.encoding;
        const ResultOf<SourceTable> t = ReadCsvFile(file, o);
        if (!c.refusal.isEmpty()) {
            ASSERT_FALSE(t);
            EXPECT_TRUE(t.message().contains(c.refusal)) << t.message().toStdString();
            continue;
        }
        ASSERT_TRUE(t) << t.message().toStdString();
        EXPECT_EQ(t.value().rowCount(), c.rows);
        EXPECT_EQ(t.value().encoding, c.readAs);
        EXPECT_EQ(t.value().columns, (QStringList{QStringLiteral("编号"), QStringLiteral("名称")}));
    }
    const SourceTable cr = ParseCsvText(QStringLiteral("a,b\r1,\"x\ry\"\r")).value();
    EXPECT_EQ(cr.rows[0][1], QVariant(QStringLiteral("x\ny")));
    // A code the grid export wrote to stay text in a spreadsheet reads back as the code.
    const SourceTable codes = ParseCsvText(QStringLiteral("编号,名称\n\"=\"\"000001\"\"\",\"=\"\"-5\"\"\"\n")).value();
    EXPECT_EQ(codes.rows[0], (QVariantList{QStringLiteral("000001"), QStringLiteral("-5")}));
}

// Every way into the books takes the same figures: finite, within the limit, not negative for
// prices; an import from a sheet as a JSON load.
TEST(Figures, OneRuleForImportsAndLoads)
{
    const ImportField price{"InPrice", "参考进价", ImportField::Number};
    struct Case {
        QVariant cell;
        QString refusal; // empty: taken
    };
    const Case cases[] = {
        {QStringLiteral("INF"), QStringLiteral("超出范围")},   {1e300, QStringLiteral("超出范围")},
        {QStringLiteral("1e12"), QStringLiteral("超出范围")},  {-5.0, QStringLiteral("不能为负数")},
        {QStringLiteral("-0.01"), QStringLiteral("不能为负数")}, {999999999999.0, {}},
        {QStringLiteral("1,234.5"), {}},                       {0.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.toString().toStdString());
        const ResultOf<QVariant> v = ImportValue(price, c.cell);
        EXPECT_EQ(v.ok(), c.refusal.isEmpty());
        if (!v) {
            EXPECT_TRUE(v.message().endsWith(c.refusal)) << v.message().toStdString();
        }
        // The same figure in a JSON load.
        const double d = c.cell.typeId() == QMetaType::Double ? c.cell.toDouble()
                                                              : QString(c.cell.toString()).remove(QLatin1Char(',')).toDouble();
        if (!std::isfinite(d))
            continue; // JSON has no infinity
        QString jsonRefusal;
        try {
            JsonNonNegative(QJsonObject{{QStringLiteral("inPrice"), d}}, "inPrice");
        } catch (const JsonFieldError& e) {
            jsonRefusal = e.message;
        }
        EXPECT_EQ(jsonRefusal.isEmpty(), c.refusal.isEmpty()) << jsonRefusal.toStdString();
        if (!jsonRefusal.isEmpty()) {
            EXPECT_TRUE(jsonRefusal.endsWith(c.refusal));
        }
    }
}
} // namespace
