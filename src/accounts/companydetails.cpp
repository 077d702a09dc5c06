/*
 * Reads and writes the single row of the Company table that holds the company's details. Column
 * order is kept in four places that must agree: kColumns, valuesOf, the fields array in
 * ReadCompanyDetails, and the UPDATE statement's own column list. Reading takes the row with the
 * lowest ID. Saving updates that row, or inserts one with ID 1, inside a transaction.
 */
#include "accounts/companydetails.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/transaction.h"
#include <QSqlQuery>

namespace {
// Column order of every statement below.
const QString kColumns = QStringLiteral("UserName,Tel,Fax,LinkMan,Post,EMail,HTTP,BankName,BankAccount,Address,Memo");

SqlParams valuesOf(const CompanyDetails& c)
{
    // Values bind to the placeholders by position, so this order must follow kColumns exactly.
    return {c.userName, c.tel, c.fax, c.linkMan, c.post, c.email, c.http, c.bankName, c.bankAccount, c.address, c.memo};
}
}

CompanyDetails ReadCompanyDetails()
{
    CompanyDetails c;
    bool ok = false;
    // A failed query or an empty table gives all fields empty, not an error.
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT %1 FROM Company ORDER BY ID LIMIT 1").arg(kColumns), {}, &ok);
    if (!ok || !q.next())
        return c;
    QString* fields[] = {&c.userName, &c.tel, &c.fax, &c.linkMan, &c.post, &c.email, &c.http,
                         &c.bankName, &c.bankAccount, &c.address, &c.memo};
    // 11 is the length of both fields and kColumns; q.value(i) reads column i in kColumns order.
    for (int i = 0; i < 11; ++i)
        *fields[i] = q.value(i).toString();
    return c;
}

Result SaveCompanyDetails(const CompanyDetails& info)
{
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    // MIN(ID) over an empty table is NULL, which sends the save to the insert branch.
    const QVariant id = QueryScalar(db, QStringLiteral("SELECT MIN(ID) FROM Company"));
    bool ok = false;
    if (id.isValid() && !id.isNull()) {
        ok = ExecSQLOn(db,
                       QStringLiteral("UPDATE Company SET UserName=?,Tel=?,Fax=?,LinkMan=?,Post=?,EMail=?,HTTP=?,BankName=?,"
                                      "BankAccount=?,Address=?,Memo=? WHERE ID=?"),
                       valuesOf(info) + SqlParams{id});
    } else {
        // The new row gets ID 1, so the next read's ORDER BY ID LIMIT 1 finds it.
        ok = ExecSQLOn(db, QStringLiteral("INSERT INTO Company (ID,%1) VALUES (1,?,?,?,?,?,?,?,?,?,?,?)").arg(kColumns),
                       valuesOf(info));
    }
    if (!ok || !tx.commit())
        return Result::failure(SysMsgText(12));
    return Result::success();
}
