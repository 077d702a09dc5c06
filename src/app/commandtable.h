#pragma once
#include <QString>
#include <vector>

// The program's commands, one row per menu item in menu order, then the commands reached only
// by tag. The menus, OpenCommand, CommandCaption, the menu rights, the navigator page and the
// rights dialog all read this one table.
struct CommandInfo {
    int tag = 0;           // 0: a menu item that runs no command (退出, the 窗口 and 帮助 items)
    QString menu;          // top menu; empty for commands without a menu item
    QString holder;        // submenu the item sits in, empty when directly in the top menu
    QString item;          // menu caption
    QString key;           // shortcut as QKeySequence text ("Ctrl+G")
    QString word;          // navigator word a link must contain
    QString title;         // window title; an open window of the command is brought to the front
    int rightsPos = 0;     // 1-based position in the menu-rights text of older books; 0 for none
    bool inMenu() const { return !menu.isEmpty(); }
};

const std::vector<CommandInfo>& CommandTable();
const QStringList& TopMenus(); // the ten top menus in order
const CommandInfo* FindCommand(int tag); // nullptr for unknown tags
QString CommandCaption(int tag);         // the window title, empty when the command has none
int MenuRightsLength();                  // length of the menu-rights text of older books
int LegacyRightsTag(int position);       // the command at a 1-based position of that text; 0 beyond

// The command a navigator link names: the first word of the order of checking that the URL
// contains (letter case counting); 0 when it holds none.
int CommandForUrl(const QString& url);
const QStringList& NavigatorWordOrder();

// Bookkeeping commands (bills, stock, money, queries, reports, period closings, the data check)
// wait for the account start. Opening another account set, the account-set tools, master and
// opening data, help and the setup guide are always reachable: a new user must get to them first.
bool CommandNeedsStartedAccount(int tag);
inline const QString kStartAccountFirstText =
    QStringLiteral("请先录入期初数据并启用账套（文件 › 启用账套），然后才能使用此功能。");
// What a command says while no window or action of it exists.
inline const QString kNotAvailableText = QStringLiteral("此功能尚未提供。");

// The commands that code names rather than reads from the table. The bill editors open by
// their bill type (Bill::Type) and the master data browsers by their kind (Lookup::Kind).
enum CommandTags : int {
    kTagOpenAccount = 1, kTagCloseAccount = 2, kTagCompany = 3, kTagChangeUser = 4, kTagChangePassword = 5,
    kTagSettings = 6, kTagSystemReset = 7, kTagBackup = 8, kTagRestore = 9, kTagStartAccount = 10,
    kTagReverseOpening = 11, kTagOperationLog = 12, kTagUserRights = 13, kTagSetupGuide = 14, kTagLock = 15, kTagCompact = 16, kTagMonthClosing = 19, kTagYearClosing = 20,
    kTagSqlConsole = 18, kTagDataCheck = 21, kTagMonthClosingInfo = 213, kTagBasicData = 71, kTagImport = 72, kTagDailyQuery = 207, kTagBillQuery = 214,
    kTagReportCenter = 215,
    // The opening data: stock, cash and bank, receivables, payables.
    kTagOpeningStock = 217, kTagOpeningCash = 362, kTagOpeningReceivable = 360, kTagOpeningPayable = 361,
    // The customers' agreed prices per goods.
    kTagCustomerPrices = 212,
    // The master data editors, and the disassembly editor (the assembly editor opens by its bill type).
    kTagCustomerEditor = 66, kTagSupplierEditor = 67, kTagGoodsEditor = 69, kTagEmployeeEditor = 468, kTagDisassembly = 135,
};
