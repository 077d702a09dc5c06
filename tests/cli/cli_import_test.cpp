#include <gtest/gtest.h>
#include "support/clirunner.h"

// shangtong-cli import: the dialog's routine from the command line.
namespace {
using CliImportTest = CliProgramTest;

TEST_F(CliImportTest, ImportsMatchedByNameOrByMapAndRefusesAsAWhole)
{
    ASSERT_TRUE(runner.available());
    ASSERT_EQ(cli({QStringLiteral("init")}).code, 0);
    const QString goods = file("goods.csv", "编号,名称,进货价\nP1,铅笔,1.5\n\nP2,\"尺子, 30cm\",2\n");
    Run r = cli({QStringLiteral("import"), QStringLiteral("goods"), goods, QStringLiteral("--map"),
                 QStringLiteral("编号=UserCode,名称=商品名称,进货价=InPrice")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("新增 2 条，更新 0 条，跳过 0 条。\n"))) << r.out.toStdString();
    EXPECT_EQ(sql("SELECT UserCode,UserName,InPrice FROM Goods ORDER BY UserCode"),
              QStringLiteral("P1\t铅笔\t1.5\nP2\t尺子, 30cm\t2"));

    // Suppliers by their captions; the one with a refused row writes nothing, the message names the row.
    const QString bad = file("suppliers.csv", "供应商编号,供应商名称\nS1,青果批发\nS1,又一家\n");
    r = cli({QStringLiteral("import"), QStringLiteral("suppliers"), bad});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("第3行：编号「S1」与第2行重复"))) << r.err.toStdString();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM Customer WHERE UserCode='S1'"), QStringLiteral("0"));
    const QString good = file("suppliers2.csv", "供应商编号,供应商名称\nS1,青果批发\n");
    r = cli({QStringLiteral("import"), QStringLiteral("suppliers"), good});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(sql("SELECT Mode FROM Customer WHERE UserCode='S1'"), QStringLiteral("62"));

    EXPECT_EQ(cli({QStringLiteral("import"), QStringLiteral("stock"), goods}).code, 2);
    EXPECT_EQ(cli({QStringLiteral("import"), QStringLiteral("goods"), goods, QStringLiteral("--map"), QStringLiteral("无=UserName")}).code, 1);
}
// What a run did, said as the import window says it: rows added, updated and skipped; the
// missing basic data once per name with its rows and the flag that would add it.
TEST_F(CliImportTest, SaysWhatTheRunDidAndWhatIsMissing)
{
    ASSERT_TRUE(runner.available());
    ASSERT_EQ(cli({QStringLiteral("init")}).code, 0);
    const QString goods = file("g.csv", "编号,名称,单位\nP1,铅笔,支\nP2,尺子,把\nP3,橡皮,支\nP4,本子,本\n");
    const auto import = [&](QStringList extra) {
        return cli(QStringList{QStringLiteral("import"), QStringLiteral("goods"), goods} + extra);
    };
    Run r = import({});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("计量单位「支」不存在（2 行）；加 --create-lookups 可自动增加\n")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("计量单位「把」不存在（1 行）"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("第2行"))) << r.err.toStdString();

    struct Step {
        QStringList args;
        const char* summary;
    };
    const Step steps[] = {
        {{QStringLiteral("--create-lookups")}, "新增 4 条，更新 0 条，跳过 0 条。"},
        {{}, "新增 0 条，更新 0 条，跳过 4 条。"},
        {{QStringLiteral("--update")}, "新增 0 条，更新 4 条，跳过 0 条。"},
    };
    for (const Step& s : steps) {
        r = import(s.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).last(), QString::fromUtf8(s.summary)) << r.out.toStdString();
    }
}

// A title above the headers, a text file in GB18030 with CR line ends: the header row and the
// encoding are found and said, or given.
TEST_F(CliImportTest, HeaderRowAndEncodingFoundOrGiven)
{
    ASSERT_TRUE(runner.available());
    ASSERT_EQ(cli({QStringLiteral("init")}).code, 0);
    QByteArray gb("\xC4\xB3\xC4\xB3\xC9\xCC\xD0\xD0\r\r\xB1\xE0\xBA\xC5,\xC3\xFB\xB3\xC6\rK1,\xC6\xBB\xB9\xFB\r"); // 某某商行 / 编号,名称 / K1,苹果
    const QString path = runner.writeFile(QStringLiteral("k.csv"), gb);
    Run r = cli({QStringLiteral("import"), QStringLiteral("customers"), path});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("文件编码：GB18030（自动识别"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("标题行：第3行"))) << r.out.toStdString();
    EXPECT_EQ(sql("SELECT UserName FROM Customer WHERE UserCode='K1'"), QStringLiteral("苹果"));

    // Given wrongly, the run stops on what that makes of the file.
    r = cli({QStringLiteral("import"), QStringLiteral("suppliers"), path, QStringLiteral("--encoding"), QStringLiteral("UTF-8")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("第1行有不是UTF-8编码的字节"))) << r.err.toStdString();
    r = cli({QStringLiteral("import"), QStringLiteral("suppliers"), path, QStringLiteral("--header-row"), QStringLiteral("1")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(cli({QStringLiteral("import"), QStringLiteral("suppliers"), path, QStringLiteral("--header-row"), QStringLiteral("x")}).code, 2);
    r = cli({QStringLiteral("import"), QStringLiteral("suppliers"), path, QStringLiteral("--header-row"), QStringLiteral("3"),
             QStringLiteral("--encoding"), QStringLiteral("gbk")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(sql("SELECT UserName FROM Customer WHERE UserCode='K1' AND Mode=62"), QStringLiteral("苹果"));
}
} // namespace
