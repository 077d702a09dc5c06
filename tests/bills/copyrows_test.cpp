/*
 * Checks that CopyRows appends one target row per source row, filling the listed target fields
 * from source fields taken by position or from constants. It must refuse a source without fields
 * and a field list that names nothing.
 */
#include "app/rowset.h"
#include "bills/copyrows.h"
#include <gtest/gtest.h>

namespace {
TEST(CopyRowsTest, FillsTargetFieldsByPositionWithConstants)
{
    RowSet source, target;
    source.setFields({QStringLiteral("GoodsID"), QStringLiteral("Number"), QStringLiteral("Memo")});
    for (int i = 1; i <= 2; ++i) {
        source.append();
        source.setValue(QStringLiteral("GoodsID"), i);
        source.setValue(QStringLiteral("Number"), i * 10);
        source.post();
    }
    target.setFields({QStringLiteral("GoodsID"), QStringLiteral("GoodsNum"), QStringLiteral("Batch"), QStringLiteral("Memo")});
    // Position by position: GoodsID goes to GoodsID, Number to GoodsNum, and !CONST to Batch with
    // the third constant; the dashes hold the places of the positions read from the source.
    ASSERT_TRUE(CopyRows(source, target, QStringLiteral("GoodsID,Number,!CONST"), QStringLiteral("-,-,期初"),
                         QStringLiteral("GoodsID,GoodsNum,Batch")));
    ASSERT_EQ(target.rowCount(), 2);
    EXPECT_EQ(target.value(1, QStringLiteral("GoodsID")).toInt(), 2);
    EXPECT_EQ(target.value(1, QStringLiteral("GoodsNum")).toInt(), 20);
    EXPECT_EQ(target.value(0, QStringLiteral("Batch")).toString(), QStringLiteral("期初"));
    EXPECT_TRUE(target.value(0, QStringLiteral("Memo")).isNull()); // not in the target list
    EXPECT_EQ(target.pendingCount(), 2); // posting them is the caller's affair

    // closed never had fields set, so CopyRows returns false; a list of only a blank and a comma
    // names no field and is refused as well.
    RowSet closed;
    EXPECT_FALSE(CopyRows(closed, target, QStringLiteral("GoodsID"), QString(), QStringLiteral("GoodsID")));
    EXPECT_FALSE(CopyRows(source, target, QStringLiteral(" , "), QString(), QStringLiteral("GoodsID")));
}
}
