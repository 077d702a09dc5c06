#pragma once
#include "app/billtype.h"
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>
#include "app/accountstate.h"
#include "app/result.h"
#include "masterdata/goodstotals.h"
#include "bills/ledgerrows.h"

// The stock ledger (GoodsStock) with the journal of its moves (StockMove) and the goods'
// totals. Every routine runs on the account set inside the caller's transaction unless it says
// otherwise.

struct StockMoveRequest {
    BillType billType = BillType::None;
    int billId = 0;
    int lineId = 0;
    int goodsId = 0;
    int depotId = 0;
    QString validDate;
    QString makeDate;
    QString batch;
    int costMethod = 0; // Goods.ConstMode
    double price = 0;   // receipts: unit cost; issues: the cost where the ledger has none
    double quantity = 0; // signed
};

// A goods in a warehouse: (GoodsID, DepotID).
using GoodsDepot = QPair<int, int>;

// One journal row (StockMove): a ledger row's change by a move.
struct StockJournalRow {
    BillType billType = BillType::None;
    int billId = 0;
    int goodsId = 0;
    int depotId = 0;
    QString batch;
    QString makeDate;
    QString validDate;
    qint64 rowId = 0;
    double dNumber = 0;
    double dTotal = 0;
    double priceBefore = 0;
    double priceAfter = 0;
    int costMethod = 0;
    int lineId = 0; // the bill line the move belongs to
};

struct StockMoveResult : Result {
    StockMoveResult(Result r = Result::success()) : Result(std::move(r)) {}
    double value = 0;    // signed value moved (issues: the cost taken out)
    double unitCost = 0; // value / quantity: what posting records as the line's cost
    double goodsCost = 0; // Goods.ConstPrice after the move, when it refreshed the goods' totals
    QVector<StockJournalRow> journal; // left to the caller when it asked to write it itself
};

// What a move leaves to its caller, who writes it for all the moves of a bill at once.
enum MoveStockKeep {
    KeepNothing = 0,
    KeepJournal = 1,     // the journal rows are returned instead of written
    KeepGoodsTotals = 2, // the goods' totals are not refreshed (goodsCost stays 0)
};

// The ledger rows the first moves of a bill's goods will touch, read for all the goods at once
// (a few statements instead of one per line): the first row of average and fixed-cost goods,
// the rows holding stock of batch goods. A goods' rows serve its first move only; a later move
// of it reads the ledger as it is then. A receipt of a named batch reads the first row of its
// batch from the ledger; one without a batch makes a row of its own and reads none.
class LedgerRowsAhead {
public:
    struct Goods {
        int goodsId = 0;
        int depotId = 0;
        int costMethod = 0;
    };
    bool read(const QVector<Goods>& goods);
    // The rows a move would read from the ledger, when they were read ahead and not used yet.
    bool take(int goodsId, int depotId, int costMethod, const QString& batch, double quantity, QVector<LedgerRow>& rows);

private:
    QHash<GoodsDepot, QVector<LedgerRow>> rows_; // in ID order
};

// Moves one line's quantity into or out of the ledger under the goods' cost method, journals
// the row changes and refreshes the goods' totals, except what keep (MoveStockKeep flags)
// leaves to the caller. The rows come from ahead when it holds them.
StockMoveResult MoveStock(const StockMoveRequest& request, int keep = KeepNothing, LedgerRowsAhead* ahead = nullptr);

// Writes journal rows, each under its own bill line's id, several rows per statement.
bool WriteStockJournal(const QVector<StockJournalRow>& rows);

// Takes back every ledger change journalled for a bill, newest first, and journals the undo
// under the reversal bill (lineMap: the reversed bill's line id -> the reversal's line id).
Result UndoBillStock(BillType billType, int billId, int reversalId, const QHash<int, int>& lineMap);

// The quantity of goods in a warehouse, over all its batches.
double StockOnHand(int goodsId, int depotId);
// The same for several goods and warehouses at once, keyed by (goods, warehouse); pairs
// without stock are 0.
QHash<GoodsDepot, double> StocksOnHand(const QVector<GoodsDepot>& pairs);

// The unit cost an issue of quantity from goods in a warehouse would take out of the ledger now
// (its own batch first, then the method's order; the set cost of fixed-cost goods), moving
// nothing: what an editor proposes as the line's cost. The goods' cost where the ledger holds
// none; an issue beyond the stock is costed on what there is.
double PreviewIssueCost(int goodsId, int depotId, double quantity, const QString& batch = QString());

// Goods.Number/Total (and ConstPrice for methods 0-2) of one goods from its ledger rows, in one
// statement that reads only the rows holding stock; the goods' cost after it goes to newCost.
bool RefreshGoodsTotals(int goodsId, double* newCost = nullptr);
// The same for several goods, eight to a statement.
bool RefreshGoodsTotals(const QVector<int>& goodsIds);


struct StockCheckResult : Result {
    StockCheckResult(Result r = Result::success()) : Result(std::move(r)) {}
    int rows = 0;      // ledger rows checked
    int corrected = 0; // rows that differed from the replay and were rewritten
};

// The data check: replays the opening stock and the journal of every posted move into the
// ledger rows, rewrites rows that differ and recomputes goods totals; in the caller's
// transaction when one is open, else in one of its own.
StockCheckResult RebuildStock();

// A stocked batch of goods, as a line takes it over when the user picks a ledger row.
struct StockBatch {
    QString batch;
    QString makeDate;
    QString validDate;
};
// The batch of the ledger row (GoodsStock.ID); nothing when there is no such row.
std::optional<StockBatch> StockBatchOfRow(int ledgerRowId);
