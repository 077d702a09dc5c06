/*
 * Rebuilds the expected partner and cash-or-bank balances from posted bills, then either compares
 * them with the stored balances or writes them in. addPostedBills scans each postable kind that
 * touches receivables or a bank and sums per-partner changes and per-account payments into an
 * Expected. FindMoneyDifferences checks each Customer and cash-or-bank row against its opening
 * figure plus those sums. RecalcMoneyBalances resets stored figures to opening and adds the sums
 * back.
 */
#include "bills/moneycheck.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/billcatalogue.h"
#include "bills/moneyeffects.h"
#include "bills/stockledger.h"
#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace {
const QString kFailed = QStringLiteral("数据校验失败！");

struct Expected {
    QHash<int, double> partners;
    QHash<int, double> banks;
};

// Posting applies the money effects of every bill in mode 2; a reversed bill (4) and its
// reversal (5) cancel, so the posted ones alone give the balances.
bool addPostedBills(Expected& e)
{
    for (const BillKind& kind : BillKinds()) {
        if (kind.family == BillFamily::Group || !kind.postable || (!kind.writesReceivable() && kind.bankSign == 0))
            continue;
        bool ok = false;
        QSqlQuery q = RunSql(AccountDb(),
                             QStringLiteral("SELECT CustomerID,BillTotal,OverTotal,BankID,%1 FROM %2 WHERE BillType=? AND BillMode=?")
                                 .arg(kind.twoBanks() ? QStringLiteral("OutBankID") : QStringLiteral("0"), QLatin1String(kind.headerTable)),
                             {int(kind.type), int(BillPosted)}, &ok);
        if (!ok)
            return false;
        while (q.next()) {
            const double total = q.value(1).toDouble(), paid = q.value(2).toDouble();
            if (kind.writesReceivable())
                e.partners[q.value(0).toInt()] += PartnerBalanceChange(kind.type, total, paid);
            // Payments within money tolerance of zero move no bank. A two-bank kind moves paid
            // into BankID by bankSign and out of OutBankID. Example: bankSign 1, paid 100 gives
            // BankID +100 and OutBankID -100.
            if (kind.bankSign != 0 && !MoneyIsZero(paid)) {
                e.banks[q.value(3).toInt()] += kind.bankSign * paid;
                if (kind.twoBanks())
                    e.banks[q.value(4).toInt()] -= paid;
            }
        }
    }
    return true;
}

bool differs(const QVariant& recorded, double expected)
{
    // A missing or non-finite stored balance always counts as a difference; otherwise only a gap
    // beyond MoneyTolerance does.
    return recorded.isNull() || !std::isfinite(recorded.toDouble()) || std::fabs(recorded.toDouble() - expected) > MoneyTolerance();
}

QString figure(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("空") : QString::number(v.toDouble(), 'f', 2);
}
}

ResultOf<QStringList> FindMoneyDifferences()
{
    QStringList out;
    if (!IsAccountStarted())
        return out;
    Expected e;
    if (!addPostedBills(e))
        return ResultOf<QStringList>::failure(kFailed);
    bool ok = false;
    QSqlQuery p = RunSql(AccountDb(), QStringLiteral("SELECT ID,UserCode,UserName,COALESCE(InitMoney,0),NowMoney FROM Customer ORDER BY ID"),
                         {}, &ok);
    // A failed query leaves ok false, which ends the loop and becomes the failure result just
    // below.
    while (ok && p.next()) {
        // A partner with no posted bill gets 0 from value(), so its expected balance is its
        // opening alone.
        const double expected = p.value(3).toDouble() + e.partners.value(p.value(0).toInt());
        if (differs(p.value(4), expected))
            out << QStringLiteral("往来单位 %1 %2：应收应付 %3，按单据应为 %4")
                       .arg(p.value(1).toString(), p.value(2).toString(), figure(p.value(4)), QString::number(expected, 'f', 2));
    }
    if (!ok)
        return ResultOf<QStringList>::failure(kFailed);
    QSqlQuery b = RunSql(AccountDb(),
                         QStringLiteral("SELECT B.ID,B.Name1,B.sValues,COALESCE(O.Balance,0) FROM BaseInfo B "
                                        "LEFT JOIN BankOpening O ON O.BankID=B.ID WHERE B.Mode=? ORDER BY B.ID"),
                         {int(Lookup::CashBank)}, &ok);
    while (ok && b.next()) {
        const double expected = b.value(3).toDouble() + e.banks.value(b.value(0).toInt());
        // An account never used has no balance written yet.
        const QVariant recorded = b.value(2).isNull() ? QVariant(0.0) : b.value(2);
        if (differs(recorded, expected))
            out << QStringLiteral("现金银行账户 %1：余额 %2，按单据应为 %3")
                       .arg(b.value(1).toString(), figure(recorded), QString::number(expected, 'f', 2));
    }
    if (!ok)
        return ResultOf<QStringList>::failure(kFailed);
    return out;
}

Result RecalcMoneyBalances()
{
    if (!IsAccountStarted())
        return Result::success();
    Expected e;
    if (!addPostedBills(e))
        return Result::failure(kFailed);
    QSqlDatabase db = AccountDb();
    // First, every row is reset to its opening, so partners and accounts without posted bills end
    // at their opening. Then each summed change is added. The && chain and the loop conditions
    // stop at the first failing statement.
    bool ok = ExecSQLOn(db, QStringLiteral("UPDATE Customer SET NowMoney=COALESCE(InitMoney,0)"))
        && ExecSQLOn(db, QStringLiteral("UPDATE BaseInfo SET sValues=COALESCE((SELECT Balance FROM BankOpening "
                                        "WHERE BankOpening.BankID=BaseInfo.ID),0) WHERE Mode=?"),
                     {int(Lookup::CashBank)});
    for (auto it = e.partners.cbegin(); ok && it != e.partners.cend(); ++it)
        ok = ExecSQLOn(db, QStringLiteral("UPDATE Customer SET NowMoney=COALESCE(InitMoney,0)+? WHERE ID=?"), {it.value(), it.key()});
    // Bank updates keep the Mode filter, so a summed id that is not a cash or bank account changes
    // nothing.
    for (auto it = e.banks.cbegin(); ok && it != e.banks.cend(); ++it)
        ok = ExecSQLOn(db, QStringLiteral("UPDATE BaseInfo SET sValues=COALESCE((SELECT Balance FROM BankOpening "
                                          "WHERE BankOpening.BankID=BaseInfo.ID),0)+? WHERE ID=? AND Mode=?"),
                       {it.value(), it.key(), int(Lookup::CashBank)});
    return ok ? Result::success() : Result::failure(kFailed);
}
