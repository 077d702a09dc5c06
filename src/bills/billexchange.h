#pragma once
#include "app/billtype.h"
#include <QList>
#include <QPair>
#include <QString>
#include "app/result.h"

// Bill exchange files: Save/<name>.mb holds bill headers, Save/<name>.mbl their lines, each a
// small SQLite file of our own format (ExchangeInfo: FormatVersion, Content; ExchangeRow: the
// source table and the row's columns by name as JSON), in the order the bills were given.

// Version 2 adds ExchangeRef to the header file: the codes and names of everything the bills
// refer to, so that the bills can be imported into other books.
inline constexpr int kBillExchangeVersion = 2;

// The header file of an exchange named name in the program folder's Save folder; empty when
// the name cannot be a file name.
QString BillExchangeFile(const QString& name);

// Writes the bills (type, id) into headerFile and headerFile + "l" (temporary files renamed when
// complete). The program's own database files are refused, and so is either file when it exists
// unless overwrite is set.
Result ExportBills(const QList<BillRef>& bills, const QString& headerFile, bool overwrite = false);

// Appends the bills of an exchange file in one transaction: new ids, lines mapped to their
// bill by its old id, PeriodID reset, names followed by "(导入)". Posted bills come in as drafts,
// so posting one applies its effects exactly once; reversal bills stay out. Partners, goods,
// warehouses, accounts and the rest are matched by code (see ExchangeRefMap; createMissing
// makes the missing ones); each bill passes the checks of `post` and keeps a number free in
// its kind, or nothing is imported. A file of the first format carries only IDs and is taken
// only where they all name rows of the needed kind. The number of bills imported.
ResultOf<int> ImportBills(const QString& headerFile, bool createMissing = false);

// The bill types of the headers of an exchange file, in file order (the rights to import them
// are checked before anything is written).
ResultOf<QList<int>> ExchangeBillTypes(const QString& headerFile);
