/*
 * Validates and posts bank deposit bills. CheckDeposit reads both account IDs and the amount from
 * the header and the paying account's balance from BaseInfo. SaveDeposit runs that check, then
 * fills OverTotal and CustomerID and posts the bill through SaveBill.
 */
#include "bills/bankdeposit.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/settings.h"
#include "app/billcatalogue.h"
#include "bills/posting.h"

double CashBankBalance(int bankId)
{
    // COALESCE turns a NULL balance on an existing account row into 0.
    return QueryScalar(AccountDb(), QStringLiteral("SELECT COALESCE(sValues,0) FROM BaseInfo WHERE ID=? AND Mode=?"),
                       {bankId, int(Lookup::CashBank)})
        .toDouble();
}

Result CheckDeposit(const BillDocument& doc)
{
    const int to = doc.header.integer(QStringLiteral("BankID"));
    const int from = doc.header.integer(QStringLiteral("OutBankID"));
    // This runs before the existence checks, so two empty or zero IDs report the same-account
    // error.
    if (to == from)
        return Result::failure(QStringLiteral("存入帐户与支出帐户不能相同"));
    auto isAccount = [](int id) {
        // An ID counts only when it is positive and a CashBank row exists for it.
        return id > 0 && !IsQueryEmpty(QStringLiteral("SELECT ID FROM BaseInfo WHERE ID=? AND Mode=?"), {id, int(Lookup::CashBank)});
    };
    if (!isAccount(from))
        return Result::failure(QStringLiteral("支出帐户不能为空！"));
    if (!isAccount(to))
        return Result::failure(QStringLiteral("存入账户不能为空！"));
    const double amount = doc.header.number(QStringLiteral("BillTotal"));
    // Amounts within the tolerance count as zero.
    if (amount <= MoneyTolerance())
        return Result::failure(QStringLiteral("金额必须大于零！"));
    const double balance = CashBankBalance(from);
    // With MoneyCan0 set the balance is not checked. Otherwise the tolerance absorbs rounding:
    // with a balance of 100.00, an amount of 100.004 passes when the tolerance is at least 0.004.
    if (!StrToBoolOrFalse(ReadSysIni(QStringLiteral("MoneyCan0"))) && amount > balance + MoneyTolerance())
        return Result::failure(QStringLiteral("支出帐户余额%1不足，不能支出%2！")
                                   .arg(QString::number(balance, 'f', 2), QString::number(amount, 'f', 2)));
    return Result::success();
}

int CompanyId()
{
    // MIN(ID) picks the lowest company ID; on an empty table it yields NULL, which toInt reads as
    // 0.
    return QueryScalar(AccountDb(), QStringLiteral("SELECT MIN(ID) FROM Company")).toInt();
}

Result SaveDeposit(BillDocument& doc)
{
    if (const Result r = CheckDeposit(doc); !r)
        return r;
    // A deposit is settled in full at once, so OverTotal equals BillTotal.
    doc.header.set(QStringLiteral("OverTotal"), doc.header.number(QStringLiteral("BillTotal")));
    doc.header.set(QStringLiteral("CustomerID"), CompanyId());
    const BillResult r = SaveBill(doc, BillPosted);
    return r.ok() ? Result::success() : Result::failure(r.message());
}
