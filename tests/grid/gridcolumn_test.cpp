/*
 * Tests how grid columns are built from parallel comma lists, and how cell text, footer kinds,
 * format decimals and field kind names come out of them. Each column is flattened by describe into
 * one string, so a whole expected column list is compared in a single EXPECT_EQ. The decimal tests
 * change the global App() settings, and their fixture resets them after each case.
 */
#include "app/appstate.h"
#include "app/rowset.h"
#include "grid/gridcolumn.h"
#include "grid/gridfooter.h"
#include <gtest/gtest.h>

namespace {

// One list-building case: five comma lists as typed, plus the expected describe string of each
// column built, in order.
struct ListCase {
    const char* name;
    const char* fields;
    const char* captions;
    const char* widths;
    const char* formats;
    const char* readOnly;
    // expected per column: field|title|width|visible|readOnly|format
    std::vector<std::string> columns;
};

// Booleans print as 1/0 and an empty format leaves a trailing bar, so "A|甲|80|1|0|" is a visible,
// editable column with no format.
std::string describe(const GridColumn& c)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(c.field, c.title())
        .arg(c.width)
        .arg(c.visible ? 1 : 0)
        .arg(c.readOnly ? 1 : 0)
        .arg(c.format)
        .toStdString();
}

class ColumnListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ColumnListTest, BuildsColumnsByPositionAmongNonBlankItems)
{
    const ListCase& c = GetParam();
    const auto cols = BuildColumnsFromLists(QString::fromUtf8(c.fields), QString::fromUtf8(c.captions),
                                            QString::fromUtf8(c.widths), QString::fromUtf8(c.formats),
                                            QString::fromUtf8(c.readOnly));
    std::vector<std::string> got;
    for (const auto& col : cols)
        got.push_back(describe(col));
    EXPECT_EQ(got, c.columns);
}

// Blank items are dropped before pairing by position: fields "A,,B, ,C" become A,B,C, captions
// "甲,乙,,丙" become 甲,乙,丙, and widths ",70,,80,90" become 70,80,90. Without a width the column gets
// 80. A missing caption hides the column, an H format hides it and leaves no format, and 0 also
// leaves no format. Only "1" makes a column read-only. Blank captions or blank fields give no
// columns at all.
INSTANTIATE_TEST_SUITE_P(
    Lists, ColumnListTest,
    ::testing::Values(
        ListCase{"plain", "UserCode,UserName", "编号,名称", "60,120", "", "", {"UserCode|编号|60|1|0|", "UserName|名称|120|1|0|"}},
        ListCase{"blank_items_take_no_position", "A,,B, ,C", "甲,乙,,丙", ",70,,80,90", "", "",
                 {"A|甲|70|1|0|", "B|乙|80|1|0|", "C|丙|90|1|0|"}},
        ListCase{"short_caption_list_hides_the_rest", "A,B,C", "甲", "", "", "", {"A|甲|80|1|0|", "B||80|0|0|", "C||80|0|0|"}},
        ListCase{"formats_and_hidden", "Qty,Price,ID,Memo", "数量,单价,编码,备注", "", "N,P,H,0", "",
                 {"Qty|数量|80|1|0|N", "Price|单价|80|1|0|P", "ID|编码|80|0|0|", "Memo|备注|80|1|0|"}},
        ListCase{"read_only_only_for_1", "A,B,C", "甲,乙,丙", "", "", "1,0,x", {"A|甲|80|1|1|", "B|乙|80|1|0|", "C|丙|80|1|0|"}},
        ListCase{"blank_in_formats_shifts_nothing", "A,B", "甲,乙", "", ",H", "", {"A|甲|80|0|0|", "B|乙|80|1|0|"}},
        ListCase{"empty_captions_give_nothing", "A,B", "", "", "", "", {}},
        ListCase{"empty_fields_give_nothing", " , ", "甲", "", "", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DecimalCase {
    int decimals;
    const char* expected; // 1234.56789 shown
};

// App() is process-wide, so each case restores a default ApplicationState to keep its decimal
// settings from reaching later tests.
class DecimalFormatTest : public ::testing::TestWithParam<DecimalCase> {
protected:
    void TearDown() override { App() = ApplicationState(); }
};

// The columns are built before the settings change, so N and P must be read when the cell text is
// made. Each half sets the other setting to 2, which shows that Qty follows only QtyDecimals and
// Price only PriceDecimals.
TEST_P(DecimalFormatTest, QuantityAndPriceTokensFollowTheSettingInForce)
{
    RowSet rs;
    rs.setFields({QStringLiteral("Qty"), QStringLiteral("Price")});
    rs.append();
    rs.setValue(QStringLiteral("Qty"), 1234.56789);
    rs.setValue(QStringLiteral("Price"), 1234.56789);
    rs.post();
    const auto cols = BuildColumnsFromLists(QStringLiteral("Qty,Price"), QStringLiteral("数量,单价"), QString(),
                                            QStringLiteral("N,P"));
    App().QtyDecimals = GetParam().decimals;
    App().PriceDecimals = 2;
    EXPECT_EQ(GridCellText(rs, 0, cols[0]).toStdString(), GetParam().expected);
    App().QtyDecimals = 2;
    App().PriceDecimals = GetParam().decimals;
    EXPECT_EQ(GridCellText(rs, 0, cols[1]).toStdString(), GetParam().expected);
}

// 1234.56789 at 0 decimals rounds up to 1235, and at 3 decimals to 1234.568. A setting of 7 is
// expected to give the same text as 2.
INSTANTIATE_TEST_SUITE_P(Decimals, DecimalFormatTest,
                         ::testing::Values(DecimalCase{0, "1235"}, DecimalCase{1, "1234.6"}, DecimalCase{2, "1234.57"},
                                           DecimalCase{3, "1234.568"}, DecimalCase{4, "1234.5679"},
                                           DecimalCase{7, "1234.57"}));

// With the SignRule, the BillType value of a row decides whether Amount is shown negated. Here the
// rows of types 104 and 115 show -10.00 and the row of type 101 shows 10.00.
TEST(GridCellText, ReturnsShowNegativeAndRowNumbersCount)
{
    RowSet rs;
    rs.setFields({QStringLiteral("BillType"), QStringLiteral("Amount")});
    for (int type : {101, 104, 115}) {
        rs.append();
        rs.setValue(QStringLiteral("BillType"), type);
        rs.setValue(QStringLiteral("Amount"), 10.0);
        rs.post();
    }
    SignRule sign;
    sign.typeField = QStringLiteral("BillType");
    sign.fields = QStringList{QStringLiteral("Amount")};
    GridColumn amount;
    amount.field = QStringLiteral("Amount");
    amount.format = QStringLiteral("0.00");
    EXPECT_EQ(GridCellText(rs, 0, amount, sign), QStringLiteral("10.00"));
    EXPECT_EQ(GridCellText(rs, 1, amount, sign), QStringLiteral("-10.00"));
    EXPECT_EQ(GridCellText(rs, 2, amount, sign), QStringLiteral("-10.00"));
    EXPECT_DOUBLE_EQ(rs.value(1, QStringLiteral("Amount")).toDouble(), 10.0); // the data keeps its sign
    // RecNo is not a field of the row set, yet it gives a 1-based row number: row index 2 shows
    // "3".
    GridColumn recNo;
    recNo.field = QStringLiteral("RecNo");
    EXPECT_EQ(GridCellText(rs, 2, recNo), QStringLiteral("3"));
}

// One footer is built per column, so four columns always give four entries. Each entry is written
// as the kind's number followed by its text.
TEST(FooterLists, KindsAreTakenByMatchedFieldsInOrder)
{
    const auto cols = BuildColumnsFromLists(QStringLiteral("UserCode,UserName,InitMoney,Memo"),
                                            QStringLiteral("编号,名称,期初,备注"));
    // Joins each footer's kind number and text, so the static label carries its "合   计" text.
    auto kinds = [&](const QString& fields, const QString& list) {
        QStringList out;
        for (const FooterDef& f : BuildFootersFromLists(cols, fields, list))
            out << QString::number(int(f.kind)) + f.text;
        return out.join(QLatin1Char(','));
    };
    const QString none = QString::number(int(FooterKind::None)), sum = QString::number(int(FooterKind::Sum)),
                  count = QString::number(int(FooterKind::Count)),
                  label = QString::number(int(FooterKind::StaticText)) + QStringLiteral("合   计");
    // Kinds pair with the matched fields in order, and Memo, which no field names, stays None.
    EXPECT_EQ(kinds(QStringLiteral("UserCode,UserName,InitMoney"), QStringLiteral("fvtStaticText,fvtCount,fvtSum")),
              QStringList({label, count, sum, none}).join(','));
    // With only two kinds, InitMoney gets no kind of its own and is expected to be a Sum.
    EXPECT_EQ(kinds(QStringLiteral("UserCode,UserName,InitMoney"), QStringLiteral("fvtStaticText,fvtCount")),
              QStringList({label, count, sum, none}).join(','));
    // a field no column shows takes no kind; a blank kind is a sum
    EXPECT_EQ(kinds(QStringLiteral("Nothing,UserName,InitMoney"), QStringLiteral(",fvtCount")),
              QStringList({none, sum, count, none}).join(','));
}

// Counts the digits after the point of a numeric format, so "#,##0.00" gives 2. An empty format or
// a date format gives -1.
TEST(FormatDecimals, ReadsNumericFormatsOnly)
{
    EXPECT_EQ(FormatDecimals(QStringLiteral("0")), 0);
    EXPECT_EQ(FormatDecimals(QStringLiteral("0.000")), 3);
    EXPECT_EQ(FormatDecimals(QStringLiteral("#,##0.00")), 2);
    EXPECT_EQ(FormatDecimals(QString()), -1);
    EXPECT_EQ(FormatDecimals(QStringLiteral("yyyy-MM-dd")), -1);
}

// The first row holds only a null Memo. Memo therefore never holds a value and is named Unk, while
// the other fields are named from the second row.
TEST(FieldKindName, NamesTheKindByTheValuesHeld)
{
    RowSet rs;
    rs.setFields({QStringLiteral("UserName"), QStringLiteral("Qty"), QStringLiteral("Stop"), QStringLiteral("BillDate"),
                  QStringLiteral("Memo")});
    rs.append();
    rs.setValue(QStringLiteral("Memo"), QVariant());
    rs.post();
    rs.append();
    rs.setValue(QStringLiteral("UserName"), QStringLiteral("螺丝"));
    rs.setValue(QStringLiteral("Qty"), 2.5);
    rs.setValue(QStringLiteral("Stop"), true);
    rs.setValue(QStringLiteral("BillDate"), QDate(2026, 1, 2));
    rs.post();
    // The field name is matched without regard to case: "username" finds UserName.
    EXPECT_EQ(FieldKindName(rs, QStringLiteral("username")), QStringLiteral("Str"));
    EXPECT_EQ(FieldKindName(rs, QStringLiteral("Qty")), QStringLiteral("Int"));
    EXPECT_EQ(FieldKindName(rs, QStringLiteral("Stop")), QStringLiteral("Bool"));
    EXPECT_EQ(FieldKindName(rs, QStringLiteral("BillDate")), QStringLiteral("Date"));
    EXPECT_EQ(FieldKindName(rs, QStringLiteral("Memo")), QStringLiteral("Unk"));
    // A field the row set lacks gives an empty string rather than Unk.
    EXPECT_EQ(FieldKindName(rs, QStringLiteral("Nothing")), QString());
}

} // namespace
