/*
 * Works out what a payment or receipt can settle and checks its lines against that. The bill
 * catalogue decides which header table a payment kind settles and which posted trade kinds there
 * change what the partner owes. OpenBillsOf reads those bills plus the opening balance, each with
 * amount, paid and open. SpreadPayment fills the open amounts in order for an automatic split.
 * CheckSettlement rereads the open bills before saving and rejects a line that names a bill not
 * open, settles past it, or leaves the total different from the amount paid.
 */
#include "bills/settlement.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/billcatalogue.h"
#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace {
// The posted and return kinds whose bills a payment or receipt settles (purchases and
// purchase returns, or sales and sales returns).
QList<int> settledKinds(const BillKind& pay)
{
    // A kind qualifies when it is trade, postable, stored in the table the payment settles, and
    // raises or lowers the partner's balance by its unpaid part.
    QList<int> types;
    for (const BillKind& k : BillKinds())
        if (k.family == BillFamily::Trade && k.postable && qstrcmp(k.headerTable, pay.settles) == 0
            && (k.partner == PartnerEffect::RaisesByUnpaid || k.partner == PartnerEffect::LowersByUnpaid))
            types << int(k.type); // stored codes, bound below
    return types;
}

// What a line names to the user: the settled bill's number, "期初" for the opening balance.
QString lineBill(const BillRecord& l)
{
    if (l.integer(QStringLiteral("OtherBillID")) == 0)
        return QStringLiteral("期初");
    const QString code = l.text(QStringLiteral("BillCode"));
    // A line whose bill has no BillCode falls back to the bill ID as text.
    return code.isEmpty() ? QString::number(l.integer(QStringLiteral("OtherBillID"))) : code;
}

QString money(double v)
{
    // Two decimals: 12.5 gives "12.50".
    return QString::number(v, 'f', 2);
}

OpenBill openingOf(BillType payType, int customerId)
{
    OpenBill o;
    o.billId = 0;
    o.code = o.name = QStringLiteral("期初");
    bool ok = false;
    // Several opening rows of one partner are summed into one entry, dated by the earliest of
    // them.
    QSqlQuery q = RunSql(AccountDb(),
                         QStringLiteral("SELECT MIN(BillDate),COALESCE(SUM(InitTotal),0),COALESCE(SUM(OverTotal),0) FROM CustomerMoney "
                                        "WHERE CustomerID=? AND Initial=1"),
                         {customerId}, &ok);
    // A failed read returns the opening with amount, paid and open all 0, so the caller does not
    // list it.
    if (!ok || !q.next())
        return o;
    o.date = q.value(0).toString();
    o.amount = q.value(1).toDouble();
    const double paidOnRow = q.value(2).toDouble();
    q.finish();
    const double settled = QueryScalar(AccountDb(),
                                       QStringLiteral("SELECT COALESCE(SUM(L.Total),0) FROM BillMoneyList L JOIN BillMoney M ON M.ID=L.BillID "
                                                      "WHERE L.OtherBillID=0 AND M.CustomerID=? AND M.BillType=? AND M.BillMode=2"),
                                       {customerId, int(payType)})
                               .toDouble();
    // Paid combines OverTotal on the opening rows with this payment type's posted settlements
    // naming bill 0. Example: InitTotal 500, OverTotal 100 and 150 settled give paid 250 and open
    // 250.
    o.paid = paidOnRow + settled;
    o.open = o.amount - o.paid;
    return o;
}
}

QVector<OpenBill> OpenBillsOf(BillType payType, int customerId)
{
    QVector<OpenBill> bills;
    const BillKind* pay = FindBillKind(payType);
    // An unknown kind, a kind that settles no table, or a partner ID of 0 or below gives an empty
    // list.
    if (!pay || !pay->settles || customerId <= 0)
        return bills;
    const OpenBill opening = openingOf(payType, customerId);
    // The opening balance goes first, and only while more than the tolerance of it is open.
    if (opening.open > MoneyTolerance())
        bills << opening;

    const QList<int> kinds = settledKinds(*pay);
    // The query binds exactly two kinds. Any other count leaves only the opening balance in the
    // list.
    if (kinds.size() != 2)
        return bills;
    // the table name comes from the catalogue
    const QString sql =
        QStringLiteral("SELECT M.ID,M.BillCode,M.BillName,M.BillDate,M.BillType,M.BillTotal,M.OverTotal,"
                       "(SELECT COALESCE(SUM(L.Total),0) FROM BillMoneyList L JOIN BillMoney P ON P.ID=L.BillID "
                       "WHERE L.OtherBillID=M.ID AND P.BillType=? AND P.BillMode=2) AS Settled "
                       "FROM %1 M WHERE M.CustomerID=? AND M.BillMode=2 AND M.Finished=0 AND M.BillType IN (?,?) "
                       "ORDER BY M.BillDate,M.ID")
            .arg(QLatin1String(pay->settles));
    bool ok = false;
    // Parameter order follows the placeholders: the payment type for the Settled subquery, then
    // the partner, then the two kinds.
    QSqlQuery q = RunSql(AccountDb(), sql, {int(payType), customerId, kinds[0], kinds[1]}, &ok);
    while (ok && q.next()) {
        const BillKind* k = FindBillKind(q.value(4).toInt());
        // Example: a return of 80 with 30 settled gives amount -80, paid -30 and open -50.
        const double sign = k && k->isReturn() ? -1 : 1;
        OpenBill b;
        b.billId = q.value(0).toInt();
        b.code = q.value(1).toString();
        b.name = q.value(2).toString();
        b.date = q.value(3).toString();
        // what was paid on the bill and settled against it counts towards its amount, whatever
        // sign the lines were written with
        b.amount = sign * std::fabs(q.value(5).toDouble());
        b.paid = sign * (std::fabs(q.value(6).toDouble()) + std::fabs(q.value(7).toDouble()));
        b.open = b.amount - b.paid;
        if (std::fabs(b.open) > MoneyTolerance())
            bills << b;
    }
    return bills;
}

// Example: open [100, 50, 30] and amount 120. The first line takes 100 and leaves 20, the second
// takes 20, and the loop stops with the third at 0.
QVector<double> SpreadPayment(const QVector<double>& open, double amount)
{
    QVector<double> paid(open.size(), 0.0);
    double rest = amount;
    for (int i = 0; i < open.size(); ++i) {
        if (rest <= MoneyTolerance())
            break;
        // An open amount up to the tolerance above the rest is still taken whole.
        if (open[i] <= rest + MoneyTolerance()) {
            paid[i] = open[i];
            rest -= open[i];
        } else {
            paid[i] = rest;
            rest = 0;
        }
    }
    return paid;
}

Result CheckSettlement(const BillDocument& doc, double amountPaid)
{
    const BillKind* kind = FindBillKind(doc.billType);
    // Kinds that settle nothing pass unchecked.
    if (!kind || !kind->settles)
        return Result::success();
    // The purchase side chooses the wording for paying (付款, 未付) over receiving (收款, 未收) in the
    // messages.
    const bool pays = kind->isPurchaseSide();
    QHash<int, OpenBill> open;
    for (const OpenBill& b : OpenBillsOf(doc.billType, doc.header.integer(QStringLiteral("CustomerID"))))
        open.insert(b.billId, b);
    // several lines may name one bill: together they may settle what it has open
    QHash<int, double> taken;
    double sum = 0;
    for (int i = 0; i < doc.lines.size(); ++i) {
        const BillRecord& l = doc.lines[i];
        const double total = l.number(QStringLiteral("Total"));
        sum += total;
        // Zero lines add nothing to the sum and need no open bill.
        if (MoneyIsZero(total))
            continue;
        const int bill = l.integer(QStringLiteral("OtherBillID"));
        const auto it = open.constFind(bill);
        // A line fails here when its bill is not in the freshly read open list. That covers a bill
        // already settled, one not posted, another partner's bill, or the opening balance when
        // nothing of it is open.
        if (it == open.constEnd())
            return Result::failure(QStringLiteral("单据%1已结清或不存在！").arg(lineBill(l)));
        // taken accumulates per bill. Example: two lines of 60 on a bill open 100 pass at 60 and
        // fail at 120. A line of -20 on a bill open 50 fails on its sign.
        taken[bill] += total;
        const double left = it->open;
        const double now = taken[bill];
        // a line goes the way of its bill (a return's lines are negative) and no further than it
        if (now * left < 0 || std::fabs(now) > std::fabs(left) + MoneyTolerance())
            return Result::failure(QStringLiteral("%1本次%2%3超过%4金额%5！")
                                       .arg(it->code)
                                       .arg(pays ? QStringLiteral("付款") : QStringLiteral("收款"))
                                       .arg(money(total))
                                       .arg(pays ? QStringLiteral("未付") : QStringLiteral("未收"))
                                       .arg(money(left)));
    }
    // The sum covers every line, zero lines included, and is compared with the amount within the
    // tolerance.
    if (std::fabs(sum - amountPaid) > MoneyTolerance())
        return Result::failure(QStringLiteral("本次%1合计%2与%3金额%4不符！")
                                   .arg(pays ? QStringLiteral("付款") : QStringLiteral("收款"), money(sum),
                                        pays ? QStringLiteral("付款") : QStringLiteral("收款"), money(amountPaid)));
    return Result::success();
}
