#pragma once
#include <QSet>
#include <QString>
#include <vector>

// Which parts of the main menu the current user sees. Computed over the command table from the
// user's menu-rights string; the main window only applies it.
struct MenuVisibility {
    QSet<QString> topMenus;         // visible top menus
    QSet<QString> holders;          // visible submenu holders, as "menu/holder"
    std::vector<bool> items;        // per row of CommandTable() (menu rows only are meaningful)
    bool itemVisible(int tag) const;
    bool itemVisible(const QString& menu, const QString& item) const;
};

// The seven steps: the flags (administrators get "1"s appended; an empty string reads as all
// "0"), hide all, walk the menu consuming one character per tagged item, the fixed hidden
// items, holders and items of hidden menus, the menus before the account set is started, and
// 帮助 and 文件 › 退出 always. Missing characters read as "0".
MenuVisibility ComputeMenuRights(const QString& limit, bool admin, bool started);
// The same for the current user (Person.Limit, CurrentUserIsAdmin, AccountStarted).
MenuVisibility CurrentMenuRights();
