#include "bills/billfigures.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "app/billcatalogue.h"
#include "bills/stockledger.h"
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace {
BillProblem atLine(int n, const QString& what, const QString& field)
{
    return {QStringLiteral("单据第%1行%2").arg(n).arg(what), field, n};
}

BillProblem atHeader(const QString& message, const QString& field = QString())
{
    return {message, field, 0};
}

bool inRange(double v)
{
    return FigureInRange(v);
}

// The numeric fields a bill can carry, with the name a message gives them, whether a value
// below 0 has a meaning (a cost can be, a stock count's change is) and whether the field holds
// the cost of the goods on bills that move goods at the ledger's cost.
struct Figure {
    const char* field;
    const char* label;
    bool mayBeNegative;
    bool cost = false;
};

const Figure kLineFigures[] = {
    {"GoodsNum", "数量", false},       {"RpPrice", "单价", false, true}, {"Price", "单价", false, true},
    {"Total", "金额", false, true},    {"Rebate", "折扣", false},        {"Taxrate", "税率", false},
    {"TaxTotal", "税额", false},       {"Number2", "数量", false},       {"Price2", "单价", false, true},
    {"ConstPrice", "成本价", true},    {"ARTotal", "未结金额", true},    {"RpTotal", "单据金额", true},
};

const Figure kHeaderFigures[] = {
    {"BillTotal", "单据金额", false, true}, {"OverTotal", "已付金额", false, true}, {"Number", "数量", false}, {"Price", "单价", true},
};

// Warehouse issues, transfers and production move goods at the cost the ledger gives, and their
// lines' price and amount show that cost: it is computed, not given, and with stock below 0
// somewhere it can be below 0 itself. The checks on signs are for what a user or a file gives.
bool pricedByLedger(const BillKind& kind)
{
    return kind.stock == StockEffect::Transfer || kind.stock == StockEffect::Production
           || (kind.family == BillFamily::Warehouse && kind.stock == StockEffect::OutAtCost);
}

// A stock count records the change found, which may be a loss; a payment or receipt line
// settling a return is negative (settleProblem checks its sign against the bill it settles).
bool mayBeNegative(const BillKind& kind, const Figure& f)
{
    return f.mayBeNegative || kind.stock == StockEffect::Count || (f.cost && pricedByLedger(kind))
           || (kind.settles && qstrcmp(f.field, "Total") == 0);
}

QString label(const Figure& f)
{
    return QString::fromUtf8(f.label);
}

BillProblem lineFigures(const BillKind& kind, const BillRecord& l, int n)
{
    for (const Figure& f : kLineFigures) {
        const QString field = QString::fromLatin1(f.field);
        if (!l.has(field) || l.value(field).isNull())
            continue;
        const double v = l.number(field);
        if (!inRange(v))
            return atLine(n, label(f) + QStringLiteral("超出范围"), field);
        if (v < 0 && !mayBeNegative(kind, f))
            return atLine(n, label(f) + QStringLiteral("不能为负数"), field);
    }
    // A rate is a fraction; 13 meant as 13 % would tax the line 1300 %.
    if (l.has(QStringLiteral("Taxrate")) && l.number(QStringLiteral("Taxrate")) >= 1)
        return atLine(n, QStringLiteral("税率应为小数，如 0.13"), QStringLiteral("Taxrate"));
    return {};
}

// What a payment or receipt may still settle on the bill it names (0: the partner's opening
// balance), before this one is posted, signed as the money editor lists it: a return is open
// with a negative amount. 0 when the bill is not one of the partner's posted bills of the kinds
// the payment or receipt settles.
double openAmount(const BillKind& kind, int customer, int other)
{
    QSqlDatabase db = AccountDb();
    const QString settled = QStringLiteral("SELECT COALESCE(SUM(L.Total),0) FROM BillMoneyList L JOIN BillMoney M ON M.ID=L.BillID "
                                           "WHERE L.OtherBillID=? AND M.BillType=? AND M.BillMode=?");
    if (other == 0) {
        const double init = QueryScalar(db, QStringLiteral("SELECT COALESCE(InitMoney,0) FROM Customer WHERE ID=?"), {customer}).toDouble();
        const double done = QueryScalar(db, settled + QStringLiteral(" AND M.CustomerID=?"), {0, int(kind.type), int(BillPosted), customer})
                                .toDouble();
        return init - done;
    }
    const QString table = QString::fromLatin1(kind.settles); // the catalogue's table name
    QSqlQuery q = RunSql(db, QStringLiteral("SELECT BillType,ABS(COALESCE(BillTotal,0))-ABS(COALESCE(OverTotal,0)) FROM %1 "
                                            "WHERE ID=? AND BillMode=? AND CustomerID=?")
                                 .arg(table),
                         {other, int(BillPosted), customer});
    if (!q.next())
        return 0; // not a posted bill of the partner: nothing to settle
    const BillKind* bill = FindBillKind(q.value(0).toInt());
    const double unpaid = q.value(1).toDouble();
    q.finish();
    if (!bill || (bill->partner != PartnerEffect::RaisesByUnpaid && bill->partner != PartnerEffect::LowersByUnpaid))
        return 0; // an order or quotation is owed nothing
    const double done = std::fabs(QueryScalar(db, settled, {other, int(kind.type), int(BillPosted)}).toDouble());
    return (bill->isReturn() ? -1 : 1) * (unpaid - done);
}

// Each bill once per payment or receipt; when posting, each line goes the way of what is open
// on its bill (a return's negatively) and no further, and the lines together pay or receive.
BillProblem settleProblem(const BillKind& kind, const BillDocument& doc, int mode)
{
    const int customer = doc.header.integer(QStringLiteral("CustomerID"));
    QSet<int> seen;
    double sum = 0;
    for (int i = 0; i < doc.lines.size(); ++i) {
        const BillRecord& l = doc.lines[i];
        const int other = l.integer(QStringLiteral("OtherBillID"));
        if (seen.contains(other))
            return atLine(i + 1, QStringLiteral("结算的单据重复"), QStringLiteral("OtherBillID"));
        seen.insert(other);
        const double amount = l.number(QStringLiteral("Total"));
        sum += amount;
        if (mode != BillPosted)
            continue;
        const double open = openAmount(kind, customer, other);
        if (std::fabs(open) <= MoneyTolerance())
            return atLine(i + 1, QStringLiteral("结算的单据已结清或不存在"), QStringLiteral("OtherBillID"));
        if (amount * open < 0)
            return atLine(i + 1, open < 0 ? QStringLiteral("结算退货单的金额应为负数") : QStringLiteral("结算金额不能为负数"),
                          QStringLiteral("Total"));
        if (std::fabs(amount) > std::fabs(open) + MoneyTolerance())
            return atLine(i + 1, QStringLiteral("结算金额超过未结算金额"), QStringLiteral("Total"));
    }
    if (mode == BillPosted && sum < -MoneyTolerance())
        return atHeader(kind.isPurchaseSide() ? QStringLiteral("付款金额合计不能为负数！") : QStringLiteral("收款金额合计不能为负数！"),
                        QStringLiteral("BillTotal"));
    return {};
}

BillProblem moneyProblem(const BillKind& kind, const BillDocument& doc, int mode)
{
    const BillRecord& h = doc.header;
    if (kind.twoBanks()) {
        if (h.number(QStringLiteral("BillTotal")) <= 0 || MoneyIsZero(h.number(QStringLiteral("BillTotal"))))
            return atHeader(QStringLiteral("金额必须大于零！"), QStringLiteral("BillTotal"));
        if (h.integer(QStringLiteral("BankID")) == h.integer(QStringLiteral("OutBankID")))
            return atHeader(QStringLiteral("转入和转出不能是同一个账户！"), QStringLiteral("BankID"));
        return {};
    }
    if (doc.lines.isEmpty())
        return atHeader(QStringLiteral("单据没有明细！"));
    for (int i = 0; i < doc.lines.size(); ++i)
        if (MoneyIsZero(doc.lines[i].number(QStringLiteral("Total"))))
            return atLine(i + 1, QStringLiteral("金额不能为零"), QStringLiteral("Total"));
    return kind.settles ? settleProblem(kind, doc, mode) : BillProblem{};
}
}

BillProblem FindFigureProblem(const BillDocument& doc, int mode)
{
    const BillKind* kind = FindBillKind(doc.billType);
    if (!kind)
        return atHeader(QStringLiteral("单据类型不存在！"));
    const BillRecord& h = doc.header;
    for (const Figure& f : kHeaderFigures) {
        const QString field = QString::fromLatin1(f.field);
        if (!h.has(field) || h.value(field).isNull())
            continue;
        const double v = h.number(field);
        if (!inRange(v))
            return atHeader(label(f) + QStringLiteral("超出范围！"), field);
        if (v < 0 && !mayBeNegative(*kind, f))
            return atHeader(label(f) + QStringLiteral("不能为负数！"), field);
    }
    double total = 0;
    for (int i = 0; i < doc.lines.size(); ++i) {
        if (BillProblem p = lineFigures(*kind, doc.lines[i], i + 1); !p.ok())
            return p;
        total += doc.lines[i].number(QStringLiteral("Total"));
    }
    if (!inRange(total))
        return atHeader(QStringLiteral("单据金额超出范围！"), QStringLiteral("BillTotal"));
    if (kind->stock == StockEffect::Transfer)
        for (int i = 0; i < doc.lines.size(); ++i)
            if (doc.lines[i].integer(QStringLiteral("DepotID")) == h.integer(QStringLiteral("Depot2")))
                return atLine(i + 1, QStringLiteral("调入仓库不能与调出仓库相同"), QStringLiteral("DepotName"));
    // a draft may still be incomplete; what reaches the books may not
    if (mode == BillPosted && (kind->family == BillFamily::Money || kind->family == BillFamily::BankDeposit))
        return moneyProblem(*kind, doc, mode);
    return {};
}

BillProblem FindStockShortage(const BillDocument& doc)
{
    const BillKind* kind = FindBillKind(doc.billType);
    if (!kind || StrToBoolOrFalse(ReadSysIni(QStringLiteral("NumberCan0"))))
        return {};
    const BillRecord& h = doc.header;
    const bool assembly = kind->stock == StockEffect::Production && h.integer(QStringLiteral("WorkType")) == 0;
    const bool linesIssue = kind->stock == StockEffect::OutAtCost || kind->stock == StockEffect::Transfer || assembly;
    // Demand per goods and warehouse, with the first line that asks for it.
    struct Demand {
        double qty = 0;
        int line = 0;
    };
    QHash<QPair<int, int>, Demand> demand;
    if (linesIssue) {
        for (int i = 0; i < doc.lines.size(); ++i) {
            const BillRecord& l = doc.lines[i];
            if (l.integer(QStringLiteral("OtherGoods")) == 1)
                continue; // bought in for one sale: never in stock
            const int depot = kind->stock == StockEffect::Transfer ? h.integer(QStringLiteral("Depot2")) : l.integer(QStringLiteral("DepotID"));
            Demand& d = demand[{l.integer(QStringLiteral("GoodsID")), depot}];
            d.qty += l.number(QStringLiteral("GoodsNum"));
            if (d.line == 0)
                d.line = i + 1;
        }
    }
    if (kind->stock == StockEffect::Production && h.integer(QStringLiteral("WorkType")) == 1)
        demand[{h.integer(QStringLiteral("GoodsID")), h.integer(QStringLiteral("DepotID"))}].qty += h.number(QStringLiteral("Number"));
    const QHash<GoodsDepot, double> stock = StocksOnHand(demand.keys().toVector());
    for (auto it = demand.cbegin(); it != demand.cend(); ++it) {
        const double onHand = stock.value(it.key());
        // the user needs both figures to decide what to change
        if (it->qty > onHand + 1e-9)
            return it->line ? atLine(it->line,
                                     QStringLiteral("库存不足：现有 %1，需要 %2").arg(FormatFloat(onHand, true), FormatFloat(it->qty, true)),
                                     QStringLiteral("GoodsNum"))
                            : atHeader(QStringLiteral("拆卸商品库存不足！"), QStringLiteral("Number"));
    }
    return {};
}
