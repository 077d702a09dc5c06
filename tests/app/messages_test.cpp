/*
 * Checks ShowSysMsg's catalogue of numbered messages and ShowMsgBox through a scripted prompter
 * that records each shown box and replays queued button answers. Each catalogue code fixes the
 * caption, icon and buttons, and either uses the caller's text or substitutes its own. Codes
 * outside the catalogue show nothing and return 0.
 */
#include "app/prompter.h"
#include "support/scriptedprompter.h"
#include <gtest/gtest.h>

namespace {
struct MsgCase {
    int code;
    const char* text;      // passed by the caller
    const char* shownText; // expected text in the box
    const char* caption;
    unsigned flags;
};

// Makes gtest name a failing case by its code alone instead of dumping the struct's bytes.
void PrintTo(const MsgCase& c, std::ostream* os)
{
    *os << "code " << c.code;
}

class SysMsgLooks : public ::testing::TestWithParam<MsgCase> {};

TEST_P(SysMsgLooks, ChoosesTitleIconButtonsAndText)
{
    PrompterScope scope;
    const MsgCase c = GetParam();
    ShowSysMsg(c.code, QString::fromUtf8(c.text));
    // Each call shows exactly one box.
    ASSERT_EQ(scope.prompter().shown.size(), 1u);
    const auto& s = scope.prompter().shown[0];
    EXPECT_EQ(s.text, QString::fromUtf8(c.shownText));
    EXPECT_EQ(s.caption, QString::fromUtf8(c.caption));
    EXPECT_EQ(s.flags, c.flags);
}

// Codes 0 and 20 show the caller's text, and codes with their own text ignore an empty caller
// text. Code 10 shows the caller's text even when it is empty, under an error caption.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, SysMsgLooks,
    ::testing::Values(
        MsgCase{0, "自定义", "自定义", "提示", MB_OK | MB_ICONINFORMATION},
        MsgCase{2, "", "恭喜，数据保存成功！", "提示", MB_OK | MB_ICONINFORMATION},
        MsgCase{3, "", "恭喜，数据更新成功！", "提示", MB_OK | MB_ICONINFORMATION},
        MsgCase{10, "", "", "操作失败", MB_OK | MB_ICONERROR},
        MsgCase{11, "", "系统试图访问数据库出错,请检查后再试一次！", "操作失败", MB_OK | MB_ICONERROR},
        MsgCase{13, "", "系统试图删除数据出错！", "操作失败", MB_OK | MB_ICONERROR},
        MsgCase{15, "", "已存在相同编号，请重新输入！", "操作失败", MB_OK | MB_ICONERROR},
        MsgCase{20, "继续吗？", "继续吗？", "提示", MB_OKCANCEL | MB_ICONQUESTION},
        MsgCase{21, "", "数据删除后不可恢复，确实要删除数据吗？", "提示", MB_OKCANCEL | MB_ICONQUESTION},
        MsgCase{24, "", "你可以将单据保存为过账单据，也可保存为草稿！\r是：过账单据。  否：草稿单据。", "提示",
                MB_YESNOCANCEL | MB_ICONQUESTION},
        MsgCase{29, "", "操作不可恢复，确实要继续吗？", "提示", MB_OKCANCEL | MB_ICONQUESTION}));

TEST(SysMsg, CodesOutsideTheCatalogueShowNothing)
{
    PrompterScope scope;
    EXPECT_EQ(ShowSysMsg(30, QStringLiteral("任何")), 0);
    EXPECT_EQ(ShowSysMsg(-1, QStringLiteral("任何")), 0);
    EXPECT_TRUE(scope.prompter().shown.empty());
}

TEST(SysMsg, ReturnsTheButtonPressed)
{
    PrompterScope scope;
    for (int button : {IDYES, IDNO, IDCANCEL}) {
        scope.prompter().answers.push_back(button);
        // Each call takes the next queued answer and returns it unchanged.
        EXPECT_EQ(ShowSysMsg(24), button);
    }
}

TEST(MsgBox, FlagsZeroMeansInformationWithOk)
{
    PrompterScope scope;
    // Flags 0 is turned into information with OK.
    ShowMsgBox(QStringLiteral("好"), QStringLiteral("提示"), 0);
    EXPECT_EQ(scope.prompter().shown.at(0).flags, unsigned(MB_OK | MB_ICONINFORMATION));
}
}
