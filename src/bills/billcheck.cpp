#include "bills/billcheck.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/settings.h"
#include "app/billcatalogue.h"
#include "bills/billfigures.h"
#include "bills/ledgerrows.h"
#include "bills/production.h"
#include "bills/stockcount.h"
#include <QDate>
#include <QSqlQuery>
#include <cmath>
#include <utility>

namespace {
bool exists(const QString& sql, int id)
{
    return id > 0 && !IsQueryEmpty(sql, {id});
}

bool isCashBank(int id)
{
    return id > 0 && !IsQueryEmpty(QStringLiteral("SELECT ID FROM BaseInfo WHERE ID=? AND Mode=?"), {id, int(Lookup::CashBank)});
}

BillProblem lineMessage(int n, const char* what, const char* field)
{
    return {QStringLiteral("单据第%1%2").arg(n).arg(QString::fromUtf8(what)), QString::fromLatin1(field), n};
}

BillProblem headerMessage(const QString& message, const char* field = "")
{
    return {message, QString::fromLatin1(field), 0};
}

// A day the books can hold: yyyy-MM-dd of a real day in the years books are kept in
// (1900-01-01 and 9999-12-31 are other programs' placeholders for "no date", not days).
bool isDate(const QString& text)
{
    // exactly yyyy-MM-dd: Qt's ISO reading would take "2024-03-15T10:00" and drop the time
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() && d.year() > 1900 && d.year() < 3000;
}

// A line's production and expiry dates may be left out but not be wrong.
BillProblem lineDateProblem(const BillRecord& l, int n)
{
    for (const auto& [field, what] : {std::pair{"MakeDate", "行生产日期不正确："}, std::pair{"ValidDate", "行有效期不正确："}}) {
        const QVariant v = l.value(QString::fromLatin1(field));
        // a server column of dates reads back as a date, a file's as text
        const bool typed = v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime;
        const QString text = typed ? v.toDate().toString(Qt::ISODate) : v.toString().trimmed();
        if (!text.isEmpty() && !isDate(text))
            return {QStringLiteral("单据第%1%2%3").arg(n).arg(QString::fromUtf8(what), text), QString::fromLatin1(field), n};
    }
    return {};
}

bool isGoods(int id)
{
    return exists(QStringLiteral("SELECT ID FROM Goods WHERE ID=?"), id);
}
}

namespace {
// The header's part of the entry checks.
BillProblem headerProblem(const BillDocument& doc)
{
    const BillKind* kind = FindBillKind(doc.billType);
    if (!kind || kind->family == BillFamily::Group)
        return headerMessage(QStringLiteral("单据类型不存在！"));
    const BillRecord& h = doc.header;
    if (kind->partnerMode != 0 && !exists(QStringLiteral("SELECT ID FROM Customer WHERE ID=?"), h.integer(QStringLiteral("CustomerID"))))
        return headerMessage(kind->partnerMode == Lookup::Supplier ? QStringLiteral("供应商不能为空！") : QStringLiteral("客户不能为空！"),
                             "CustomerID");
    // a date the posting engine cannot store as yyyy-MM-dd would leave the bill outside every period
    if (!isDate(h.text(QStringLiteral("BillDate"))))
        return headerMessage(QStringLiteral("开单日期不正确！"), "BillDate");
    const QString delivery = h.text(QStringLiteral("DeliveryDate")).trimmed();
    if (!delivery.isEmpty() && !isDate(delivery))
        return headerMessage(QStringLiteral("交货日期不正确！"), "DeliveryDate");
    return {};
}
}

BillProblem CheckBillEntry(const BillDocument& doc)
{
    if (BillProblem header = headerProblem(doc); !header.ok())
        return header;
    const BillKind* kind = FindBillKind(doc.billType);
    if (kind->hasLines() && kind->family != BillFamily::Money)
        for (int i = 0; i < doc.lines.size(); ++i) {
            if (!isGoods(doc.lines[i].integer(QStringLiteral("GoodsID"))))
                return lineMessage(i + 1, "行商品名称不能为空", "GoodsName");
            if (BillProblem dates = lineDateProblem(doc.lines[i], i + 1); !dates.ok())
                return dates;
        }
    return {};
}

BillProblem FindClosedMonthProblem(const BillDocument& doc, int mode)
{
    if (mode != BillPosted)
        return {}; // drafts and orders are not in the month's snapshot
    const QString date = doc.header.text(QStringLiteral("BillDate")).trimmed();
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT Period FROM MonthOfMaster WHERE StartDate<=? AND EndDate>=?"), {date, date});
    if (!q.next())
        return {};
    return headerMessage(QStringLiteral("开单日期 %1 所在的月份（%2）已经结存，不能过账！").arg(date, q.value(0).toString().trimmed()),
                         "BillDate");
}

QString CheckBill(const BillDocument& doc, int mode)
{
    return FindBillProblem(doc, mode).message;
}

BillProblem FindBillProblem(const BillDocument& doc, int mode)
{
    // the lines' goods are checked in line order with the rest below
    if (BillProblem header = headerProblem(doc); !header.ok())
        return header;
    const BillKind* kind = FindBillKind(doc.billType);
    const BillRecord& h = doc.header;
    if (kind->twoBanks()) {
        if (!isCashBank(h.integer(QStringLiteral("BankID"))) || !isCashBank(h.integer(QStringLiteral("OutBankID"))))
            return headerMessage(QStringLiteral("现金银行账户不能为空！"));
        if (MoneyIsZero(h.number(QStringLiteral("BillTotal"))))
            return headerMessage(QStringLiteral("金额不能为零！"));
    }
    if (kind->stock == StockEffect::Transfer && !exists(QStringLiteral("SELECT ID FROM Depot WHERE ID=?"), h.integer(QStringLiteral("Depot2"))))
        return headerMessage(QStringLiteral("调出仓库不能为空！"));
    if (kind->stock == StockEffect::Production) {
        if (!exists(QStringLiteral("SELECT ID FROM Goods WHERE ID=?"), h.integer(QStringLiteral("GoodsID"))))
            return headerMessage(QStringLiteral("组装商品不能为空！"));
        if (!exists(QStringLiteral("SELECT ID FROM Depot WHERE ID=?"), h.integer(QStringLiteral("DepotID"))))
            return headerMessage(QStringLiteral("仓库不能为空！"));
        if (h.number(QStringLiteral("Number")) <= 0)
            return headerMessage(QStringLiteral("组装数量不能为零！"));
    }
    if (BillProblem closed = FindClosedMonthProblem(doc, mode); !closed.ok())
        return closed;
    if (kind->family == BillFamily::Money || kind->family == BillFamily::BankDeposit) {
        for (int i = 0; i < doc.lines.size(); ++i) {
            const BillRecord& l = doc.lines[i];
            if (kind->family != BillFamily::Money || kind->side != BillSide::Money)
                continue;
            const int subject = l.integer(QStringLiteral("SubjectID"));
            if (!exists(QStringLiteral("SELECT ID FROM Subject WHERE ID=?"), subject))
                return lineMessage(i + 1, "行收支项目不能为空", "SubjectID");
            // an income booked on an expense subject would show in the wrong report, and the reverse
            const bool income = kind->type == BillType::Income;
            const int otherKind = income ? Lookup::ExpenseSubject : Lookup::IncomeSubject;
            if (!IsQueryEmpty(QStringLiteral("SELECT ID FROM Subject WHERE ID=? AND Mode=?"), {subject, otherKind}))
                return lineMessage(i + 1, income ? "行收支项目应为收入项目" : "行收支项目应为费用项目", "SubjectID");
        }
        return FindFigureProblem(doc, mode);
    }
    if (doc.lines.isEmpty())
        return headerMessage(QStringLiteral("单据没有商品！"));
    const bool checkPrice = !StrToBoolOrFalse(ReadSysIni(QStringLiteral("PriceCan0"))) && kind->stock != StockEffect::InAtPrice
                            && (kind->family == BillFamily::Trade || kind->family == BillFamily::PointOfSale);
    for (int i = 0; i < doc.lines.size(); ++i) {
        const BillRecord& l = doc.lines[i];
        const int goods = l.integer(QStringLiteral("GoodsID"));
        if (!exists(QStringLiteral("SELECT ID FROM Goods WHERE ID=?"), goods))
            return lineMessage(i + 1, "行商品名称不能为空", "GoodsName");
        if (!exists(QStringLiteral("SELECT ID FROM Depot WHERE ID=?"), l.integer(QStringLiteral("DepotID"))))
            return lineMessage(i + 1, "行仓库不能为空", "DepotName");
        if (checkPrice && MoneyIsZero(l.number(QStringLiteral("Price"))))
            return lineMessage(i + 1, "行单价不能为零", "RpPrice");
        const double qty = l.number(QStringLiteral("GoodsNum"));
        // a count records what the ledger holds, which may be nothing; a quantity the ledger
        // treats as nothing is nothing here too
        if (std::fabs(qty) <= kQtyEpsilon && kind->stock != StockEffect::Count)
            return lineMessage(i + 1, "行数量不能为零", "GoodsNum");
        if (BillProblem dates = lineDateProblem(l, i + 1); !dates.ok())
            return dates;
        // a goods is not made from itself
        if (kind->stock == StockEffect::Production && goods == h.integer(QStringLiteral("GoodsID")))
            return lineMessage(i + 1, "行配件不能与组装商品相同", "GoodsName");
        // Kinds of one warehouse (all warehouse bills but transfers; counts say so themselves) move
        // the stock of the header's warehouse only.
        const int billDepot = h.integer(QStringLiteral("DepotID"));
        if (kind->family == BillFamily::Warehouse && kind->stock != StockEffect::Transfer && kind->stock != StockEffect::Count
            && billDepot > 0 && l.integer(QStringLiteral("DepotID")) != billDepot)
            return lineMessage(i + 1, "行仓库与单据仓库不同", "DepotName");
    }
    if (BillProblem figures = FindFigureProblem(doc, mode); !figures.ok())
        return figures;
    if (kind->stock == StockEffect::Count)
        if (BillProblem count = FindCountProblem(doc); !count.ok())
            return count;
    if (kind->stock == StockEffect::Production && mode == BillPosted)
        if (BillProblem cost = FindProductionCostProblem(doc); !cost.ok())
            return cost;
    // the bill's whole demand per goods and warehouse; posting repeats this under its lock
    return mode == BillPosted ? FindStockShortage(doc) : BillProblem{};
}
