/*
 * Builds SQL in a few fixed shapes: placeholder lists, key groups padded to kKeyGroup, and batched
 * INSERTs that split the rows into powers of two and, when asked, collect the new IDs.
 */
#include "app/sqlbatch.h"
#include "app/statementcache.h"
#include <algorithm>

QString Placeholders(int n)
{
    QString s;
    s.reserve(n * 2);
    for (int i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

QVector<SqlParams> KeyGroups(const QVector<int>& keys)
{
    QVector<SqlParams> groups;
    for (int from = 0; from < keys.size(); from += kKeyGroup) {
        SqlParams g;
        for (int i = 0; i < kKeyGroup; ++i)
            g << keys.value(from + i, keys[from]);
        groups.append(g);
    }
    return groups;
}

bool InsertRows(QSqlDatabase db, const QString& head, const QVector<SqlParams>& rows, QVector<qint64>* newIds)
{
    if (rows.isEmpty())
        return true;
    const QString row = QLatin1Char('(') + Placeholders(int(rows.first().size())) + QLatin1Char(')');
    int at = 0;
    while (at < rows.size()) {
        int n = 16;
        // Takes the largest of 16, 8, 4, 2 and 1 that fits what remains: 21 rows run as 16, then
        // 4, then 1, so each head needs at most five statement shapes.
        while (n > rows.size() - at)
            n /= 2;
        QString sql = head + QStringLiteral(" VALUES ") + row;
        SqlParams params = rows[at];
        for (int i = 1; i < n; ++i) {
            sql += QLatin1Char(',') + row;
            params += rows[at + i];
        }
        if (newIds) {
            // The rows come back in no promised order; their IDs ascend in the list's order.
            bool ok = false;
            KeptQuery q = RunKeptQuery(db, sql + QStringLiteral(" RETURNING ID"), params, &ok);
            QVector<qint64> ids;
            while (ok && q.next())
                ids.append(q.value(0).toLongLong());
            q.finish();
            if (!ok || ids.size() != n)
                return false;
            std::sort(ids.begin(), ids.end());
            *newIds += ids;
        } else if (RunCachedWrite(db, sql, params) != n) {
            return false;
        }
        at += n;
    }
    return true;
}
