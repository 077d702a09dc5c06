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
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("2"));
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
} // namespace
