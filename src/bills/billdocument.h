#pragma once
#include "app/billtype.h"
#include "app/result.h"
#include "bills/billrecord.h"
#include <QString>
#include <QVector>

// A bill as an editor or the command line hands it to posting: header values, lines, the ids
// of lines deleted in the editor and the number that was previewed for a new bill.
struct BillDocument {
    BillType billType = BillType::None;
    int billId = 0; // 0 until saved
    BillRecord header;
    QVector<BillRecord> lines;
    QVector<int> deletedLineIds;
    QString previewedNumber;
};

// A new bill of the kind: dated by the program's clock, with a previewed number and the
// default cash account where the kind moves money.
BillDocument NewBillDocument(BillType type);

// Reads a saved bill; false when it does not exist.
bool LoadBillDocument(BillType type, int id, BillDocument& doc);

// What a posting routine did: success with the bill it wrote, or the message saying why not.
struct BillResult : Result {
    BillResult(Result r = Result::success()) : Result(std::move(r)) {}
    BillType billType = BillType::None;
    int billId = 0;
    QString billCode;
    bool skipped = false; // nothing written: the bill's own number was taken (SkipTakenNumber)
};
