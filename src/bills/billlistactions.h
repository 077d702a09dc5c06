#pragma once
#include "app/billtype.h"
#include "bills/billdocument.h"
#include <QList>
#include <QPair>
#include <QString>

// What the bill query center and the `bills` commands do with listed bills, each under the
// current user's rights: the edit right of the bill's kind to copy, reverse, delete, remove or
// import it, the export right of the list's command to write an exchange file.

// Copies a bill as a draft.
BillResult CopyListedBill(BillType type, int id);
// Red-reverses a posted bill (the account set must be started).
BillResult ReverseListedBill(BillType type, int id);
// Deletes a saved or draft bill; a posted bill is reversed, never deleted.
Result DeleteListedBill(BillType type, int id);
// Why a bill of mode cannot be deleted; empty when it can (saved and drafts).
QString BillDeleteRefusal(int mode);

// Writes the bills (type, id) into file and its line file file + "l"; rightsTag is the list's
// command. Existing files are replaced only with overwrite (see ExportBills).
Result ExportListedBills(int rightsTag, const QList<BillRef>& bills, const QString& file, bool overwrite = false);

// After an export: removes the exported bills that may be deleted (saved and drafts), all in
// one transaction. Posted, reversed and reversal bills stay: their effects on stock and
// balances belong to the books.
struct BillRemoval {
    int removed = 0;
    int kept = 0;
};
ResultOf<BillRemoval> RemoveExportedBills(const QList<BillRef>& bills);
// What the list window says after a removal that kept bills; empty when none were kept.
QString BillRemovalNote(const BillRemoval& r);

// Appends the bills of an exchange file as new bills (posted ones as drafts), matching what
// they refer to by code; with createMissing, missing partners, goods, warehouses, accounts and
// subjects are made from the file. The number of bills imported.
ResultOf<int> ImportBillFile(const QString& file, bool createMissing = false);
