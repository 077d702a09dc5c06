/*
 * Generates a simulated trading history in the open account set. It first writes master data,
 * opening stock and opening balances, then starts the account set, then posts the requested number
 * of bills through SaveBill, dated evenly over a range. Generator keeps in-memory mirrors of stock
 * per goods and warehouse, money per account and open items per partner, so each bill is sized to
 * fit: posted sales stay within stock and payments never overdraw. All randomness comes from one
 * seeded Dice. Failures throw Stop, which run() catches before restoring the clock and reporting
 * the counts.
 */
#include "routines/historygenerator.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/settings.h"
#include "app/transaction.h"
#include "app/uiservices.h"
#include "app/billcatalogue.h"
#include "bills/ledgerrows.h"
#include "bills/posting.h"
#include "routines/samplenames.h"
#include "bills/stockledger.h"
#include "routines/accountstart.h"
#include "masterdata/pinyinfill.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <deque>
#include <random>
#include <vector>

namespace {
// Thrown by any step that cannot go on; run() turns its message into the failed result.
struct Stop {
    QString message;
};

// Draws from std::mt19937_64, whose output the standard fixes; the distributions are our own
// because the library's differ between versions.
class Dice {
public:
    explicit Dice(quint64 seed) : g_(seed) {}
    // below(n) gives 0 to n-1 by modulo. For n <= 1 it returns 0 without drawing, so no value is
    // consumed.
    int below(int n) { return n <= 1 ? 0 : int(g_() % quint64(n)); }
    // Both ends are included: between(3, 10) gives 3 to 10.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // The top 53 bits of a draw, divided by 2 to the 53rd, give a value in [0, 1) that a double
    // holds exactly.
    double unit() { return double(g_() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }

private:
    std::mt19937_64 g_;
};

double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// The generator's copy of a goods row: its costing method, its prices and its second unit, used to
// build bill lines.
struct GoodsInfo {
    int id = 0;
    int method = 0;
    double inPrice = 0;
    double outPrice = 0;
    QString unit;
    QString unit2;
    double scale = 1;
};

// An unpaid purchase or sale bill and how much of it is still open.
struct OpenBill {
    int id = 0;
    double open = 0;
};

// The kinds of an ordinary day, with how often each comes.
struct KindWeight {
    int kind;
    int weight;
};
// Pseudo kinds for drafts and orders, drawn from kMix alongside the bill types.
enum Pseudo { kDraft = 1, kOrder = 2 };
// The weights sum to 965, so a sale is drawn about 31% of the time and a loss about 0.5%.
const KindWeight kMix[] = {{int(Bill::Sale), 300},        {int(Bill::Retail), 140},        {int(Bill::Purchase), 160}, {int(Bill::Receipt), 110},
                           {int(Bill::Payment), 60},      {int(Bill::SalesReturn), 15},    {int(Bill::PurchaseReturn), 10},
                           {int(Bill::Transfer), 40},     {int(Bill::GoodsIn), 10},        {int(Bill::GoodsOut), 15},  {int(Bill::Loss), 5},
                           {int(Bill::Expense), 30},      {int(Bill::Income), 10},         {int(Bill::BankDeposit), 10},
                           {kDraft, 20},             {kOrder, 30}};

void exec(const QString& sql, const SqlParams& p)
{
    // Any failed statement stops the whole run through Stop.
    if (!ExecSQL(sql, p))
        throw Stop{QStringLiteral("系统试图更新数据出错,请检查后再试一次！")};
}

int insertWithId(const QString& table, const QString& columns, SqlParams values)
{
    // The ID is the table's highest ID plus one, and one mark is added per value. For example,
    // columns Mode,Name1 with two values get the ID prepended and the marks ?,?,?.
    const int id = GetMaxId(table) + 1;
    values.prepend(id);
    QString marks = QStringLiteral("?");
    for (int i = 1; i < values.size(); ++i)
        marks += QStringLiteral(",?");
    exec(QStringLiteral("INSERT INTO %1 (ID,%2) VALUES (%3)").arg(table, columns, marks), values);
    return id;
}

// The k-th name of a list; past its end the names come round again with a number.
QString nth(const QStringList& names, int k)
{
    // With three names: k = 1 gives the second name, k = 4 gives the second name followed by 2,
    // and k = 7 gives it followed by 3.
    const QString base = names.at(k % names.size());
    return k < names.size() ? base : base + QString::number(k / names.size() + 1);
}

class Generator {
public:
    // The Dice is seeded once, so each draw depends on all the draws made before it in this run.
    Generator(const HistoryOptions& o) : o_(o), dice_(o.seed) {}

    HistoryResult run()
    {
        HistoryResult res;
        res.days = days();
        const QDateTime clockBefore = App().clock();
        try {
            // Partners are split into customers and suppliers, so two are needed for each list to
            // get at least one.
            if (o_.goods < 1 || o_.partners < 2 || o_.bills < 0)
                throw Stop{QStringLiteral("模拟数据至少需要1种商品和2个往来单位！")};
            if (IsAccountStarted())
                throw Stop{QStringLiteral("账套已经启用，不能再生成模拟数据！")};
            // Master data and the start of the account set are dated 08:00 on the first day.
            App().setClock(QDateTime(o_.firstDay, QTime(8, 0)));
            masterData();
            // StartAccount copies the opening stock and balances that masterData has just
            // committed.
            if (const Result started = StartAccount(); !started)
                throw Stop{started.message()};
            App().AccountStarted = true;
            ShowProgress(QStringLiteral("正在生成模拟数据..."), o_.bills);
            // Progress is reported at most about 200 times: 300 bills step by 1, and 1000 bills
            // step by 5.
            const int step = std::max(1, o_.bills / 200);
            while (bills_ < o_.bills) {
                // Bills are spread over the days by their index. With 300 bills over 365 days,
                // bill 150 falls 150*365/300 = 182 days after firstDay.
                const QDate day = o_.firstDay.addDays(qint64(bills_) * res.days / std::max(1, o_.bills));
                // Within a day the clock moves one minute per bill and wraps every 600 bills, so
                // times run from 08:00 to 17:59; bill 61 is at 09:01.
                App().setClock(QDateTime(day, QTime(8, 0).addSecs(bills_ % 600 * 60)));
                // oneBill may add two bills (a sale and its reversal) or none, so the loop tests
                // the count; the step test may then miss a progress step.
                oneBill();
                if (bills_ % step == 0 || bills_ == o_.bills)
                    StepProgress(bills_);
            }
            HideProgress();
        } catch (const Stop& s) {
            HideProgress();
            // Assigning the failure replaces the whole result, so days is kept and set again.
            const int days = res.days;
            res = Result::failure(s.message);
            res.days = days;
        }
        // The clock is put back on both the success and the failure path.
        App().setClock(clockBefore);
        res.bills = bills_;
        res.lines = lines_;
        return res;
    }

private:
    int days() const
    {
        if (o_.days > 0)
            return o_.days;
        // Without a set length the range is a year, or longer for big runs: 30000 bills give 600
        // days.
        return std::max(365, o_.bills / 50);
    }

    // Master data, opening stock and opening balances, all in one transaction.
    void masterData()
    {
        Transaction tx(AccountDb());
        if (!tx.isActive())
            throw Stop{tx.refusal().message()};
        if (!QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM Company WHERE ID=1")).isValid())
            exec(QStringLiteral("INSERT INTO Company (ID) VALUES (1)"), {});
        exec(QStringLiteral("UPDATE Company SET UserName=?,Address=?,Tel=? WHERE ID=1"),
             {QStringLiteral("柏川副食品商行"), QStringLiteral("杭州市西湖区文三路188号"), QStringLiteral("0571-88886666")});

        // The sample units and categories are deduplicated through sets, then sorted before
        // inserting, since QSet's iteration order is unspecified. Sorted, the rows get the same
        // IDs each run.
        QSet<QString> units, categories;
        for (const SampleGoods& s : SampleGoodsList()) {
            units << QString::fromUtf8(s.unit);
            if (s.unit2[0])
                units << QString::fromUtf8(s.unit2);
            categories << QString::fromUtf8(s.category);
        }
        QStringList sortedUnits(units.begin(), units.end()), sortedCategories(categories.begin(), categories.end());
        sortedUnits.sort();
        sortedCategories.sort();
        for (const QString& u : sortedUnits)
            insertWithId(QStringLiteral("BaseInfo"), QStringLiteral("Mode,Name1"), {31, u});
        for (const QString& c : sortedCategories)
            insertWithId(QStringLiteral("BaseInfo"), QStringLiteral("Mode,Name1"), {32, c});
        const QStringList areas = SampleAreaNames();
        for (const QString& a : areas)
            insertWithId(QStringLiteral("BaseInfo"), QStringLiteral("Mode,Name1"), {int(Lookup::Area), a});
        const int monthly = insertWithId(QStringLiteral("BaseInfo"), QStringLiteral("Mode,Name1,Name2"), {int(Lookup::Settlement), QStringLiteral("月结"), QStringLiteral("30")});
        const int halfMonth = insertWithId(QStringLiteral("BaseInfo"), QStringLiteral("Mode,Name1,Name2"), {int(Lookup::Settlement), QStringLiteral("半月结"), QStringLiteral("15")});

        // Cash and bank accounts: the seeded cash account (DefBank) when there is one.
        int cash = ReadSysIni(QStringLiteral("DefBank")).toInt();
        // DefBank is kept only when it names an existing cash or bank row; otherwise a cash
        // account is made and becomes DefBank.
        if (cash <= 0 || !QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM BaseInfo WHERE ID=? AND Mode=?"), {cash, int(Lookup::CashBank)}).isValid()) {
            cash = insertWithId(QStringLiteral("BaseInfo"), QStringLiteral("Mode,Name1"), {int(Lookup::CashBank), QStringLiteral("现金")});
            WriteSysIni(QStringLiteral("DefBank"), QString::number(cash));
        }
        // sValues is the opening balance that StartAccount copies into BankOpening. money_ starts
        // with the same amounts, so the mirror matches the books.
        exec(QStringLiteral("UPDATE BaseInfo SET sValues=? WHERE ID=?"), {20000.0, cash});
        money_ = {{cash, 20000.0}};
        banks_ = {cash,
                  insertWithId(QStringLiteral("BaseInfo"), QStringLiteral("Mode,Name1,Name2,Name3,sValues"),
                               {int(Lookup::CashBank), QStringLiteral("工行基本户"), QStringLiteral("中国工商银行"), QStringLiteral("6222021202000088888"), 300000.0}),
                  insertWithId(QStringLiteral("BaseInfo"), QStringLiteral("Mode,Name1,Name2,Name3,sValues"),
                               {int(Lookup::CashBank), QStringLiteral("建行一般户"), QStringLiteral("中国建设银行"), QStringLiteral("6227001215000066666"), 100000.0})};
        money_[banks_[1]] = 300000.0;
        money_[banks_[2]] = 100000.0;

        const QStringList depotNames = SampleWarehouseNames();
        // Clears any existing default, so only the first new warehouse is the default.
        exec(QStringLiteral("UPDATE Depot SET DefDepot=0"), {});
        for (int i = 0; i < 3; ++i)
            depots_.push_back(insertWithId(QStringLiteral("Depot"), QStringLiteral("UserCode,UserName,DefDepot,Mode"),
                                           {QStringLiteral("C%1").arg(i + 1), depotNames.at(i), i == 0 ? 1 : 0, 37}));
        WriteSysIni(QStringLiteral("DefDepot"), QString::number(depots_.front()));

        const QStringList people = SampleEmployeeNames();
        // The first six employees are salesmen and the rest warehouse staff; partners' SaleManID
        // and every bill's salesman are drawn from those six.
        for (int i = 0; i < people.size(); ++i) {
            const int id = insertWithId(QStringLiteral("Person"), QStringLiteral("UserCode,UserName,IfSale,Dept"),
                                        {QStringLiteral("E%1").arg(i + 1, 2, 10, QLatin1Char('0')), people.at(i), i < 6 ? 1 : 0,
                                         i < 6 ? QStringLiteral("销售部") : QStringLiteral("仓储部")});
            if (i < 6)
                salesmen_.push_back(id);
        }

        const char* expenses[] = {"房租", "水电费", "运杂费", "工资"};
        for (int i = 0; i < 4; ++i)
            expenseSubjects_.push_back(insertWithId(QStringLiteral("Subject"), QStringLiteral("UserCode,UserName,Mode"),
                                                    {QStringLiteral("F%1").arg(i + 1, 2, 10, QLatin1Char('0')), QString::fromUtf8(expenses[i]), 40}));
        const char* incomes[] = {"利息收入", "其他收入"};
        for (int i = 0; i < 2; ++i)
            incomeSubjects_.push_back(insertWithId(QStringLiteral("Subject"), QStringLiteral("UserCode,UserName,Mode"),
                                                   {QStringLiteral("R%1").arg(i + 1, 2, 10, QLatin1Char('0')), QString::fromUtf8(incomes[i]), 39}));

        // Two thirds of the partners, rounded down, are customers and the rest suppliers. For
        // example, 24 partners give 16 customers coded K0001 on and 8 suppliers coded S0001 on.
        const int customers = std::max(1, o_.partners * 2 / 3);
        const QStringList customerNames = SampleCustomerNames(), supplierNames = SampleSupplierNames();
        for (int i = 0; i < o_.partners; ++i) {
            const bool isCustomer = i < customers;
            const int k = isCustomer ? i : i - customers;
            // Half the partners get an opening balance of 200 to 8000. Settlement is monthly half
            // the time, half-monthly 15% of the time, and none otherwise.
            const double init = dice_.chance(0.5) ? cents(dice_.range(200, 8000)) : 0.0;
            const int moneyMode = dice_.chance(0.5) ? monthly : (dice_.chance(0.3) ? halfMonth : 0);
            // A braced list is evaluated left to right, so its area, contact, phone and salesman
            // draws come in a fixed order.
            const int id = insertWithId(QStringLiteral("Customer"),
                                        QStringLiteral("UserCode,UserName,Mode,InitMoney,NowMoney,MoneyMode,Area,LinkMan,Tel,SaleManID"),
                                        {QStringLiteral("%1%2").arg(isCustomer ? 'K' : 'S').arg(k + 1, 4, 10, QLatin1Char('0')),
                                         nth(isCustomer ? customerNames : supplierNames, k),
                                         int(isCustomer ? Lookup::Customer : Lookup::Supplier), init, init, moneyMode,
                                         areas.at(dice_.below(int(areas.size()))), people.at(dice_.below(int(people.size()))),
                                         QStringLiteral("0571-%1").arg(86000000 + dice_.below(999999)), salesmen_[dice_.below(int(salesmen_.size()))]});
            (isCustomer ? customers_ : suppliers_).push_back(id);
            // openingOpen_ holds the opening balance still unsettled, and settle() draws it down.
            if (init > 0)
                openingOpen_[id] = init;
        }
        const QVariant retail = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM Customer WHERE Mode=? AND UserName=?"),
                                            {int(Lookup::Customer), QStringLiteral("零售")});
        // A customer named 零售, when one exists, takes the retail sales; otherwise the first
        // generated customer does.
        retailCustomer_ = retail.isValid() ? retail.toInt() : customers_.front();

        const QList<SampleGoods>& samples = SampleGoodsList();
        for (int i = 0; i < o_.goods; ++i) {
            const SampleGoods& s = samples.at(i % samples.size());
            GoodsInfo g;
            // Most goods at average cost; the rest in batches or at a fixed cost.
            const int r = dice_.below(100);
            // r below 55 gives average cost (55%), then FIFO 20%, LIFO 10% and fixed cost 15%.
            g.method = r < 55 ? CostAverage : r < 75 ? CostFifo : r < 85 ? CostLifo : CostFixed;
            // The first pass over the sample list uses its prices as given. Repeats vary the price
            // by 0.85 to 1.2, with range() drawn only for them, and get a (2), (3) and so on
            // suffix on the name.
            g.inPrice = cents(s.inPrice * (i < samples.size() ? 1.0 : dice_.range(0.85, 1.2)));
            // The selling price marks cost up by 25 to 50%, and the last three price levels are
            // 97%, 95% and 92% of it.
            g.outPrice = cents(g.inPrice * dice_.range(1.25, 1.5));
            g.unit = QString::fromUtf8(s.unit);
            g.unit2 = QString::fromUtf8(s.unit2);
            g.scale = s.unitScale;
            const QString name = i < samples.size() ? QString::fromUtf8(s.name)
                                                    : QString::fromUtf8(s.name) + QStringLiteral("(%1)").arg(i / samples.size() + 1);
            // Barcodes are 69 followed by 11 digits that step with i; for example, i = 2 gives
            // 6910000015838.
            g.id = insertWithId(QStringLiteral("Goods"),
                                QStringLiteral("UserCode,UserName,Unit,Unit2,UnitScale,Sort,ConstMode,ConstPrice,InPrice,OutPrice,"
                                               "Price1,Price2,Price3,Price4,BarCode"),
                                {QStringLiteral("G%1").arg(i + 1, 5, 10, QLatin1Char('0')), name, g.unit, g.unit2, g.scale,
                                 QString::fromUtf8(s.category), g.method, g.inPrice, g.inPrice, g.outPrice, g.outPrice,
                                 cents(g.outPrice * 0.97), cents(g.outPrice * 0.95), cents(g.outPrice * 0.92),
                                 QStringLiteral("69%1").arg(qint64(10000000000LL + i * 7919LL), 11, 10, QLatin1Char('0'))});
            goods_.push_back(g);
            // Opening stock in the main warehouse, some in the second; batch goods in a batch.
            for (int d = 0; d < 2; ++d) {
                // Every goods starts with stock in the first warehouse; the second warehouse gets
                // some half the time, and the third gets none.
                if (d == 1 && dice_.chance(0.5))
                    continue;
                const double qty = dice_.between(40, 200);
                // FIFO and LIFO goods open in batch QC; other goods have no batch.
                exec(QStringLiteral("INSERT INTO GoodsStock0 (GoodsID,DepotID,Number,Price,Total,Initial,Batch) VALUES (?,?,?,?,?,1,?)"),
                     {g.id, depots_[d], qty, g.inPrice, qty * g.inPrice, isBatch(g) ? QStringLiteral("QC") : QString()});
                // stock_ mirrors every quantity posted, so later bills can be sized to what is on
                // hand.
                stock_[key(g.id, depots_[d])] += qty;
            }
        }
        // A failure here leaves the transaction uncommitted and stops the run.
        if (!RecalcGoodsTotals() || !FillMissingPinYin(AccountDb()) || !tx.commit())
            throw Stop{QStringLiteral("系统试图更新数据出错,请检查后再试一次！")};
    }

    static bool isBatch(const GoodsInfo& g) { return g.method == CostFifo || g.method == CostLifo; }
    // The goods ID fills the high 32 bits and the warehouse ID the low 32, giving one key per
    // pair.
    static quint64 key(int goods, int depot) { return (quint64(quint32(goods)) << 32) | quint32(depot); }
    // operator[] inserts a zero entry for a new pair, so the returned reference is always usable.
    double& stockAt(int goods, int depot) { return stock_[key(goods, depot)]; }
    // value() adds no entries; this sums the goods over all warehouses.
    double stockOf(int goods) const
    {
        double n = 0;
        for (int d : depots_)
            n += stock_.value(key(goods, d));
        return n;
    }
    // A total stock at or above this keeps a goods out of posted purchases.
    static constexpr double kWellStocked = 250;

    int pickKind()
    {
        // The total weight is computed once, 965 with kMix. For example, a draw of 350 passes
        // Sale's 300, leaves 50, and lands in Retail.
        static const int totalWeight = [] {
            int t = 0;
            for (const KindWeight& k : kMix)
                t += k.weight;
            return t;
        }();
        int r = dice_.below(totalWeight);
        for (const KindWeight& k : kMix) {
            if (r < k.weight)
                return k.kind;
            r -= k.weight;
        }
        // Not reached while r stays below the total weight.
        return int(Bill::Sale);
    }

    void oneBill()
    {
        const int kind = pickKind();
        bool done = false;
        switch (kind) {
        case int(Bill::Purchase): done = purchase(Bill::Purchase, BillPosted); break;
        case int(Bill::Sale): done = sale(Bill::Sale, BillPosted); break;
        case int(Bill::Retail): done = sale(Bill::Retail, BillPosted); break;
        case int(Bill::PurchaseReturn): done = purchaseReturn(); break;
        case int(Bill::SalesReturn): done = salesReturn(); break;
        case int(Bill::Receipt): done = settle(Bill::Receipt); break;
        case int(Bill::Payment): done = settle(Bill::Payment); break;
        case int(Bill::Transfer): done = transfer(); break;
        case int(Bill::GoodsIn): case int(Bill::Loss): case int(Bill::GoodsOut): done = warehouseBill(ToBillType(kind)); break;
        case int(Bill::Expense): case int(Bill::Income): done = moneyBill(ToBillType(kind)); break;
        case int(Bill::BankDeposit): done = bankTransfer(); break;
        // Drafts split evenly between sale and purchase; orders are sales orders 60% of the time.
        case kDraft: done = dice_.chance(0.5) ? sale(Bill::Sale, BillDraft) : purchase(Bill::Purchase, BillDraft); break;
        case kOrder: done = dice_.chance(0.6) ? sale(Bill::SalesOrder, BillSaved) : purchase(Bill::PurchaseOrder, BillSaved); break;
        default: break;
        }
        // If the drawn kind saved nothing, a posted purchase is tried. If that adds no lines
        // either, the loop draws again without counting.
        if (!done)
            purchase(Bill::Purchase, BillPosted); // most often possible; else the next draw
    }

    int pickOf(const std::vector<int>& list) { return list[dice_.below(int(list.size()))]; }
    const GoodsInfo& pickGoods() { return goods_[dice_.below(int(goods_.size()))]; }
    // 70% of picks go to the main warehouse, and the rest split evenly between the other two.
    int pickDepot() { return dice_.chance(0.7) ? depots_[0] : depots_[1 + dice_.below(int(depots_.size()) - 1)]; }

    BillRecord line(const GoodsInfo& g, int depot, double qty, double price, const QString& batch = QString())
    {
        BillRecord l;
        // Rebate 1.0 keeps the rebate price and total equal to the plain ones.
        const double total = cents(qty * price);
        l.set(QStringLiteral("GoodsID"), g.id);
        l.set(QStringLiteral("DepotID"), depot);
        l.set(QStringLiteral("GoodsNum"), qty);
        l.set(QStringLiteral("GoodsUnit"), g.unit);
        l.set(QStringLiteral("RpPrice"), price);
        l.set(QStringLiteral("RpTotal"), total);
        l.set(QStringLiteral("Rebate"), 1.0);
        l.set(QStringLiteral("RebatePrice"), price);
        l.set(QStringLiteral("RebateTotal"), total);
        l.set(QStringLiteral("Price"), price);
        l.set(QStringLiteral("Total"), total);
        // With a second unit, qty 24 at scale 12 gives Number2 2 and Price2 twelve times the line
        // price.
        if (!g.unit2.isEmpty() && g.scale > 1) {
            l.set(QStringLiteral("Number2"), qty / g.scale);
            l.set(QStringLiteral("Price2"), price * g.scale);
        }
        if (!batch.isEmpty())
            l.set(QStringLiteral("Batch"), batch);
        return l;
    }

    static double linesTotal(const BillDocument& doc)
    {
        double t = 0;
        for (const BillRecord& l : doc.lines)
            t += l.number(QStringLiteral("Total"));
        return t;
    }

    // Paid now: all, nothing or a round part of the bill.
    double paidPart(double total)
    {
        // r 0 to 3 (40%) pays all, r 4 to 7 (40%) pays nothing, and the rest pays a share floored
        // to tens. For example, 537.40 at 0.5 is 268.70, so 260 is paid.
        const int r = dice_.below(10);
        if (r < 4)
            return cents(total);
        if (r < 8)
            return 0;
        return std::floor(total * dice_.range(0.2, 0.8) / 10.0) * 10.0;
    }

    // The account money goes out of: the one picked at random when it holds `want`, else the
    // one holding most. A shop pays only what it has, so no account ever falls below zero.
    int payingBank(double want)
    {
        const int picked = pickOf(banks_);
        // The 0.005 tolerance lets an account within half a cent of want still count.
        if (money_.value(picked) >= want - 0.005)
            return picked;
        int richest = banks_.front();
        for (int b : banks_)
            if (money_.value(b) > money_.value(richest))
                richest = b;
        return richest;
    }

    // What `bank` can pay out, in whole cents.
    double holding(int bank) const { return std::max(0.0, std::floor(money_.value(bank) * 100.0 + 1e-6) / 100.0); }

    BillResult save(BillDocument& doc, int mode)
    {
        const BillResult r = SaveBill(doc, mode);
        // The message numbers the bill by its place in the run.
        if (!r)
            throw Stop{QStringLiteral("第%1张单据（%2）：%3").arg(bills_ + 1).arg(BillKindName(doc.billType), r.message())};
        // Counts only saved bills; callers update the mirrors after this returns.
        ++bills_;
        lines_ += int(doc.lines.size());
        return r;
    }

    // Lines of goods picked at random, each goods once per bill; qtyFor gives the quantity of
    // a line (0 skips the goods).
    template <typename QtyFor, typename Make>
    void addLines(BillDocument& doc, int count, QtyFor qtyFor, Make make)
    {
        QSet<int> used;
        // Allows three tries per wanted line. When many goods get quantity 0, the bill ends with
        // fewer lines or none, and each goods is tried once even when skipped.
        for (int tries = 0; tries < count * 3 && doc.lines.size() < count; ++tries) {
            const GoodsInfo& g = pickGoods();
            if (used.contains(g.id))
                continue;
            used.insert(g.id);
            const double q = qtyFor(g);
            if (q > 0)
                doc.lines.append(make(g, q));
        }
    }

    bool purchase(BillType type, int mode)
    {
        BillDocument doc = NewBillDocument(type);
        const int supplier = pickOf(suppliers_);
        doc.header.set(QStringLiteral("CustomerID"), supplier);
        doc.header.set(QStringLiteral("PersonID"), pickOf(salesmen_));
        // Batch goods bought go into a batch named from the simulated date.
        const QString batch = QStringLiteral("P") + App().clock().toString(QStringLiteral("yyMMdd"));
        const bool post = mode == BillPosted;
        // A shop restocks what runs low: goods with plenty in the warehouses are not bought.
        addLines(
            doc, dice_.between(3, 10),
            [&](const GoodsInfo& g) {
                const double q = dice_.between(10, 60);
                // Only posted purchases skip well-stocked goods; drafts and orders take any goods.
                return post && stockOf(g.id) >= kWellStocked ? 0.0 : q;
            },
            [&](const GoodsInfo& g, double q) {
                const double price = g.method == CostFixed ? g.inPrice : cents(g.inPrice * dice_.range(0.9, 1.1));
                // Purchases always go into the main warehouse, fixed-cost goods at their cost and
                // others within 10% of it.
                return line(g, depots_[0], q, price, isBatch(g) ? batch : QString());
            });
        if (doc.lines.isEmpty())
            return false;
        const double total = linesTotal(doc);
        double paid = post ? paidPart(total) : 0;
        // For drafts paid is 0, so the account picked at random is kept.
        const int bank = payingBank(paid);
        if (paid > holding(bank))
            paid = std::floor(holding(bank) / 10.0) * 10.0; // the rest stays owed
        doc.header.set(QStringLiteral("OverTotal"), paid);
        doc.header.set(QStringLiteral("BankID"), bank);
        const BillResult r = save(doc, mode);
        // Drafts and orders change neither stock nor money, so only posted bills update the
        // mirrors.
        if (post) {
            money_[bank] -= paid;
            for (const BillRecord& l : doc.lines)
                stockAt(l.integer(QStringLiteral("GoodsID")), l.integer(QStringLiteral("DepotID"))) += l.number(QStringLiteral("GoodsNum"));
            // The unpaid rest becomes an open item for a later payment.
            if (total - paid > 0.005)
                openPurchases_[supplier].push_back({r.billId, total - paid});
        }
        return true;
    }

    bool sale(BillType type, int mode)
    {
        const bool retail = type == Bill::Retail;
        BillDocument doc = NewBillDocument(type);
        const int customer = retail ? retailCustomer_ : pickOf(customers_);
        doc.header.set(QStringLiteral("CustomerID"), customer);
        doc.header.set(QStringLiteral("SaleManID"), pickOf(salesmen_));
        const int depot = pickDepot();
        const bool post = mode == BillPosted;
        addLines(
            doc, retail ? dice_.between(1, 6) : dice_.between(3, 10),
            [&](const GoodsInfo& g) {
                // A posted sale never takes more than the whole units on hand in the chosen
                // warehouse; a goods with none gives 0 and is skipped.
                const double have = std::floor(stockAt(g.id, depot));
                const double want = retail ? dice_.between(1, 5) : dice_.between(1, 25);
                return post ? std::min(have, want) : want;
            },
            [&](const GoodsInfo& g, double q) {
                const double price = retail ? g.outPrice : cents(g.outPrice * dice_.range(0.92, 1.0));
                return line(g, depot, q, price);
            });
        if (doc.lines.isEmpty())
            return false;
        const double total = linesTotal(doc);
        // Retail is always paid in full into banks_[0], the cash account.
        const double paid = !post ? 0 : retail ? cents(total) : paidPart(total);
        const int bank = retail ? banks_[0] : pickOf(banks_);
        doc.header.set(QStringLiteral("OverTotal"), paid);
        doc.header.set(QStringLiteral("BankID"), bank);
        const BillResult r = save(doc, mode);
        if (!post)
            return true;
        money_[bank] += paid;
        for (const BillRecord& l : doc.lines)
            stockAt(l.integer(QStringLiteral("GoodsID")), depot) -= l.number(QStringLiteral("GoodsNum"));
        // Now and then a sale is found wrong at once and red-reversed.
        if (type == Bill::Sale && bills_ < o_.bills && dice_.chance(0.02)) {
            const BillResult rev = CopyBill(Bill::Sale, r.billId, BillReversal);
            if (!rev)
                throw Stop{QStringLiteral("第%1张单据（红冲）：%2").arg(bills_ + 1).arg(rev.message())};
            ++bills_;
            lines_ += int(doc.lines.size());
            money_[bank] -= paid;
            for (const BillRecord& l : doc.lines)
                stockAt(l.integer(QStringLiteral("GoodsID")), depot) += l.number(QStringLiteral("GoodsNum"));
            return true;
        }
        if (total - paid > 0.005)
            openSales_[customer].push_back({r.billId, total - paid});
        return true;
    }

    bool purchaseReturn()
    {
        BillDocument doc = NewBillDocument(Bill::PurchaseReturn);
        doc.header.set(QStringLiteral("CustomerID"), pickOf(suppliers_));
        const int depot = depots_[0];
        // Returns leave the main warehouse at cost, capped by stock. Half the time the supplier
        // refunds the full amount into a random account.
        addLines(
            doc, dice_.between(1, 3), [&](const GoodsInfo& g) { return std::min(std::floor(stockAt(g.id, depot)), double(dice_.between(1, 10))); },
            [&](const GoodsInfo& g, double q) { return line(g, depot, q, g.inPrice); });
        if (doc.lines.isEmpty())
            return false;
        const double refund = dice_.chance(0.5) ? cents(linesTotal(doc)) : 0.0;
        const int bank = pickOf(banks_);
        doc.header.set(QStringLiteral("OverTotal"), refund);
        doc.header.set(QStringLiteral("BankID"), bank);
        save(doc, BillPosted);
        money_[bank] += refund;
        for (const BillRecord& l : doc.lines)
            stockAt(l.integer(QStringLiteral("GoodsID")), depot) -= l.number(QStringLiteral("GoodsNum"));
        return true;
    }

    bool salesReturn()
    {
        BillDocument doc = NewBillDocument(Bill::SalesReturn);
        doc.header.set(QStringLiteral("CustomerID"), pickOf(customers_));
        const int depot = pickDepot();
        // Customers may return goods with no stock limit; the refund is dropped when the paying
        // account cannot cover it.
        addLines(
            doc, dice_.between(1, 3), [&](const GoodsInfo&) { return double(dice_.between(1, 5)); },
            [&](const GoodsInfo& g, double q) { return line(g, depot, q, g.outPrice); });
        double refund = dice_.chance(0.5) ? cents(linesTotal(doc)) : 0.0;
        const int bank = payingBank(refund);
        if (refund > holding(bank))
            refund = 0; // refunded later, or set against what the customer owes
        doc.header.set(QStringLiteral("OverTotal"), refund);
        doc.header.set(QStringLiteral("BankID"), bank);
        save(doc, BillPosted);
        money_[bank] -= refund;
        for (const BillRecord& l : doc.lines)
            stockAt(l.integer(QStringLiteral("GoodsID")), depot) += l.number(QStringLiteral("GoodsNum"));
        return true;
    }

    // Receipts (113) and payments (103) settle a partner's oldest open bills, the last one
    // perhaps in part, and now and then part of the opening balance. A payment settles no more
    // than its account holds.
    bool settle(BillType type)
    {
        QHash<int, std::deque<OpenBill>>& open = type == Bill::Receipt ? openSales_ : openPurchases_;
        const std::vector<int>& partners = type == Bill::Receipt ? customers_ : suppliers_;
        const int partner = pickOf(partners);
        std::deque<OpenBill>& bills = open[partner];
        const double opening = openingOpen_.value(partner, 0);
        // Fully settled fronts are dropped, so the front is the oldest bill still owed.
        while (!bills.empty() && bills.front().open < 0.005)
            bills.pop_front(); // settled to the cent
        if (bills.empty() && opening < 0.005)
            return false;
        const bool paying = type == Bill::Payment;
        // A payment picks its account by the first amount due; receipts have no budget limit.
        const int bank = paying ? payingBank(bills.empty() ? opening : bills.front().open) : pickOf(banks_);
        double budget = paying ? holding(bank) : 1e18;
        if (budget < 0.01)
            return false;
        BillDocument doc = NewBillDocument(type);
        doc.header.set(QStringLiteral("CustomerID"), partner);
        doc.header.set(QStringLiteral("BankID"), bank);
        double total = 0;
        // Settles `amount` of an open item, or what the budget still allows; returns the amount.
        auto settleLine = [&](int billId, double amount) {
            amount = std::min(cents(amount), budget);
            if (amount < 0.005)
                return 0.0;
            BillRecord l;
            l.set(QStringLiteral("OtherBillID"), billId);
            l.set(QStringLiteral("Total"), amount);
            doc.lines.append(l);
            budget = cents(budget - amount);
            total += amount;
            return amount;
        };
        // The opening balance is settled first when no bills are open, or otherwise 30% of the
        // time. 60% of those settle all of it and the rest half; its line refers to bill 0.
        if (opening >= 0.005 && (bills.empty() || dice_.chance(0.3))) {
            const double amount = settleLine(0, dice_.chance(0.6) ? opening : cents(opening * 0.5));
            openingOpen_[partner] = opening - amount;
        }
        const int count = dice_.between(1, 3);
        for (int i = 0; i < count && !bills.empty() && budget >= 0.01; ++i) {
            OpenBill& b = bills.front();
            // The last of the 1 to 3 bills is settled by half 30% of the time. A short budget
            // leaves the bill open with the rest: a budget of 500 against 800 open settles 500 and
            // leaves 300.
            if (i == count - 1 && dice_.chance(0.3)) {
                const double part = cents(b.open * 0.5);
                if (part > 0) {
                    b.open -= settleLine(b.id, part);
                    break;
                }
            }
            const double settled = settleLine(b.id, b.open);
            if (b.open - settled > 0.005) {
                b.open -= settled;
                break;
            }
            bills.pop_front();
        }
        // No line means nothing could be settled, so no bill is saved.
        if (doc.lines.isEmpty())
            return false;
        save(doc, BillPosted);
        money_[bank] += paying ? -total : total;
        return true;
    }

    bool transfer()
    {
        BillDocument doc = NewBillDocument(Bill::Transfer);
        const int from = depots_[0];
        // Transfers always leave the main warehouse for one of the others; DepotID is the
        // receiving warehouse and Depot2 the sending one.
        const int to = depots_[1 + dice_.below(int(depots_.size()) - 1)];
        doc.header.set(QStringLiteral("DepotID"), to);
        doc.header.set(QStringLiteral("Depot2"), from);
        // At most half the sending stock of a goods moves in one transfer.
        addLines(
            doc, dice_.between(1, 6),
            [&](const GoodsInfo& g) { return std::min(std::floor(stockAt(g.id, from) / 2), double(dice_.between(5, 30))); },
            [&](const GoodsInfo& g, double q) { return line(g, to, q, g.inPrice); });
        if (doc.lines.isEmpty())
            return false;
        save(doc, BillPosted);
        for (const BillRecord& l : doc.lines) {
            stockAt(l.integer(QStringLiteral("GoodsID")), from) -= l.number(QStringLiteral("GoodsNum"));
            stockAt(l.integer(QStringLiteral("GoodsID")), to) += l.number(QStringLiteral("GoodsNum"));
        }
        return true;
    }

    // Goods in (128) at their usual cost; goods out (129) and losses (124) from stock.
    bool warehouseBill(BillType type)
    {
        const bool in = type == Bill::GoodsIn;
        BillDocument doc = NewBillDocument(type);
        const int depot = pickDepot();
        doc.header.set(QStringLiteral("DepotID"), depot);
        // Goods in need no stock; goods out and losses are capped by the whole units on hand.
        addLines(
            doc, dice_.between(1, 5),
            [&](const GoodsInfo& g) {
                const double want = in ? dice_.between(5, 30) : dice_.between(1, 8);
                return in ? want : std::min(std::floor(stockAt(g.id, depot)), want);
            },
            [&](const GoodsInfo& g, double q) { return line(g, depot, q, g.inPrice); });
        if (doc.lines.isEmpty())
            return false;
        save(doc, BillPosted);
        for (const BillRecord& l : doc.lines)
            stockAt(l.integer(QStringLiteral("GoodsID")), depot) += (in ? 1 : -1) * l.number(QStringLiteral("GoodsNum"));
        return true;
    }

    // Expenses (151) are paid only as far as the account holds; income (153) comes in.
    bool moneyBill(BillType type)
    {
        const bool expense = type == Bill::Expense;
        BillDocument doc = NewBillDocument(type);
        // 3000 is the largest single expense line, so the account is chosen to cover one line
        // where it can. Lines stop once the next would overdraw it.
        const int bank = expense ? payingBank(3000) : pickOf(banks_);
        doc.header.set(QStringLiteral("BankID"), bank);
        const std::vector<int>& subjects = expense ? expenseSubjects_ : incomeSubjects_;
        const int n = dice_.between(1, 3);
        double total = 0;
        for (int i = 0; i < n; ++i) {
            const int subject = pickOf(subjects);
            const double amount = cents(dice_.range(50, 3000));
            if (expense && total + amount > holding(bank))
                break;
            BillRecord l;
            l.set(QStringLiteral("SubjectID"), subject);
            l.set(QStringLiteral("Total"), amount);
            doc.lines.append(l);
            total += amount;
        }
        if (doc.lines.isEmpty())
            return false;
        save(doc, BillPosted);
        money_[bank] += expense ? -total : total;
        return true;
    }

    bool bankTransfer()
    {
        BillDocument doc = NewBillDocument(Bill::BankDeposit);
        // Takings piling up in the till go to the bank; otherwise money moves either way.
        const int drawn = dice_.below(int(banks_.size()));
        // When the cash account holds over 50000 it always pays, moving takings to a bank.
        const int from = money_.value(banks_[0]) > 50000 ? 0 : drawn;
        // The receiving index is offset from the paying one by 1 to size-1, so the two always
        // differ: paying index 0 of 3 gives 1 or 2.
        const int to = (from + 1 + dice_.below(int(banks_.size()) - 1)) % int(banks_.size());
        // Whole hundreds, and no more than the paying account holds.
        const double amount = std::min(double(dice_.between(10, 200) * 100), std::floor(holding(banks_[from]) / 100.0) * 100.0);
        if (amount < 100)
            return false;
        doc.header.set(QStringLiteral("BankID"), banks_[to]);
        doc.header.set(QStringLiteral("OutBankID"), banks_[from]);
        doc.header.set(QStringLiteral("BillTotal"), amount);
        save(doc, BillPosted);
        money_[banks_[from]] -= amount;
        money_[banks_[to]] += amount;
        return true;
    }

    const HistoryOptions o_;
    Dice dice_;
    int bills_ = 0;
    int lines_ = 0;
    std::vector<GoodsInfo> goods_;
    // depots_ holds three IDs with the main one first; banks_ holds cash first, then two bank
    // accounts.
    std::vector<int> depots_, banks_, customers_, suppliers_, salesmen_, expenseSubjects_, incomeSubjects_;
    int retailCustomer_ = 0;
    // Quantity per goods and warehouse as posted bills leave it, keyed by key().
    QHash<quint64, double> stock_;
    // Per partner, unpaid bills oldest first: sales for customers, purchases for suppliers.
    QHash<int, std::deque<OpenBill>> openSales_, openPurchases_;
    QHash<int, double> openingOpen_;
    QHash<int, double> money_; // what each cash and bank account holds, as posting leaves it
};
}

HistoryResult GenerateHistory(const HistoryOptions& options)
{
    // A fresh Generator per call, so each run starts from the seed with empty mirrors.
    return Generator(options).run();
}
