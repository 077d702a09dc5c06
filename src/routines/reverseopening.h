#pragma once
#include "app/result.h"
#include <QString>

// Reverse opening: takes a started account set back to before its start. Deletes the bills,
// stock and opening stock, the stock journal, receivables, last prices, closings and the
// operation log; puts bank and cash balances back to their recorded openings and each
// partner's NowMoney to its InitMoney; zeroes the goods' stock. Keeps master data, settings,
// user rights, the command list and stored grid layouts. One transaction: any failure leaves
// the account set as it was.
//
// With backupFirst, a backup of the account set (Backup/<name><date time>.DAT) is made before
// anything is deleted, and nothing is deleted when it fails. backupPath receives its path.
Result ReverseOpening(bool backupFirst, QString* backupPath = nullptr);

// The texts the callers show.
QString ReverseOpeningQuestion();   // "反开账功能将删除所有过账单据…"
QString ReverseOpeningBackupQuestion(); // "建议在反开帐之前备份数据库，现在备份数据吗？"
