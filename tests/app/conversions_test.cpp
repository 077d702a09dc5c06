/*
 * Checks the text helpers that turn stored strings into numbers, booleans, dates and list items,
 * and the format-pattern and row-colour helpers. Blank or malformed input gives zero, false or an
 * empty string rather than an error. FloatFormat reads its decimal counts from the global App()
 * state, so its test copies that state first and restores it at the end.
 */
#include "app/appstate.h"
#include "app/conversions.h"
#include <gtest/gtest.h>

TEST(Conversions, BlankAndMalformedTextGiveZero)
{
    // ok starts true, so the check below proves that the bad text set it to false.
    bool ok = true;
    EXPECT_EQ(StrToFloatOrZero(QStringLiteral("  ")), 0.0);
    EXPECT_EQ(StrToFloatOrZero(QStringLiteral(" 2.5 ")), 2.5);
    EXPECT_EQ(StrToFloatOrZero(QStringLiteral("abc"), &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToIntOrZero(QStringLiteral("")), 0);
    EXPECT_EQ(StrToIntOrZero(QStringLiteral("42")), 42);
    // Text with a decimal point still converts to an int: "3.0" gives 3.
    EXPECT_EQ(StrToIntOrZero(QStringLiteral("3.0")), 3);
}

TEST(Conversions, BooleansInEveryStoredForm)
{
    // Any nonzero integer counts as true, including -1 and 2. The words true and false match in
    // any case, and any other text is false.
    struct { const char* text; bool value; } cases[] = {
        {"-1", true}, {"1", true}, {"0", false}, {"", false}, {"True", true}, {"false", false},
        {"2", true}, {"x", false}};
    for (auto c : cases)
        EXPECT_EQ(StrToBoolOrFalse(QString::fromUtf8(c.text)), c.value) << c.text;
    // -1 is the stored form written for true.
    EXPECT_EQ(BoolToStr(true), QStringLiteral("-1"));
    EXPECT_EQ(BoolToStr(false), QStringLiteral("0"));
}

TEST(Conversions, FloatFormatFollowsDecimals)
{
    struct { int decimals; const char* format; } cases[] = {
        {0, "0"}, {1, "0.0"}, {2, "0.00"}, {3, "0.000"}, {4, "0.0000"}, {7, "0.00"}, {-1, "0.00"}};
    // App() is shared by every test, so it is copied here and written back at the end.
    const ApplicationState saved = App();
    for (auto c : cases) {
        App().PriceDecimals = c.decimals;
        EXPECT_EQ(FloatFormat(false), QLatin1String(c.format)) << c.decimals;
    }
    // FloatFormat(true) takes QtyDecimals instead of PriceDecimals.
    App().QtyDecimals = 3;
    EXPECT_EQ(FloatFormat(true), QStringLiteral("0.000"));
    App() = saved;
}

TEST(Conversions, CommaListsSkipBlankItems)
{
    const QString list = QStringLiteral("a, ,c,  ,e");
    // Positions are 1-based and blank items are not counted, so item 2 is c rather than the blank.
    // A position past the end gives a null string.
    EXPECT_EQ(CountListItems(list), 3);
    EXPECT_EQ(GetListItem(list, 1), QStringLiteral("a"));
    EXPECT_EQ(GetListItem(list, 2), QStringLiteral("c"));
    EXPECT_EQ(GetListItem(list, 3), QStringLiteral("e"));
    EXPECT_EQ(GetListItem(list, 4), QString());
    EXPECT_EQ(CountListItems(QStringLiteral("  ")), 0);
}

TEST(Conversions, RowBandingAndDates)
{
    // Row 1 and row 2 get different colours.
    EXPECT_EQ(AlternateRowColor(1), 0xFFFFFFFFu);
    EXPECT_EQ(AlternateRowColor(2), 0xFFC0DCC0u);
    EXPECT_EQ(StrToDateOrClock(QStringLiteral("2024-03-15")).date(), QDate(2024, 3, 15));
    // Empty text still yields a valid date-time, while a day/month/year form is rejected.
    EXPECT_TRUE(StrToDateOrClock(QStringLiteral("")).isValid());
    EXPECT_FALSE(StrToDateOrClock(QStringLiteral("15/03/2024")).isValid());
}
