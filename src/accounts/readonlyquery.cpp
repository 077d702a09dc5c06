#include "accounts/readonlyquery.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/datamodule.h"
#include "app/serverconnection.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

namespace {
const QString kQueryConnection = QStringLiteral("readonly-query");

// Only reading is allowed: no write, no ATTACH, no PRAGMA, no VACUUM, no transaction control,
// so no statement can touch any file. Passwords read as NULL wherever they are used.
int authorize(void*, int action, const char* arg1, const char* arg2, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        return arg2 && sqlite3_stricmp(arg2, "Pwl") == 0 ? SQLITE_IGNORE : SQLITE_OK;
    default:
        (void)arg1;
        return SQLITE_DENY;
    }
}

// A connection of its own, opened read-only on the account set's file, closed on every way out.
class QueryConnection {
public:
    explicit QueryConnection(const QString& file) : ok_(OpenReadOnlyConnection(kQueryConnection, file))
    {
        sqlite3* h = ok_ ? SqliteHandle(db()) : nullptr;
        ok_ = h && sqlite3_set_authorizer(h, authorize, nullptr) == SQLITE_OK;
    }
    ~QueryConnection() { CloseConnection(kQueryConnection); }
    QueryConnection(const QueryConnection&) = delete;
    QueryConnection& operator=(const QueryConnection&) = delete;
    bool ok() const { return ok_; }
    static QSqlDatabase db() { return QSqlDatabase::database(kQueryConnection, false); }

private:
    bool ok_;
};

QString errorText(const QSqlError& e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}
}

ResultOf<QueryTable> RunReadOnlyQuery(const QString& statement)
{
    if (!App().CurrentUserIsAdmin)
        return ResultOf<QueryTable>::failure(QStringLiteral("只有系统管理员才能执行查询语句！"));
    const QString file = AccountFilePath();
    if (file.isEmpty())
        return ResultOf<QueryTable>::failure(QStringLiteral("没有打开的账套！"));
    // The guard below (a read-only file and an authoriser that blanks passwords) has no
    // counterpart on a server connection; its own tools and roles serve there.
    if (IsServerLocation(file))
        return ResultOf<QueryTable>::failure(QStringLiteral("服务器账套不能在这里查询，请用 psql 等数据库工具以只读角色查询。"));
    QueryTable table;
    {
        const QueryConnection connection(file);
        if (!connection.ok())
            return ResultOf<QueryTable>::failure(QStringLiteral("无法打开账套文件：") + file);
        QSqlQuery q(QueryConnection::db());
        q.setForwardOnly(true);
        if (!q.exec(statement))
            return ResultOf<QueryTable>::failure(errorText(q.lastError()));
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
        // next() is false at the end and on an error alike: an error is never a short answer.
        if (q.lastError().isValid())
            return ResultOf<QueryTable>::failure(errorText(q.lastError()));
    }
    return table;
}

QString EscapeQueryField(const QVariant& value)
{
    QString text = value.toString();
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return text;
}
