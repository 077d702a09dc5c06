/*
 * Tests ColorFromText and ColorToText. The reader takes colour names case-insensitively, and
 * numbers as $ hex or decimal in BGR order, giving opaque ARGB. It rejects empty text, unknown
 * names, a non-zero top byte, negative numbers and bad hex. The writer prefers a name and
 * otherwise writes $00BBGGRR, so every written value reads back to itself.
 */
#include "app/colortext.h"
#include <gtest/gtest.h>

TEST(ColorText, ReadsNamesAndBgrNumbers)
{
    // Worked: "$00FF8000" has blue FF, green 80 and red 00, giving 0xFF0080FF, and decimal 255
    // sets only the red byte, giving 0xFFFF0000.
    const struct { const char* text; bool ok; quint32 argb; } cases[] = {
        {"clBtnFace", true, 0xFFF0F0F0}, {"clred", true, 0xFFFF0000}, {"clNavy", true, 0xFF000080},
        {"clMoneyGreen", true, 0xFFC0DCC0}, {"$000000FF", true, 0xFFFF0000}, {"$00FF8000", true, 0xFF0080FF},
        {"255", true, 0xFFFF0000}, {"", false, 0}, {"clNoSuch", false, 0}, {"$FF000000", false, 0},
        {"-16777201", false, 0}, {"$zz", false, 0},
    };
    for (const auto& c : cases) {
        quint32 v = 0;
        EXPECT_EQ(ColorFromText(QString::fromLatin1(c.text), &v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.argb) << c.text;
        }
    }
}

TEST(ColorText, WritesWhatItReads)
{
    for (quint32 argb : {0xFFFF0000u, 0xFF123456u, 0xFFF0F0F0u, 0xFFC0DCC0u}) {
        quint32 back = 0;
        ASSERT_TRUE(ColorFromText(ColorToText(argb), &back)) << ColorToText(argb).toStdString();
        EXPECT_EQ(back, argb);
    }
    // A value with a name comes out as that name; 0xFF123456 has none and is written with red 12
    // last.
    EXPECT_EQ(ColorToText(0xFFFF0000u), QStringLiteral("clRed"));
    EXPECT_EQ(ColorToText(0xFF123456u), QStringLiteral("$00563412"));
}
