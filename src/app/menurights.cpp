#include "app/menurights.h"
#include "app/appstate.h"
#include "app/commandtable.h"
#include "app/dataservices.h"

namespace {
QString holderKey(const CommandInfo& c)
{
    return c.menu + QLatin1Char('/') + c.holder;
}
}

bool MenuVisibility::itemVisible(int tag) const
{
    const auto& table = CommandTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].tag == tag && table[i].inMenu())
            return items[i];
    return false;
}

bool MenuVisibility::itemVisible(const QString& menu, const QString& item) const
{
    const auto& table = CommandTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].menu == menu && table[i].item == item)
            return items[i];
    return false;
}

MenuVisibility ComputeMenuRights(const QString& limit, bool admin, bool started)
{
    const auto& table = CommandTable();
    MenuVisibility v;
    v.items.assign(table.size(), false); // step 2: everything hidden

    QString flags = limit;
    if (admin)
        flags += QStringLiteral("11").repeated(100);
    if (flags.isEmpty())
        flags = QStringLiteral("00").repeated(100);

    // Step 3: one character per tagged item, in menu order.
    int pos = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const CommandInfo& c = table[i];
        if (!c.inMenu())
            continue;
        if (pos < flags.size() && flags.at(pos) == QLatin1Char('1')) {
            v.topMenus.insert(c.menu);
            if (!c.holder.isEmpty())
                v.holders.insert(holderKey(c));
            v.items[i] = true;
        }
        if (c.tag > 0)
            ++pos;
        else
            v.items[i] = true;
    }

    // Step 4: kept out of the menu whatever the flags; reachable through the navigator. 打开账套
    // stays: a new user must reach the demo books without first starting an empty set.
    for (const char* m : {"库存管理", "财务管理", "统计报表"})
        v.topMenus.remove(QString::fromUtf8(m));
    const struct { const char* menu; const char* item; } fixedHidden[] = {
        {"文件", "关闭账套"}, {"文件", "月结存"}, {"文件", "年结存"}, {"文件", "月结存信息表"},
        {"查询分析", "库存单据查询"}, {"查询分析", "钱流单据查询"},
    };
    for (const auto& h : fixedHidden)
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].menu == QString::fromUtf8(h.menu) && table[i].item == QString::fromUtf8(h.item))
                v.items[i] = false;

    // Step 5: items of hidden holders, and everything of hidden top menus.
    for (size_t i = 0; i < table.size(); ++i) {
        const CommandInfo& c = table[i];
        if (!c.inMenu())
            continue;
        if (!v.topMenus.contains(c.menu)) {
            v.items[i] = false;
            if (!c.holder.isEmpty())
                v.holders.remove(holderKey(c));
        } else if (!c.holder.isEmpty() && !v.holders.contains(holderKey(c))) {
            v.items[i] = false;
        }
    }

    // Step 6: before the account set is started only the file, master data, system, window
    // and help menus can show.
    if (!started) {
        const QStringList& tops = TopMenus();
        for (int i = tops.indexOf(QStringLiteral("业务管理")); i < tops.size(); ++i)
            v.topMenus.remove(tops[i]);
        v.topMenus.insert(QStringLiteral("系统设置"));
        v.topMenus.insert(QStringLiteral("窗口"));
    }

    // Step 7.
    v.topMenus.insert(QStringLiteral("帮助"));
    v.topMenus.insert(QStringLiteral("文件"));
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].menu == QStringLiteral("文件") && table[i].item == QStringLiteral("退出"))
            v.items[i] = true;
    // What a hidden top menu holds cannot be seen either.
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].inMenu() && !v.topMenus.contains(table[i].menu))
            v.items[i] = false;
    return v;
}

MenuVisibility CurrentMenuRights()
{
    const QString limit = GetFieldValue(QStringLiteral("SELECT \"Limit\" FROM Person WHERE ID=?"), {App().CurrentUserId},
                                        QStringLiteral("Limit"));
    return ComputeMenuRights(limit, App().CurrentUserIsAdmin, App().AccountStarted);
}
