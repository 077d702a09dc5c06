/*
 * Builds and runs the statement that sets each goods' Number, Total and ConstPrice from the sums
 * of its stock rows.
 */
#include "masterdata/goodstotals.h"
#include "app/accountstate.h"
#include "app/costmethod.h"
#include "app/dataservices.h"

QString GoodsTotalsSql(const QString& ledger, const QString& value, const QString& rows)
{
    // COALESCE gives 0 to goods without rows. ConstPrice stays as it is for fixed cost or zero
    // quantity; otherwise it is total over quantity, so 15 units worth 400 give 26.67. rows is
    // appended inside the subquery's WHERE.
    return QStringLiteral("UPDATE Goods SET (Number,Total,ConstPrice)=(SELECT COALESCE(SUM(S.Number),0),COALESCE(SUM(S.%1),0),"
                          "CASE WHEN Goods.ConstMode=%3 OR COALESCE(SUM(S.Number),0)=0 THEN Goods.ConstPrice "
                          "ELSE SUM(S.%1)/SUM(S.Number) END FROM %2 S WHERE S.GoodsID=Goods.ID%4)")
        .arg(value, ledger, QString::number(CostFixed), rows);
}

bool RecalcGoodsTotals()
{
    // The opening value becomes S.Number*S.Price once spliced after S. No condition is added, so
    // every goods row is updated.
    return ExecSQLOn(AccountDb(), IsAccountStarted() ? GoodsTotalsSql(QStringLiteral("GoodsStock"), QStringLiteral("Total"))
                                                     : GoodsTotalsSql(QStringLiteral("GoodsStock0"), QStringLiteral("Number*S.Price")));
}
