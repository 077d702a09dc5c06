#include "app/statementcache.h"
#include "app/dialect.h"
#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QSqlError>

namespace {
// A connection's statements; past this many distinct texts (generated SQL) it starts afresh.
constexpr int kMaxStatements = 256;

struct Cache {
    QHash<QString, QHash<QString, QSqlQuery>> byConnection;
    QSqlQuery scratch; // for connections that keep nothing
};

Cache& cache()
{
    static Cache* c = [] {
        auto* made = new Cache;
        // Statements must go before the drivers do; at exit the post routines run first.
        qAddPostRoutine([] { cache().byConnection.clear(); cache().scratch = QSqlQuery(); });
        return made;
    }();
    return *c;
}

bool keeps(const QSqlDatabase& db)
{
    const QString name = db.connectionName();
    return name == QLatin1String(kAccountConnection) || name == QLatin1String(kRegistryConnection);
}
}

QSqlQuery& RunCachedSql(QSqlDatabase db, const QString& sql, const SqlParams& params, bool* ok)
{
    Cache& c = cache();
    QSqlQuery* q = &c.scratch;
    bool prepared = false;
    if (keeps(db) && db.isOpen()) {
        QHash<QString, QSqlQuery>& kept = c.byConnection[db.connectionName()];
        auto it = kept.find(sql);
        if (it == kept.end()) {
            if (kept.size() >= kMaxStatements)
                kept.clear();
            QSqlQuery fresh(db);
            fresh.setForwardOnly(!DialectFor(db).isServer()); // see RunSql
            if (fresh.prepare(sql)) {
                it = kept.insert(sql, fresh);
                prepared = true;
            }
        } else {
            prepared = true;
        }
        if (prepared)
            q = &*it;
    }
    bool ranPlain = false;
    if (!prepared) {
        c.scratch = QSqlQuery(db);
        c.scratch.setForwardOnly(!DialectFor(db).isServer());
        q = &c.scratch;
        prepared = q->prepare(sql);
        // A server prepares no schema statement (ALTER TABLE ...); one without values runs as it is.
        if (!prepared && params.isEmpty())
            ranPlain = q->exec(sql);
    }
    bool done = prepared || ranPlain;
    if (prepared) {
        q->finish();
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, params.at(i));
        done = q->exec();
    }
    if (!done)
        qWarning().noquote() << "SQL failed:" << q->lastError().text() << "in" << sql.left(200);
    if (ok)
        *ok = done;
    return *q;
}

void ClearStatementCache(const QString& connectionName)
{
    cache().byConnection.remove(connectionName);
}

QStringList KeptStatements(const QString& connectionName)
{
    return cache().byConnection.value(connectionName).keys();
}
