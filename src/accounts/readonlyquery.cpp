#include "accounts/readonlyquery.h"
#include "app/connection.h"
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Switches the connection to read-only for the life of the object.
class ReadOnlyGuard {
public:
    explicit ReadOnlyGuard(QSqlDatabase db) : db_(db), sqlite_(db.driverName() == QLatin1String("QSQLITE"))
    {
        QSqlQuery q(db_);
        engaged_ = q.exec(sqlite_ ? QStringLiteral("PRAGMA query_only=ON")
                                  : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        error_ = q.lastError().text();
    }
    ~ReadOnlyGuard()
    {
        QSqlQuery(db_).exec(sqlite_ ? QStringLiteral("PRAGMA query_only=OFF")
                                    : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE"));
    }
    ReadOnlyGuard(const ReadOnlyGuard&) = delete;
    ReadOnlyGuard& operator=(const ReadOnlyGuard&) = delete;
    bool engaged() const { return engaged_; }
    QString error() const { return error_; }

private:
    QSqlDatabase db_;
    bool sqlite_;
    bool engaged_ = false;
    QString error_;
};
}

ResultOf<QueryTable> RunReadOnlyQuery(const QString& statement)
{
    QSqlDatabase db = AccountDb();
    const ReadOnlyGuard guard(db);
    // A statement that could write is never run unguarded.
    if (!guard.engaged())
        return ResultOf<QueryTable>::failure(guard.error());
    QSqlQuery q(db);
    if (!q.exec(statement))
        return ResultOf<QueryTable>::failure(q.lastError().text());
    QueryTable table;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        table.header << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        table.rows << row;
    }
    return table;
}
