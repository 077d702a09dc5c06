/*
 * Keeps prepared statements per connection name and SQL text in one global cache with two stores:
 * Qt queries for RunCachedSql, and raw SQLite statements for RunKeptQuery and RunCachedWrite when
 * the connection is SQLite and the text is a single statement. Only the account and registry
 * connections keep statements, and a store is emptied wholesale once it holds kMaxStatements
 * texts. KeptQuery hands out the rows of either kind and resets the statement when finished.
 * ClearStatementCache and an exit routine finalise the statements before their connections and
 * drivers go.
 */
#include "app/statementcache.h"
#include "app/connectionloss.h"
#include "app/dialect.h"
#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QSqlError>
#include <QTime>
#include <utility>
#include <sqlite3.h>

namespace {
// A connection's statements; past this many distinct texts (generated SQL) it starts afresh.
constexpr int kMaxStatements = 256;

// A SQLite connection's write statements, prepared on the C API: binding through Qt costs more
// per value (a placeholder name made and hashed for each) than SQLite's own work on a row.
struct NativeStatements {
    // The connection the statements were prepared on; a different handle under the same name means
    // the connection was reopened, and the statements are then discarded.
    sqlite3* handle = nullptr;
    QHash<QString, sqlite3_stmt*> byText;
    void clear()
    {
        for (sqlite3_stmt* s : std::as_const(byText))
            sqlite3_finalize(s);
        byText.clear();
    }
};

struct Cache {
    QHash<QString, QHash<QString, QSqlQuery>> byConnection;
    QHash<QString, NativeStatements> nativeByConnection;
    // Also serves a text that a keeping connection fails to prepare; each use replaces the
    // previous query, so its results last only until the next such call.
    QSqlQuery scratch; // for connections that keep nothing
};

Cache& cache()
{
    // Allocated once and never deleted, so only the post routine below empties it at exit.
    static Cache* c = [] {
        auto* made = new Cache;
        // Statements must go before the drivers do; at exit the post routines run first.
        qAddPostRoutine([] {
            cache().byConnection.clear();
            for (NativeStatements& n : cache().nativeByConnection)
                n.clear();
            cache().nativeByConnection.clear();
            cache().scratch = QSqlQuery();
        });
        return made;
    }();
    return *c;
}

bool keeps(const QSqlDatabase& db)
{
    const QString name = db.connectionName();
    // Only these two connections keep statements; any other connection runs each text on the
    // scratch query.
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
            // The whole map is dropped, not one entry: the 257th distinct text empties it and is
            // then prepared as the first.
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
    // Non-keeping connections, closed ones and texts that failed to prepare above all land here,
    // preparing afresh on the scratch query.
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
        // Releases the previous run's results so the kept statement can run again; the values are
        // then bound by position.
        q->finish();
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, params.at(i));
        done = q->exec();
    }
    // Failures that NoteStatementFailure takes up, or that come once the connection is lost, are
    // not logged here.
    if (!done && !NoteStatementFailure(db, q->lastError()) && !IsConnectionLost())
        qWarning().noquote() << "SQL failed:" << q->lastError().text() << "in" << sql.left(200);
    if (ok)
        *ok = done;
    // Points into the cache, so its results hold only until the same text, or any scratch text,
    // runs again.
    return *q;
}

namespace {
// Binds a value as Qt's SQLite driver binds it, so what is stored does not depend on the path:
// null values (a null string or date included) as NULL, integers and booleans as integers,
// doubles as doubles, everything else as its text.
int bindValue(sqlite3_stmt* s, int at, const QVariant& v)
{
    // An invalid variant becomes NULL; a null QString, QByteArray, date, time or datetime held in
    // a valid variant is checked separately below.
    if (v.isNull())
        return sqlite3_bind_null(s, at);
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(v.constData());
        if (text.isNull())
            return sqlite3_bind_null(s, at);
        // The length is in bytes, two per QChar; SQLITE_TRANSIENT makes SQLite copy the text,
        // which lives only for this call.
        return sqlite3_bind_text16(s, at, text.constData(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
        return sqlite3_bind_int(s, at, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(s, at, v.toDouble());
    // UInt is bound as 64-bit, so 3000000000 stays 3000000000 instead of wrapping as a 32-bit int.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(s, at, v.toLongLong());
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        if (bytes.isNull())
            return sqlite3_bind_null(s, at);
        return sqlite3_bind_blob(s, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate:
        if (v.toDate().isNull())
            return sqlite3_bind_null(s, at);
        break;
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (t.isNull())
            return sqlite3_bind_null(s, at);
        const QString text = t.toString(QStringLiteral("hh:mm:ss.zzz"));
        return sqlite3_bind_text16(s, at, text.constData(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.isNull())
            return sqlite3_bind_null(s, at);
        const QString text = dt.toString(Qt::ISODateWithMs);
        return sqlite3_bind_text16(s, at, text.constData(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    default:
        break;
    }
    // Any other type, a valid date included, is bound as QVariant's text, yyyy-MM-dd for a date.
    const QString text = v.toString();
    return sqlite3_bind_text16(s, at, text.constData(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

// The kept C API statement for sql on a SQLite connection that keeps statements; null when the
// connection is of another kind or the text is not one statement SQLite accepts (the Qt path
// then runs it and reports what is wrong).
sqlite3_stmt* nativeStatement(const QSqlDatabase& db, const QString& sql)
{
    if (!keeps(db))
        return nullptr;
    sqlite3* handle = SqliteHandle(db);
    if (!handle)
        return nullptr;
    NativeStatements& kept = cache().nativeByConnection[db.connectionName()];
    // In either case every kept statement of this connection is finalised before any is prepared
    // anew.
    if (kept.handle != handle || kept.byText.size() >= kMaxStatements) {
        kept.clear(); // the connection was opened anew, or too many texts
        kept.handle = handle;
    }
    if (sqlite3_stmt* s = kept.byText.value(sql))
        return s;
    sqlite3_stmt* s = nullptr;
    const void* tail = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be reused many times.
    const int rc = sqlite3_prepare16_v3(handle, sql.constData(), int(sql.size() * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT, &s, &tail);
    // tail points past the first statement, so "DELETE FROM A; DELETE FROM B" leaves text behind
    // and is refused; rc OK with no statement means the text held only blanks or comments.
    const bool oneStatement = rc == SQLITE_OK && s
        && QStringView(static_cast<const QChar*>(tail), sql.constData() + sql.size()).trimmed().isEmpty();
    if (!oneStatement) {
        sqlite3_finalize(s);
        return nullptr;
    }
    kept.byText.insert(sql, s);
    return s;
}
}

namespace {
// Binds every value; SQLITE_OK or the first error.
int bindAll(sqlite3_stmt* s, const SqlParams& params)
{
    // A count mismatch binds nothing: three placeholders with two values return SQLITE_RANGE.
    if (sqlite3_bind_parameter_count(s) != params.size())
        return SQLITE_RANGE;
    for (int i = 0; i < params.size(); ++i)
        if (const int rc = bindValue(s, i + 1, params.at(i)); rc != SQLITE_OK)
            return rc;
    return SQLITE_OK;
}

void logFailure(sqlite3_stmt* s, const QString& sql)
{
    qWarning().noquote() << "SQL failed:" << sqlite3_errmsg(sqlite3_db_handle(s)) << "in" << sql.left(200);
}
}

KeptQuery RunKeptQuery(QSqlDatabase db, const QString& sql, const SqlParams& params, bool* ok)
{
    KeptQuery q;
    bool done = false;
    // The first step runs here, so a write with RETURNING has done its work when this returns, and
    // next() hands out that row without stepping again.
    if (sqlite3_stmt* s = nativeStatement(db, sql)) {
        q.native_ = s;
        int rc = bindAll(s, params);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(s);
        done = rc == SQLITE_ROW || rc == SQLITE_DONE;
        // 1 means a row is waiting from this step; 3 means there were no rows or the step failed.
        q.state_ = rc == SQLITE_ROW ? 1 : 3;
        if (!done) {
            logFailure(s, sql);
            q.finish();
        }
    } else {
        // Any other connection or text runs through the Qt path, and KeptQuery then only forwards
        // to that query.
        q.qt_ = &RunCachedSql(db, sql, params, &done);
    }
    if (ok)
        *ok = done;
    return q;
}

KeptQuery::KeptQuery(KeptQuery&& other) noexcept
    : native_(std::exchange(other.native_, nullptr)), qt_(std::exchange(other.qt_, nullptr)), state_(other.state_)
{
}

bool KeptQuery::next()
{
    if (qt_)
        return qt_->next();
    if (!native_ || state_ == 3)
        return false;
    // The row from RunKeptQuery's first step is handed out without stepping.
    if (state_ == 1) {
        state_ = 2;
        return true;
    }
    const int rc = sqlite3_step(native_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        qWarning().noquote() << "SQL failed:" << sqlite3_errmsg(sqlite3_db_handle(native_));
    state_ = 3;
    return false;
}

QVariant KeptQuery::value(int column) const
{
    if (qt_)
        return qt_->value(column);
    // Columns are read only while on a row, after next() returned true; anything else gives an
    // invalid variant.
    if (!native_ || state_ != 2 || column < 0 || column >= sqlite3_column_count(native_))
        return QVariant();
    switch (sqlite3_column_type(native_, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(native_, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(native_, column));
    case SQLITE_NULL:
        // NULL comes back as a null QString-typed variant, as Qt's SQLite driver gives it.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const char* bytes = static_cast<const char*>(sqlite3_column_blob(native_, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(native_, column)));
    }
    default: {
        const QChar* text = static_cast<const QChar*>(sqlite3_column_text16(native_, column));
        return QVariant(QString(text, sqlite3_column_bytes16(native_, column) / int(sizeof(QChar))));
    }
    }
}

QVariant KeptQuery::value(const QString& name) const
{
    if (qt_)
        return qt_->value(name);
    if (!native_)
        return QVariant();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QStringView table = dot < 0 ? QStringView() : QStringView(name).left(dot);
    const QStringView field = dot < 0 ? QStringView() : QStringView(name).mid(dot + 1);
    const int count = sqlite3_column_count(native_);
    for (int i = 0; i < count; ++i) {
        // Quotes are removed from the column name, so a quoted alias matches its bare name.
        const QString column = QString(static_cast<const QChar*>(sqlite3_column_name16(native_, i))).remove(QLatin1Char('"'));
        if (column.compare(name, Qt::CaseInsensitive) == 0)
            return value(i);
        // For "Bill.ID", a column named ID matches when its origin table is Bill in any letter
        // case; expression columns have no origin table and are skipped.
        if (dot >= 0 && column.compare(field, Qt::CaseInsensitive) == 0) {
            const void* tableName = sqlite3_column_table_name16(native_, i);
            if (tableName && QStringView(static_cast<const QChar*>(tableName)).compare(table, Qt::CaseInsensitive) == 0)
                return value(i);
        }
    }
    qWarning("KeptQuery::value: unknown field name '%s'", qPrintable(name));
    return QVariant();
}

void KeptQuery::finish()
{
    if (qt_)
        qt_->finish();
    if (native_) {
        // Resetting and clearing the bindings frees the kept statement for its next run; nulling
        // the pointers makes a second finish, such as the destructor's, do nothing.
        sqlite3_reset(native_);
        sqlite3_clear_bindings(native_);
    }
    qt_ = nullptr;
    native_ = nullptr;
    state_ = 3;
}

int RunCachedWrite(QSqlDatabase db, const QString& sql, const SqlParams& params, qint64* lastId)
{
    if (sqlite3_stmt* s = nativeStatement(db, sql)) {
        int rc = bindAll(s, params);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            if (rc == SQLITE_ROW)
                rc = SQLITE_DONE; // a statement that yields rows ran all the same
        }
        sqlite3* handle = sqlite3_db_handle(s);
        const bool done = rc == SQLITE_DONE;
        if (!done)
            logFailure(s, sql);
        // The count and the insert row id are read from the connection before the reset, and the
        // statement is reset even after a failure, so the next run of this text starts clean.
        const int changed = done ? sqlite3_changes(handle) : -1;
        if (done && lastId)
            *lastId = sqlite3_last_insert_rowid(handle);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return changed;
    }
    bool ok = false;
    QSqlQuery& q = RunCachedSql(db, sql, params, &ok);
    // The Qt path also gives -1 on failure, and finish() frees the kept query for its next run.
    const int changed = ok ? q.numRowsAffected() : -1;
    if (ok && lastId)
        *lastId = q.lastInsertId().toLongLong();
    q.finish();
    return changed;
}

void ClearStatementCache(const QString& connectionName)
{
    Cache& c = cache();
    c.byConnection.remove(connectionName);
    if (auto it = c.nativeByConnection.find(connectionName); it != c.nativeByConnection.end()) {
        // The statements are finalised before the entry is erased, since removing the map entry
        // alone does not free SQLite's statements.
        it->clear();
        c.nativeByConnection.erase(it);
    }
}

QStringList KeptStatements(const QString& connectionName)
{
    // Both stores: Qt's and the SQLite connections' own.
    QStringList texts = cache().byConnection.value(connectionName).keys();
    texts += cache().nativeByConnection.value(connectionName).byText.keys();
    texts.removeDuplicates();
    return texts;
}
