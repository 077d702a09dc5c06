/*
 * Reads import sources through Qt SQL drivers: an SQLite account set file opened read-only, or an
 * ODBC source. Each public call builds a SourceConnection that opens under a fresh connection name
 * and closes when the call returns. The table list excludes system tables, and for SQLite files it
 * also excludes the program's own user and rights tables. Reading a table is allowed only for a
 * name on that list. Rows from a table or from a prepared statement pass through readRows, which
 * masks the Pwl column and converts values to the QString, double and QDate forms SourceTable
 * expects.
 */
#include "dataimport/sqlsource.h"
#include "app/connection.h"
#include <QAtomicInt>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace {
QString nextConnectionName()
{
    // The counter is atomic and only ever increases, so connections opened concurrently still get
    // distinct names, which QSqlDatabase requires for each connection.
    static QAtomicInt serial;
    return QStringLiteral("import-source-%1").arg(serial.fetchAndAddRelaxed(1));
}

// A connection to the source for the length of one call.
class SourceConnection {
public:
    explicit SourceConnection(const SqlSourceSpec& spec) : name_(nextConnectionName())
    {
        // SQLite files go through OpenReadOnlyConnection, and the spec's password is not used for
        // them.
        if (spec.driver == QLatin1String("QSQLITE")) {
            opened_ = OpenReadOnlyConnection(name_, spec.database);
            if (!opened_)
                error_ = QStringLiteral("无法打开账套文件：") + spec.database;
            return;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(spec.driver, name_);
        db.setDatabaseName(spec.database);
        db.setPassword(spec.password);
        // ODBC connections ask the driver for read-only access and a 10-second login timeout.
        if (spec.driver == QLatin1String("QODBC"))
            db.setConnectOptions(QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY;SQL_ATTR_LOGIN_TIMEOUT=10"));
        opened_ = db.open();
        if (!opened_)
            error_ = (spec.database.contains(QLatin1Char('=')) ? QString() : QStringLiteral("ODBC数据源「%1」：").arg(spec.database)) +
                     db.lastError().text();
    }
    // The connection is closed by name when the object leaves scope, so the QSqlDatabase handles
    // from db() are only usable within the call.
    ~SourceConnection() { CloseConnection(name_); }
    SourceConnection(const SourceConnection&) = delete;
    SourceConnection& operator=(const SourceConnection&) = delete;

    bool isOpen() const { return opened_; }
    QString error() const { return error_; }
    // Passing false looks up the connection by name without trying to open it again.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    bool opened_ = false;
    QString error_;
};

// The program's own files never offer their users (with the password hashes), rights and
// registry as a source: a clerk with the import right would read what only an administrator
// may.
bool withheld(const QString& table, bool programFile)
{
    static const QStringList own = {QStringLiteral("Person"), QStringLiteral("UserLimit"), QStringLiteral("Operation"),
                                    QStringLiteral("AccountInfo"), QStringLiteral("AccountBackup")};
    return programFile && own.contains(table, Qt::CaseInsensitive);
}

QStringList userTables(const QSqlDatabase& db, bool programFile)
{
    QStringList out;
    // Tables and views are merged and duplicates are dropped. Names starting with sqlite_ or MSys
    // are excluded, ignoring case, as are withheld tables.
    for (const QString& t : db.tables(QSql::Tables) + db.tables(QSql::Views))
        if (!t.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) &&
            !t.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) && !withheld(t, programFile) && !out.contains(t))
            out << t;
    return out;
}

bool isProgramFile(const SqlSourceSpec& spec)
{
    // Every SQLite source counts as a file of this program, so withheld() applies to all of them
    // and never to ODBC sources.
    return spec.driver == QLatin1String("QSQLITE");
}

const QString kOpenFailed = QStringLiteral("打开数据库出错!");
}

ResultOf<QStringList> SqlSourceTables(const SqlSourceSpec& spec)
{
    SourceConnection c(spec);
    if (!c.isOpen())
        return ResultOf<QStringList>::failure(kOpenFailed + QLatin1Char('\n') + c.error());
    return userTables(c.db(), isProgramFile(spec));
}

namespace {
SourceTable readRows(QSqlQuery& q, int maxRows)
{
    SourceTable t;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        // Some ODBC drivers give a non-ASCII column name's length in bytes; the name ends at
        // its terminator.
        QString name = rec.fieldName(i);
        if (const qsizetype end = name.indexOf(QChar(0)); end >= 0)
            name.truncate(end);
        t.columns << name;
    }
    // A password hash never leaves through an import, whatever the source: the column reads
    // as empty, as it does in the SQL console.
    QVector<bool> secret;
    for (const QString& c : t.columns)
        secret << (c.compare(QLatin1String("Pwl"), Qt::CaseInsensitive) == 0);
    // Column names count as row 1, the way a sheet's header does, so the first record is numbered
    // 2.
    int number = 1;
    // The row limit is checked before next(), so no record beyond maxRows is fetched.
    while ((maxRows < 0 || t.rows.size() < maxRows) && q.next()) {
        ++number;
        QVariantList row;
        bool blank = true;
        for (int i = 0; i < rec.count(); ++i) {
            QVariant v = secret[i] ? QVariant() : q.value(i);
            // A date-time keeps only its date, and bytes are read as UTF-8 text. Any other
            // non-null value that is not a string or date but converts to double becomes a double,
            // so the integer 42 becomes 42.0.
            if (v.typeId() == QMetaType::QDateTime)
                v = v.toDateTime().date();
            else if (v.typeId() == QMetaType::QByteArray)
                v = QString::fromUtf8(v.toByteArray());
            else if (!v.isNull() && v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QDate &&
                     v.canConvert<double>())
                v = v.toDouble();
            blank = blank && IsBlankCell(v);
            row << v;
        }
        // Blank records are skipped, but number was already incremented, so later rows keep their
        // position in the result.
        if (blank)
            continue;
        t.rows << row;
        t.rowNumbers << number;
    }
    return t;
}
}

ResultOf<SourceTable> ReadSqlSourceTable(const SqlSourceSpec& spec, const QString& table, int maxRows)
{
    SourceConnection c(spec);
    if (!c.isOpen())
        return ResultOf<SourceTable>::failure(kOpenFailed + QLatin1Char('\n') + c.error());
    QSqlDatabase db = c.db();
    // Only a table the source itself lists, quoted by its own driver.
    if (!userTables(db, isProgramFile(spec)).contains(table))
        return ResultOf<SourceTable>::failure(QStringLiteral("打开数据表出错!\n没有数据表：") + table);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM ") + db.driver()->escapeIdentifier(table, QSqlDriver::TableName)))
        return ResultOf<SourceTable>::failure(QStringLiteral("打开数据表出错!\n") + q.lastError().text());
    return readRows(q, maxRows);
}

ResultOf<SourceTable> ReadSqlSourceQuery(const SqlSourceSpec& spec, const QString& sql, const QVariantList& params,
                                         int maxRows)
{
    SourceConnection c(spec);
    if (!c.isOpen())
        return ResultOf<SourceTable>::failure(kOpenFailed + QLatin1Char('\n') + c.error());
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    // Parameters are bound positionally, in the order given.
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec())
        return ResultOf<SourceTable>::failure(QStringLiteral("打开数据表出错!\n") + q.lastError().text());
    return readRows(q, maxRows);
}

QStringList InstalledOdbcDrivers()
{
    // The directory comes from ODBCSYSINI, or /etc when that variable is empty or unset. A missing
    // file yields an empty list.
    const QString dir = qEnvironmentVariable("ODBCSYSINI");
    QFile f(QDir(dir.isEmpty() ? QStringLiteral("/etc") : dir).filePath(QStringLiteral("odbcinst.ini")));
    QStringList drivers;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return drivers;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Every bracketed section name is a driver, except [ODBC], which is compared ignoring
        // case.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) &&
            line.compare(QLatin1String("[ODBC]"), Qt::CaseInsensitive) != 0)
            drivers << line.mid(1, line.size() - 2).trimmed();
    }
    return drivers;
}

bool QtOdbcAvailable()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"));
}

QString OdbcValue(const QString& value)
{
    QString v = value;
    // Closing braces are doubled inside the braces, so a}b becomes {a}}b}.
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}
