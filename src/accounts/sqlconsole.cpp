/*
 * Runs the administrator's SQL console. The text is split into statements at lines holding only
 * GO, and each statement is compiled to learn whether it only reads. Reading statements go to
 * RunReadOnlyQuery on its own read-only connection. Others run on the account connection inside a
 * transaction, while an authorizer denies ATTACH, DETACH, transaction and savepoint statements.
 * accountTarget is checked before the run and again by each step. The first write of a run asks
 * confirmWrite once; a refusal or any failing statement stops the run.
 */
#include "accounts/sqlconsole.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/transaction.h"
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {
const QString kAdminOnly = QStringLiteral("只有系统管理员才能执行SQL语句！");

// While a console statement runs on the account connection: no other file can be attached (the
// registry stays out of reach) and the statement cannot end or split the console's transaction.
int guardWrite(void*, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

class WriteGuard {
public:
    // ok_ is false for a null handle or when the authorizer could not be set.
    explicit WriteGuard(sqlite3* h) : h_(h) { ok_ = h_ && sqlite3_set_authorizer(h_, guardWrite, nullptr) == SQLITE_OK; }
    ~WriteGuard()
    {
        // Removing the authorizer lets ordinary work on the account connection, and the commit,
        // run unrestricted again.
        if (h_)
            sqlite3_set_authorizer(h_, nullptr, nullptr);
    }
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;
    bool ok() const { return ok_; }

private:
    sqlite3* h_;
    bool ok_ = false;
};

QString canonical(const QString& file)
{
    const QFileInfo fi(file);
    // Existing files resolve symlinks, so two names for the same file compare equal; missing ones
    // fall back to the absolute path.
    return fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
}

// The account connection must be open on an account set, never on the registry.
Result accountTarget()
{
    if (!App().CurrentUserIsAdmin)
        return Result::failure(kAdminOnly);
    const QString file = AccountFilePath();
    if (file.isEmpty())
        return Result::failure(QStringLiteral("没有打开的账套！"));
    const QString registry = RegistryDb().isValid() ? RegistryDb().databaseName() : QString();
    if (!registry.isEmpty() && canonical(registry) == canonical(file))
        return Result::failure(QStringLiteral("不能对账套列表数据库执行SQL语句！"));
    return Result::success();
}

QString failureText(int line, const QString& why)
{
    // line is the statement's last line, or 0 for a selection.
    QString text = QStringLiteral("SQL语句第%1行执行出错，请输入正确的SQL语句！").arg(line);
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    return text;
}
}

QVector<ConsoleStatement> SplitConsoleText(const QString& text)
{
    QVector<ConsoleStatement> out;
    QString gathered;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // GO must stand alone, in capitals, with no blanks; "go" or " GO" stays part of the
        // statement.
        if (line == QLatin1String("GO")) {
            if (!gathered.trimmed().isEmpty())
                out.append({gathered, i + 1});
            gathered.clear();
        } else if (!line.trimmed().isEmpty()) {
            // Trimmed lines are joined with spaces, and blank lines are dropped.
            gathered += QLatin1Char(' ') + line.trimmed();
        }
    }
    if (!gathered.trimmed().isEmpty())
        out.append({gathered, int(lines.size())});
    return out;
}

ResultOf<bool> IsReadingStatement(const QString& sql)
{
    if (const Result r = accountTarget(); !r)
        return r;
    sqlite3* h = SqliteHandle(AccountDb());
    if (!h)
        return ResultOf<bool>::failure(QStringLiteral("没有打开的账套！"));
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // Preparing compiles the statement without running it.
    if (sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &stmt, &tail) != SQLITE_OK || !stmt) {
        // SQLITE_OK with no statement means the text held only blanks or comments, so the text
        // below says there is nothing to run.
        const QString why = stmt ? QString() : QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(stmt);
        return ResultOf<bool>::failure(why.isEmpty() ? QStringLiteral("没有可执行的SQL语句") : why);
    }
    const bool reading = sqlite3_stmt_readonly(stmt) != 0;
    sqlite3_finalize(stmt);
    // Whatever follows the first statement would be dropped unseen: said instead.
    const QString rest = tail ? QString::fromUtf8(tail).trimmed() : QString();
    // One trailing semicolon is allowed: "select 1;" passes, "select 1; select 2" is refused.
    if (!rest.isEmpty() && rest != QLatin1String(";"))
        return ResultOf<bool>::failure(QStringLiteral("每次只能执行一条SQL语句，多条语句之间请用单独一行的GO分隔。"));
    return reading;
}

ResultOf<int> RunConsoleWrite(const QString& sql)
{
    if (const Result r = accountTarget(); !r)
        return r;
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    int changed = 0;
    {
        // Kept in an inner block so the authorizer is gone before commit, which it would otherwise
        // deny as transaction control.
        const WriteGuard guard(SqliteHandle(db));
        if (!guard.ok())
            return ResultOf<int>::failure(QStringLiteral("没有打开的账套！"));
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            const QSqlError e = q.lastError();
            return ResultOf<int>::failure(e.databaseText().isEmpty() ? e.text() : e.databaseText());
        }
        // The row count is returned to the caller.
        changed = q.numRowsAffected();
    }
    if (!tx.commit())
        return ResultOf<int>::failure(tx.error());
    return changed;
}

ConsoleRun RunConsoleText(const QString& text, const QString& selection, const std::function<bool()>& confirmWrite)
{
    ConsoleRun run;
    QVector<ConsoleStatement> statements;
    if (!selection.trimmed().isEmpty())
        statements.append({selection, 0});
    else
        statements = SplitConsoleText(text);
    // Nothing to run gives an empty result: nothing ran and there is no message.
    if (statements.isEmpty())
        return run;
    if (const Result r = accountTarget(); !r) {
        run.failed = true;
        run.message = r.message();
        return run;
    }
    bool confirmed = false;
    for (const ConsoleStatement& s : statements) {
        // When the check fails, its refusal is the outcome reported below.
        const ResultOf<bool> reading = IsReadingStatement(s.sql);
        Result outcome = reading.result();
        if (reading && reading.value()) {
            const ResultOf<QueryTable> rows = RunReadOnlyQuery(s.sql);
            outcome = rows.result();
            if (rows) {
                run.hasTable = true;
                // Only the last reading statement's table is kept.
                run.table = rows.value();
            }
        } else if (reading) {
            // Asked once per run, before the first write. A missing callback counts as a refusal.
            if (!confirmed && !(confirmWrite && confirmWrite())) {
                run.cancelled = true;
                run.message.clear();
                return run;
            }
            confirmed = true;
            outcome = RunConsoleWrite(s.sql).result();
        }
        // Writes before a failing statement stay committed, each in its own transaction.
        run.ran = true;
        if (!outcome) {
            // A failing statement stops the run and says so, wherever it stood.
            run.failed = true;
            run.message = failureText(s.lastLine, outcome.message());
            return run;
        }
    }
    run.message = QStringLiteral("SQL语句执行成功！");
    return run;
}
