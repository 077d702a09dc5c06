#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include "app/billtype.h"

// The catalogue of bill kinds: what each kind is called, where its rows live and what posting
// does with it. Posting, numbering, the editors and the query center read it; nothing else
// decides per kind.

enum class BillFamily { Trade, Money, Warehouse, PointOfSale, BankDeposit, Production, Group };
enum class BillSide { Purchase, Sales, Warehouse, Money };

// What a posted line does to stock.
enum class StockEffect {
    None,       // never posted, or money only
    InAtPrice,  // receipt at the line's net price (purchases)
    InAtCost,   // receipt at the line's cost (returns from customers, surplus, goods in)
    OutAtCost,  // issue at the cost the ledger gives
    Transfer,   // out of the header's sending warehouse, into the line's warehouse
    Production, // header product against the component lines
    Count,      // the counted difference in or out at cost (stock counts)
};

// What a posted bill does to what the partner owes (Customer.NowMoney).
enum class PartnerEffect {
    None,
    RaisesByUnpaid, // purchases, sales, retail: + (BillTotal - OverTotal)
    LowersByUnpaid, // returns: - (BillTotal - OverTotal)
    LowersByAmount, // payments and receipts: - BillTotal
};

// What a goods bill of the trade family is in the course of a deal.
enum class TradeRole {
    None,     // not a trade bill
    Quote,    // 报价单: prices offered, nothing moves
    Order,    // 订单: goods promised, delivered later against its number
    Delivery, // 采购单/销售单: goods and money move
    Return,   // 退货单
};

// The line columns an editor shows for a kind.
enum class LineLayout {
    None,
    Order,     // trade lines without a warehouse
    Quote,     // as orders, the unit column wider
    Purchase,  // trade lines with a warehouse, bar code before the memo
    Sale,      // trade lines with a warehouse, reference price and the bought-in tick
    Return,    // trade lines with a warehouse, memo before the bar code
    Retail,    // code, name, quantity, price
    Warehouse, // quantity and amount only
    StockCount, // ledger quantity, counted quantity and their difference
    Production, // components with quantity, unit cost and value
};

// The query that reads a kind's lines for an editor, with the goods' and warehouses' names.
enum class LineQuery {
    Plain,         // the line table's own columns
    Trade,         // trade lines of the purchase tables
    TradeBoughtIn, // trade lines of the sales tables, which carry the bought-in tick
    Warehouse,     // warehouse lines
    StockCount,    // warehouse lines with the counted and changed quantities
    Production,    // component lines of material lists and production bills
};

struct BillKind {
    int type;
    const char* name;
    const char* prefix;
    const char* headerTable;
    const char* lineTable;
    BillFamily family;
    BillSide side;
    bool postable;       // false: orders, quotations, material lists (always saved with mode 1)
    StockEffect stock;
    int bankSign;        // paid amount onto BankID: +1, -1 or 0; 154 also takes it off OutBankID
    PartnerEffect partner;
    bool lastPrice;      // posting records the partner's last price per goods
    const char* settles; // header table of the bills a payment or receipt settles, or nullptr
    int partnerMode;     // Customer.Mode of the counterpart: 62 supplier, 61 customer, 0 none

    bool hasLines() const { return type != Bill::BankDeposit; }
    bool isReturn() const { return partner == PartnerEffect::LowersByUnpaid; }
    bool writesReceivable() const { return partner != PartnerEffect::None; }
    bool twoBanks() const { return type == Bill::BankDeposit; }
    bool isOrderOrQuote() const { return family == BillFamily::Trade && !postable; }
    bool isPurchaseSide() const { return side == BillSide::Purchase; }
    TradeRole tradeRole() const;
    LineLayout lineLayout() const;
    LineQuery lineQuery() const;
};

// The bill modes every header and line row carries.
enum BillModes { BillSaved = 1, BillPosted = 2, BillDraft = 3, BillReversed = 4, BillReversal = 5 };

// The kind of a bill type (group codes 108, 119, 149, 155 included); nullptr outside the catalogue.
const BillKind* FindBillKind(int type);
const QList<BillKind>& BillKinds(); // every kind, group codes last

QString BillCodePrefix(int type);
QString BillTableName(int type, bool header);
QString BillKindName(int type);

// The numbering settings' list of kinds, line-separated, names and codes in the same order.
QString BillKindNames();
QString BillKindCodes();

// The entries ChooseBillKind offers for the side of type (texts as shown, with their leading
// blanks) and the code of each; empty for types outside the four sides.
QList<QPair<QString, int>> BillKindChoices(int type);
