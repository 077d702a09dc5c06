#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include "app/billtype.h"
#include "app/result.h"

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

// One row per kind; every question "what does this kind do" is a field here, so adding a kind
// is a row (and its editor). See docs/adding-a-bill-kind.md.
struct BillKind {
    BillType type = BillType::None;
    const char* key = "";         // the kind's name in report statements: {{kind:Sale}}
    const char* name = "";        // 销售单
    const char* prefix = "";      // numbering: the letters a bill code starts with
    const char* headerTable = "";
    const char* lineTable = "";
    BillFamily family = BillFamily::Group;
    BillSide side = BillSide::Money;
    bool postable = false;        // false: orders, quotations, material lists (always saved with mode 1)
    StockEffect stock = StockEffect::None;
    int bankSign = 0;             // paid amount onto BankID: +1, -1 or 0; 154 also takes it off OutBankID
    PartnerEffect partner = PartnerEffect::None;
    bool lastPrice = false;       // posting records the partner's last price per goods
    const char* settles = nullptr; // header table of the bills a payment or receipt settles
    int partnerMode = 0;          // Customer.Mode of the counterpart: 62 supplier, 61 customer, 0 none
    TradeRole tradeRole = TradeRole::None;
    LineLayout lineLayout = LineLayout::None;
    LineQuery lineQuery = LineQuery::Plain;
    int numbering = 0;            // place in the numbering settings' list (1-based); 0: not listed
    const char* choice = nullptr; // what ChooseBillKind offers for the kind (with its leading blanks)
    int choiceOrder = 0;          // its place among the choices of its side
    const char* reportSets = "";  // the kind sets of report statements that count it: {{kinds:sales}}

    bool hasLines() const { return family != BillFamily::BankDeposit; }
    bool isReturn() const { return partner == PartnerEffect::LowersByUnpaid; }
    bool writesReceivable() const { return partner != PartnerEffect::None; }
    bool twoBanks() const { return family == BillFamily::BankDeposit; }
    bool isOrderOrQuote() const { return family == BillFamily::Trade && !postable; }
    bool isPurchaseSide() const { return side == BillSide::Purchase; }
    bool isSalesSide() const { return side == BillSide::Sales; }
    // Lines with partner prices, rebates and tax (the purchase and sales tables).
    bool hasTradeLines() const { return lineQuery == LineQuery::Trade || lineQuery == LineQuery::TradeBoughtIn; }
    bool inReportSet(const QString& set) const;
};

// The bill modes every header and line row carries.
enum BillModes { BillSaved = 1, BillPosted = 2, BillDraft = 3, BillReversed = 4, BillReversal = 5 };

// The kind of a bill type (group codes 108, 119, 149, 155 included); nullptr outside the catalogue.
const BillKind* FindBillKind(BillType type);
const BillKind* FindBillKind(int storedCode); // a code read from the books or a file
const BillKind* FindBillKindByKey(const QString& key);
const QList<BillKind>& BillKinds(); // every kind: the program's own, group codes, then added ones
// Adds a kind to the catalogue at run time (a test's made-up kind); refused when its code or key
// is taken. Rows already found stay where they are.
Result AddBillKind(const BillKind& kind);
// Takes back the kind added last.
void RemoveAddedBillKind(BillType type);

QString BillCodePrefix(BillType type);
QString BillTableName(BillType type, bool header);
QString BillKindName(BillType type);

// The codes of the kinds a report statement's {{kinds:NAME}} stands for ("112, 115, 116"), in
// catalogue order; empty when no kind belongs to the set.
QString ReportKindSet(const QString& set);
// Replaces {{kinds:NAME}} and {{kind:Key}} in a statement; refused naming the first unknown.
ResultOf<QString> ExpandKindMarks(const QString& statement);

// The numbering settings' list of kinds, line-separated, names and codes in the same order.
QString BillKindNames();
QString BillKindCodes();

// The entries ChooseBillKind offers for the side of type (texts as shown, with their leading
// blanks) and the kind of each; empty for types outside the catalogue.
QList<QPair<QString, BillType>> BillKindChoices(BillType type);

// Fills a numbering format text: "单据简拼", "年月日", "分隔符", "自定义", "自增序号" are replaced
// in that order, then every "+" is removed (also one a replaced value brought in).
QString FormatBillNumber(const QString& format, const QString& prefix, const QString& date,
                         const QString& separator, const QString& custom, const QString& serial);
