/*
 * Gives the table names and the rows of an ImportSource, dispatching on its kind. Workbooks go to
 * the xls, ods or xlsx reader by extension, text files go to the CSV reader, and the database
 * kinds go through the SqlSourceSpec that sqlSpec builds. For an account set file, the destination
 * captions are listed before the raw tables, and reading one of them selects that destination's
 * own fields from Goods or Customer. sqlSpec checks SourceUnavailableReason before it builds a
 * connection string, and the zip inflate cap is read from the settings on each call.
 */
#include "dataimport/importsource.h"
#include "app/runtimeparts.h"
#include "app/lookupkind.h"
#include "dataimport/csvreader.h"
#include "dataimport/importfields.h"
#include "dataimport/odsreader.h"
#include "dataimport/sqlsource.h"
#include "dataimport/xlsreader.h"
#include "dataimport/xlsxreader.h"
#include "app/settings.h"
#include <QFileInfo>

namespace {
// The comparison ignores case, so "DATA.XLS" counts as xls.
bool hasSuffix(const QString& file, const char* suffix)
{
    return QFileInfo(file).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// The settings' cap on what one part of a zip package may inflate to.
qint64 unzipLimit()
{
    // Example: ImportUnzipLimitMB=200 gives 209715200 bytes. A missing, zero, negative or
    // non-numeric entry gives kDefaultUnzipLimit.
    const int mb = ReadSysIni(QStringLiteral("ImportUnzipLimitMB")).trimmed().toInt();
    return mb > 0 ? qint64(mb) * 1024 * 1024 : kDefaultUnzipLimit;
}

// Anything that is neither .xls nor .ods is read as .xlsx.
ResultOf<QStringList> sheetNames(const QString& file)
{
    if (hasSuffix(file, "xls"))
        return XlsSheetNames(file);
    if (hasSuffix(file, "ods"))
        return OdsSheetNames(file, unzipLimit());
    return XlsxSheetNames(file, unzipLimit());
}

// A cap of zero or less means none was given, and the settings' value replaces it. o is a by-value
// parameter, so the caller's options stay as they were.
ResultOf<SourceTable> readSheet(const QString& file, const QString& sheet, SourceReadOptions o)
{
    if (o.unzipLimit <= 0)
        o.unzipLimit = unzipLimit();
    if (hasSuffix(file, "xls"))
        return ReadXlsSheet(file, sheet, o);
    if (hasSuffix(file, "ods"))
        return ReadOdsSheet(file, sheet, o);
    return ReadXlsxSheet(file, sheet, o);
}

// The installed driver whose name holds one of the words, empty when none does.
// An account set of this program offers its goods, customers and suppliers under the import
// destinations' captions, read with the destination's own columns, before its raw tables.
const ImportTarget kTargets[] = {ImportTarget::Goods, ImportTarget::Customers, ImportTarget::Suppliers};

// target is written only when the function returns true. ReadSourceTable reads target only in that
// case.
bool accountSetList(const QString& table, ImportTarget& target)
{
    for (ImportTarget t : kTargets)
        if (table == ImportTargetCaption(t)) {
            target = t;
            return true;
        }
    return false;
}

// The lists an account set file offers: those whose table it has (the registry and foreign
// SQLite files have none).
QStringList accountSetLists(const QStringList& tables)
{
    // Customers and suppliers both come from the Customer table, so that one table yields two
    // captions. The table name is matched regardless of case.
    QStringList lists;
    for (ImportTarget t : kTargets)
        if (tables.contains(t == ImportTarget::Goods ? QStringLiteral("Goods") : QStringLiteral("Customer"), Qt::CaseInsensitive))
            lists << ImportTargetCaption(t);
    return lists;
}

const QString kNothingToImport =
    QStringLiteral("该文件中没有可导入的数据表：它不是账套文件（账套登记文件 Logindb.DAT 只登记账套，其中没有商品和往来单位）。");

// The table is checked for first, so a file without it gets kNothingToImport rather than an SQL
// error. The selected columns are the destination's field names in ImportFields order, so
// AutoMatchColumns pairs each one with its field by name. Customer rows are split by Mode, bound
// as a parameter with the value of Lookup::Customer or Lookup::Supplier. Rows come in ID order.
ResultOf<SourceTable> readAccountSetList(const SqlSourceSpec& spec, ImportTarget target, int maxRows)
{
    const ResultOf<QStringList> tables = SqlSourceTables(spec);
    if (!tables)
        return tables.result();
    if (!accountSetLists(tables.value()).contains(ImportTargetCaption(target)))
        return ResultOf<SourceTable>::failure(kNothingToImport);
    QStringList columns;
    for (const ImportField& f : ImportFields(target))
        columns << QLatin1String(f.field);
    if (target == ImportTarget::Goods)
        return ReadSqlSourceQuery(spec, QStringLiteral("SELECT %1 FROM Goods ORDER BY ID").arg(columns.join(QLatin1Char(','))),
                                  {}, maxRows);
    const int mode = target == ImportTarget::Customers ? int(Lookup::Customer) : int(Lookup::Supplier);
    return ReadSqlSourceQuery(
        spec, QStringLiteral("SELECT %1 FROM Customer WHERE Mode=? ORDER BY ID").arg(columns.join(QLatin1Char(','))), {mode},
        maxRows);
}

// The outer loop runs over the drivers, so the first installed driver, in the order
// InstalledOdbcDrivers lists them, whose name contains any of the words wins. The words' order
// does not decide.
QString driverFor(const QStringList& words)
{
    for (const QString& d : InstalledOdbcDrivers())
        for (const QString& w : words)
            if (d.contains(w, Qt::CaseInsensitive))
                return d;
    return QString();
}

QString accessDriver() { return driverFor({QStringLiteral("MDBTools"), QStringLiteral("Access")}); }
QString sqlServerDriver() { return driverFor({QStringLiteral("SQL Server"), QStringLiteral("FreeTDS")}); }

// The refusal comes first, so the Access and SQL Server strings below are built only after their
// drivers were found. Every value put into a string passes through OdbcValue.
ResultOf<SqlSourceSpec> sqlSpec(const ImportSource& s)
{
    if (const QString why = SourceUnavailableReason(s.kind); !why.isEmpty())
        return ResultOf<SqlSourceSpec>::failure(why);
    switch (s.kind) {
    case ImportSource::AccountSet:
        return SqlSourceSpec{QStringLiteral("QSQLITE"), s.file, true, QString()};
    case ImportSource::Access: {
        // PWD is appended only when a password was given.
        QString cs = QStringLiteral("DRIVER=%1;DBQ=%2;").arg(OdbcValue(accessDriver()), OdbcValue(s.file));
        if (!s.password.isEmpty())
            cs += QStringLiteral("PWD=%1;").arg(OdbcValue(s.password));
        return SqlSourceSpec{QStringLiteral("QODBC"), cs, false, QString()};
    }
    case ImportSource::SqlServer:
        return SqlSourceSpec{QStringLiteral("QODBC"),
                             QStringLiteral("DRIVER=%1;SERVER=%2;DATABASE=%3;UID=%4;PWD=%5;")
                                 .arg(OdbcValue(sqlServerDriver()), OdbcValue(s.server), OdbcValue(s.database),
                                      OdbcValue(s.user), OdbcValue(s.password)),
                             false, QString()};
    case ImportSource::Odbc:
        // A DSN goes to Qt's driver as the bare name (it builds "DSN=name;PWD=…" itself and would
        // prefix "DSN=" to anything but a DRIVER= or SERVER= string); a connection string as typed.
        return SqlSourceSpec{QStringLiteral("QODBC"), s.dataSource, false, s.dataSource.contains(QLatin1Char('=')) ? QString() : s.password};
    // SourceTableNames and ReadSourceTable handle Excel, Csv and None themselves, so none of them
    // reaches here from those functions.
    default:
        return ResultOf<SqlSourceSpec>::failure(QStringLiteral("打开数据库出错!"));
    }
}
}

QString ImportSource::describe() const
{
    switch (kind) {
    case Excel: return QStringLiteral("Excel文件：") + file;
    case Csv: return QStringLiteral("CSV文件：") + file;
    case Access: return QStringLiteral("Access数据库：") + file;
    case AccountSet: return QStringLiteral("账套文件：") + file;
    case SqlServer: return QStringLiteral("SQL SERVER：%1/%2").arg(server, database);
    // Only the text before the first ";" is shown: the whole of a DSN name, or the first setting
    // of a connection string.
    case Odbc: return QStringLiteral("ODBC数据源：") + dataSource.section(QLatin1Char(';'), 0, 0);
    case None: break;
    }
    return QString();
}

// Text holding "=" is taken as a connection string and must contain DRIVER= or SERVER=, in any
// case. Text without "=" is a DSN name and is refused if it holds any of the listed characters.
// Example: "Sales DB" passes as a DSN, while "DSN=Sales;" is refused.
ResultOf<ImportSource> OdbcImportSource(const QString& nameOrConnectionString, const QString& password)
{
    ImportSource s;
    s.kind = ImportSource::Odbc;
    s.dataSource = nameOrConnectionString.trimmed();
    s.password = password;
    if (s.dataSource.isEmpty())
        return ResultOf<ImportSource>::failure(QStringLiteral("请填写ODBC数据源名称（DSN）或连接字符串。"));
    static const QString forbidden = QStringLiteral("[]{}(),;?*=!@\\");
    if (!s.dataSource.contains(QLatin1Char('='))) {
        for (const QChar c : s.dataSource)
            if (forbidden.contains(c))
                return ResultOf<ImportSource>::failure(QStringLiteral("ODBC数据源名称不能含有 %1 等字符：%2").arg(forbidden, s.dataSource));
        return s;
    }
    // Qt's driver passes a string on as it stands only when it names DRIVER= or SERVER=; a
    // "DSN=…;" string would get a second "DSN=" in front.
    const QString upper = s.dataSource.toUpper();
    if (!upper.contains(QLatin1String("DRIVER=")) && !upper.contains(QLatin1String("SERVER=")))
        return ResultOf<ImportSource>::failure(
            QStringLiteral("连接字符串须含 DRIVER= 或 SERVER=；数据源请只填写它的名称（DSN）。"));
    return s;
}

// The extension is compared in lower case, so DAT and RBAK files count as account sets. The path
// is trimmed first, and any other extension leaves the kind None.
ImportSource ImportSourceForFile(const QString& path)
{
    ImportSource s;
    s.file = path.trimmed();
    const QString ext = QFileInfo(s.file).suffix().toLower();
    if (ext == QLatin1String("xlsx") || ext == QLatin1String("xls") || ext == QLatin1String("ods"))
        s.kind = ImportSource::Excel;
    else if (ext == QLatin1String("csv") || ext == QLatin1String("txt"))
        s.kind = ImportSource::Csv;
    else if (ext == QLatin1String("mdb") || ext == QLatin1String("accdb"))
        s.kind = ImportSource::Access;
    else if (ext == QLatin1String("dat") || ext == QLatin1String("rbak"))
        s.kind = ImportSource::AccountSet;
    return s;
}

// Every ODBC-based kind needs Qt's QODBC part first. Access and SQL Server also need a matching
// system driver, while Odbc needs none of its own, because its DSN or string names the driver. Any
// other kind gets an empty reason.
QString SourceUnavailableReason(ImportSource::Kind kind)
{
    const bool odbc = kind == ImportSource::Access || kind == ImportSource::SqlServer || kind == ImportSource::Odbc;
    if (odbc && !QtOdbcAvailable())
        return RequirePart(QStringLiteral("QODBC")).message() + QStringLiteral("，否则不能读取此类数据源。");
    if (kind == ImportSource::Access && accessDriver().isEmpty())
        return QStringLiteral("本系统未安装Access数据库的ODBC驱动（请安装 odbc-mdbtools），不能读取Access数据库。");
    if (kind == ImportSource::SqlServer && sqlServerDriver().isEmpty())
        return QStringLiteral("本系统未安装SQL Server的ODBC驱动（请安装 tdsodbc，或微软的 ODBC Driver for SQL Server），不能读取SQL Server数据库。");
    return QString();
}

// A CSV source has a single table named by completeBaseName, so "sales.v2.csv" gives "sales.v2".
ResultOf<QStringList> SourceTableNames(const ImportSource& s)
{
    switch (s.kind) {
    case ImportSource::Excel:
        return sheetNames(s.file);
    case ImportSource::Csv:
        if (!QFileInfo(s.file).isFile())
            return ResultOf<QStringList>::failure(QStringLiteral("打开数据库出错!\n文件不存在：") + s.file);
        return QStringList{QFileInfo(s.file).completeBaseName()};
    case ImportSource::None:
        return ResultOf<QStringList>::failure(QStringLiteral("请选择一个数据库文件!"));
    default: {
        const ResultOf<SqlSourceSpec> spec = sqlSpec(s);
        if (!spec)
            return spec.result();
        const ResultOf<QStringList> tables = SqlSourceTables(spec.value());
        // Only an account set adds the destination captions. Other database sources return their
        // table list, or its failure, unchanged.
        if (!tables || s.kind != ImportSource::AccountSet)
            return tables;
        // The captions come first, so they are offered ahead of the raw tables. The list is empty
        // only when the file has no tables at all.
        const QStringList all = accountSetLists(tables.value()) + tables.value();
        if (all.isEmpty())
            return ResultOf<QStringList>::failure(kNothingToImport);
        return all;
    }
    }
}

// Spreadsheets and text files get the whole options, while database tables get only maxRows. The
// CSV reader does not use the table name.
ResultOf<SourceTable> ReadSourceTable(const ImportSource& s, const QString& table, const SourceReadOptions& options)
{
    const int maxRows = options.maxRows;
    switch (s.kind) {
    case ImportSource::Excel:
        return readSheet(s.file, table, options);
    case ImportSource::Csv:
        return ReadCsvFile(s.file, options);
    case ImportSource::None:
        return ResultOf<SourceTable>::failure(QStringLiteral("请选择一个数据库文件!"));
    default: {
        const ResultOf<SqlSourceSpec> spec = sqlSpec(s);
        if (!spec)
            return spec.result();
        ImportTarget target;
        // A table named like a destination caption is read as that destination's list. Any other
        // name, Goods included, is read as a raw table.
        if (s.kind == ImportSource::AccountSet && accountSetList(table, target))
            return readAccountSetList(spec.value(), target, maxRows);
        return ReadSqlSourceTable(spec.value(), table, maxRows);
    }
    }
}
