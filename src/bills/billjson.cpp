#include "bills/billjson.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/jsonfields.h"
#include "app/lookupkind.h"
#include "app/settings.h"
#include "app/billcatalogue.h"
#include "bills/billlines.h"
#include "bills/priceproposal.h"
#include "bills/production.h"
#include "bills/stockcount.h"
#include "masterdata/partners.h"
#include <QJsonArray>
#include <QSqlQuery>

namespace {
// Something named in the JSON that cannot be used; ends the conversion of this bill.
struct JsonError {
    QString message;
};

QString str(const QJsonObject& o, const char* key)
{
    return JsonText(o, key);
}

double num(const QJsonObject& o, const char* key, double fallback = 0)
{
    return JsonNumber(o, key, fallback);
}

// The objects of the bill's array key.
QList<QJsonObject> rows(const QJsonObject& o, const char* key)
{
    QList<QJsonObject> out;
    for (const QJsonValue& v : JsonArray(o, key))
        out.append(JsonObjectOf(v, key));
    return out;
}

// The ID the statement finds for key; 0 for an empty key, refused when nothing is found.
int lookup(const QString& sql, const SqlParams& p, const QString& what, const QString& key)
{
    if (key.isEmpty())
        return 0;
    const QVariant id = QueryScalar(AccountDb(), sql, p);
    if (!id.isValid())
        throw JsonError{QStringLiteral("%1不存在：%2").arg(what, key)};
    return id.toInt();
}

int depotId(const QString& code)
{
    return lookup(QStringLiteral("SELECT ID FROM Depot WHERE UserCode=?"), {code}, QStringLiteral("仓库"), code);
}

int goodsId(const QString& code)
{
    return lookup(QStringLiteral("SELECT ID FROM Goods WHERE UserCode=?"), {code}, QStringLiteral("商品"), code);
}

int bankId(const QString& name)
{
    return lookup(QStringLiteral("SELECT ID FROM BaseInfo WHERE Name1=? AND Mode=?"), {name, Lookup::CashBank},
                  QStringLiteral("现金银行账户"), name);
}

// The partner by code, through the same routine as a partner typed into a bill. A retail
// bill without one goes to the default retail customer.
int partnerId(const QString& code, const BillKind& kind)
{
    if (code.isEmpty())
        return kind.type == Bill::Retail ? QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM Customer WHERE DefPos=1")).toInt() : 0;
    const int id = PartnerIdByCode(code, kind.partnerMode);
    if (id == 0)
        throw JsonError{QStringLiteral("%1不存在：%2")
                            .arg(kind.partnerMode == Lookup::Supplier ? QStringLiteral("供应商") : QStringLiteral("客户"), code)};
    return id;
}

// An expense or income may name the partner it concerns, of either side: an expense is
// looked for among suppliers first, an income among customers.
int otherPartnerId(const QString& code, BillType type)
{
    const int first = type == Bill::Expense ? Lookup::Supplier : Lookup::Customer;
    const int second = type == Bill::Expense ? Lookup::Customer : Lookup::Supplier;
    int id = PartnerIdByCode(code, first);
    if (id == 0)
        id = PartnerIdByCode(code, second);
    if (id == 0)
        throw JsonError{QStringLiteral("往来单位不存在：") + code};
    return id;
}

// The price of a line that gives none, as the editors propose it: warehouse and production
// bills show the cost the ledger would give (an issue's from the warehouse it leaves), trade
// bills the partner's or the goods' price.
double proposedPrice(const BillKind& kind, const BillRecord& h, int goods, int depot, double qty, const QString& batch, int partner)
{
    if (kind.family == BillFamily::Warehouse)
        return ProposedLineCost(kind.type, goods, depot, h.integer(QStringLiteral("Depot2")), qty, batch);
    if (kind.family == BillFamily::Production)
        return ProposedComponentCost(h.integer(QStringLiteral("WorkType")), goods, depot, qty, batch);
    return DefaultPrice(kind.type, goods, partner).price;
}

void goodsLines(const QJsonObject& o, const BillKind& kind, BillDocument& doc, int partner, int billDepot)
{
    const int defDepot = ReadSysIni(QStringLiteral("DefDepot")).toInt();
    for (const QJsonObject& j : rows(o, "lines")) {
        const int g = goodsId(str(j, "goods"));
        if (g == 0)
            throw JsonError{QStringLiteral("商品不能为空")};
        int d = depotId(str(j, "warehouse"));
        if (d == 0)
            d = billDepot ? billDepot : defDepot;
        const double qty = num(j, "qty");
        const double rp = j.contains(QLatin1String("price")) ? num(j, "price") : proposedPrice(kind, doc.header, g, d, qty, str(j, "batch"), partner);
        BillRecord l;
        l.set(QStringLiteral("GoodsID"), g);
        l.set(QStringLiteral("DepotID"), d);
        l.set(QStringLiteral("GoodsNum"), qty);
        QSqlQuery gq = RunSql(AccountDb(), QStringLiteral("SELECT Unit,Unit2,UnitScale,ConstPrice FROM Goods WHERE ID=?"), {g});
        const bool found = gq.next();
        l.set(QStringLiteral("GoodsUnit"), found ? gq.value(0) : QVariant());
        l.set(QStringLiteral("Unit2"), found ? gq.value(1) : QVariant());
        l.set(QStringLiteral("UnitScale"), found ? gq.value(2) : QVariant());
        l.set(QStringLiteral("RpPrice"), rp);
        l.set(QStringLiteral("Price"), rp); // the price of the kinds without discount and tax
        l.set(QStringLiteral("Rebate"), num(j, "rebate", 1));
        l.set(QStringLiteral("Taxrate"), num(j, "taxRate", 0));
        RecalcLineAmounts(l, kind.type);
        FillSecondUnit(l);
        l.set(QStringLiteral("ConstPrice"), found ? gq.value(3) : QVariant());
        l.set(QStringLiteral("Batch"), str(j, "batch"));
        l.set(QStringLiteral("MakeDate"), str(j, "makeDate"));
        l.set(QStringLiteral("ValidDate"), str(j, "validDate"));
        l.set(QStringLiteral("Memo"), str(j, "memo"));
        doc.lines.append(l);
    }
}

// Stock counts: per line the goods and what was counted of it in the bill's warehouse; the
// ledger quantity and the difference are the program's.
void countLines(const QJsonObject& o, BillDocument& doc, int billDepot)
{
    if (billDepot == 0)
        throw JsonError{QStringLiteral("盘点单必须指定仓库")};
    for (const QJsonObject& j : rows(o, "lines")) {
        const int g = goodsId(str(j, "goods"));
        if (g == 0)
            throw JsonError{QStringLiteral("商品不能为空")};
        if (!j.contains(QLatin1String("counted")))
            throw JsonError{QStringLiteral("盘点数量不能为空：") + str(j, "goods")};
        // a line's own warehouse is kept, so that the check refuses one unlike the bill's
        const int lineDepot = str(j, "warehouse").isEmpty() ? billDepot : depotId(str(j, "warehouse"));
        BillRecord l = StockCountLine(g, lineDepot);
        l.set(QStringLiteral("CheckNum"), num(j, "counted"));
        l.set(QStringLiteral("Memo"), str(j, "memo"));
        RecalcCountLine(l);
        doc.lines.append(l);
    }
}

// The partner's posted bill with the number among the bills a payment or receipt settles. Books
// kept before numbers were unique may hold the number twice (a purchase and a return, a bill
// and its posted copy): naming it then is refused rather than settling either.
int settledBillId(const QString& table, const QString& code, int partner)
{
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID FROM %1 WHERE BillCode=? AND CustomerID=? AND BillMode=? ORDER BY ID").arg(table),
                         {code, partner, BillPosted});
    if (!q.next())
        throw JsonError{QStringLiteral("未结算单据不存在：") + code};
    const int id = q.value(0).toInt();
    if (q.next())
        throw JsonError{QStringLiteral("单据编号 %1 有多张单据，不能确定结算哪一张").arg(code)};
    return id;
}

// Payments and receipts: one line per bill settled, with what it was and what is still open.
void settleLines(const QJsonObject& o, const BillKind& kind, BillDocument& doc, int partner)
{
    const QString table = QString::fromLatin1(kind.settles); // the catalogue's table name
    for (const QJsonObject& j : rows(o, "settle")) {
        const QString code = str(j, "bill");
        BillRecord l;
        l.set(QStringLiteral("Total"), num(j, "amount"));
        if (code == QLatin1String("opening")) {
            const double init = QueryScalar(AccountDb(), QStringLiteral("SELECT InitMoney FROM Customer WHERE ID=?"), {partner}).toDouble();
            l.set(QStringLiteral("OtherBillID"), 0);
            l.set(QStringLiteral("RpTotal"), init);
            l.set(QStringLiteral("ARTotal"), init);
        } else {
            const int id = settledBillId(table, code, partner);
            const double total = QueryScalar(AccountDb(), QStringLiteral("SELECT BillTotal FROM %1 WHERE ID=?").arg(table), {id}).toDouble();
            const double paid = QueryScalar(AccountDb(), QStringLiteral("SELECT OverTotal FROM %1 WHERE ID=?").arg(table), {id}).toDouble();
            l.set(QStringLiteral("OtherBillID"), id);
            l.set(QStringLiteral("RpTotal"), total);
            l.set(QStringLiteral("OverTotal"), paid);
            l.set(QStringLiteral("ARTotal"), total - paid);
        }
        doc.lines.append(l);
    }
}

// Expenses and other income: one line per subject.
void subjectLines(const QJsonObject& o, BillDocument& doc)
{
    for (const QJsonObject& j : rows(o, "lines")) {
        BillRecord l;
        l.set(QStringLiteral("SubjectID"), lookup(QStringLiteral("SELECT ID FROM Subject WHERE UserCode=?"), {str(j, "subject")},
                                                  QStringLiteral("收支项目"), str(j, "subject")));
        l.set(QStringLiteral("Total"), num(j, "amount"));
        l.set(QStringLiteral("Memo"), str(j, "memo"));
        doc.lines.append(l);
    }
}

int modeFromJson(const QJsonObject& o)
{
    const QString m = str(o, "mode").isEmpty() ? QStringLiteral("post") : str(o, "mode");
    if (m == QLatin1String("post"))
        return BillPosted;
    if (m == QLatin1String("draft"))
        return BillDraft;
    if (m == QLatin1String("save"))
        return BillSaved;
    throw JsonError{QStringLiteral("mode 必须是 post、draft 或 save：") + m};
}

JsonBill billFromJson(const QJsonObject& o)
{
    const int code = JsonInteger(o, "type");
    const BillKind* kind = FindBillKind(code);
    if (!kind || kind->family == BillFamily::Group)
        throw JsonError{QStringLiteral("单据类型不存在：") + QString::number(code)};
    const BillType type = kind->type;
    JsonBill bill;
    bill.mode = modeFromJson(o);
    // a purchase or sale saved as an order would be kept as neither
    if (bill.mode == BillSaved && kind->postable)
        throw JsonError{QStringLiteral("mode save 只用于订单、报价单和生产配料单：%1").arg(BillKindName(type))};
    BillDocument& doc = bill.doc;
    doc = NewBillDocument(type);
    BillRecord& h = doc.header;
    if (!str(o, "date").isEmpty()) {
        // a bill is dated by the day: a time given with it would be dropped without a word
        const QDate d = QDate::fromString(str(o, "date"), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            throw JsonError{QStringLiteral("日期不正确：") + str(o, "date")};
        h.set(QStringLiteral("BillDate"), d.toString(Qt::ISODate));
    }
    if (!str(o, "number").isEmpty())
        h.set(QStringLiteral("BillCode"), str(o, "number"));
    h.set(QStringLiteral("Memo"), str(o, "memo"));
    // The handler is whoever is logged in, as in the editors.
    h.set(QStringLiteral("PersonID"), App().CurrentUserId);
    int partner = 0;
    if (kind->partnerMode) {
        partner = partnerId(str(o, "partner"), *kind);
        h.set(QStringLiteral("CustomerID"), partner);
    } else if (kind->family == BillFamily::Money && !str(o, "partner").isEmpty()) {
        partner = otherPartnerId(str(o, "partner"), type);
        h.set(QStringLiteral("CustomerID"), partner);
    }
    if (!str(o, "bank").isEmpty())
        h.set(QStringLiteral("BankID"), bankId(str(o, "bank")));
    if (!str(o, "fromBank").isEmpty())
        h.set(QStringLiteral("OutBankID"), bankId(str(o, "fromBank")));
    h.set(QStringLiteral("OverTotal"), num(o, "paid"));
    if (!str(o, "settlement").isEmpty())
        h.set(QStringLiteral("MoneyMode"), lookup(QStringLiteral("SELECT ID FROM BaseInfo WHERE Name1=? AND Mode=?"),
                                                  {str(o, "settlement"), Lookup::Settlement}, QStringLiteral("结算方式"),
                                                  str(o, "settlement")));
    if (!str(o, "salesman").isEmpty())
        h.set(QStringLiteral("SaleManID"), lookup(QStringLiteral("SELECT ID FROM Person WHERE UserCode=?"), {str(o, "salesman")},
                                                  QStringLiteral("业务员"), str(o, "salesman")));
    const int billDepot = depotId(str(o, "warehouse"));
    switch (kind->family) {
    case BillFamily::Money:
        if (kind->settles)
            settleLines(o, *kind, doc, partner);
        else
            subjectLines(o, doc);
        break;
    case BillFamily::BankDeposit:
        // money moves between the two accounts named; the default cash account is no guess for either
        h.set(QStringLiteral("BillTotal"), num(o, "amount"));
        for (const char* key : {"bank", "fromBank"})
            if (str(o, key).isEmpty())
                throw JsonError{QStringLiteral("%1 不能为空：银行存取款单须写明转入和转出的账户").arg(QLatin1String(key))};
        break;
    case BillFamily::Production: {
        h.set(QStringLiteral("GoodsID"), goodsId(str(o, "goods")));
        h.set(QStringLiteral("DepotID"), billDepot ? billDepot : ReadSysIni(QStringLiteral("DefDepot")).toInt());
        h.set(QStringLiteral("Number"), num(o, "qty"));
        const QString work = str(o, "work").isEmpty() ? QStringLiteral("assembly") : str(o, "work");
        if (work != QLatin1String("assembly") && work != QLatin1String("disassembly"))
            throw JsonError{QStringLiteral("work 必须是 assembly 或 disassembly：") + work};
        h.set(QStringLiteral("WorkType"), work == QLatin1String("assembly") ? 0 : 1);
        goodsLines(o, *kind, doc, partner, billDepot);
        break;
    }
    case BillFamily::Warehouse:
        if (billDepot)
            h.set(QStringLiteral("DepotID"), billDepot);
        if (kind->stock == StockEffect::Transfer)
            h.set(QStringLiteral("Depot2"), depotId(str(o, "fromWarehouse")));
        if (kind->stock == StockEffect::Count)
            countLines(o, doc, billDepot);
        else
            goodsLines(o, *kind, doc, partner, billDepot);
        break;
    default:
        goodsLines(o, *kind, doc, partner, billDepot);
    }
    return bill;
}
}

ResultOf<JsonBill> BillFromJson(const QJsonObject& o)
{
    try {
        return billFromJson(o);
    } catch (const JsonError& e) {
        return ResultOf<JsonBill>::failure(e.message);
    } catch (const JsonFieldError& e) {
        return ResultOf<JsonBill>::failure(e.message);
    }
}
