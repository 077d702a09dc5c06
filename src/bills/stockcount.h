#pragma once
#include "bills/billcheck.h"
#include "bills/billdocument.h"
#include <QVector>

// Stock counts (盘点单). A count line records the ledger quantity of its goods in the count's
// warehouse (GoodsNum), the quantity found on the shelf (CheckNum) and their difference
// (ChangeNum). Posting a count brings the ledger to the counted quantities: the difference
// against the ledger at that moment comes in at the goods' current cost (a surplus) or goes
// out at cost by the goods' cost method (a shortage), journalled like every other move, so
// the data check replays it and a reversal takes it back.

// The count sheet of a warehouse: one line per goods the warehouse has ledger rows for, with
// the category name (Goods.Sort) when given, in code order. The counted quantity starts as
// the ledger quantity, so a line nobody touches changes nothing.
QVector<BillRecord> StockCountSheet(int depotId, const QString& category = QString());

// A count line for goods in a warehouse, as the sheet would give it.
BillRecord StockCountLine(int goodsId, int depotId);

// ChangeNum := CheckNum - GoodsNum; Total := GoodsNum x Price.
void RecalcCountLine(BillRecord& line);

// What a count must be before it is saved: a warehouse, every line in it, a counted quantity
// not below 0 and each goods counted once (two lines of one goods would each set the ledger).
BillProblem FindCountProblem(const BillDocument& doc);

// A line whose ledger quantity has changed since the count was taken.
struct CountDrift {
    int line = 0; // 1-based among doc.lines
    QString goodsName;
    double recorded = 0; // GoodsNum on the line
    double now = 0;      // in the ledger now
};
QVector<CountDrift> FindCountDrifts(const BillDocument& doc);
// The question an editor asks before posting a count that drifted; empty for none.
QString CountDriftQuestion(const QVector<CountDrift>& drifts);

// Inside the posting transaction: each line's ledger quantity as it is now and the difference
// the counted quantity makes against it.
void TakeCountFigures(BillDocument& doc);
