#include "app/menurights.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/transaction.h"
#include <QSqlQuery>
#include <algorithm>

namespace {
QString holderKey(const CommandInfo& c)
{
    return c.menu + QLatin1Char('/') + c.holder;
}
}

QHash<int, bool> MenuRightFlags(const QString& limit)
{
    QHash<int, bool> flags;
    if (limit.startsWith(kMenuRightsPrefix)) {
        for (const QString& pair : limit.mid(kMenuRightsPrefix.size()).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int eq = pair.indexOf(QLatin1Char('='));
            bool ok = false;
            const int tag = pair.left(eq).trimmed().toInt(&ok);
            if (ok && eq > 0)
                flags.insert(tag, pair.mid(eq + 1).trimmed() == QLatin1String("1"));
        }
        return flags;
    }
    // The older form: one character per command of the frozen order.
    for (int pos = 1; pos <= std::min<int>(limit.size(), MenuRightsLength()); ++pos)
        flags.insert(LegacyRightsTag(pos), limit.at(pos - 1) == QLatin1Char('1'));
    return flags;
}

QString MenuRightsText(const QHash<int, bool>& flags)
{
    QList<int> tags = flags.keys();
    std::sort(tags.begin(), tags.end());
    QStringList pairs;
    for (int tag : tags)
        pairs << QStringLiteral("%1=%2").arg(tag).arg(flags.value(tag) ? 1 : 0);
    return kMenuRightsPrefix + pairs.join(QLatin1Char(','));
}

Result ConvertMenuRights(QSqlDatabase db)
{
    // Most books have nothing to convert: look before taking the write lock, then again under it.
    const QString older = QStringLiteral("SELECT ID,\"Limit\" FROM Person WHERE COALESCE(\"Limit\",'')<>'' AND \"Limit\" NOT LIKE ?");
    const SqlParams pattern{kMenuRightsPrefix + QLatin1Char('%')};
    if (!QueryScalar(db, older + QStringLiteral(" LIMIT 1"), pattern).isValid())
        return Result::success();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    QVector<QPair<int, QString>> rows;
    bool ok = false;
    QSqlQuery q = RunSql(db, older, pattern, &ok);
    while (ok && q.next())
        rows.append({q.value(0).toInt(), MenuRightsText(MenuRightFlags(q.value(1).toString()))});
    if (!ok)
        return Result::failure(kRolledBackMessage);
    for (const auto& [id, text] : rows)
        if (!ExecSQLOn(db, QStringLiteral("UPDATE Person SET \"Limit\"=? WHERE ID=?"), {text, id}))
            return Result::failure(tx.failureMessage(kRolledBackMessage));
    return tx.commit() ? Result::success() : tx.refusal();
}

bool MenuVisibility::itemVisible(int tag) const
{
    const auto& rows = table ? *table : CommandTable();
    for (size_t i = 0; i < rows.size() && i < items.size(); ++i)
        if (rows[i].tag == tag && rows[i].inMenu())
            return items[i];
    return false;
}

bool MenuVisibility::itemVisible(const QString& menu, const QString& item) const
{
    const auto& rows = table ? *table : CommandTable();
    for (size_t i = 0; i < rows.size() && i < items.size(); ++i)
        if (rows[i].menu == menu && rows[i].item == item)
            return items[i];
    return false;
}

MenuVisibility ComputeMenuRights(const QString& limit, bool admin, bool started)
{
    return ComputeMenuRights(CommandTable(), limit, admin, started);
}

MenuVisibility ComputeMenuRights(const std::vector<CommandInfo>& table, const QString& limit, bool admin, bool started)
{
    MenuVisibility v;
    v.table = &table;
    v.items.assign(table.size(), false); // step 2: everything hidden

    // Step 3: each item by its command's flag; what the text does not name, administrators only.
    const QHash<int, bool> flags = MenuRightFlags(limit);
    for (size_t i = 0; i < table.size(); ++i) {
        const CommandInfo& c = table[i];
        if (!c.inMenu())
            continue;
        const bool granted = c.tag > 0 ? flags.value(c.tag, admin) : admin;
        if (granted) {
            v.topMenus.insert(c.menu);
            if (!c.holder.isEmpty())
                v.holders.insert(holderKey(c));
        }
        // Items that run no command (退出, the 窗口 and 帮助 items) follow their menu.
        v.items[i] = granted || c.tag <= 0;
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
