/*
 * Checks NewBillNumber, which builds a bill code from settings stored per bill type under
 * BillFormat, BillSep, BillCustom and BillSerial. With false it only previews the next code; with
 * true it issues that code and stores the new serial. The clock is fixed with App().setClock, so
 * the date part is predictable. The catalogue test checks the tables, code prefixes and kind lists
 * that describe each bill type.
 */
#include "app/appstate.h"
#include "app/settings.h"
#include "app/billcatalogue.h"
#include "bills/billnumber.h"
#include "support/fixture.h"

namespace {
struct NumberCase {
    const char* what;
    int type;
    const char* format; // nullptr: no format row
    const char* separator;
    const char* custom;
    const char* storedSerial; // nullptr: no serial row
    std::vector<const char*> expected; // numbers issued one after the other
};
// Gives gtest the case's description for its failure output, in place of a dump of the struct's
// bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.what; }

class BillNumberTest : public ProgramFolderTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(BillNumberTest, IssuesNumbersInOrder)
{
    const NumberCase& c = GetParam();
    // Fixes the date part of every code to 20080315.
    App().setClock(QDateTime(QDate(2008, 3, 15), QTime(10, 0)));
    // When there is no format, no rows are written and the default is used: prefix, date, then a
    // three-digit serial, as in XS20080315001.
    if (c.format) {
        WriteSysIni(QStringLiteral("BillFormat"), QString::fromUtf8(c.format), c.type);
        WriteSysIni(QStringLiteral("BillSep"), QString::fromUtf8(c.separator), c.type);
        WriteSysIni(QStringLiteral("BillCustom"), QString::fromUtf8(c.custom), c.type);
    }
    if (c.storedSerial)
        WriteSysIni(QStringLiteral("BillSerial"), QString::fromUtf8(c.storedSerial), c.type);
    // Several expected numbers check that each issue advances the stored serial by one.
    for (const char* want : c.expected) {
        // A preview repeats itself and matches what is then issued.
        EXPECT_EQ(NewBillNumber(ToBillType(c.type), false).valueOr(QString()), NewBillNumber(ToBillType(c.type), false).valueOr(QString()));
        // The preview is taken just before issuing; if previewing advanced the serial, the issued
        // code would be one ahead of it.
        const QString preview = NewBillNumber(ToBillType(c.type), false).valueOr(QString());
        const QString issued = NewBillNumber(ToBillType(c.type), true).valueOr(QString());
        EXPECT_EQ(issued.toStdString(), want) << c.what;
        EXPECT_EQ(preview, issued) << c.what;
    }
}

// The serial keeps the width of its stored text and grows only when the value needs it: 999
// becomes 1000, 099 becomes 100, 0 gives 1 and then 2, and 0000 gives 0001. With format 1,
// separator "-" and serial 011, the next code ends in -012. A '+' inside the custom text is
// dropped, so A+B gives AB. Test names use the index because the descriptions contain spaces,
// which gtest does not allow in parameter names.
INSTANTIATE_TEST_SUITE_P(
    Cases, BillNumberTest,
    ::testing::Values(
        NumberCase{"first sales in a new set", 112, nullptr, "", "", nullptr, {"XS20080315001", "XS20080315002"}},
        NumberCase{"width grows after 999", 112, nullptr, "", "", "999", {"XS200803151000"}},
        NumberCase{"099 carries", 102, nullptr, "", "", "099", {"JH20080315100"}},
        NumberCase{"serial 0 keeps width 1", 112, nullptr, "", "", "0", {"XS200803151", "XS200803152"}},
        NumberCase{"serial 0000 keeps width 4", 112, nullptr, "", "", "0000", {"XS200803150001"}},
        NumberCase{"stock count uses the default format", 130, nullptr, "", "", nullptr, {"PD20080315001"}},
        NumberCase{"bank deposit uses the default format", 154, nullptr, "", "", nullptr, {"CQ20080315001"}},
        NumberCase{"format 1", 112, "单据简拼+年月日+分隔符+自增序号", "-", "", "011", {"XS20080315-012"}},
        NumberCase{"format 2", 102, "单据简拼+自定义+分隔符+自增序号", "/", "BJ", nullptr, {"JHBJ/001"}},
        NumberCase{"format 3", 116, "自定义+年月日+分隔符+自增序号", "", "MD", "7", {"MD200803158"}},
        NumberCase{"plus inside custom text is removed", 112, "自定义+分隔符+自增序号", "/", "A+B", nullptr, {"AB/001"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Moving the clock to the next day does not restart the serial: the third sale gets 003 under the
// new date.
TEST_F(ProgramFolderTest, SerialRunsOnAcrossDays)
{
    App().setClock(QDateTime(QDate(2008, 3, 15), QTime(10, 0)));
    ASSERT_TRUE(NewBillNumber(Bill::Sale, true).ok());
    ASSERT_TRUE(NewBillNumber(Bill::Sale, true).ok());
    App().setClock(QDateTime(QDate(2008, 3, 16), QTime(10, 0)));
    EXPECT_EQ(NewBillNumber(Bill::Sale, true).valueOr(QString()), QStringLiteral("XS20080316003"));
    EXPECT_EQ(ReadSysIni(QStringLiteral("BillSerial"), 112), QStringLiteral("003"));
    EXPECT_TRUE(ReadSysIni(QStringLiteral("BillSerial"), 102).isEmpty()); // one counter per kind
}

// A stored serial that is not a number makes issuing fail with a message naming the kind, and the
// bad value is left as it was.
TEST_F(ProgramFolderTest, BrokenSerialIsReportedByKindName)
{
    WriteSysIni(QStringLiteral("BillSerial"), QStringLiteral("12a"), 112);
    const ResultOf<QString> number = NewBillNumber(Bill::Sale, true);
    EXPECT_FALSE(number.ok());
    EXPECT_TRUE(number.message().contains(QStringLiteral("销售单"))) << number.message().toStdString();
    EXPECT_EQ(ReadSysIni(QStringLiteral("BillSerial"), 112), QStringLiteral("12a")); // nothing stored
}

// Type 200 has no header or line table, and a group type such as AllPurchase or an unknown 999 has
// no code prefix.
TEST(BillCatalogueTest, TablesPrefixesAndLists)
{
    struct Row { int type; bool header; const char* table; };
    const Row tables[] = {{130, false, "CheckGoods"}, {108, true, "BillStock"}, {200, true, ""}, {200, false, ""},
                          {155, true, "BillMoney"}, {134, false, "BillWorkList"}, {116, true, "BillSale"}};
    for (const Row& r : tables)
        EXPECT_EQ(BillTableName(ToBillType(r.type), r.header).toStdString(), r.table) << r.type;
    EXPECT_EQ(BillCodePrefix(Bill::PurchaseQuote), QStringLiteral("JHBJ"));
    EXPECT_TRUE(BillCodePrefix(Bill::AllPurchase).isEmpty());
    EXPECT_TRUE(BillCodePrefix(ToBillType(999)).isEmpty());
    // The kind names and codes are parallel newline-separated lists of 22 entries. They leave out
    // codes 130 and 154, even though those types have default number formats above.
    const QStringList names = BillKindNames().split(QLatin1Char('\n'));
    const QStringList codes = BillKindCodes().split(QLatin1Char('\n'));
    ASSERT_EQ(names.size(), 22);
    ASSERT_EQ(codes.size(), 22);
    EXPECT_EQ(names.first(), QStringLiteral("供应商报价单"));
    EXPECT_EQ(codes.last(), QStringLiteral("132"));
    EXPECT_FALSE(codes.contains(QStringLiteral("130")));
    EXPECT_FALSE(codes.contains(QStringLiteral("154")));
    // The name at each index must match BillKindName of the code at the same index, so the two
    // lists cannot drift apart.
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(BillKindName(ToBillType(codes[i].toInt())), names[i]);
    // The sales choices end with the retail kind, and its text carries two leading spaces. An
    // unknown type gives no choices.
    const auto sales = BillKindChoices(Bill::Sale);
    ASSERT_EQ(sales.size(), 6);
    EXPECT_EQ(sales[5].first, QStringLiteral("  零售单(POS)"));
    EXPECT_EQ(sales[5].second, Bill::Retail);
    EXPECT_EQ(BillKindChoices(Bill::StockCount).size(), 10);
    EXPECT_EQ(BillKindChoices(Bill::Expense).size(), 3);
    EXPECT_TRUE(BillKindChoices(ToBillType(200)).isEmpty());
}
}
