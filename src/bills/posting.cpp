#include "bills/posting.h"
#include "app/appstate.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/sqlbatch.h"
#include "app/statementcache.h"
#include "app/transaction.h"
#include "app/billcatalogue.h"
#include "bills/billcheck.h"
#include "bills/billfigures.h"
#include "bills/billnumber.h"
#include "bills/ledgerrows.h"
#include "bills/moneyeffects.h"
#include "bills/production.h"
#include "bills/receivables.h"
#include "bills/stockcount.h"
#include "bills/stockledger.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace {
const QString kStockError = QStringLiteral("修改商品库存时出错！");

struct Fail {
    QString message;
};

// The posting of one bill inside the caller's transaction; throws Fail with the message.
class Poster {
public:
    Poster(BillDocument& doc, const BillKind& kind, int mode)
        : doc_(doc), kind_(kind), mode_(mode), today_(App().clock().date()) // the clock once per bill
    {
    }

    void run()
    {
        const QString headerTable = QString::fromLatin1(kind_.headerTable);
        const QString lineTable = QString::fromLatin1(kind_.lineTable);
        BillRecord& h = doc_.header;
        const bool isNew = doc_.billId <= 0;
        if (!isNew)
            checkEditable(headerTable);

        double total = 0;
        if (kind_.hasLines()) {
            for (const BillRecord& l : doc_.lines)
                total += l.number(QStringLiteral("Total"));
            h.set(QStringLiteral("BillTotal"), total);
        } else {
            total = h.number(QStringLiteral("BillTotal"));
        }
        const int customer = h.integer(QStringLiteral("CustomerID"));
        if (customer > 0 && h.integer(QStringLiteral("MoneyMode")) == 0)
            h.set(QStringLiteral("MoneyMode"), QueryScalar(AccountDb(), QStringLiteral("SELECT MoneyMode FROM Customer WHERE ID=?"),
                                                           {customer}).toInt());
        double paid = h.number(QStringLiteral("OverTotal"));

        const int id = isNew ? GetMaxId(headerTable) + 1 : doc_.billId;
        h.set(QStringLiteral("ID"), id);
        issueNumber(isNew);
        h.set(QStringLiteral("BillType"), int(kind_.type));
        h.set(QStringLiteral("BillMode"), mode_);
        h.set(QStringLiteral("BillName"), BillKindName(kind_.type) + (mode_ == BillDraft ? QStringLiteral("(草稿)") : QString()));
        if (!h.has(QStringLiteral("PeriodID")))
            h.set(QStringLiteral("PeriodID"), 0);

        const bool post = mode_ == BillPosted;
        if (post) {
            if (kind_.family == BillFamily::Trade || kind_.family == BillFamily::PointOfSale) {
                h.set(QStringLiteral("Finished"), paid >= total - MoneyTolerance() ? 1 : 0);
            } else {
                // Money, warehouse and production bills are settled by being posted.
                h.set(QStringLiteral("OverTotal"), total);
                paid = total;
                h.set(QStringLiteral("Finished"), 1);
            }
            chooseBanks(paid);
        } else {
            h.set(QStringLiteral("Finished"), 0);
        }

        if (isNew ? InsertRecord(headerTable, h) != id : !UpdateRecord(headerTable, h))
            throw Fail{SysMsgText(12)};

        if (post) {
            if (const Result r = ApplyMoneyEffects(kind_, BillMoneyOf(h), +1); !r)
                throw Fail{r.message()};
        }

        writeLines(lineTable, id, customer);
        if (post && kind_.stock == StockEffect::Production)
            produce(headerTable, id);
        // The totals of every goods the bill moved, once each.
        if (!RefreshGoodsTotals(QVector<int>(staleCost_.cbegin(), staleCost_.cend())))
            throw Fail{kStockError};
        staleCost_.clear();
        if (post && kind_.settles)
            settle(customer);
        doc_.billId = id;
    }

private:
    void checkEditable(const QString& headerTable)
    {
        const QVariant mode = QueryScalar(AccountDb(), QStringLiteral("SELECT BillMode FROM %1 WHERE ID=? AND BillType=?").arg(headerTable),
                                          {doc_.billId, int(kind_.type)});
        if (!mode.isValid())
            throw Fail{QStringLiteral("单据不存在或已被删除！")};
        const int m = mode.toInt();
        if (m == BillPosted || m == BillReversed)
            throw Fail{QStringLiteral("已过账的单据不能修改！")};
        if (m == BillReversal)
            throw Fail{QStringLiteral("红冲单据不能修改！")};
    }

    // A new bill still carrying its previewed number (or none) gets the number issued now,
    // under the write lock; a number typed by hand is kept. The serial advances either way.
    // The program never issues a number a bill of the kind already carries (one given by hand
    // or imported): the serial moves on past it.
    void issueNumber(bool isNew)
    {
        const QString code = doc_.header.text(QStringLiteral("BillCode")).trimmed();
        const bool numbered = isNew && (code.isEmpty() || code == doc_.previewedNumber);
        for (int tries = 0;; ++tries) {
            const ResultOf<QString> number = NewBillNumber(kind_.type, true);
            if (!number)
                throw Fail{number.message()};
            if (!numbered)
                return;
            if (!BillNumberExists(kind_.type, number.value()) || tries == kNumberTries) {
                doc_.header.set(QStringLiteral("BillCode"), number.value());
                return;
            }
        }
    }
    static constexpr int kNumberTries = 1000;

    void bankOrDefault(const QString& field)
    {
        if (doc_.header.integer(field) <= 0)
            doc_.header.set(field, ReadSysIni(QStringLiteral("DefBank")).toInt());
    }

    // A bill that moves money and names no account uses the default one; the header keeps the
    // account, so a reversal takes the money back from where it went.
    void chooseBanks(double paid)
    {
        if (kind_.bankSign == 0 || MoneyIsZero(paid))
            return;
        bankOrDefault(QStringLiteral("BankID"));
        if (kind_.twoBanks())
            bankOrDefault(QStringLiteral("OutBankID"));
    }

    // The goods' cost method and cost, read once per goods; a move leaves the goods' totals
    // (and with them the cost) to be refreshed once the bill is written, or when a later line
    // asks for the cost.
    struct GoodsCost {
        int method = 0;
        double cost = 0;
    };
    const GoodsCost& goodsInfo(int goods)
    {
        auto it = goodsCache_.constFind(goods);
        if (it != goodsCache_.constEnd())
            return *it;
        if (!prefetched_) {
            prefetchGoods();
            if (it = goodsCache_.constFind(goods); it != goodsCache_.constEnd())
                return *it;
        }
        bool ok = false;
        KeptQuery q = RunKeptQuery(AccountDb(), QStringLiteral("SELECT ConstMode,ConstPrice FROM Goods WHERE ID=?"), {goods}, &ok);
        const bool found = ok && q.next();
        const GoodsCost c{found ? q.value(0).toInt() : 0, found ? q.value(1).toDouble() : 0};
        q.finish();
        if (!found)
            throw Fail{kStockError};
        return *goodsCache_.insert(goods, c);
    }
    // The cost method and cost of every goods of the bill, in one statement per eight goods.
    void prefetchGoods()
    {
        prefetched_ = true;
        QVector<int> ids;
        for (const BillRecord& l : doc_.lines)
            if (const int g = l.integer(QStringLiteral("GoodsID")); g > 0 && !ids.contains(g))
                ids.append(g);
        if (const int g = doc_.header.integer(QStringLiteral("GoodsID")); g > 0 && kind_.stock == StockEffect::Production && !ids.contains(g))
            ids.append(g);
        static const QString sql = QStringLiteral("SELECT ID,ConstMode,ConstPrice FROM Goods WHERE ID IN (%1)").arg(Placeholders(kKeyGroup));
        for (const SqlParams& group : KeyGroups(ids)) {
            bool ok = false;
            KeptQuery q = RunKeptQuery(AccountDb(), sql, group, &ok);
            while (ok && q.next())
                goodsCache_.insert(q.value(0).toInt(), GoodsCost{q.value(1).toInt(), q.value(2).toDouble()});
            q.finish();
        }
    }
    int goodsMethod(int goods) { return goodsInfo(goods).method; }
    double goodsCost(int goods)
    {
        const GoodsCost& c = goodsInfo(goods);
        // A fixed cost is the goods' own and no move changes it.
        if (!staleCost_.contains(goods) || c.method == CostFixed)
            return c.cost;
        double cost = 0;
        if (!RefreshGoodsTotals(goods, &cost))
            throw Fail{kStockError};
        staleCost_.remove(goods);
        return goodsCache_.insert(goods, GoodsCost{c.method, cost})->cost;
    }

    // Moves stock for a line; with keepJournal its journal rows wait in pendingJournal_ until
    // the line has its id.
    StockMoveResult move(int lineId, int goods, int depot, double qty, double price, const BillRecord& l, bool keepJournal = false)
    {
        StockMoveRequest r;
        r.billType = kind_.type;
        r.billId = doc_.header.integer(QStringLiteral("ID"));
        r.lineId = lineId;
        r.goodsId = goods;
        r.depotId = depot;
        r.batch = l.text(QStringLiteral("Batch"));
        r.makeDate = l.text(QStringLiteral("MakeDate"));
        r.validDate = l.text(QStringLiteral("ValidDate"));
        r.costMethod = goodsMethod(goods);
        // A cost fixed by hand is the cost of every move of the goods, so a purchase at another
        // price does not revalue the stock on hand.
        const double fixedCost = r.costMethod == CostFixed ? goodsCost(goods) : 0;
        r.price = fixedCost > 0 ? fixedCost : price;
        r.quantity = qty;
        const StockMoveResult res = MoveStock(r, KeepGoodsTotals | (keepJournal ? KeepJournal : KeepNothing), &ahead_);
        if (!res)
            throw Fail{kStockError};
        staleCost_.insert(goods);
        pendingJournal_ += res.journal;
        return res;
    }

    // Moves one line's stock and records its unit cost on the line; false when the line moves
    // nothing here.
    bool moveLine(BillRecord& l, int lineId)
    {
        const int g = l.integer(QStringLiteral("GoodsID"));
        if (g <= 0 || l.integer(QStringLiteral("OtherGoods")) == 1)
            return false; // bought in for one sale: never in stock
        const int d = l.integer(QStringLiteral("DepotID"));
        const double n = l.number(QStringLiteral("GoodsNum"));
        const double price = l.number(QStringLiteral("Price"));
        const double cost = l.number(QStringLiteral("ConstPrice"));
        switch (kind_.stock) {
        case StockEffect::InAtPrice:
            l.set(QStringLiteral("ConstPrice"), move(lineId, g, d, n, price, l, true).unitCost);
            break;
        case StockEffect::InAtCost: {
            // A sales return comes back at the cost its line records, even 0: at its selling
            // price it would create value.
            const bool atLineCost = kind_.isReturn();
            const double c = atLineCost ? (l.has(QStringLiteral("ConstPrice")) ? cost : goodsCost(g))
                                        : cost > 0 ? cost : (price > 0 ? price : goodsCost(g));
            l.set(QStringLiteral("ConstPrice"), move(lineId, g, d, n, c, l, true).unitCost);
            break;
        }
        case StockEffect::OutAtCost:
            l.set(QStringLiteral("ConstPrice"), move(lineId, g, d, -n, goodsCost(g), l, true).unitCost);
            break;
        case StockEffect::Transfer: {
            const int from = doc_.header.integer(QStringLiteral("Depot2"));
            l.set(QStringLiteral("Depot2"), from);
            const double c = move(lineId, g, from, -n, goodsCost(g), l, true).unitCost;
            move(lineId, g, d, n, c, l, true);
            l.set(QStringLiteral("ConstPrice"), c);
            break;
        }
        case StockEffect::Count: {
            // the difference the count found against the ledger as it is now (TakeCountFigures)
            const double change = l.number(QStringLiteral("ChangeNum"));
            if (std::fabs(change) <= kQtyEpsilon)
                return false;
            l.set(QStringLiteral("ConstPrice"), move(lineId, g, d, change, goodsCost(g), l, true).unitCost);
            break;
        }
        case StockEffect::Production:
            return false; // components move with the product (produce)
        case StockEffect::None:
            return false;
        }
        return true;
    }

    void writeLines(const QString& lineTable, int id, int customer)
    {
        const bool post = mode_ == BillPosted;
        // Lines removed in the editor, and any stored line the bill no longer holds, go now.
        QSet<int> kept;
        for (const BillRecord& l : doc_.lines)
            if (l.integer(QStringLiteral("ID")) > 0)
                kept.insert(l.integer(QStringLiteral("ID")));
        QVector<LastPrice> lastPrices;
        QVector<StockJournalRow> journal; // of every line, written once the lines have their ids
        if (doc_.billId > 0) {
            for (const BillRecord& old : ReadRecords(lineTable, QStringLiteral("BillID"), doc_.billId)) {
                const int oldId = old.integer(QStringLiteral("ID"));
                if (!kept.contains(oldId)
                    && !ExecSQLOn(AccountDb(), QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(lineTable), {oldId}))
                    throw Fail{SysMsgText(13)};
            }
        }
        if (post)
            readRowsAhead();
        // New lines are inserted together once every line has moved its stock (which sets
        // their cost); the journal of a line waits for its id.
        QVector<QVector<StockJournalRow>> lineJournal(doc_.lines.size());
        QVector<int> fresh;
        for (int i = 0; i < doc_.lines.size(); ++i) {
            BillRecord& l = doc_.lines[i];
            l.set(QStringLiteral("BillID"), id);
            l.set(QStringLiteral("BillType"), int(kind_.type));
            l.set(QStringLiteral("BillMode"), mode_);
            if (post && kind_.stock == StockEffect::Transfer)
                l.set(QStringLiteral("Depot2"), doc_.header.integer(QStringLiteral("Depot2")));
            const bool isNew = l.integer(QStringLiteral("ID")) <= 0;
            if (isNew)
                l.remove(QStringLiteral("ID"));
            pendingJournal_.clear();
            if (post) {
                const int g = l.integer(QStringLiteral("GoodsID"));
                if (kind_.lastPrice && g > 0)
                    lastPrices.append({g, l.number(QStringLiteral("Price")), l.text(QStringLiteral("GoodsCode")),
                                       l.text(QStringLiteral("GoodsName"))});
                moveLine(l, isNew ? 0 : l.integer(QStringLiteral("ID")));
            }
            lineJournal[i] = pendingJournal_;
            if (isNew)
                fresh.append(i);
            else if (!UpdateRecord(lineTable, l))
                throw Fail{SysMsgText(12)};
        }
        QVector<const BillRecord*> freshLines;
        for (int i : fresh)
            freshLines.append(&doc_.lines[i]);
        const QVector<qint64> freshIds = InsertRecords(lineTable, freshLines);
        if (freshIds.size() != fresh.size())
            throw Fail{SysMsgText(12)};
        for (int k = 0; k < fresh.size(); ++k)
            doc_.lines[fresh[k]].set(QStringLiteral("ID"), freshIds[k]);
        for (int i = 0; i < doc_.lines.size(); ++i)
            for (StockJournalRow& j : lineJournal[i]) {
                j.lineId = doc_.lines[i].integer(QStringLiteral("ID"));
                journal.append(j);
            }
        if (!WriteStockJournal(journal))
            throw Fail{kStockError};
        if (!lastPrices.isEmpty() && !SetCustomerLastPrices(customer, lastPrices, today_))
            throw Fail{QStringLiteral("更新客户商品价格出错！")};
    }

    // The ledger rows the lines' first moves take, read for all the goods at once.
    void readRowsAhead()
    {
        if (kind_.stock == StockEffect::None || kind_.stock == StockEffect::Production)
            return;
        QVector<LedgerRowsAhead::Goods> goods;
        for (const BillRecord& l : doc_.lines) {
            const int g = l.integer(QStringLiteral("GoodsID"));
            if (g <= 0 || l.integer(QStringLiteral("OtherGoods")) == 1)
                continue;
            goods.append({g, l.integer(QStringLiteral("DepotID")), goodsMethod(g)});
            if (kind_.stock == StockEffect::Transfer)
                goods.append({g, doc_.header.integer(QStringLiteral("Depot2")), goodsMethod(g)});
        }
        if (!ahead_.read(goods))
            throw Fail{kStockError};
    }

    // Production: assembly takes the components out and brings the product in at their cost;
    // disassembly takes the product out and spreads its cost over the components received.
    // Either way the value that comes in is the value that went out. Fixed-cost goods move at
    // their set cost, so the other side takes the difference; where there is no other side
    // (an assembled fixed-cost product, a disassembly into fixed-cost goods only) the costs
    // must agree or the bill is refused.
    void produce(const QString& headerTable, int id)
    {
        BillRecord& h = doc_.header;
        const QString lineTable = QString::fromLatin1(kind_.lineTable);
        const int g = h.integer(QStringLiteral("GoodsID"));
        const int d = h.integer(QStringLiteral("DepotID"));
        const double n = h.number(QStringLiteral("Number"));
        if (g <= 0 || n <= 0)
            throw Fail{kStockError};
        BillRecord product;
        product.set(QStringLiteral("Batch"), h.text(QStringLiteral("Batch")));
        product.set(QStringLiteral("MakeDate"), h.text(QStringLiteral("MakeDate")));
        product.set(QStringLiteral("ValidDate"), h.text(QStringLiteral("ValidDate")));
        auto recordLineCost = [&](BillRecord& l, double unitCost) {
            l.set(QStringLiteral("ConstPrice"), unitCost);
            if (!UpdateRecord(lineTable, l))
                throw Fail{SysMsgText(12)};
        };
        double value = 0;
        if (h.integer(QStringLiteral("WorkType")) == WorkAssembly) {
            for (BillRecord& l : doc_.lines) {
                const int lg = l.integer(QStringLiteral("GoodsID"));
                if (lg <= 0)
                    continue;
                const StockMoveResult r = move(l.integer(QStringLiteral("ID")), lg, l.integer(QStringLiteral("DepotID")),
                                               -l.number(QStringLiteral("GoodsNum")), goodsCost(lg), l);
                value -= r.value;
                recordLineCost(l, r.unitCost);
            }
            if (goodsMethod(g) == CostFixed && std::fabs(n * goodsCost(g) - value) > kValueNoise)
                throw Fail{FixedProductCostMessage(n * goodsCost(g), value)};
            move(0, g, d, n, value / n, product);
        } else {
            value = -move(0, g, d, -n, goodsCost(g), product).value;
            const ResultOf<QVector<double>> spread = SpreadDisassembly(value, ComponentsOf(doc_.lines));
            if (!spread)
                throw Fail{spread.message()};
            for (int i = 0; i < doc_.lines.size(); ++i) {
                BillRecord& l = doc_.lines[i];
                const int lg = l.integer(QStringLiteral("GoodsID"));
                const double q = l.number(QStringLiteral("GoodsNum"));
                if (lg <= 0 || q <= 0)
                    continue;
                const double share = spread.value()[i];
                const StockMoveResult r = move(l.integer(QStringLiteral("ID")), lg, l.integer(QStringLiteral("DepotID")), q, share / q, l);
                recordLineCost(l, r.unitCost);
            }
        }
        h.set(QStringLiteral("Price"), value / n);
        h.set(QStringLiteral("Total"), value);
        if (!ExecSQLOn(AccountDb(), QStringLiteral("UPDATE %1 SET Price=?,Total=? WHERE ID=?").arg(headerTable), {value / n, value, id}))
            throw Fail{SysMsgText(12)};
    }

    void settle(int customer)
    {
        const QString table = QString::fromLatin1(kind_.settles);
        bool opening = false;
        for (const BillRecord& l : doc_.lines) {
            const int other = l.integer(QStringLiteral("OtherBillID"));
            if (other == 0)
                opening = true;
            else if (!RefreshSettled(table, other))
                throw Fail{SysMsgText(12)};
        }
        if (opening && !RefreshOpeningSettled(customer, kind_.type))
            throw Fail{SysMsgText(12)};
    }

    BillDocument& doc_;
    const BillKind& kind_;
    int mode_;
    QDate today_;
    QHash<int, GoodsCost> goodsCache_;
    bool prefetched_ = false;
    QSet<int> staleCost_; // goods moved since their totals were last refreshed
    LedgerRowsAhead ahead_;
    QVector<StockJournalRow> pendingJournal_;
};
}

namespace {
BillResult saveBill(BillDocument& doc, int mode, bool fullCheck, TakenNumber taken = TakenNumber::Check)
{
    const BillKind* kind = FindBillKind(doc.billType);
    if (!kind || kind->family == BillFamily::Group)
        return Result::failure(QStringLiteral("单据类型不存在！"));
    if (mode != BillSaved && mode != BillPosted && mode != BillDraft)
        return Result::failure(QStringLiteral("单据状态不正确！"));
    if (!kind->postable && mode != BillSaved)
        mode = BillSaved; // orders, quotations and material lists are only ever saved
    BillDocument work = doc;
    Transaction tx(AccountDb());
    if (!tx.isActive())
        return tx.refusal();
    // A number the caller gives must be free in its kind, looked up under the lock: a payment
    // or receipt finds the bill it settles by its number.
    const QString given = work.header.text(QStringLiteral("BillCode")).trimmed();
    if (fullCheck && work.billId <= 0 && !given.isEmpty() && given != work.previewedNumber
        && BillNumberExists(work.billType, given)) {
        if (taken == TakenNumber::Check)
            return Result::failure(QStringLiteral("%1的单据编号 %2 已经使用！").arg(BillKindName(work.billType), given));
        BillResult skipped;
        skipped.billType = work.billType;
        skipped.billCode = given;
        skipped.skipped = true;
        return skipped;
    }
    try {
        // Under the write lock: another poster may have taken the stock or settled the same
        // bill since the bill was checked.
        if (fullCheck) {
            if (const BillProblem p = FindBillProblem(work, mode); !p.ok())
                throw Fail{p.message};
        } else {
            if (const BillProblem p = FindFigureProblem(work, mode); !p.ok())
                throw Fail{p.message};
            if (const BillProblem p = FindClosedMonthProblem(work, mode); !p.ok())
                throw Fail{p.message};
            if (kind->stock == StockEffect::Count)
                if (const BillProblem p = FindCountProblem(work); !p.ok())
                    throw Fail{p.message};
            if (mode == BillPosted)
                if (const BillProblem p = FindStockShortage(work); !p.ok())
                    throw Fail{p.message};
        }
        if (kind->stock == StockEffect::Count && mode == BillPosted)
            TakeCountFigures(work); // the ledger as it is under the lock
        Poster(work, *kind, mode).run();
    } catch (const Fail& f) {
        tx.rollback();
        return Result::failure(f.message.isEmpty() ? SysMsgText(12) : f.message);
    }
    if (!tx.commit())
        return tx.refusal();
    work.previewedNumber.clear();
    doc = work;
    BillResult res;
    res.billType = doc.billType;
    res.billId = doc.billId;
    res.billCode = doc.header.text(QStringLiteral("BillCode"));
    return res;
}
}

BillResult SaveBill(BillDocument& doc, int mode)
{
    return saveBill(doc, mode, false);
}

BillResult SaveCheckedBill(BillDocument& doc, int mode, TakenNumber taken)
{
    return saveBill(doc, mode, true, taken);
}
