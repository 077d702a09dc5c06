#pragma once
#include "app/result.h"
#include "bills/billrecord.h"
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the bill rows of an exchange file point at (partners, goods, warehouses, accounts,
// subjects, employees, basic data and settled bills), by the code or name that finds the same
// thing in other books: internal IDs mean nothing outside the books that gave them.

using ExchangeRows = QList<QPair<QString, BillRecord>>; // (source table, row)

struct ExchangeRef {
    QString kind;  // see exchangerefs.cpp; a settled bill's kind is its header table
    int sourceId = 0;
    QString code;  // a bill's number for a settled bill; a name where the kind has no code
    QString name;
    int mode = 0;  // a partner's side, a subject's or basic data's Mode, a settled bill's type
};

// Every master row and settled bill the rows refer to, read from the current books.
QList<ExchangeRef> CollectExchangeRefs(const ExchangeRows& headers, const ExchangeRows& lines);

// The target books' IDs for the references of one file, found inside the import's transaction.
class ExchangeRefMap {
public:
    // Finds each reference by code; the bills of the file itself are found through billIds
    // (header table + '|' + source id -> new id). Partners, goods, warehouses, accounts and
    // subjects that are missing are listed one a line in the refusal, or made from the code and
    // name in the file when createMissing is set; employees and basic data that are missing
    // are left empty.
    Result resolve(const QList<ExchangeRef>& refs, const QHash<QString, int>& billIds, bool createMissing);
    // A file of the first format carries no codes: its IDs are kept where they name a row of
    // the needed kind in these books; any that do not are listed in the refusal.
    Result resolveByIds(const ExchangeRows& headers, const ExchangeRows& lines, const QHash<QString, int>& billIds);
    // Puts the target IDs into a row's reference columns.
    void apply(BillRecord& row) const;

private:
    QHash<QString, int> ids_; // kind + '|' + source id -> target id
    bool byIds_ = false;
};
