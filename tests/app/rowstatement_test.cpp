// The statement writer: placeholders in column order, and names that are not plain identifiers
// never reach SQL text.
#include "app/rowstatement.h"
#include <gtest/gtest.h>

namespace {
// Column order sets placeholder order, so values must be bound in the same order.
TEST(RowStatement, PlaceholdersFollowTheColumns)
{
    const QStringList cols{QStringLiteral("BillCode"), QStringLiteral("Total"), QStringLiteral("Memo_2")};
    EXPECT_EQ(InsertStatement(QStringLiteral("BillSale"), cols),
              QStringLiteral("INSERT INTO BillSale (BillCode,Total,Memo_2) VALUES (?,?,?)"));
    // The key placeholder comes last, after one per column.
    EXPECT_EQ(UpdateStatement(QStringLiteral("BillSale"), cols, QStringLiteral("ID")),
              QStringLiteral("UPDATE BillSale SET BillCode=?,Total=?,Memo_2=? WHERE ID=?"));
}

TEST(RowStatement, RefusesNamesThatAreNotPlainIdentifiers)
{
    const QString ok = QStringLiteral("Goods");
    const QStringList good{QStringLiteral("UserName")};
    // Covers an empty name, a leading digit, statement separators, operators with comments,
    // spaces, quotes and non-ASCII letters.
    const QStringList badNames{QString(),
                               QStringLiteral("1Goods"),
                               QStringLiteral("Goods;DROP TABLE Goods"),
                               QStringLiteral("Name=1 --"),
                               QStringLiteral("a b"),
                               QStringLiteral("\"Goods\""),
                               QStringLiteral("名称")};
    // A bad name in any position, whether table, column or key, makes the whole statement empty
    // instead of partial SQL.
    for (const QString& bad : badNames) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(IsPlainIdentifier(bad));
        EXPECT_TRUE(InsertStatement(bad, good).isEmpty());
        EXPECT_TRUE(InsertStatement(ok, {QStringLiteral("ID"), bad}).isEmpty());
        EXPECT_TRUE(UpdateStatement(bad, good, QStringLiteral("ID")).isEmpty());
        EXPECT_TRUE(UpdateStatement(ok, {bad}, QStringLiteral("ID")).isEmpty());
        EXPECT_TRUE(UpdateStatement(ok, good, bad).isEmpty());
    }
    // An empty column list also gives an empty statement.
    EXPECT_TRUE(InsertStatement(ok, {}).isEmpty());
    EXPECT_TRUE(UpdateStatement(ok, {}, QStringLiteral("ID")).isEmpty());
}
}
