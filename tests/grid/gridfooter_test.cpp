/*
 * Checks the grid footers and the row set's sort order. FooterValue and FooterText take a row set,
 * one column and one footer definition, with an optional SignRule. The fixture builds four goods
 * rows and makes the columns and footers from parallel comma lists, so footers[i] belongs with
 * cols[i] in every call. The tests cover static text, an average that skips null values, a sum, a
 * count, how the row set's filter limits all of these, and a sign rule keyed on a type field. The
 * last test checks sortBy for typed, stable ordering with nulls placed at the ends.
 */
#include "app/rowset.h"
#include "grid/gridfooter.h"
#include <gtest/gtest.h>

namespace {

// Goods lines: name, warehouse, quantity (one without), amount.
class FooterTest : public ::testing::Test {
protected:
    // The fields must be declared before any row is added. The third row gets a null Qty, so the
    // average and count footers can show that they skip missing values.
    void SetUp() override
    {
        rs.setFields({QStringLiteral("UserName"), QStringLiteral("Depot"), QStringLiteral("Qty"), QStringLiteral("Amount"),
                      QStringLiteral("BillType")});
        // The amounts total 100 + 50 + 30 + 45.5 = 225.5. Only the last row has BillType 104,
        // which the SignRule test relies on.
        add(QStringLiteral("螺丝"), QStringLiteral("总仓"), 10, 100.0, 101);
        add(QStringLiteral("螺母"), QStringLiteral("总仓"), 20, 50.0, 101);
        add(QStringLiteral("垫片"), QStringLiteral("分仓"), QVariant(), 30.0, 101);
        add(QStringLiteral("扳手"), QStringLiteral("分仓"), 3, 45.5, 104);
        // The format tokens pair with the fields by position. The Amount column's "P" token makes
        // its text two-decimal, as in "225.50".
        cols = BuildColumnsFromLists(QStringLiteral("UserName,Qty,Amount"), QStringLiteral("名称,数量,金额"), QString(),
                                     QStringLiteral("0,N,P"));
        // The footer kinds line up with the fields, so footers[1] is the average over Qty and
        // footers[2] is the sum over Amount.
        footers = BuildFootersFromLists(cols, QStringLiteral("UserName,Qty,Amount"),
                                        QStringLiteral("fvtStaticText,fvtAvg,fvtSum"));
    }
    // Each row is appended, filled and posted before the next append, so the four rows stay
    // separate.
    void add(const QString& name, const QString& depot, const QVariant& qty, double amount, int type)
    {
        rs.append();
        rs.setValue(QStringLiteral("UserName"), name);
        rs.setValue(QStringLiteral("Depot"), depot);
        rs.setValue(QStringLiteral("Qty"), qty);
        rs.setValue(QStringLiteral("Amount"), amount);
        rs.setValue(QStringLiteral("BillType"), type);
        rs.post();
    }
    RowSet rs;
    QVector<GridColumn> cols;
    QVector<FooterDef> footers;
};

TEST_F(FooterTest, AverageIsOverTheValuesPresentNotASum)
{
    EXPECT_EQ(FooterText(rs, cols[0], footers[0]), QStringLiteral("合   计"));
    // (10 + 20 + 3) / 3 rows that have a quantity
    EXPECT_DOUBLE_EQ(FooterValue(rs, cols[1], footers[1]).toDouble(), 11.0);
    // The Amount sum is over all four rows: 100 + 50 + 30 + 45.5 = 225.5.
    EXPECT_DOUBLE_EQ(FooterValue(rs, cols[2], footers[2]).toDouble(), 225.5);
    EXPECT_EQ(FooterText(rs, cols[2], footers[2]), QStringLiteral("225.50"));
}

TEST_F(FooterTest, FootersCountOnlyTheRowsTheFilterShows)
{
    RowFilter f;
    f.conditions << FilterCondition{QStringLiteral("Depot"), FilterCondition::Equal, QStringLiteral("分仓")};
    rs.setFilter(f);
    // Only the two 分仓 rows remain: 30.0 + 45.5 = 75.5. The Qty average is 3 because 垫片 has no
    // quantity, so one value is averaged.
    EXPECT_DOUBLE_EQ(FooterValue(rs, cols[2], footers[2]).toDouble(), 75.5);
    EXPECT_DOUBLE_EQ(FooterValue(rs, cols[1], footers[1]).toDouble(), 3.0);
    FooterDef count{FooterKind::Count, {}};
    // Count skips the null quantity, giving 1 on Qty, while UserName has a value in both visible
    // rows, giving 2.
    EXPECT_EQ(FooterText(rs, cols[1], count), QStringLiteral("1"));
    EXPECT_EQ(FooterText(rs, cols[0], count), QStringLiteral("2"));

    f.conditions[0].value = QStringLiteral("没有的仓库");
    rs.setFilter(f);
    // With no visible row, the average is a null QVariant, while the sum's text still formats to
    // zero.
    EXPECT_TRUE(FooterValue(rs, cols[1], footers[1]).isNull()); // no average of nothing
    EXPECT_EQ(FooterText(rs, cols[2], footers[2]), QStringLiteral("0.00"));
}

TEST_F(FooterTest, ReturnsCountNegativeInTheSum)
{
    SignRule sign;
    sign.typeField = QStringLiteral("BillType");
    sign.fields = QStringList{QStringLiteral("Amount")};
    // The type field is read per row, and the sign applies only to the listed fields. The three
    // type 101 rows add 100 + 50 + 30 = 180, and the type 104 row's 45.5 is subtracted.
    EXPECT_DOUBLE_EQ(FooterValue(rs, cols[2], footers[2], sign).toDouble(), 180.0 - 45.5);
}

TEST_F(FooterTest, SortIsTypedStableAndChineseInPinyinOrderWithNullsFirst)
{
    // The extra rows add a null name and a duplicate of 螺丝, so the null's position and the
    // stability of the sort can both be seen.
    add(QString(), QStringLiteral("总仓"), 7, 1.0, 101);
    add(QStringLiteral("螺丝"), QStringLiteral("分仓"), 1, 2.0, 101); // same name as the first row
    // Sorting ascending places the null name first. Then comes pinyin order, and the two 螺丝 rows
    // keep their insertion order (总仓 before 分仓).
    rs.sortBy(QStringLiteral("UserName"), true);
    QStringList names;
    for (int r = 0; r < rs.rowCount(); ++r)
        names << rs.value(r, QStringLiteral("UserName")).toString() + QLatin1Char('/') + rs.value(r, QStringLiteral("Depot")).toString();
    // 扳(ban) 垫(dian) 螺母(luomu) 螺丝(luosi); equal names keep their order
    EXPECT_EQ(names.join(' '), QStringLiteral("/总仓 扳手/分仓 垫片/分仓 螺母/总仓 螺丝/总仓 螺丝/分仓"));

    // Sorting descending by quantity gives 20,10,7,3,1. A string sort would put "7" and "3" before
    // "20" and "10", so this order shows numeric comparison. The null quantity reads as an empty
    // string, hence the trailing comma.
    rs.sortBy(QStringLiteral("Qty"), false);
    QStringList qty;
    for (int r = 0; r < rs.rowCount(); ++r)
        qty << rs.value(r, QStringLiteral("Qty")).toString();
    EXPECT_EQ(qty.join(','), QStringLiteral("20,10,7,3,1,")); // numbers as numbers, null last when descending
}

} // namespace
