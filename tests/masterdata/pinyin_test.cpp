#include "masterdata/pinyin.h"
#include <gtest/gtest.h>

namespace {
struct Case {
    const char* text;
    const char* initials;
};

// GB2312 level 1 by its pinyin runs, level 2 by each character's common reading, ASCII kept,
// GB2312 symbols blank, everything outside GB2312 kept.
const Case kCases[] = {
    {"A4纸张", "A4zz"},
    {"可口可乐", "kkkl"},
    {"银行", "yx"},       // 行 sits in the x run (xíng), not under h
    {"重庆", "zq"},       // 重: zhòng is its common reading
    {"长沙", "cs"},       // 长: cháng
    {"音乐", "yl"},       // 乐: lè
    {"学习用品", "xxyp"}, // 学 (D1A7) lies at the end of the x run
    {"薛", "x"},
    {"亍", "c"},          // level 2, first code D8A1
    {"鑫淼琪瑷", "xmqa"}, // level 2, common in shop and partner names
    {"喆䶮", "喆䶮"},     // not in GB2312: kept as they are
    {"\xF0\xA0\x80\x80", "\xF0\xA0\x80\x80"}, // outside the BMP: kept whole
    {"（大）号", " d h"}, // full-width brackets are GB2312 symbols without a reading
    {"M6 六角螺丝-304", "M6 ljls-304"},
    {"", ""},
};
}

TEST(PinYinInitials, TableOfWords)
{
    for (const Case& c : kCases)
        EXPECT_EQ(PinYinInitials(QString::fromUtf8(c.text)), QString::fromUtf8(c.initials)) << c.text;
}

TEST(PinYinInitials, EveryLevelOneCharacterGetsALetter)
{
    // The first and last character of each letter's run in GB2312 level 1.
    const QString edges = QStringLiteral("啊澳芭怖擦错搭堕蛾贰发咐噶过哈祸击骏喀阔垃络妈穆拿诺哦沤啪瀑期群然弱撒所塌唾挖误昔迅压孕匝座");
    const QString expect = QStringLiteral("aabbccddeeffgghhjjkkllmmnnooppqqrrssttwwxxyyzz");
    EXPECT_EQ(PinYinInitials(edges), expect);
}

TEST(ShortNameOf, CutsAtEightGbkBytesWithoutHalfCharacters)
{
    const Case cases[] = {
        {"可口可乐饮料", "可口可乐"},
        {"A4纸张复印", "A4纸张复"},  // 1 + 1 + 2 + 2 + 2 = 8
        {"ABC可口可乐", "ABC可口"}, // 3 + 4 = 7: the next character would be cut in half
        {"ABCDEFGHIJ", "ABCDEFGH"},
        {"短", "短"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortNameOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.initials)) << c.text;
}
