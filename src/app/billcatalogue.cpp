/*
 * Holds every bill kind in one table of rows and answers each per-kind question by scanning it.
 * makeKinds lists the program's own kinds and then the four group codes. catalogue() builds that
 * list once, reserves spare room, and hands out the same list from then on, so AddBillKind can
 * append within the room without moving rows that FindBillKind and FindBillKindByKey have already
 * returned. ExpandKindMarks turns report statement marks into code lists through ReportKindSet.
 * numberedKinds and BillKindChoices order subsets by the rows' numbering and choiceOrder fields.
 */
#include "app/billcatalogue.h"
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {
using T = BillType;
using F = BillFamily;
using S = BillSide;
using E = StockEffect;
using P = PartnerEffect;
using R = TradeRole;
using L = LineLayout;
using Q = LineQuery;

// Report sets: purchases (goods bought and returned), sales (sold, returned, retail), salesOut
// (sold and retail), returns, warehouseMoves (the warehouse bills but the count), warehouseIn
// (those that bring goods into their line's warehouse), moneyIn (money received or deposited),
// cashJournal (money bills in the cash journal), otherMoney (expenses and income).
QList<BillKind> makeKinds()
{
    // Rows use designated initializers, so every omitted field keeps BillKind's default: not
    // postable, no stock or partner effect, numbering 0, no choice and no report set. The order
    // here is the order ReportKindSet lists codes in, and the group rows come after all program
    // kinds. StockCount and BankDeposit have numbering 0, so they stay out of the numbering list.
    // The four group rows have no prefix, numbering, choice or report set.
    return {
        {.type = T::PurchaseOrder, .key = "PurchaseOrder", .name = "采购订单", .prefix = "JHD", .headerTable = "BillStock",
         .lineTable = "BillStockList", .family = F::Trade, .side = S::Purchase, .partnerMode = 62, .tradeRole = R::Order,
         .lineLayout = L::Order, .lineQuery = Q::Trade, .numbering = 2, .choice = "  采购订单", .choiceOrder = 2},
        {.type = T::Purchase, .key = "Purchase", .name = "采购单", .prefix = "JH", .headerTable = "BillStock",
         .lineTable = "BillStockList", .family = F::Trade, .side = S::Purchase, .postable = true, .stock = E::InAtPrice,
         .bankSign = -1, .partner = P::RaisesByUnpaid, .lastPrice = true, .partnerMode = 62, .tradeRole = R::Delivery,
         .lineLayout = L::Purchase, .lineQuery = Q::Trade, .numbering = 3, .choice = "  采购入库单", .choiceOrder = 3,
         .reportSets = "purchases"},
        {.type = T::Payment, .key = "Payment", .name = "采购付款单", .prefix = "JHF", .headerTable = "BillMoney",
         .lineTable = "BillMoneyList", .family = F::Money, .side = S::Purchase, .postable = true, .bankSign = -1,
         .partner = P::LowersByAmount, .settles = "BillStock", .partnerMode = 62, .numbering = 5, .choice = "  采购付款单",
         .choiceOrder = 4, .reportSets = "cashJournal"},
        {.type = T::PurchaseReturn, .key = "PurchaseReturn", .name = "采购退货单", .prefix = "JHT", .headerTable = "BillStock",
         .lineTable = "BillStockList", .family = F::Trade, .side = S::Purchase, .postable = true, .stock = E::OutAtCost,
         .bankSign = +1, .partner = P::LowersByUnpaid, .partnerMode = 62, .tradeRole = R::Return, .lineLayout = L::Return,
         .lineQuery = Q::Trade, .numbering = 4, .choice = "  采购退货单", .choiceOrder = 5, .reportSets = "purchases returns"},
        {.type = T::PurchaseQuote, .key = "PurchaseQuote", .name = "供应商报价单", .prefix = "JHBJ", .headerTable = "BillStock",
         .lineTable = "BillStockList", .family = F::Trade, .side = S::Purchase, .partnerMode = 62, .tradeRole = R::Quote,
         .lineLayout = L::Quote, .lineQuery = Q::Trade, .numbering = 1, .choice = "  供应商报价单", .choiceOrder = 1},
        {.type = T::SalesOrder, .key = "SalesOrder", .name = "销售订单", .prefix = "XSD", .headerTable = "BillSale",
         .lineTable = "BillSaleList", .family = F::Trade, .side = S::Sales, .partnerMode = 61, .tradeRole = R::Order,
         .lineLayout = L::Order, .lineQuery = Q::TradeBoughtIn, .numbering = 6, .choice = "  销售订单", .choiceOrder = 2},
        {.type = T::Sale, .key = "Sale", .name = "销售单", .prefix = "XS", .headerTable = "BillSale", .lineTable = "BillSaleList",
         .family = F::Trade, .side = S::Sales, .postable = true, .stock = E::OutAtCost, .bankSign = +1,
         .partner = P::RaisesByUnpaid, .lastPrice = true, .partnerMode = 61, .tradeRole = R::Delivery, .lineLayout = L::Sale,
         .lineQuery = Q::TradeBoughtIn, .numbering = 7, .choice = "  销售单", .choiceOrder = 3, .reportSets = "sales salesOut"},
        {.type = T::Receipt, .key = "Receipt", .name = "销售收款单", .prefix = "XSF", .headerTable = "BillMoney",
         .lineTable = "BillMoneyList", .family = F::Money, .side = S::Sales, .postable = true, .bankSign = +1,
         .partner = P::LowersByAmount, .settles = "BillSale", .partnerMode = 61, .numbering = 11, .choice = "  销售收款单",
         .choiceOrder = 4, .reportSets = "moneyIn cashJournal"},
        {.type = T::SalesReturn, .key = "SalesReturn", .name = "销售退货单", .prefix = "XST", .headerTable = "BillSale",
         .lineTable = "BillSaleList", .family = F::Trade, .side = S::Sales, .postable = true, .stock = E::InAtCost,
         .bankSign = -1, .partner = P::LowersByUnpaid, .partnerMode = 61, .tradeRole = R::Return, .lineLayout = L::Return,
         .lineQuery = Q::TradeBoughtIn, .numbering = 8, .choice = "  销售退货单", .choiceOrder = 5, .reportSets = "sales returns"},
        {.type = T::Retail, .key = "Retail", .name = "零售单", .prefix = "LS", .headerTable = "BillSale", .lineTable = "BillSaleList",
         .family = F::PointOfSale, .side = S::Sales, .postable = true, .stock = E::OutAtCost, .bankSign = +1,
         .partner = P::RaisesByUnpaid, .partnerMode = 61, .lineLayout = L::Retail, .lineQuery = Q::TradeBoughtIn,
         .numbering = 9, .choice = "  零售单(POS)", .choiceOrder = 6, .reportSets = "sales salesOut"},
        {.type = T::SalesQuote, .key = "SalesQuote", .name = "客户报价单", .prefix = "XSBJ", .headerTable = "BillSale",
         .lineTable = "BillSaleList", .family = F::Trade, .side = S::Sales, .partnerMode = 61, .tradeRole = R::Quote,
         .lineLayout = L::Quote, .lineQuery = Q::TradeBoughtIn, .numbering = 10, .choice = "  客户报价单", .choiceOrder = 1},
        {.type = T::MaterialIssue, .key = "MaterialIssue", .name = "领料单", .prefix = "LL", .headerTable = "BillDepot",
         .lineTable = "BillDepotList", .family = F::Warehouse, .side = S::Warehouse, .postable = true, .stock = E::OutAtCost,
         .lineLayout = L::Warehouse, .lineQuery = Q::Warehouse, .numbering = 14, .choice = "  领料单", .choiceOrder = 1,
         .reportSets = "warehouseMoves"},
        {.type = T::MaterialReturn, .key = "MaterialReturn", .name = "退料单", .prefix = "TL", .headerTable = "BillDepot",
         .lineTable = "BillDepotList", .family = F::Warehouse, .side = S::Warehouse, .postable = true, .stock = E::InAtCost,
         .lineLayout = L::Warehouse, .lineQuery = Q::Warehouse, .numbering = 15, .choice = "  退料单", .choiceOrder = 2,
         .reportSets = "warehouseMoves warehouseIn"},
        {.type = T::Loss, .key = "Loss", .name = "报损单", .prefix = "BS", .headerTable = "BillDepot", .lineTable = "BillDepotList",
         .family = F::Warehouse, .side = S::Warehouse, .postable = true, .stock = E::OutAtCost, .lineLayout = L::Warehouse,
         .lineQuery = Q::Warehouse, .numbering = 16, .choice = "  报损单", .choiceOrder = 3, .reportSets = "warehouseMoves"},
        {.type = T::Surplus, .key = "Surplus", .name = "报溢单", .prefix = "BY", .headerTable = "BillDepot",
         .lineTable = "BillDepotList", .family = F::Warehouse, .side = S::Warehouse, .postable = true, .stock = E::InAtCost,
         .lineLayout = L::Warehouse, .lineQuery = Q::Warehouse, .numbering = 17, .choice = "  报溢单", .choiceOrder = 4,
         .reportSets = "warehouseMoves warehouseIn"},
        {.type = T::GoodsIn, .key = "GoodsIn", .name = "入仓单", .prefix = "RK", .headerTable = "BillDepot",
         .lineTable = "BillDepotList", .family = F::Warehouse, .side = S::Warehouse, .postable = true, .stock = E::InAtCost,
         .lineLayout = L::Warehouse, .lineQuery = Q::Warehouse, .numbering = 18, .choice = "  货品入仓单", .choiceOrder = 5,
         .reportSets = "warehouseMoves warehouseIn"},
        {.type = T::GoodsOut, .key = "GoodsOut", .name = "出仓单", .prefix = "QC", .headerTable = "BillDepot",
         .lineTable = "BillDepotList", .family = F::Warehouse, .side = S::Warehouse, .postable = true, .stock = E::OutAtCost,
         .lineLayout = L::Warehouse, .lineQuery = Q::Warehouse, .numbering = 19, .choice = "  货品出仓单", .choiceOrder = 6,
         .reportSets = "warehouseMoves"},
        {.type = T::StockCount, .key = "StockCount", .name = "盘点单", .prefix = "PD", .headerTable = "BillDepot",
         .lineTable = "CheckGoods", .family = F::Warehouse, .side = S::Warehouse, .postable = true, .stock = E::Count,
         .lineLayout = L::StockCount, .lineQuery = Q::StockCount, .choice = "  库存盘点", .choiceOrder = 7},
        {.type = T::Transfer, .key = "Transfer", .name = "调拔单", .prefix = "DB", .headerTable = "BillDepot",
         .lineTable = "BillDepotList", .family = F::Warehouse, .side = S::Warehouse, .postable = true, .stock = E::Transfer,
         .lineLayout = L::Warehouse, .lineQuery = Q::Warehouse, .numbering = 20, .choice = "  仓库调拨", .choiceOrder = 8,
         .reportSets = "warehouseMoves warehouseIn"},
        {.type = T::MaterialList, .key = "MaterialList", .name = "生产配料单", .prefix = "PL", .headerTable = "BillWork",
         .lineTable = "BillWorkList", .family = F::Production, .side = S::Warehouse, .lineLayout = L::Production,
         .lineQuery = Q::Production, .numbering = 22, .choice = "  生产配料单", .choiceOrder = 9},
        {.type = T::Assembly, .key = "Assembly", .name = "生产组装单", .prefix = "ZZ", .headerTable = "BillWork",
         .lineTable = "BillWorkList", .family = F::Production, .side = S::Warehouse, .postable = true, .stock = E::Production,
         .lineLayout = L::Production, .lineQuery = Q::Production, .numbering = 21, .choice = "  组装拆卸", .choiceOrder = 10},
        {.type = T::Expense, .key = "Expense", .name = "其它费用单", .prefix = "FY", .headerTable = "BillMoney",
         .lineTable = "BillMoneyList", .family = F::Money, .side = S::Money, .postable = true, .bankSign = -1, .numbering = 12,
         .choice = " 其它费用单", .choiceOrder = 1, .reportSets = "otherMoney"},
        {.type = T::Income, .key = "Income", .name = "其它收入单", .prefix = "SY", .headerTable = "BillMoney",
         .lineTable = "BillMoneyList", .family = F::Money, .side = S::Money, .postable = true, .bankSign = +1, .numbering = 13,
         .choice = " 其它收入单", .choiceOrder = 2, .reportSets = "otherMoney"},
        {.type = T::BankDeposit, .key = "BankDeposit", .name = "银行存取款", .prefix = "CQ", .headerTable = "BillMoney",
         .lineTable = "BillMoneyList", .family = F::BankDeposit, .side = S::Money, .postable = true, .bankSign = +1,
         .choice = " 银行存取款", .choiceOrder = 3, .reportSets = "moneyIn cashJournal"},
        // Group codes: all bills of one header table, for the query center.
        {.type = T::AllPurchase, .key = "AllPurchase", .name = "全部采购单", .headerTable = "BillStock",
         .lineTable = "BillStockList", .family = F::Group, .side = S::Purchase, .partnerMode = 62},
        {.type = T::AllSales, .key = "AllSales", .name = "全部销售单", .headerTable = "BillSale", .lineTable = "BillSaleList",
         .family = F::Group, .side = S::Sales, .partnerMode = 61},
        {.type = T::AllWarehouse, .key = "AllWarehouse", .name = "全部仓库单据", .headerTable = "BillDepot",
         .lineTable = "BillDepotList", .family = F::Group, .side = S::Warehouse},
        {.type = T::AllMoney, .key = "AllMoney", .name = "全部钱流单据", .headerTable = "BillMoney",
         .lineTable = "BillMoneyList", .family = F::Group, .side = S::Money},
    };
}

// The kinds of the numbering settings' list, in its order.
QList<const BillKind*> numberedKinds()
{
    // Collects only rows with a positive numbering, so StockCount, BankDeposit and the group codes
    // are left out.
    QList<const BillKind*> out;
    for (const BillKind& k : BillKinds())
        if (k.numbering > 0)
            out.append(&k);
    // The shown rows use each number from 1 to 22 once, so the order is fully fixed. std::sort is
    // not stable, so an added kind that reuses a number has no set place next to its twin. The
    // first entries are PurchaseQuote (1), PurchaseOrder (2) and Purchase (3); MaterialList (22)
    // comes last.
    std::sort(out.begin(), out.end(), [](const BillKind* a, const BillKind* b) { return a->numbering < b->numbering; });
    return out;
}
}

bool BillKind::inReportSet(const QString& set) const
{
    // The space-separated list is matched by whole names only. For example, "sales" is found in
    // "sales salesOut" but "sale" is not, and a row with an empty list belongs to no set.
    return QString::fromLatin1(reportSets).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(set);
}

namespace {
QList<BillKind>& catalogue()
{
    // A function-local static, so the lambda runs once, on the first call of any catalogue
    // function.
    static QList<BillKind> kinds = [] {
        QList<BillKind> k = makeKinds();
        // Room for added kinds: the rows never move, so FindBillKind's pointers stay valid.
        k.reserve(k.size() + 32);
        return k;
    }();
    return kinds;
}
}

const QList<BillKind>& BillKinds()
{
    // The same list every time; kinds added at run time appear at its end.
    return catalogue();
}

Result AddBillKind(const BillKind& kind)
{
    QList<BillKind>& kinds = catalogue();
    // A kind is refused when either its type code or its key is already used, whether by a program
    // row or by an earlier added one.
    if (FindBillKind(kind.type) || FindBillKindByKey(QLatin1String(kind.key)))
        return Result::failure(QStringLiteral("单据类别 %1 已经存在").arg(int(kind.type)));
    // Appending past capacity would reallocate the list and leave every earlier returned BillKind
    // pointer dangling, so this fails instead.
    if (kinds.size() >= kinds.capacity())
        return Result::failure(QStringLiteral("单据类别太多"));
    // The row is copied in, but its const char* fields still point at the caller's strings.
    kinds.append(kind);
    return Result::success();
}

void RemoveAddedBillKind(BillType type)
{
    QList<BillKind>& kinds = catalogue();
    // Removes only when the last row has this type and the list is longer than the built-in rows,
    // which are counted by building a fresh makeKinds list. A program row is never removed this
    // way. With A then B added, RemoveAddedBillKind(A) does nothing because A is not last.
    if (!kinds.isEmpty() && kinds.last().type == type && kinds.size() > makeKinds().size())
        kinds.removeLast();
}

const BillKind* FindBillKind(BillType type)
{
    // A linear scan in catalogue order that returns a pointer into the static list; the first row
    // with the type wins.
    for (const BillKind& k : BillKinds())
        if (k.type == type)
            return &k;
    return nullptr;
}

const BillKind* FindBillKind(int storedCode)
{
    // ToBillType casts without checking, so a code that no row carries, such as 999, comes back as
    // nullptr.
    return FindBillKind(ToBillType(storedCode));
}

const BillKind* FindBillKindByKey(const QString& key)
{
    // The comparison is exact and case-sensitive: "Sale" matches, "sale" does not.
    for (const BillKind& k : BillKinds())
        if (key == QLatin1String(k.key))
            return &k;
    return nullptr;
}

QString BillCodePrefix(BillType type)
{
    const BillKind* k = FindBillKind(type);
    // An unknown type gives a null string. A group code gives an empty one, since its row has no
    // prefix.
    return k ? QString::fromUtf8(k->prefix) : QString();
}

QString BillTableName(BillType type, bool header)
{
    const BillKind* k = FindBillKind(type);
    if (!k)
        return QString();
    // Prefix and name are read as UTF-8, but table names as Latin-1, since they are plain ASCII
    // identifiers.
    return QString::fromLatin1(header ? k->headerTable : k->lineTable);
}

QString BillKindName(BillType type)
{
    const BillKind* k = FindBillKind(type);
    return k ? QString::fromUtf8(k->name) : QString();
}

QString ReportKindSet(const QString& set)
{
    QStringList codes;
    // For example, "sales" gathers Sale, SalesReturn and Retail, and "returns" gives "104, 115".
    for (const BillKind& k : BillKinds())
        if (k.inReportSet(set))
            codes << QString::number(int(k.type));
    return codes.join(QStringLiteral(", "));
}

ResultOf<QString> ExpandKindMarks(const QString& statement)
{
    // Matches "{{kind:KEY}}" and "{{kinds:SET}}". Capture 1 picks the form, and capture 2 is a run
    // of word characters, so a mark with a space or hyphen in its name is left in the text
    // untouched.
    static const QRegularExpression mark(QStringLiteral("\\{\\{(kinds?):(\\w+)\\}\\}"));
    QString out;
    qsizetype at = 0;
    for (auto it = mark.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString codes;
        if (m.captured(1) == QLatin1String("kinds")) {
            // Both an unknown set and a known set with no member kind yield empty codes, and both
            // are refused.
            codes = ReportKindSet(m.captured(2));
        } else if (const BillKind* k = FindBillKindByKey(m.captured(2))) {
            codes = QString::number(int(k->type));
        }
        // The first unresolved mark fails the whole statement, and the error names the mark as
        // written, braces included.
        if (codes.isEmpty())
            return ResultOf<QString>::failure(QStringLiteral("语句中的单据类别 %1 不存在").arg(m.captured(0)));
        // This copies the text between the previous match and this one, then the codes. "IN
        // ({{kind:Sale}})" becomes "IN (112)".
        out += statement.mid(at, m.capturedStart() - at) + codes;
        at = m.capturedEnd();
    }
    // This appends the text after the last mark; a statement with no marks comes back unchanged.
    return out + statement.mid(at);
}

QString BillKindNames()
{
    QStringList names;
    // Names and codes both come from numberedKinds, so line i of BillKindNames belongs to line i
    // of BillKindCodes.
    for (const BillKind* k : numberedKinds())
        names << QString::fromUtf8(k->name);
    return names.join(QLatin1Char('\n'));
}

QString BillKindCodes()
{
    QStringList codes;
    for (const BillKind* k : numberedKinds())
        codes << QString::number(int(k->type));
    return codes.join(QLatin1Char('\n'));
}

QList<QPair<QString, BillType>> BillKindChoices(BillType type)
{
    // Only the side of the given type is used, so a group code also gets the choices of its side.
    // For example, AllSales gives the same six entries as Sale. An unknown type leaves offered
    // empty.
    const BillKind* of = FindBillKind(type);
    QList<const BillKind*> offered;
    if (of)
        for (const BillKind& k : BillKinds())
            if (k.choice && k.side == of->side)
                offered.append(&k);
    // For the sales side the order is SalesQuote, SalesOrder, Sale, Receipt, SalesReturn, Retail.
    // The shown rows have distinct choiceOrder values within each side, so the unstable sort still
    // gives one order.
    std::sort(offered.begin(), offered.end(), [](const BillKind* a, const BillKind* b) { return a->choiceOrder < b->choiceOrder; });
    QList<QPair<QString, BillType>> out;
    for (const BillKind* k : offered)
        out.append({QString::fromUtf8(k->choice), k->type});
    return out;
}

QString FormatBillNumber(const QString& format, const QString& prefix, const QString& date,
                         const QString& separator, const QString& custom, const QString& serial)
{
    QString s = format;
    // Replacements run one after another over the growing text, so a value that contains a later
    // placeholder gets that placeholder replaced too. For example, a custom text holding "自增序号"
    // ends up showing the serial.
    s.replace(QStringLiteral("单据简拼"), prefix);
    s.replace(QStringLiteral("年月日"), date);
    s.replace(QStringLiteral("分隔符"), separator);
    s.replace(QStringLiteral("自定义"), custom);
    s.replace(QStringLiteral("自增序号"), serial);
    // "+" only joins the parts in the format. For example, "单据简拼+分隔符+自增序号" with prefix "XS",
    // separator "-" and serial "0007" gives "XS-0007". A separator of "+" would vanish here as
    // well.
    s.remove(QLatin1Char('+'));
    return s;
}
