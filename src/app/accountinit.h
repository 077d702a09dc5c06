#pragma once
#include <QDateTime>
#include <QString>

// What runs each time a user has logged in to an account set.

// Seeds a new account set (no mode-6 settings yet) in one transaction: the eight system options,
// the five single values, the settlement method 现金, the warehouse 总仓, the retail customer
// 零售, and the cash account 现金 with DefBank pointing at it. Rows that already exist are not
// added twice. DefDepot and DefMoneyMode name the default warehouse and settlement method; a set
// seeded earlier without them gets them at its next login. False (after message 12) when the
// transaction failed; nothing is then kept.
bool SeedAccountSet();

// Loads the application state of the account set for the user: started flag, the user, the
// decimals, style and log switches, the clock, the wildcard and the date delimiter.
void LoadApplicationState(int userId);

// Brings an older account set up to the current version. A column that already exists is
// left as it is. A statement that fails shows message 10 with the statement and stops before
// the version is written, so the next login tries again. True when the version is current.
bool UpgradeDatabase();
inline constexpr int kDatabaseVersion = 2007091319;

// Seeding, state, upgrade and the fixed date format, in that order.
bool InitAccountSet(int userId);

// The main window's texts after InitAccountSet.
QString MainWindowCaption();     // company name (or 柏川商通) + "管理系统普及版 V" + the program's version
QString StatusUserText();        // " 当前用户：" + user
QString StatusClockText();       // "当前时间：" + clock as 2024年03月15日 14:05
QString StatusAccountText();     // " 当前账套：" + account set
QString ClockDisplayText(const QDateTime& at);
