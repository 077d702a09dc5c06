#pragma once
#include "app/billtype.h"
#include "app/result.h"
#include <QDate>
#include <QString>
#include <QVector>

// Emptying parts of the open account set (系统重建). Every request runs in one transaction:
// a failing statement leaves the books as they were. What is never emptied: user rights, the
// command list, stored grid layouts, and the users themselves (employees who log in).

// One item of the check list: master or basic data of a kind, or the bills of one type.
struct ResetItem {
    enum Kind { Partners, Employees, Goods, BasicData, Warehouses, Subjects, Bills };
    const char* caption;
    Kind kind;
    int code; // Customer.Mode, BaseInfo.Mode or the bill type; 0 where the kind needs none
};
const QVector<ResetItem>& ResetItems(); // the 38 items in the dialog's order

struct ResetRequest {
    QVector<int> items;     // indexes into ResetItems()
    bool zeroStock = false; // 商品库存清零
    bool zeroMoney = false; // 应收应付清零
    bool zeroBanks = false; // 银行余额清零
    bool wipeAll = false;   // 清理全部帐套数据并将账套恢复到期初状态
    bool isEmpty() const { return items.isEmpty() && !zeroStock && !zeroMoney && !zeroBanks && !wipeAll; }
};

// Runs the request. Removed bills take their stock moves and receivables rows with them; the
// stock ledger is then replayed and the partners' and accounts' balances recounted from what
// remains, so the data check agrees afterwards. Zeroing stock of a started set also clears the
// opening stock and the journal, for the same reason. With wipeAll the account set is left
// unstarted with no settings (the next initialisation seeds them). Refused message: 13's text.
Result RunSystemReset(const ResetRequest& request);

// 历史单据清理: the bills of one type (0 = every type) dated from..to, with their lines, stock
// moves and receivables rows; ledger and balances are brought up to date as above.
Result ClearHistoryBills(const QDate& from, const QDate& to, BillType billType);

// The quick copy offered before a reset: Backup/<name><yyyy-MM-dd hhmm>.BAK (a free name),
// not recorded in the backup list. The path written.
ResultOf<QString> QuickResetBackup();
