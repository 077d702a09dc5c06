#pragma once
#include <QString>

// A goods' Number, Total and cost price (Goods.ConstPrice) follow its stock rows: the opening
// stock (GoodsStock0) before the account set is started, the stock ledger (GoodsStock) after.

// The statement that sets Number, Total and (cost methods other than fixed, Number not 0)
// ConstPrice of goods from the rows of ledger; value is the SQL of a row's value, rows an
// extra condition on them (" AND S.Number<>0"). The caller adds a WHERE for the goods.
QString GoodsTotalsSql(const QString& ledger, const QString& value, const QString& rows = QString());

// Every goods' totals from its rows, in the caller's transaction.
bool RecalcGoodsTotals();
