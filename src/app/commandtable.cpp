/*
 * Builds the command table once from two constant row lists, the menu rows in menu order followed
 * by the rows reached only by tag, and serves every lookup from it. FindCommand keeps a tag-to-row
 * hash that is built on first use. The legacy rights order is a separate fixed list: it gives each
 * menu row its rightsPos and answers LegacyRightsTag. The navigator word order starts with a fixed
 * list and appends report words taken from the table, and CommandForUrl walks it in that order.
 * All tables live in function-local statics, built on first call and never changed afterwards.
 */
#include "app/commandtable.h"
#include <QHash>
#include <algorithm>
#include <iterator>

namespace {
// One literal per column of CommandInfo, with empty strings where a column has no value. Menu,
// holder, item and title hold Chinese text read as UTF-8; key and word are ASCII and read as
// Latin-1.
struct Row {
    int tag;
    const char* menu;
    const char* holder;
    const char* item;
    const char* key;
    const char* word;
    const char* title;
};

// Menu order; tag 0 rows are menu items that run no command.
constexpr Row kMenuRows[] = {
    {14, "文件", "", "系统向导", "", "@FILE_SYSTEM_GUIDE", ""},
    {1, "文件", "", "打开账套", "", "@FILE_OPEN_ACCOUNT", ""},
    {2, "文件", "", "关闭账套", "", "", ""},
    {10, "文件", "", "启用账套", "", "", ""},
    {11, "文件", "", "反开账", "", "", ""},
    {19, "文件", "", "月结存", "", "@FILE_MONTH_AGGREGATE", ""},
    {20, "文件", "", "年结存", "", "@FILE_YEAR_AGGREGATE", ""},
    {213, "文件", "", "月结存信息表", "", "@MONTH_AGGREGATE_INFO", ""},
    {217, "文件", "期初建账", "期初库存数量", "", "", "期初库存修改"},
    {362, "文件", "期初建账", "期初现金银行", "", "", ""},
    {360, "文件", "期初建账", "期初应收账款", "", "", ""},
    {361, "文件", "期初建账", "期初应付账款", "", "", ""},
    {0, "文件", "", "退出", "Ctrl+Q", "", ""},
    {62, "基本资料", "", "供应商资料", "", "@BASE_PROVIDE", "供应商资料"},
    {61, "基本资料", "", "客户资料", "", "@BASE_CLIENT", "客户资料"},
    {64, "基本资料", "", "商品资料", "Ctrl+G", "@BASE_GOODS", "商品资料"},
    {63, "基本资料", "", "员工资料", "", "@BASE_PERSON", "员工资料"},
    {71, "基本资料", "", "基础数据", "", "@BASE_ALL", "基础数据"},
    {72, "基本资料", "", "导入数据", "", "@BASE_IMPORT", ""},
    {105, "业务管理", "", "供应商报价单", "", "@STOCK_BILL_QUOTATION", "供应商报价单"},
    {101, "业务管理", "", "采购订单", "", "@STOCK_BILL_ORDER", "采购订单"},
    {102, "业务管理", "", "采购单", "Ctrl+J", "@STOCK_BILL_FORMAL", "采购单"},
    {104, "业务管理", "", "采购退货单", "", "@STOCK_BILL_BACK", "采购退货单"},
    {103, "业务管理", "", "采购付款单", "Ctrl+I", "@STOCK_BILL_MONEY", "采购付款单"},
    {117, "业务管理", "", "客户报价单", "Ctrl+B", "@SALE_BILL_QUOTATION", "客户报价单"},
    {111, "业务管理", "", "客户订单", "Ctrl+L", "@SALE_BILL_ORDER", "销售订单"},
    {112, "业务管理", "", "销售单", "Ctrl+W", "@SALE_BILL_FORMAL", "销售单"},
    {115, "业务管理", "", "销售退货单", "Ctrl+E", "@SALE_BILL_BACK", "销售退货单"},
    {113, "业务管理", "", "销售收款单", "Ctrl+H", "@SALE_BILL_MONEY", "销售收款单"},
    {116, "业务管理", "", "零售单(POS)", "Ctrl+D", "@SALE_BILL_POS", "零售单"},
    {128, "库存管理", "", "货品入仓单", "Ctrl+Y", "@DEPOT_BILL_ENTER", "入仓单"},
    {129, "库存管理", "", "货品出仓单", "Ctrl+O", "@DEPOT_BILL_OUT", "出仓单"},
    {131, "库存管理", "", "仓库调拔单", "", "@DEPOT_BILL_EXCHANGE", "调拔单"},
    {130, "库存管理", "", "库存盘点单", "", "@DEPOT_BILL_CHECK", "盘点单"},
    {132, "库存管理", "", "生产配料单", "", "", "生产配料单"},
    {134, "库存管理", "", "生产组装单", "", "@DEPOT_BILL_WORK", "生产组装单"},
    {152, "财务管理", "", "其它费用单", "", "@MONEY_BILL_EXPENSES", "其它费用单"},
    {153, "财务管理", "", "其它收入单", "", "@MONEY_BILL_INCOME", "其它收入单"},
    {154, "财务管理", "", "银行存取款", "", "@MONEY_BILL_DEPOSIT", "银行存取款"},
    {355, "财务管理", "", "现金日记账", "", "@MONEY_CASH_DETAIL", ""},
    {357, "财务管理", "", "银行余额表", "", "@MONEY_BANK_BLANCE", ""},
    {356, "财务管理", "", "科目往来明细表", "", "@MONEY_SUBJECT_DETAIL", ""},
    {358, "财务管理", "", "银行往来明细表", "", "@MONEY_BANK_DETAIL", ""},
    {214, "查询分析", "", "单据查询中心", "", "@QUERY_BILL_CENTER", "单据查询中心"},
    {207, "查询分析", "", "每日经营分析", "", "@Query_FORDAY", ""},
    {208, "查询分析", "", "进销存一体表", "", "@STOCK_SALE_COLLIGATE", ""},
    {212, "查询分析", "", "客户商品价格", "", "@CLIENT_GOODS_PRICE", "客户价格表"},
    {216, "查询分析", "", "商品价格管理", "Ctrl+P", "@DEPOT_STOCK_PRICE_EDIT", "商品价格管理"},
    {210, "查询分析", "", "商品库存统计", "", "@GOODS_DEPOT_STOCK_COLLECT", "商品库存统计"},
    {108, "查询分析", "", "进货单据查询", "", "@STOCK_BILL_ALL", "全部采购单"},
    {119, "查询分析", "", "销售单据查询", "", "@SALE_BILL_ALL", "全部销售单"},
    {149, "查询分析", "", "库存单据查询", "", "@DEPOT_BILL_ALL", "全部仓库单据"},
    {155, "查询分析", "", "钱流单据查询", "", "@MONEY_BILL_ALL", "全部钱流单据"},
    {211, "查询分析", "", "商品分仓库存统计", "", "@GOODS_DEPOT_STOCK_DETAILED", "商品分仓库统计"},
    {209, "查询分析", "", "批次商品库存查询", "", "@GOODS_DEPOT_STOCK_BATCH", "批次商品库存统计"},
    {201, "查询分析", "", "商品库存报警分析", "", "@DEPOT_STOCK_LIMIT", "商品库存报警分析"},
    {206, "查询分析", "", "应付账款到期提醒", "", "@PROVIDE_PAYABLE_LIMIT", "到期应付账款提醒"},
    {205, "查询分析", "", "应收账款到期提醒", "", "@CLIENT_RECEIPT_LIMIT", "到期应收账款提醒"},
    {215, "统计报表", "", "报表中心", "", "@QUERY_REPORT_CENTER", "报表查询中心"},
    {301, "统计报表", "报价报表", "供应商报价明细", "", "@PROVIDE_QUOTATION_DETAILED", "供应商报价明细表"},
    {302, "统计报表", "报价报表", "客户报价明细表", "", "@CLIENT_QUOTATION_DETAILED", "客户报价明细表"},
    {303, "统计报表", "订单报表", "商品采购订单统计表", "", "@GOODS_STOCK_ORDER_COLLECT", "商品采购订单汇总表"},
    {304, "统计报表", "订单报表", "商品采购订单明细表", "", "@GOODS_STOCK_ORDER_DETAILED", "商品采购订单明细表"},
    {305, "统计报表", "订单报表", "供应商供货订单统计", "", "@PROVIDE_STOCK_ORDER_COLECT", "供应商采购订单汇总表"},
    {306, "统计报表", "订单报表", "供应商供货订单明细", "", "@PROVIDE_STOCK_ORDER_DETAILED", "供应商采购订单明细表"},
    {307, "统计报表", "订单报表", "业务员采购订单统计", "", "@PERSON_STOCK_ORDER_COLLECT", "业务员采购订单汇总表"},
    {308, "统计报表", "订单报表", "业务员采购订单明细", "", "@PERSON_STOCK_ORDER_DETAILED", "业务员采购订单明细表"},
    {314, "统计报表", "订单报表", "商品销售订单统计表", "", "@GOODS_SALE_ORDER_COLLECT", "商品销售订单汇总表"},
    {315, "统计报表", "订单报表", "商品销售订单明细表", "", "@GOODS_SALE_ORDER_DETAILED", "商品销售订单明细表"},
    // 316 and 318 keep the tags (and the stored rights) they always had, crossed with their captions.
    {316, "统计报表", "订单报表", "客户销售订单统计表", "", "@PERSON_SALE_ORDER_COLLECT", "业务员销售订单汇总表"},
    {319, "统计报表", "订单报表", "客户销售订单明细表", "", "@CLIENT_SALE_ORDER_DETAILED", "客户销售订单明细表"},
    {318, "统计报表", "订单报表", "业务员销售订单统计", "", "@CLIENT_SALE_ORDER_COLLECT", "客户销售订单汇总表"},
    {317, "统计报表", "订单报表", "业务员销售订单明细", "", "@PERSON_SALE_ORDER_DETAILED", "业务员销售订单明细表"},
    {321, "统计报表", "采购报表", "商品采购统计表", "", "@GOODS_STOCK_COLLECT", "商品采购汇总表"},
    {322, "统计报表", "采购报表", "商品采购明细表", "", "@GOODS_STOCK_DETAILED", "商品采购明细表"},
    {323, "统计报表", "采购报表", "供应商供货统计", "", "@PROVIDE_STOCK_COLLECT", "供应商供货汇总表"},
    {324, "统计报表", "采购报表", "供应商供货明细", "", "@PROVIDE_STOCK_DETAILED", "供应商供货明细表"},
    {325, "统计报表", "采购报表", "业务员采购统计", "", "@PERSON_STOCK_COLLECT", "业务员采购汇总表"},
    {326, "统计报表", "采购报表", "业务员采购明细", "", "@PERSON_STOCK_DETAILED", "业务员采购明细表"},
    {331, "统计报表", "销售报表", "商品销售统计表", "", "@GOODS_SALE_COLLECT", "商品销售汇总表"},
    {332, "统计报表", "销售报表", "商品销售明细表", "", "@GOODS_SALE_DETAILED", "商品销售明细表"},
    {333, "统计报表", "销售报表", "商品销售利润表", "", "@GOODS_SALE_PROFIT", "商品销售利润表"},
    {337, "统计报表", "销售报表", "客户销售统计表", "", "@CLIENT_SALE_COLLECT", "客户销售汇总表"},
    {338, "统计报表", "销售报表", "客户销售明细表", "", "@CLIENT_SALE_DETAILED", "客户销售明细表"},
    {339, "统计报表", "销售报表", "客户销售利润表", "", "@CLIENT_SALE_PROFIT", "客户销售利润表"},
    {334, "统计报表", "销售报表", "业务员销售统计表", "", "@PERSON_SALE_COLLECT", "业务员销售汇总表"},
    {335, "统计报表", "销售报表", "业务员销售明细表", "", "@PERSON_SALE_DETAILED", "业务员销售明细表"},
    {336, "统计报表", "销售报表", "业务员销售利润表", "", "@PERSON_SALE_PROFIT", "业务员销售利润表"},
    {341, "统计报表", "库存报表", "仓库进货统计表", "", "@DEPOT_STOCK_COLLECT", "仓库进货统计表"},
    {342, "统计报表", "库存报表", "仓库进货明细表", "", "@DEPOT_STOCK_DETAILED", "仓库进货明细表"},
    {343, "统计报表", "库存报表", "仓库出货统计表", "", "@DEPOT_SALE_COLLECT", "仓库出货统计表"},
    {344, "统计报表", "库存报表", "仓库出货明细表", "", "@DEPOT_SALE_DETAILED", "仓库出货明细表"},
    {345, "统计报表", "库存报表", "仓库进出货统计", "", "@DEPOT_STOCKSALE_COLLECT", "仓库进出货汇总"},
    {346, "统计报表", "库存报表", "仓库进出货明细", "", "@DEPOT_STOCKSALE_DETAILED", "仓库进出货明细"},
    {353, "统计报表", "应收应付", "应付账款统计表", "", "@PROVIDE_PAYABLE_QUERY", "供应商应付账款查询"},
    {354, "统计报表", "应收应付", "应付账款明细表", "", "@PROVIDE_PAYABLE_DETAILED", "供应商应付账款明细"},
    {351, "统计报表", "应收应付", "应收账款统计表", "", "@CLIENT_RECEIPT_QUERY", "客户应收账款查询"},
    {352, "统计报表", "应收应付", "应收账款明细表", "", "@CLIENT_RECEIPT_DETAILED", "客户应收账款明细"},
    {6, "系统设置", "", "系统设置", "", "@FILE_SYSTEM_SET", ""},
    {7, "系统设置", "", "系统重建", "", "@FILE_SYSTEM_RESET", ""},
    {8, "系统设置", "", "账套备份", "", "@FILE_DATA_BACKUP", ""},
    {9, "系统设置", "", "账套恢复", "", "", ""},
    {16, "系统设置", "", "账套维护", "", "@FILE_DATA_COMPRESS", ""},
    {13, "系统设置", "", "用户权限", "", "@FILE_USER_LIMIT", ""},
    // Ctrl+Q belongs to 退出 alone: one key on two items would fire neither.
    {4, "系统设置", "", "更换用户", "", "@FILE_PERSON_LOGIN", ""},
    {5, "系统设置", "", "修改密码", "", "@FILE_CHANGE_PASSWORD", ""},
    {21, "系统设置", "", "校验数据", "", "@FILE_VERIFY_DATA", ""},
    {18, "系统设置", "", "调试工具", "", "@FILE_EXECUTE_SQL", ""},
    {12, "系统设置", "", "操作日志", "", "@FILE_OPERATE_LOG", ""},
    {0, "窗口", "", "导航图", "", "", ""},
    {0, "窗口", "", "上一窗口", "", "", ""},
    {0, "窗口", "", "下一窗口", "", "", ""},
    {0, "帮助", "", "帮助", "F1", "", ""},
    {0, "帮助", "", "公司网站", "", "", ""},
    {0, "帮助", "", "智能升级", "", "", ""},
    {0, "帮助", "", "关于", "", "", ""},
};

// Reached only through OpenCommand (other code, the navigator, keys).
constexpr Row kOtherRows[] = {
    {3, "", "", "公司信息", "", "", ""},
    {15, "", "", "锁定屏幕", "", "", ""},
    {66, "", "", "客户资料编辑", "", "", ""},
    {67, "", "", "供应商资料编辑", "", "", ""},
    {69, "", "", "商品资料编辑", "", "", ""},
    {468, "", "", "员工资料编辑", "", "", ""},
    {122, "", "", "领料单", "", "", "领料单"},
    {123, "", "", "退料单", "", "", "退料单"},
    {124, "", "", "报损单", "", "", "报损单"},
    {125, "", "", "报溢单", "", "", "报溢单"},
    {135, "", "", "生产拆卸单", "", "", ""},
};

// Bookkeeping outside the bookkeeping menus: reverse opening, the month and year closings and
// the month information, the data check, and the stock bills reached only by tag (领料单, 退料单,
// 报损单, 报溢单, 生产拆卸单).
constexpr int kBookkeepingElsewhere[] = {11, 19, 20, 213, 21, 122, 123, 124, 125, 135};

// The commands in the order of the menu-rights text of older books, one character each. Frozen:
// a menu row added or moved later never shifts what those texts meant.
constexpr int kLegacyRightsOrder[] = {
    14, 1, 2, 10, 11, 19, 20, 213, 217, 362, 360, 361, 62, 61, 64, 63, 71, 72, 105, 101, 102, 104,
    103, 117, 111, 112, 115, 113, 116, 128, 129, 131, 130, 132, 134, 152, 153, 154, 355, 357, 356, 358,
    214, 207, 208, 212, 216, 210, 108, 119, 149, 155, 211, 209, 201, 206, 205, 215, 301, 302, 303, 304,
    305, 306, 307, 308, 314, 315, 316, 319, 318, 317, 321, 322, 323, 324, 325, 326, 331, 332, 333, 337,
    338, 339, 334, 335, 336, 341, 342, 343, 344, 345, 346, 353, 354, 351, 352, 6, 7, 8, 9, 16,
    13, 4, 5, 21, 18, 12};

// Linear search giving the 1-based place of a tag in the legacy rights order, or 0 when the tag is
// absent: tag 14 gives 1, tag 217 gives 9, tag 3 gives 0.
int legacyPosition(int tag)
{
    const auto it = std::find(std::begin(kLegacyRightsOrder), std::end(kLegacyRightsOrder), tag);
    return it == std::end(kLegacyRightsOrder) ? 0 : int(it - std::begin(kLegacyRightsOrder)) + 1;
}

// Menu rows come first, in array order, so a tag present in both lists would resolve to its menu
// row in FindCommand. Rows from kOtherRows get no menu, key, word or rights position, so inMenu()
// is false for them, CommandForUrl never matches them, and they carry no character of the rights
// text.
std::vector<CommandInfo> build()
{
    std::vector<CommandInfo> table;
    for (const Row& r : kMenuRows) {
        // Tag 0 rows get position 0 directly; they name no command.
        CommandInfo c{r.tag, QString::fromUtf8(r.menu), QString::fromUtf8(r.holder), QString::fromUtf8(r.item),
                      QLatin1String(r.key), QLatin1String(r.word), QString::fromUtf8(r.title),
                      r.tag > 0 ? legacyPosition(r.tag) : 0};
        table.push_back(c);
    }
    for (const Row& r : kOtherRows)
        table.push_back({r.tag, QString(), QString(), QString::fromUtf8(r.item), QString(), QString(),
                         QString::fromUtf8(r.title), 0});
    return table;
}
}

const std::vector<CommandInfo>& CommandTable()
{
    // Built on the first call. C++ guarantees that a local static is initialised once even when
    // the first callers run at the same time. Because the table is const, the pointers FindCommand
    // hands out stay valid for the life of the program.
    static const std::vector<CommandInfo> table = build();
    return table;
}

const QStringList& TopMenus()
{
    // These are the same strings as the menu column of kMenuRows, in the order in which the rows
    // first use them.
    static const QStringList menus{QStringLiteral("文件"), QStringLiteral("基本资料"), QStringLiteral("业务管理"),
                                   QStringLiteral("库存管理"), QStringLiteral("财务管理"), QStringLiteral("查询分析"),
                                   QStringLiteral("统计报表"), QStringLiteral("系统设置"), QStringLiteral("窗口"),
                                   QStringLiteral("帮助")};
    return menus;
}

const CommandInfo* FindCommand(int tag)
{
    // Hash from tag to row index, built once. Tag 0 rows are left out, so FindCommand(0) gives
    // nullptr; for a repeated tag the first row wins.
    static const QHash<int, int> index = [] {
        QHash<int, int> h;
        const auto& t = CommandTable();
        for (int i = 0; i < int(t.size()); ++i)
            if (t[i].tag > 0 && !h.contains(t[i].tag))
                h.insert(t[i].tag, i);
        return h;
    }();
    const auto it = index.find(tag);
    return it == index.end() ? nullptr : &CommandTable()[*it];
}

QString CommandCaption(int tag)
{
    // Unknown tags and commands without a window title both give an empty string: tag 1 (打开账套) has
    // no title, while tag 64 gives 商品资料.
    const CommandInfo* c = FindCommand(tag);
    return c ? c->title : QString();
}

int MenuRightsLength()
{
    // The rights text has one character per entry of the legacy order, so its length follows that
    // array, not the menu.
    return int(std::size(kLegacyRightsOrder));
}

int LegacyRightsTag(int position)
{
    // Positions outside 1..MenuRightsLength() give 0. Position 1 gives 14 and position 9 gives
    // 217, the inverse of legacyPosition.
    return position >= 1 && position <= MenuRightsLength() ? kLegacyRightsOrder[position - 1] : 0;
}

const QStringList& NavigatorWordOrder()
{
    static const QStringList order = [] {
        // The fixed words keep the navigator's own checking order, which is not menu order.
        // CommandForUrl takes the first word a URL contains, so a URL that holds two words opens
        // the command listed earlier here.
        QStringList words{
            QStringLiteral("@BASE_GOODS"), QStringLiteral("@BASE_ALL"), QStringLiteral("@BASE_PROVIDE"),
            QStringLiteral("@BASE_CLIENT"), QStringLiteral("@BASE_PERSON"), QStringLiteral("@BASE_IMPORT"),
            QStringLiteral("@STOCK_BILL_ORDER"), QStringLiteral("@STOCK_BILL_FORMAL"), QStringLiteral("@STOCK_BILL_MONEY"),
            QStringLiteral("@STOCK_BILL_BACK"), QStringLiteral("@STOCK_BILL_ALL"), QStringLiteral("@STOCK_BILL_QUOTATION"),
            QStringLiteral("@SALE_BILL_ORDER"), QStringLiteral("@SALE_BILL_FORMAL"), QStringLiteral("@SALE_BILL_MONEY"),
            QStringLiteral("@SALE_BILL_ALL"), QStringLiteral("@SALE_BILL_POS"), QStringLiteral("@SALE_BILL_BACK"),
            QStringLiteral("@SALE_BILL_QUOTATION"), QStringLiteral("@DEPOT_BILL_ENTER"), QStringLiteral("@DEPOT_BILL_OUT"),
            QStringLiteral("@DEPOT_BILL_CHECK"), QStringLiteral("@DEPOT_BILL_EXCHANGE"), QStringLiteral("@DEPOT_BILL_WORK"),
            QStringLiteral("@DEPOT_BILL_ALL"), QStringLiteral("@MONEY_BILL_EXPENSES"), QStringLiteral("@MONEY_BILL_INCOME"),
            QStringLiteral("@MONEY_BILL_DEPOSIT"), QStringLiteral("@MONEY_BILL_ALL"), QStringLiteral("@DEPOT_STOCK_LIMIT"),
            QStringLiteral("@Query_FORDAY"), QStringLiteral("@STOCK_SALE_COLLIGATE"), QStringLiteral("@GOODS_DEPOT_STOCK_BATCH"),
            QStringLiteral("@GOODS_DEPOT_STOCK_DETAILED"), QStringLiteral("@CLIENT_GOODS_PRICE"),
            QStringLiteral("@QUERY_BILL_CENTER"), QStringLiteral("@QUERY_REPORT_CENTER"),
            QStringLiteral("@DEPOT_STOCK_PRICE_EDIT"), QStringLiteral("@MONTH_AGGREGATE_INFO"),
            QStringLiteral("@GOODS_DEPOT_STOCK_COLLECT"), QStringLiteral("@CLIENT_RECEIPT_LIMIT"),
            QStringLiteral("@PROVIDE_PAYABLE_LIMIT"), QStringLiteral("@FILE_OPEN_ACCOUNT"),
            QStringLiteral("@FILE_PERSON_LOGIN"), QStringLiteral("@FILE_CHANGE_PASSWORD"), QStringLiteral("@FILE_SYSTEM_SET"),
            QStringLiteral("@FILE_SYSTEM_RESET"), QStringLiteral("@FILE_DATA_BACKUP"), QStringLiteral("@FILE_OPERATE_LOG"),
            QStringLiteral("@FILE_USER_LIMIT"), QStringLiteral("@FILE_MONTH_AGGREGATE"),
            QStringLiteral("@FILE_YEAR_AGGREGATE"), QStringLiteral("@FILE_EXECUTE_SQL"),
            QStringLiteral("@FILE_SYSTEM_GUIDE"), QStringLiteral("@FILE_DATA_COMPRESS"), QStringLiteral("@FILE_VERIFY_DATA"),
        };
        // Then the report words in ascending order of their tags (301 to 358).
        std::vector<const CommandInfo*> reports;
        // This collects report-range rows (301 to 358, which takes in the money reports 355 to
        // 358) whose word is not already in the fixed list, so no word appears twice. A row
        // outside that range whose word is missing from the fixed list is never matched by
        // CommandForUrl.
        for (const CommandInfo& c : CommandTable())
            if (c.tag >= 301 && c.tag <= 358 && !c.word.isEmpty() && !words.contains(c.word))
                reports.push_back(&c);
        // Sorting by tag undoes the menu order, where for example 316, 319, 318 and 317 stand
        // crossed; here they read 316, 317, 318, 319.
        std::sort(reports.begin(), reports.end(), [](const CommandInfo* a, const CommandInfo* b) { return a->tag < b->tag; });
        for (const CommandInfo* c : reports)
            words << c->word;
        return words;
    }();
    return order;
}

int CommandForUrl(const QString& url)
{
    for (const QString& word : NavigatorWordOrder()) {
        // Matching is case-sensitive plain containment. @Query_FORDAY matches only in that mixed
        // case, so a URL reading @QUERY_FORDAY opens nothing through that word.
        if (!url.contains(word, Qt::CaseSensitive))
            continue;
        // The first table row carrying the word supplies the tag. If no row carries it, the search
        // moves on to the next word.
        for (const CommandInfo& c : CommandTable())
            if (c.word == word)
                return c.tag;
    }
    // This also gives 0 for an empty URL, since an empty URL contains none of the words.
    return 0;
}

bool CommandNeedsStartedAccount(int tag)
{
    // The explicit list is checked first. It covers the closings in 文件, the data check in 系统设置 and
    // the stock bills without a menu row, none of which the menu test below would catch.
    if (std::find(std::begin(kBookkeepingElsewhere), std::end(kBookkeepingElsewhere), tag) != std::end(kBookkeepingElsewhere))
        return true;
    const CommandInfo* c = FindCommand(tag);
    // Unknown tags, tag 0 and the other tag-only commands (the master data editors, 公司信息, 锁定屏幕)
    // are always reachable.
    if (!c || !c->inMenu())
        return false;
    static const QStringList bookkeeping{QStringLiteral("业务管理"), QStringLiteral("库存管理"), QStringLiteral("财务管理"),
                                         QStringLiteral("查询分析"), QStringLiteral("统计报表")};
    // Only the five bookkeeping menus count: 101 in 业务管理 needs a started account, while 64 in 基本资料
    // and 217 under 文件 › 期初建账 do not.
    return bookkeeping.contains(c->menu);
}
