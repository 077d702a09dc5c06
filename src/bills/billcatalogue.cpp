/*
 * Holds the fixed table of bill kinds, built once on the first call to BillKinds, and answers
 * lookups by numeric type: code prefix, header or line table, and display name. The group codes
 * 108, 119, 149 and 155 stand for all bills that share one header table and have no prefix. The
 * BillKind methods classify a type by switching on Bill values. kNumberedKinds and BillKindChoices
 * give fixed orderings for the numbering settings and the kind menus.
 */
#include "bills/billcatalogue.h"

namespace {
using F = BillFamily;
using S = BillSide;
using E = StockEffect;
using P = PartnerEffect;

QList<BillKind> makeKinds()
{
    // Entries follow BillKind's field order: type, name, code prefix, header table, line table,
    // then the classification fields. The stock count (130) is the only kind whose line table is
    // CheckGoods.
    return {
        {101, "采购订单", "JHD", "BillStock", "BillStockList", F::Trade, S::Purchase, false, E::None, 0, P::None, false, nullptr, 62},
        {102, "采购单", "JH", "BillStock", "BillStockList", F::Trade, S::Purchase, true, E::InAtPrice, -1, P::RaisesByUnpaid, true, nullptr, 62},
        {103, "采购付款单", "JHF", "BillMoney", "BillMoneyList", F::Money, S::Purchase, true, E::None, -1, P::LowersByAmount, false, "BillStock", 62},
        {104, "采购退货单", "JHT", "BillStock", "BillStockList", F::Trade, S::Purchase, true, E::OutAtCost, +1, P::LowersByUnpaid, false, nullptr, 62},
        {105, "供应商报价单", "JHBJ", "BillStock", "BillStockList", F::Trade, S::Purchase, false, E::None, 0, P::None, false, nullptr, 62},
        {111, "销售订单", "XSD", "BillSale", "BillSaleList", F::Trade, S::Sales, false, E::None, 0, P::None, false, nullptr, 61},
        {112, "销售单", "XS", "BillSale", "BillSaleList", F::Trade, S::Sales, true, E::OutAtCost, +1, P::RaisesByUnpaid, true, nullptr, 61},
        {113, "销售收款单", "XSF", "BillMoney", "BillMoneyList", F::Money, S::Sales, true, E::None, +1, P::LowersByAmount, false, "BillSale", 61},
        {115, "销售退货单", "XST", "BillSale", "BillSaleList", F::Trade, S::Sales, true, E::InAtCost, -1, P::LowersByUnpaid, false, nullptr, 61},
        {116, "零售单", "LS", "BillSale", "BillSaleList", F::PointOfSale, S::Sales, true, E::OutAtCost, +1, P::RaisesByUnpaid, false, nullptr, 61},
        {117, "客户报价单", "XSBJ", "BillSale", "BillSaleList", F::Trade, S::Sales, false, E::None, 0, P::None, false, nullptr, 61},
        {122, "领料单", "LL", "BillDepot", "BillDepotList", F::Warehouse, S::Warehouse, true, E::OutAtCost, 0, P::None, false, nullptr, 0},
        {123, "退料单", "TL", "BillDepot", "BillDepotList", F::Warehouse, S::Warehouse, true, E::InAtCost, 0, P::None, false, nullptr, 0},
        {124, "报损单", "BS", "BillDepot", "BillDepotList", F::Warehouse, S::Warehouse, true, E::OutAtCost, 0, P::None, false, nullptr, 0},
        {125, "报溢单", "BY", "BillDepot", "BillDepotList", F::Warehouse, S::Warehouse, true, E::InAtCost, 0, P::None, false, nullptr, 0},
        {128, "入仓单", "RK", "BillDepot", "BillDepotList", F::Warehouse, S::Warehouse, true, E::InAtCost, 0, P::None, false, nullptr, 0},
        {129, "出仓单", "QC", "BillDepot", "BillDepotList", F::Warehouse, S::Warehouse, true, E::OutAtCost, 0, P::None, false, nullptr, 0},
        {130, "盘点单", "PD", "BillDepot", "CheckGoods", F::Warehouse, S::Warehouse, true, E::Count, 0, P::None, false, nullptr, 0},
        {131, "调拔单", "DB", "BillDepot", "BillDepotList", F::Warehouse, S::Warehouse, true, E::Transfer, 0, P::None, false, nullptr, 0},
        {132, "生产配料单", "PL", "BillWork", "BillWorkList", F::Production, S::Warehouse, false, E::None, 0, P::None, false, nullptr, 0},
        {134, "生产组装单", "ZZ", "BillWork", "BillWorkList", F::Production, S::Warehouse, true, E::Production, 0, P::None, false, nullptr, 0},
        {152, "其它费用单", "FY", "BillMoney", "BillMoneyList", F::Money, S::Money, true, E::None, -1, P::None, false, nullptr, 0},
        {153, "其它收入单", "SY", "BillMoney", "BillMoneyList", F::Money, S::Money, true, E::None, +1, P::None, false, nullptr, 0},
        {154, "银行存取款", "CQ", "BillMoney", "BillMoneyList", F::BankDeposit, S::Money, true, E::None, +1, P::None, false, nullptr, 0},
        // Group codes: all bills of one header table, for the query center.
        {108, "全部采购单", "", "BillStock", "BillStockList", F::Group, S::Purchase, false, E::None, 0, P::None, false, nullptr, 62},
        {119, "全部销售单", "", "BillSale", "BillSaleList", F::Group, S::Sales, false, E::None, 0, P::None, false, nullptr, 61},
        {149, "全部仓库单据", "", "BillDepot", "BillDepotList", F::Group, S::Warehouse, false, E::None, 0, P::None, false, nullptr, 0},
        {155, "全部钱流单据", "", "BillMoney", "BillMoneyList", F::Group, S::Money, false, E::None, 0, P::None, false, nullptr, 0},
    };
}

// The numbering settings' list, in the settings dialog's order.
const int kNumberedKinds[] = {105, 101, 102, 104, 103, 111, 112, 115, 116, 117, 113,
                              152, 153, 122, 123, 124, 125, 128, 129, 131, 134, 132};
}

// Quotes, orders, deliveries and returns of both sides share one role each; warehouse, production,
// money and group kinds get None.
TradeRole BillKind::tradeRole() const
{
    switch (type) {
    case Bill::PurchaseQuote: case Bill::SalesQuote: return TradeRole::Quote;
    case Bill::PurchaseOrder: case Bill::SalesOrder: return TradeRole::Order;
    case Bill::Purchase: case Bill::Sale: return TradeRole::Delivery;
    case Bill::PurchaseReturn: case Bill::SalesReturn: return TradeRole::Return;
    default: return TradeRole::None;
    }
}

// Purchase and sale deliveries have separate layouts while both returns share one; retail has its
// own, and money and group kinds get None.
LineLayout BillKind::lineLayout() const
{
    switch (type) {
    case Bill::PurchaseOrder: case Bill::SalesOrder: return LineLayout::Order;
    case Bill::PurchaseQuote: case Bill::SalesQuote: return LineLayout::Quote;
    case Bill::Purchase: return LineLayout::Purchase;
    case Bill::Sale: return LineLayout::Sale;
    case Bill::PurchaseReturn: case Bill::SalesReturn: return LineLayout::Return;
    case Bill::Retail: return LineLayout::Retail;
    case Bill::MaterialIssue: case Bill::MaterialReturn: case Bill::Loss: case Bill::Surplus: case Bill::GoodsIn:
    case Bill::GoodsOut: case Bill::Transfer:
        return LineLayout::Warehouse;
    case Bill::StockCount: return LineLayout::StockCount;
    case Bill::MaterialList: case Bill::Assembly: return LineLayout::Production;
    default: return LineLayout::None;
    }
}

// Sales-side kinds, retail included, use TradeBoughtIn and purchase-side ones use Trade; money and
// group kinds fall to Plain.
LineQuery BillKind::lineQuery() const
{
    switch (type) {
    case Bill::PurchaseOrder: case Bill::Purchase: case Bill::PurchaseReturn: case Bill::PurchaseQuote: return LineQuery::Trade;
    case Bill::SalesOrder: case Bill::Sale: case Bill::SalesReturn: case Bill::Retail: case Bill::SalesQuote:
        return LineQuery::TradeBoughtIn;
    case Bill::MaterialIssue: case Bill::MaterialReturn: case Bill::Loss: case Bill::Surplus: case Bill::GoodsIn:
    case Bill::GoodsOut: case Bill::Transfer:
        return LineQuery::Warehouse;
    case Bill::StockCount: return LineQuery::StockCount;
    case Bill::MaterialList: case Bill::Assembly: return LineQuery::Production;
    default: return LineQuery::Plain;
    }
}

const QList<BillKind>& BillKinds()
{
    // The static is built once on first use, so the pointers FindBillKind returns stay valid for
    // the rest of the program.
    static const QList<BillKind> kinds = makeKinds();
    return kinds;
}

const BillKind* FindBillKind(int type)
{
    // A linear search over the 28 entries; an unknown type gives nullptr, which every caller below
    // turns into empty text.
    for (const BillKind& k : BillKinds())
        if (k.type == type)
            return &k;
    return nullptr;
}

QString BillCodePrefix(int type)
{
    const BillKind* k = FindBillKind(type);
    // Group codes have an empty prefix, so they give empty text here just as unknown types do.
    return k ? QString::fromUtf8(k->prefix) : QString();
}

QString BillTableName(int type, bool header)
{
    const BillKind* k = FindBillKind(type);
    if (!k)
        return QString();
    return QString::fromLatin1(header ? k->headerTable : k->lineTable);
}

QString BillKindName(int type)
{
    const BillKind* k = FindBillKind(type);
    return k ? QString::fromUtf8(k->name) : QString();
}

QString BillKindNames()
{
    QStringList names;
    // Names and codes are taken from the same 22-entry list in the same order, so line n of
    // BillKindNames belongs to line n of BillKindCodes: the first line of each is 105's name and
    // "105". The stock count (130), the deposit (154) and the group codes are not in the list.
    for (int t : kNumberedKinds)
        names << BillKindName(t);
    return names.join(QLatin1Char('\n'));
}

QString BillKindCodes()
{
    QStringList codes;
    for (int t : kNumberedKinds)
        codes << QString::number(t);
    return codes.join(QLatin1Char('\n'));
}

QList<QPair<QString, int>> BillKindChoices(int type)
{
    using C = QList<QPair<QString, int>>;
    // The range that type falls in picks the whole family, so a group code or any single kind in
    // the range gives the same menu; for example, 119 and 112 both give the six sales kinds. The
    // menu captions carry leading spaces and some differ from the catalogue names. Types outside
    // every range, such as 110, give an empty list.
    if (type >= 101 && type <= 108)
        return C{{"  供应商报价单", 105}, {"  采购订单", 101}, {"  采购入库单", 102}, {"  采购付款单", 103}, {"  采购退货单", 104}};
    if (type >= 111 && type <= 119)
        return C{{"  客户报价单", 117}, {"  销售订单", 111}, {"  销售单", 112}, {"  销售收款单", 113},
                 {"  销售退货单", 115}, {"  零售单(POS)", 116}};
    if (type >= 122 && type <= 149)
        return C{{"  领料单", 122}, {"  退料单", 123}, {"  报损单", 124}, {"  报溢单", 125}, {"  货品入仓单", 128},
                 {"  货品出仓单", 129}, {"  库存盘点", 130}, {"  仓库调拨", 131}, {"  生产配料单", 132}, {"  组装拆卸", 134}};
    if (type >= 152 && type <= 155)
        return C{{" 其它费用单", 152}, {" 其它收入单", 153}, {" 银行存取款", 154}};
    return {};
}
