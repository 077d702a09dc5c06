/*
 * Tests the command table that drives the menus, shortcut keys, navigator links and user rights.
 * Each CommandInfo carries a tag, menu, item, caption, key, navigator word and a 1-based rightsPos
 * into the 108-character rights text. FindCommand, CommandCaption and CommandForUrl look commands
 * up by tag or URL. ComputeMenuRights turns a rights text, the administrator flag and the
 * account-started flag into a MenuVisibility of top menus, submenu holders and items.
 * CommandNeedsStartedAccount tells which commands wait for the account start.
 */
#include "app/commandtable.h"
#include "app/menurights.h"
#include "app/schema.h"
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

TEST(CommandTable, MenuRightsPositionsFollowTheMenu)
{
    // The rights text holds one character per position, 108 in all.
    EXPECT_EQ(MenuRightsLength(), 108);
    // The caption can differ from the item text, as for tags 69 and 71, and some commands have
    // none; tag 122 has a caption without a rights position check here.
    const struct { int pos; int tag; const char* item; const char* title; } spots[] = {
        {1, 14, "系统向导", ""}, {9, 217, "期初库存数量", "期初库存修改"}, {13, 62, "供应商资料", "供应商资料"},
        {26, 112, "销售单", "销售单"}, {69, 316, "客户销售订单统计表", "业务员销售订单汇总表"},
        {71, 318, "业务员销售订单统计", "客户销售订单汇总表"}, {104, 4, "更换用户", ""}, {108, 12, "操作日志", ""},
    };
    for (const auto& s : spots) {
        const CommandInfo* c = FindCommand(s.tag);
        ASSERT_NE(c, nullptr) << s.tag;
        EXPECT_EQ(c->rightsPos, s.pos) << s.tag;
        EXPECT_EQ(c->item, QString::fromUtf8(s.item));
        EXPECT_EQ(CommandCaption(s.tag), QString::fromUtf8(s.title));
    }
    EXPECT_EQ(CommandCaption(122), QStringLiteral("领料单"));
    // A command with no rights position has rightsPos 0; an unknown tag gives null.
    EXPECT_EQ(FindCommand(468)->rightsPos, 0);
    EXPECT_EQ(FindCommand(999), nullptr);
}

TEST(CommandTable, EveryKeyBelongsToOneItemAndCtrlQToExit)
{
    QHash<QString, QString> owner;
    // Commands without a key are skipped; any key seen twice fails.
    for (const CommandInfo& c : CommandTable()) {
        if (c.key.isEmpty())
            continue;
        EXPECT_FALSE(owner.contains(c.key)) << c.key.toStdString();
        owner.insert(c.key, c.item);
    }
    EXPECT_EQ(owner.value(QStringLiteral("Ctrl+Q")), QStringLiteral("退出"));
    EXPECT_EQ(owner.value(QStringLiteral("Ctrl+W")), QStringLiteral("销售单"));
}

TEST(CommandTable, NavigatorWordsMatchAsPlainTextInTheirOrder)
{
    // Matching is a case-sensitive search for the word anywhere in the URL, so a word inside a
    // file path still matches. 0 means no command, as for a different-case word, a plain link or a
    // lone @.
    const struct { const char* url; int tag; } cases[] = {
        {"@Query_FORDAY", 207}, {"@QUERY_FORDAY", 0}, {"file:///home/Html/@BASE_GOODS", 64},
        {"@STOCK_BILL_ALL", 108}, {"@MONEY_BANK_BLANCE", 357}, {"@PROVIDE_STOCK_ORDER_COLECT", 305},
        {"@BASE_ALL@BASE_GOODS", 64}, // two words: the first of the order of checking wins
        {"@PERSON_SALE_ORDER_COLLECT", 316}, {"@CLIENT_SALE_ORDER_COLLECT", 318},
        {"@FILE_DATA_COMPRESS", 16}, {"http://example.com/index.htm", 0}, {"@", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandForUrl(QLatin1String(c.url)), c.tag) << c.url;

    // Every word of the table is checked exactly once and none holds another.
    QStringList words;
    for (const CommandInfo& c : CommandTable())
        if (!c.word.isEmpty())
            words << c.word;
    // NavigatorWordOrder must hold every word of the table once. Because no word contains another,
    // the order only decides URLs that hold two words.
    const QStringList& order = NavigatorWordOrder();
    EXPECT_EQ(order.size(), words.size());
    EXPECT_EQ(QSet<QString>(order.begin(), order.end()), QSet<QString>(words.begin(), words.end()));
    for (const QString& a : words)
        for (const QString& b : words)
            EXPECT_TRUE(a == b || !a.contains(b)) << a.toStdString() << " " << b.toStdString();
    // The report words come last, by tag.
    EXPECT_EQ(order.indexOf(QStringLiteral("@FILE_VERIFY_DATA")) + 1, order.indexOf(QStringLiteral("@PROVIDE_QUOTATION_DETAILED")));
    EXPECT_EQ(order.last(), QStringLiteral("@MONEY_BANK_DETAIL"));
}

TEST(CommandTable, EveryLinkOfTheNavigatorPageRunsACommand)
{
    // Loads the resources so the embedded navigator page can be opened.
    InitCoreResources();
    QFile f(QStringLiteral(":/html/JHIndex.htm"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(f.readAll());
    QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    int links = 0;
    QSet<int> tags;
    for (auto it = href.globalMatch(page); it.hasNext();) {
        const QString url = it.next().captured(1);
        const int tag = CommandForUrl(url);
        EXPECT_NE(tag, 0) << url.toStdString();
        tags.insert(tag);
        ++links;
    }
    // More than 50 links, and each must resolve to a command.
    EXPECT_GT(links, 50);
    for (int t : {102, 112, 113, 103, 128, 64, 207, 215, 8})
        EXPECT_TRUE(tags.contains(t)) << t;
}

// ApplyMenuRights over the command table.
struct MenuCase {
    const char* name;
    QString limit;
    bool admin;
    bool started;
    // Compared in TopMenus order, so an extra or missing top menu fails.
    QStringList tops;                      // exactly these top menus
    std::vector<int> shown, hidden;        // items by tag
    bool exitShown = true;
    bool helpItems = false;                // 帮助 › 帮助 visible
};

void PrintTo(const MenuCase& c, std::ostream* os)
{
    *os << c.name;
}

class MenuRightsTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuRightsTest, ShowsWhatTheFlagsAllow)
{
    const MenuCase& c = GetParam();
    const MenuVisibility v = ComputeMenuRights(c.limit, c.admin, c.started);
    QStringList tops;
    for (const QString& m : TopMenus())
        if (v.topMenus.contains(m))
            tops << m;
    EXPECT_EQ(tops, c.tops);
    for (int t : c.shown)
        EXPECT_TRUE(v.itemVisible(t)) << t;
    for (int t : c.hidden)
        EXPECT_FALSE(v.itemVisible(t)) << t;
    EXPECT_EQ(v.itemVisible(QStringLiteral("文件"), QStringLiteral("退出")), c.exitShown);
    EXPECT_EQ(v.itemVisible(QStringLiteral("帮助"), QStringLiteral("帮助")), c.helpItems);
}

namespace {
const QString F = QStringLiteral("文件"), B = QStringLiteral("基本资料"), Y = QStringLiteral("业务管理"),
              C = QStringLiteral("查询分析"), S = QStringLiteral("系统设置"), W = QStringLiteral("窗口"),
              H = QStringLiteral("帮助");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuRightsTest,
    ::testing::Values(
        MenuCase{"AllZeroBeforeStart", QStringLiteral("0").repeated(108), false, false, {F, S, W, H}, {}, {14, 64, 6, 4}},
        MenuCase{"AllZeroStarted", QStringLiteral("0").repeated(108), false, true, {F, H}, {}, {14, 6, 112}},
        MenuCase{"AdminEmptyStarted", QString(), true, true, {F, B, Y, C, S, W, H},
                 {1, 14, 10, 11, 217, 64, 112, 214, 108, 6, 4, 12}, {2, 19, 20, 213, 149, 155, 128, 215}, true, true},
        MenuCase{"AdminEmptyBeforeStart", QString(), true, false, {F, B, S, W, H}, {1, 14, 64, 6}, {112, 214}, true, true},
        MenuCase{"AdminStored000", QStringLiteral("000"), true, true, {F, B, Y, C, S, W, H}, {10, 11, 64}, {14, 1, 2}, true, true},
        MenuCase{"ShortStringReadsZero", QStringLiteral("1"), false, true, {F, H}, {14}, {10, 64, 6}},
        MenuCase{"OnlyGoods", QStringLiteral("0").repeated(14) + QStringLiteral("1"), false, true, {F, B, H}, {64}, {61, 63, 14}}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

TEST(MenuRights, HoldersShowWithTheirItems)
{
    // Holders are submenu paths, shown when an item under them shows; the 订单报表 holder stays hidden
    // even for an administrator because its top menu is hidden.
    const MenuVisibility admin = ComputeMenuRights(QString(), true, true);
    EXPECT_TRUE(admin.holders.contains(QStringLiteral("文件/期初建账")));
    EXPECT_FALSE(admin.holders.contains(QStringLiteral("统计报表/订单报表"))); // its top menu is kept hidden
    // Only the 期初现金银行 position (10) set.
    const MenuVisibility one = ComputeMenuRights(QStringLiteral("0").repeated(9) + QStringLiteral("1"), false, true);
    EXPECT_TRUE(one.holders.contains(QStringLiteral("文件/期初建账")));
    EXPECT_TRUE(one.itemVisible(362));
    EXPECT_FALSE(one.itemVisible(217));
}

// Before the account start only bookkeeping waits: a new user reaches other account sets, the
// account-set tools, master and opening data, help and the guide.
TEST(CommandTable, OnlyBookkeepingWaitsForTheAccountStart)
{
    // Tag 999 has no command and is expected not to wait.
    const std::vector<int> waits{112, 102, 128, 152, 355, 214, 207, 215, 301, 352, 11, 19, 20, 213, 21, 122, 135};
    const std::vector<int> reachable{kTagOpenAccount, kTagCloseAccount, kTagSetupGuide, kTagStartAccount, kTagSettings,
                                     kTagBackup, kTagRestore, kTagCompact, kTagUserRights, kTagChangeUser,
                                     kTagChangePassword, kTagSqlConsole, kTagOperationLog, kTagLock, kTagCompany,
                                     64, 61, 62, 63, kTagBasicData, kTagImport, 217, 360, 361, 362, 66, 69, 999};
    for (int t : waits)
        EXPECT_TRUE(CommandNeedsStartedAccount(t)) << t;
    for (int t : reachable)
        EXPECT_FALSE(CommandNeedsStartedAccount(t)) << t;
    // Every command of a bookkeeping menu waits.
    for (const CommandInfo& c : CommandTable()) {
        if (c.tag > 0 && (c.menu == QStringLiteral("业务管理") || c.menu == QStringLiteral("统计报表"))) {
            EXPECT_TRUE(CommandNeedsStartedAccount(c.tag)) << c.tag;
        }
    }
}

// A command added to the menu grants and takes away nothing: each user sees what they saw, and
// the new command only administrators.
TEST(MenuRights, AMenuRowAddedChangesNoUsersRights)
{
    // A copy of the first row with the new tag 990 goes to the front, shifting every later row.
    // Rights must therefore follow the commands themselves, not their row index, for the checks
    // below to hold.
    std::vector<CommandInfo> grown = CommandTable();
    CommandInfo added = grown.front();
    added.tag = 990;
    added.item = QStringLiteral("新的命令");
    grown.insert(grown.begin(), added); // first of 文件: every later row moves one place
    // The texts cover an older positional text, one built by MenuRightsText from tag and flag
    // pairs, an administrator with a stored text, and nothing stored.
    const struct { const char* name; QString limit; bool admin; } users[] = {
        {"older text", QStringLiteral("01101") + QStringLiteral("0").repeated(20) + QStringLiteral("1101"), false},
        {"tag text", MenuRightsText({{112, true}, {64, true}, {14, false}}), false},
        {"administrator with a stored text", QStringLiteral("000"), true},
        {"nothing stored", QString(), false},
    };
    for (const auto& u : users) {
        const MenuVisibility before = ComputeMenuRights(CommandTable(), u.limit, u.admin, true);
        const MenuVisibility after = ComputeMenuRights(grown, u.limit, u.admin, true);
        for (const CommandInfo& c : CommandTable()) {
            if (c.inMenu()) {
                EXPECT_EQ(after.itemVisible(c.menu, c.item), before.itemVisible(c.menu, c.item)) << u.name << ' ' << c.tag;
            }
        }
        EXPECT_EQ(after.topMenus, before.topMenus) << u.name;
        // Only administrators see the new command.
        EXPECT_EQ(after.itemVisible(990), u.admin) << u.name;
    }
}
