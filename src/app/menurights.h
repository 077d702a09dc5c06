#pragma once
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <vector>
#include "app/commandtable.h"
#include "app/result.h"

// The menu rights of a user (Person.Limit) name commands by tag: "tags:14=1,1=0,64=1". A command
// the text does not name is granted to administrators and to nobody else, so a command added to
// the menu never grants or takes away anything. Books of older programs hold one "1"/"0" per
// command in a fixed order (LegacyRightsTag); they are read by that order and converted at login.
inline const QString kMenuRightsPrefix = QStringLiteral("tags:");

// The flags a stored text names, by tag (either form).
QHash<int, bool> MenuRightFlags(const QString& limit);
// The stored text of the flags, in the tag form, ordered by tag.
QString MenuRightsText(const QHash<int, bool>& flags);
// Rewrites every user's menu-rights text of the older form in the tag form, in one transaction.
Result ConvertMenuRights(QSqlDatabase db);

// Which parts of the main menu the current user sees. Computed over the command table from the
// user's menu rights; the main window only applies it.
struct MenuVisibility {
    QSet<QString> topMenus;         // visible top menus
    QSet<QString> holders;          // visible submenu holders, as "menu/holder"
    std::vector<bool> items;        // per row of the table it was computed on (menu rows only are meaningful)
    const std::vector<CommandInfo>* table = nullptr;
    bool itemVisible(int tag) const;
    bool itemVisible(const QString& menu, const QString& item) const;
};

// The seven steps: the flags (a command the text does not name reads as granted to an
// administrator only), hide all, walk the menu granting each item by its tag, the fixed hidden
// items, holders and items of hidden menus, the menus before the account set is started, and
// 帮助 and 文件 › 退出 always.
MenuVisibility ComputeMenuRights(const QString& limit, bool admin, bool started);
MenuVisibility ComputeMenuRights(const std::vector<CommandInfo>& table, const QString& limit, bool admin, bool started);
// The same for the current user (Person.Limit, CurrentUserIsAdmin, AccountStarted).
MenuVisibility CurrentMenuRights();
