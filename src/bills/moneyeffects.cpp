/*
 * Applies or reverses a bill's money effects: cash or bank balances in BaseInfo, the receivables
 * row and the partner's NowMoney, all scaled by sign so posting and reversal write opposite
 * amounts. PartnerBalanceChange maps a kind's partner effect to the NowMoney change, and the
 * balance check uses it as well.
 */
#include "bills/moneyeffects.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "bills/receivables.h"

namespace {
bool addToBank(int bank, double amount)
{
    // Fails for a non-positive id, or when the update does not hit exactly one row of the
    // cash-or-bank mode.
    return bank > 0
        && ExecSQLCount(AccountDb(), QStringLiteral("UPDATE BaseInfo SET sValues=COALESCE(sValues,0)+? WHERE ID=? AND Mode=?"),
                        {amount, bank, int(Lookup::CashBank)})
        == 1;
}

QString partnerError(const BillKind& kind)
{
    return kind.isReturn() ? QStringLiteral("更新应收账款出错！") : QStringLiteral("更新应付账款出错！");
}
}

BillMoney BillMoneyOf(const BillRecord& h)
{
    BillMoney m;
    m.billId = h.integer(QStringLiteral("ID"));
    m.customerId = h.integer(QStringLiteral("CustomerID"));
    m.date = h.text(QStringLiteral("BillDate"));
    m.total = h.number(QStringLiteral("BillTotal"));
    m.paid = h.number(QStringLiteral("OverTotal"));
    m.bankId = h.integer(QStringLiteral("BankID"));
    m.outBankId = h.integer(QStringLiteral("OutBankID"));
    m.moneyMode = h.integer(QStringLiteral("MoneyMode"));
    return m;
}

Result ApplyMoneyEffects(const BillKind& kind, const BillMoney& m, int sign)
{
    if (kind.bankSign != 0 && !MoneyIsZero(m.paid)) {
        if (!addToBank(m.bankId, sign * kind.bankSign * m.paid)
            || (kind.twoBanks() && !addToBank(m.outBankId, -sign * m.paid)))
            return Result::failure(QStringLiteral("更新现金银行账户出错！"));
    }
    if (kind.writesReceivable()) {
        const bool pays = kind.partner == PartnerEffect::LowersByAmount;
        // Kinds that lower the balance by the whole amount write 0 as the receivables amount and
        // only the signed paid figure.
        if (!AddReceivable(m.billId, kind.type, m.customerId, m.date, sign * m.paid, pays ? 0.0 : sign * m.total, m.moneyMode)
            || ExecSQLCount(AccountDb(), QStringLiteral("UPDATE Customer SET NowMoney=COALESCE(NowMoney,0)+? WHERE ID=?"),
                            {sign * PartnerBalanceChange(kind.type, m.total, m.paid), m.customerId})
                != 1)
            return Result::failure(partnerError(kind));
    }
    return Result::success();
}

double PartnerBalanceChange(BillType type, double billTotal, double overTotal)
{
    const BillKind* k = FindBillKind(type);
    if (!k)
        return 0;
    switch (k->partner) {
    // Example: a bill of 500 with 200 paid raises what is owed by 300 here, lowers it by 300 under
    // LowersByUnpaid, and by 500 under LowersByAmount.
    case PartnerEffect::RaisesByUnpaid: return billTotal - overTotal;
    case PartnerEffect::LowersByUnpaid: return -(billTotal - overTotal);
    case PartnerEffect::LowersByAmount: return -billTotal;
    case PartnerEffect::None: break;
    }
    return 0;
}
