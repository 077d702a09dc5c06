/*
 * Looks up and adds customers and suppliers in Customer, always scoped by Mode. The lookups run on
 * the account connection without a transaction. AddPartner wraps its insert in
 * InCallersOrOwnTransaction, so a loader's open transaction covers it.
 */
#include "masterdata/partners.h"
#include "app/dialect.h"
#include "app/connection.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/jointransaction.h"
#include "app/transaction.h"
#include <QSqlQuery>

QList<int> FindPartners(const QString& text, int mode)
{
    // Both columns are matched exactly, so several IDs can come back: for example, one partner
    // whose code is "A1" and another whose name is "A1".
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID FROM Customer WHERE (UserCode=? OR UserName=?) AND Mode=?"),
                         {text, text, mode});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

bool AnyPartnerContains(const QString& text, int mode)
{
    // The text is wrapped in wildcards on both sides. The dialect supplies the case-insensitive
    // LIKE operator for the connected database.
    const QString like = QStringLiteral("%") + text + QStringLiteral("%");
    return !IsQueryEmpty(QStringLiteral("SELECT ID FROM Customer WHERE (UserCode %1 ? OR UserName %1 ?) AND Mode=?")
                             .arg(DialectFor(AccountDb()).caseBlindLike()),
                         {like, like, mode});
}

int PartnerIdByCode(const QString& code, int mode)
{
    // No row gives an invalid variant, and toInt turns it into the 0 that means none.
    return QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM Customer WHERE UserCode=? AND Mode=?"), {code, mode}).toInt();
}

ResultOf<int> AddPartner(int mode, const QString& name, const QString& code)
{
    const auto insert = [&]() -> ResultOf<int> {
        // The next ID is the maximum plus one, read inside the transaction the lambda runs in: a
        // maximum of 41 gives 42.
        const int id = GetMaxId(QStringLiteral("Customer")) + 1;
        // Without a code, UserCode is left out of the insert.
        const bool ok = code.isEmpty()
            ? ExecSQL(QStringLiteral("INSERT INTO Customer (ID,UserName,Mode) VALUES (?,?,?)"), {id, name, mode})
            : ExecSQL(QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode) VALUES (?,?,?,?)"), {id, code, name, mode});
        if (!ok)
            return ResultOf<int>::failure(SysMsgText(12));
        return id;
    };
    return InCallersOrOwnTransaction<int>(insert);
}

std::optional<PartnerInfo> PartnerDetails(int id)
{
    // Non-positive IDs return nothing without querying.
    if (id <= 0)
        return std::nullopt;
    bool ok = false;
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT UserName,LinkMan,Tel,Address,Fax,MoneyMode,SaleManID FROM Customer WHERE ID=?"),
                         {id}, &ok);
    // A failed query and a missing row both give nothing.
    if (!ok || !q.next())
        return std::nullopt;
    PartnerInfo p;
    p.id = id;
    p.name = q.value(0).toString();
    p.linkMan = q.value(1).toString();
    p.tel = q.value(2).toString();
    p.address = q.value(3).toString();
    p.fax = q.value(4).toString();
    p.moneyMode = q.value(5).toInt();
    p.saleManId = q.value(6).toInt();
    return p;
}
