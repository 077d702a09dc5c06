#pragma once
#include <QSet>
#include <QString>
#include <QVector>
#include "app/costmethod.h"

// The costing rules of the stock ledger on rows held in memory: MoveStock loads the rows of
// one goods in one warehouse, applies a move here and writes back what changed; red reversal
// undoes recorded row changes here. Every row keeps Total = Number x Price.

struct LedgerRow {
    qint64 id = 0; // 0 until written
    int goodsId = 0;
    int depotId = 0;
    double number = 0;
    double price = 0;
    double total = 0;
    QString batch;
    QString makeDate;
    QString validDate;
    double stockNum = 0;   // quantity and cost a batch row was first received with
    double stockPrice = 0;
    int initial = 0;
};

// How a changed row's value follows its new quantity N' = Number + dNumber; the stored row is
// updated by these rules in place, so the update does not depend on figures read earlier.
enum class LedgerValueRule {
    KeepPrice, // Total = N' x Price (0 when N' is 0); Price unchanged
    SetPrice,  // Price = operand; Total = N' x operand (0 when N' is 0)
    AddValue,  // Total = Total + operand; Price = Total / N'
};

// One row's change by a move. dNumber is the exact operand added to Number, so adding the
// changes of the journal to the opening rows reproduces the quantities bit for bit.
struct LedgerRowChange {
    int index = 0; // into the row vector
    bool created = false;
    double dNumber = 0;
    double dTotal = 0;
    double priceBefore = 0;
    double priceAfter = 0;
    LedgerValueRule rule = LedgerValueRule::KeepPrice;
    double operand = 0;
};

struct LedgerMove {
    double quantity = 0; // signed: receipts positive, issues negative
    double price = 0;    // receipts: unit cost; issues: the cost to use where the ledger has none
    QString batch;
    QString makeDate;
    QString validDate;
};

struct LedgerMoveOutcome {
    bool ok = true;
    QString error;
    double value = 0; // signed value moved: receipts q x p, issues the cost taken out
    QVector<LedgerRowChange> changes;
    double unitCost(double quantity) const { return quantity != 0 ? value / quantity : 0; }
};

// Quantities that differ by less than this are equal (float noise, not a displayed unit).
inline constexpr double kQtyEpsilon = 1e-9;

// Applies a move of goods/depot to rows (that goods in that warehouse, in ID order; created
// rows are appended). A batch receipt adds to the first row of its batch in the method's order;
// one without a batch always makes a new row. An issue larger than the batch goods' stock
// fails and changes nothing.
LedgerMoveOutcome ApplyLedgerMove(QVector<LedgerRow>& rows, int goodsId, int depotId, int method,
                                  const LedgerMove& move);

// Takes a recorded change back off a row. Batch rows never go below 0: such an undo fails and
// leaves the row. The change actually made is returned in undone.
// Without allowNegative an undo that would leave any row below 0 fails too.
bool UndoLedgerChange(LedgerRow& row, int method, double dNumber, double dTotal, double priceBefore,
                      LedgerRowChange* undone, bool allowNegative = true);

// The rows holding stock that an issue of batch goods takes, offered in the order it takes them
// (its own batch first, then the method's order) until they cover the quantity: strictly more
// than wanted, so the walk never runs short on float noise. A row offered twice counts once.
class LiveRowPicker {
public:
    explicit LiveRowPicker(double wanted) : wanted_(wanted) {}
    bool wantsMore() const { return available_ <= wanted_ + kQtyEpsilon; }
    void offer(const LedgerRow& r);
    QVector<LedgerRow> rows() const; // in ID order

private:
    double wanted_;
    double available_ = 0;
    QVector<LedgerRow> rows_;
    QSet<qint64> taken_;
};

// The same walk over rows held in memory (live: the rows holding stock, in ID order).
QVector<LedgerRow> PickLiveRows(const QVector<LedgerRow>& live, bool newestFirst, const QString& batch, double wanted);
