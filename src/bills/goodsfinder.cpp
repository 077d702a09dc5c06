/*
 * Builds and opens the goods-list query for a trade bill. It lists either every goods in use, or
 * the goods lines of the counterpart's earlier bills drawn from the kind's own header and line
 * tables. Both forms then share an optional word filter over five columns, get their own ordering
 * and run through one OpenQuery call.
 */
#include "bills/goodsfinder.h"
#include "app/dialect.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/billcatalogue.h"

bool OpenGoodsFinder(RowSet& rs, BillType billType, int customerId, bool boughtOnly, const QString& word)
{
    QString sql;
    QVariantList params;
    if (boughtOnly) {
        const QString header = BillTableName(billType, true), lines = BillTableName(billType, false);
        // A bill type with no tables in the catalogue has nothing to search, so the finder fails
        // without querying.
        if (header.isEmpty())
            return false;
        sql = QStringLiteral("SELECT G.ID,G.UserCode,G.UserName,G.Spec,G.Model,G.BarCode,G.PinYin,G.OutPrice,G.ConstPrice,L.Price,"
                             "L.GoodsNum AS Number,M.BillCode,M.BillDate FROM Goods G,%1 M,%2 L "
                             "WHERE G.ID=L.GoodsID AND M.ID=L.BillID AND M.CustomerID=?")
                  .arg(header, lines);
        params << customerId;
    } else {
        sql = QStringLiteral("SELECT G.ID,G.UserCode,G.UserName,G.Spec,G.Model,G.PinYin,G.BarCode,G.OutPrice,G.ConstPrice,G.Number "
                             "FROM Goods G WHERE G.IfUse=1");
    }
    if (!word.trimmed().isEmpty()) {
        // Both base queries already end in a WHERE clause, so the filter joins with AND. The
        // account database's dialect supplies its case-insensitive LIKE operator for all five
        // columns.
        sql += QStringLiteral(" AND (G.UserCode %1 ? ESCAPE '\\' OR G.UserName %1 ? ESCAPE '\\' OR G.Spec %1 ? ESCAPE '\\' "
                              "OR G.PinYin %1 ? ESCAPE '\\' OR G.BarCode %1 ? ESCAPE '\\')")
                   .arg(DialectFor(AccountDb()).caseBlindLike());
        // One contains-pattern fills all five placeholders, in the order the clause names the
        // columns.
        const QString p = LikeContainsPattern(word.trimmed());
        for (int i = 0; i < 5; ++i)
            params << p;
    }
    sql += boughtOnly ? QStringLiteral(" ORDER BY M.BillDate DESC,L.ID DESC") : QStringLiteral(" ORDER BY G.UserCode");
    return OpenQuery(rs, sql, params);
}
