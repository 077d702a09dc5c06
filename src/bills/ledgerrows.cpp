/*
 * Implements the stock ledger's costing on in-memory rows of one goods in one warehouse.
 * ApplyLedgerMove sends FIFO and LIFO to moveBatch, which keeps one row per batch or cost layer.
 * Every other method goes to moveSingleRow, which works on the first row alone. Each touched row
 * yields a LedgerRowChange that UndoLedgerChange can later take back. LiveRowPicker and
 * PickLiveRows choose the rows an issue of batch goods would draw on.
 */
#include "bills/ledgerrows.h"
#include <algorithm>
#include <cmath>

namespace {
bool isZero(double q)
{
    return std::fabs(q) < kQtyEpsilon;
}

// Records the row's change from its state before (t0, p0) to its state now, and the rule that
// brought its value there.
LedgerRowChange changeOf(int index, const LedgerRow& r, double t0, double p0, double dNumber, bool created,
                         LedgerValueRule rule = LedgerValueRule::KeepPrice, double operand = 0)
{
    LedgerRowChange c;
    c.index = index;
    c.created = created;
    c.dNumber = dNumber;
    c.dTotal = r.total - t0;
    c.priceBefore = p0;
    c.priceAfter = r.price;
    c.rule = rule;
    c.operand = operand;
    return c;
}

// Adds dq to the row's quantity; a row brought to 0 holds no value. Returns the operand used.
double addQuantity(LedgerRow& r, double dq)
{
    // A sum within epsilon of 0 sets the row to exactly 0 and returns -number as the operand, so
    // replaying the recorded dNumber lands on 0 too. Example: number 2.0000000001 plus dq -2 gives
    // 1e-10, so number becomes 0 and -2.0000000001 is returned.
    const double n = r.number + dq;
    if (isZero(n)) {
        const double used = -r.number;
        r.number = 0;
        return used;
    }
    r.number = n;
    return dq;
}

int appendRow(QVector<LedgerRow>& rows, int goodsId, int depotId, const LedgerMove& m)
{
    LedgerRow r;
    r.goodsId = goodsId;
    r.depotId = depotId;
    r.number = m.quantity;
    r.price = m.price;
    r.total = isZero(m.quantity) ? 0 : m.quantity * m.price;
    r.batch = m.batch;
    r.makeDate = m.makeDate;
    r.validDate = m.validDate;
    r.stockNum = m.quantity;
    r.stockPrice = m.price;
    rows.append(r);
    return rows.size() - 1;
}

LedgerMoveOutcome moveSingleRow(QVector<LedgerRow>& rows, int goodsId, int depotId, int method, const LedgerMove& m)
{
    LedgerMoveOutcome out;
    const double q = m.quantity;
    // With no row yet, the move creates the row outright, even for an issue, which then starts the
    // row negative at the move's price.
    if (rows.isEmpty()) {
        const int i = appendRow(rows, goodsId, depotId, m);
        out.value = rows[i].total;
        out.changes.append(changeOf(i, rows[i], 0, m.price, rows[i].number, true));
        return out;
    }
    LedgerRow& r = rows[0];
    const double n0 = r.number, t0 = r.total, p0 = r.price;
    // Under fixed cost, every move, receipt or issue, resets the price to the move's price and
    // revalues the whole remaining quantity at it. The value moved is q times the move's price.
    if (method == CostFixed) {
        const double dq = addQuantity(r, q);
        r.price = m.price;
        r.total = r.number == 0 ? 0 : r.number * r.price;
        out.value = q * m.price;
        out.changes.append(changeOf(0, r, t0, p0, dq, false, LedgerValueRule::SetPrice, m.price));
        return out;
    }
    if (q > 0) {
        // A receipt adds its value; into an empty or negative row it sets the price.
        const double dq = addQuantity(r, q);
        LedgerRowChange c;
        // A receipt into a row at or below zero takes the move's price instead of averaging.
        // Example: row -2 at 5 receiving 3 at 6 ends at number 1, price 6, total 6.
        if (n0 <= kQtyEpsilon) {
            r.price = m.price;
            r.total = r.number == 0 ? 0 : r.number * r.price;
            c = changeOf(0, r, t0, p0, dq, false, LedgerValueRule::SetPrice, m.price);
        } else {
            // Otherwise the value is averaged. Example: row 4 at 5 (total 20) receiving 2 at 8
            // gives total 36 and price 6.
            r.total = t0 + q * m.price;
            r.price = r.total / r.number;
            c = changeOf(0, r, t0, p0, dq, false, LedgerValueRule::AddValue, q * m.price);
        }
        out.value = q * m.price;
        out.changes.append(c);
        return out;
    }
    // An issue takes the row's current cost.
    const double dq = addQuantity(r, q);
    // An issue keeps the price and revalues the remainder at it. Example: row 10 at 6 issuing 4
    // ends at 6 units, total 36, with value -24.
    r.total = r.number == 0 ? 0 : r.number * r.price;
    out.value = q * p0;
    out.changes.append(changeOf(0, r, t0, p0, dq, false));
    return out;
}

// Row indexes in the walking order of the method: oldest first (FIFO) or newest first (LIFO).
QVector<int> walkOrder(const QVector<LedgerRow>& rows, int method)
{
    QVector<int> order;
    for (int i = 0; i < rows.size(); ++i)
        order.append(i);
    if (method == CostLifo)
        std::reverse(order.begin(), order.end());
    return order;
}

LedgerMoveOutcome moveBatch(QVector<LedgerRow>& rows, int goodsId, int depotId, int method, const LedgerMove& m)
{
    LedgerMoveOutcome out;
    const QVector<int> order = walkOrder(rows, method);
    if (m.quantity > 0) {
        // A receipt without a batch is a cost layer of its own, at the end of the order: joining
        // an older blank row would average the layers away.
        for (int i : order) {
            LedgerRow& r = rows[i];
            if (m.batch.isEmpty() || r.batch != m.batch)
                continue;
            const double t0 = r.total, p0 = r.price;
            const double dq = addQuantity(r, m.quantity);
            if (r.number > kQtyEpsilon) {
                r.total = t0 + m.quantity * m.price;
                r.price = r.total / r.number;
                out.changes.append(changeOf(i, r, t0, p0, dq, false, LedgerValueRule::AddValue, m.quantity * m.price));
            } else {
                r.price = m.price;
                r.total = r.number == 0 ? 0 : r.number * r.price;
                out.changes.append(changeOf(i, r, t0, p0, dq, false, LedgerValueRule::SetPrice, m.price));
            }
            out.value = m.quantity * m.price;
            return out;
        }
        const int i = appendRow(rows, goodsId, depotId, m);
        out.value = rows[i].total;
        out.changes.append(changeOf(i, rows[i], 0, m.price, rows[i].number, true));
        return out;
    }
    // An issue: its own batch first, then the other rows in the method's order.
    double want = -m.quantity;
    double available = 0;
    for (const LedgerRow& r : rows)
        if (r.number > kQtyEpsilon)
            available += r.number;
    // The shortage check runs before any row is touched, so a failing issue returns ok false with
    // every row unchanged. Only rows above zero count as available.
    if (want > available + kQtyEpsilon) {
        out.ok = false;
        out.error = QStringLiteral("商品库存不足");
        return out;
    }
    QVector<int> walk;
    // Rows of the move's own batch come first in method order, then every other row; the
    // contains() test keeps each row once.
    if (!m.batch.isEmpty())
        for (int i : order)
            if (rows[i].batch == m.batch)
                walk.append(i);
    for (int i : order)
        if (!walk.contains(i))
            walk.append(i);
    for (int i : walk) {
        if (want <= kQtyEpsilon)
            break;
        LedgerRow& r = rows[i];
        if (r.number <= kQtyEpsilon)
            continue;
        const double t0 = r.total, p0 = r.price;
        // Each row gives at most its quantity. Example: FIFO wanting 7 over rows 4 at 3 and 5 at 4
        // takes 4 then 3, so value is -24.
        const double take = std::min(r.number, want);
        const double dq = addQuantity(r, -take);
        r.total = r.number == 0 ? 0 : r.number * r.price;
        want -= take;
        out.value -= take * p0;
        out.changes.append(changeOf(i, r, t0, p0, dq, false));
    }
    return out;
}
}

LedgerMoveOutcome ApplyLedgerMove(QVector<LedgerRow>& rows, int goodsId, int depotId, int method, const LedgerMove& move)
{
    if (method == CostFifo || method == CostLifo)
        return moveBatch(rows, goodsId, depotId, method, move);
    return moveSingleRow(rows, goodsId, depotId, method, move);
}

bool UndoLedgerChange(LedgerRow& row, int method, double dNumber, double dTotal, double priceBefore,
                      LedgerRowChange* undone, bool allowNegative)
{
    const double t0 = row.total, p0 = row.price;
    const bool batchRow = method == CostFifo || method == CostLifo;
    const double n = row.number - dNumber;
    // An undo below -epsilon is refused only when it removes a receipt (dNumber positive) and the
    // row is a batch row or negatives are not allowed. Taking back an issue never fails here.
    if ((batchRow || !allowNegative) && n < -kQtyEpsilon && dNumber > 0)
        return false;
    const double dq = addQuantity(row, -dNumber);
    LedgerValueRule rule = LedgerValueRule::SetPrice;
    double operand = priceBefore;
    // An emptied row gets the earlier price and a zero total. A fixed-cost or negative row is
    // revalued at the earlier price. Otherwise dTotal is subtracted and the price re-averaged.
    // Example: 6 units, total 36, undoing dNumber 2 and dTotal 16, gives 4 units, total 20, price
    // 5.
    if (row.number == 0) {
        row.total = 0;
        row.price = priceBefore;
    } else if (method == CostFixed || row.number < 0) {
        row.price = priceBefore;
        row.total = row.number * row.price;
    } else {
        row.total = t0 - dTotal;
        row.price = row.total / row.number;
        rule = LedgerValueRule::AddValue;
        operand = -dTotal;
    }
    if (undone)
        *undone = changeOf(0, row, t0, p0, dq, false, rule, operand);
    return true;
}

void LiveRowPicker::offer(const LedgerRow& r)
{
    // taken_ keys on the row id, so a row offered in both walks counts its stock once.
    if (taken_.contains(r.id))
        return;
    taken_.insert(r.id);
    if (r.number > kQtyEpsilon)
        available_ += r.number;
    rows_.append(r);
}

QVector<LedgerRow> LiveRowPicker::rows() const
{
    QVector<LedgerRow> sorted = rows_;
    std::sort(sorted.begin(), sorted.end(), [](const LedgerRow& a, const LedgerRow& b) { return a.id < b.id; });
    return sorted;
}

QVector<LedgerRow> PickLiveRows(const QVector<LedgerRow>& live, bool newestFirst, const QString& batch, double wanted)
{
    LiveRowPicker picker(wanted);
    const int n = int(live.size());
    auto walk = [&](bool ownBatchOnly) {
        // The walk stops as soon as available exceeds wanted plus epsilon. Example: wanted 5 over
        // rows of 3 and 3 continues after 3 and stops at 6.
        for (int k = 0; k < n && picker.wantsMore(); ++k) {
            const LedgerRow& r = live[newestFirst ? n - 1 - k : k];
            if (!ownBatchOnly || r.batch == batch)
                picker.offer(r);
        }
    };
    if (!batch.isEmpty())
        walk(true);
    if (picker.wantsMore())
        walk(false);
    return picker.rows();
}
