#include "app/accountinit.h"
#include "app/menurights.h"
#include "app/version.h"
#include "app/dialect.h"
#include "app/appstate.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/schema.h"
#include "app/settings.h"
#include "app/shortdate.h"
#include "app/transaction.h"
#include <QDebug>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
struct Option {
    const char* key;
    const char* value;
    const char* memo;
};

constexpr Option kSystemOptions[] = {
    {"BillSavePrint", "-1", "启用单据必需保存才能打印"},
    {"PriceCan0", "0", "启用录单时商品单价可以为零"},
    {"NumberCan0", "0", "启用允许产生负库存商品"},
    {"FastQuery", "0", "启用商品资料快速查询功能"},
    {"EditPosPrice", "0", "启用零售单可以修改单价"},
    {"bUserStyle", "0", "启用自定义窗口风格功能"},
    {"bOperation", "0", "启用操作日志记录功能"},
    {"bGoodsName", "0", "启用同一商品多个名称功能"},
};

constexpr Option kSingleValues[] = {
    {"GoodsAutoCode", "0", "商品自动编号方式"},
    {"NumFloat", "0", "设置数量小数位数"},
    {"PriceFloat", "2", "设置单价小数位数"},
    {"AfterSaveBill", "0", "单据保存后执行的操作"},
};

bool insertSetting(QSqlDatabase db, int mode, const QString& key, const QString& value, const QString& memo)
{
    return ExecSQLOn(db, QStringLiteral("INSERT INTO SysIni (Mode,sName,sValue,sMemo) VALUES (?,?,?,?)"),
                     {mode, key, value, memo});
}

// Whether a SELECT yields no rows; a SELECT that fails sets failed, so seeding stops
// instead of skipping the row.
bool isEmpty(QSqlDatabase db, const QString& sql, const SqlParams& params = {}, bool* failed = nullptr)
{
    bool ok = false;
    QSqlQuery q = RunSql(db, sql, params, &ok);
    if (!ok && failed)
        *failed = true;
    return ok && !q.next();
}

// The default a setting names is missing when the setting is empty or its row is gone.
bool defaultMissing(QSqlDatabase db, const QString& key, const QString& rowSql, const SqlParams& extra)
{
    const int id = ReadSysIni(key, 0, db).toInt();
    return id <= 0 || !QueryScalar(db, rowSql, SqlParams{id} + extra).isValid();
}

bool depotMissing(QSqlDatabase db)
{
    return defaultMissing(db, QStringLiteral("DefDepot"), QStringLiteral("SELECT ID FROM Depot WHERE ID=?"), {});
}

bool moneyModeMissing(QSqlDatabase db)
{
    return defaultMissing(db, QStringLiteral("DefMoneyMode"), QStringLiteral("SELECT ID FROM BaseInfo WHERE ID=? AND Mode=?"),
                          {int(Lookup::Settlement)});
}

// New bill lines take the default warehouse and new bills the default settlement method: a set
// without them cannot post its first bill. The rows marked default come first.
bool recordDefaults(QSqlDatabase db)
{
    if (depotMissing(db)) {
        const QVariant id = QueryScalar(db, QStringLiteral("SELECT ID FROM Depot ORDER BY CASE WHEN DefDepot=1 THEN 0 ELSE 1 END,ID"));
        if (id.isValid() && !WriteSysIni(QStringLiteral("DefDepot"), id.toString(), 0, db))
            return false;
    }
    if (moneyModeMissing(db)) {
        const QVariant id = QueryScalar(db, QStringLiteral("SELECT ID FROM BaseInfo WHERE Mode=? "
                                                           "ORDER BY CASE WHEN sValues=1 THEN 0 ELSE 1 END,ID"),
                                        {int(Lookup::Settlement)});
        if (id.isValid() && !WriteSysIni(QStringLiteral("DefMoneyMode"), id.toString(), 0, db))
            return false;
    }
    return true;
}

bool seedRows(QSqlDatabase db)
{
    bool failed = false;
    auto missing = [&](const QString& sql, const SqlParams& params = {}) {
        const bool empty = isEmpty(db, sql, params, &failed);
        return !failed && empty;
    };
    // Only what is missing: a set seeded in part (an older program, a run cut off) keeps its values.
    for (const Option& o : kSystemOptions)
        if (missing(QStringLiteral("SELECT sName FROM SysIni WHERE Mode=6 AND sName=?"), {QLatin1String(o.key)}) &&
            !insertSetting(db, 6, QLatin1String(o.key), QLatin1String(o.value), QString::fromUtf8(o.memo)))
            return false;
    // A set made from the template has never been started; a row written by account start
    // is kept as it is.
    if (missing(QStringLiteral("SELECT sName FROM SysIni WHERE sName=?"), {QStringLiteral("bStartAccount")}) &&
        !insertSetting(db, 0, QStringLiteral("bStartAccount"), BoolToStr(false), QStringLiteral("是否启用账套")))
        return false;
    for (const Option& o : kSingleValues)
        if (missing(QStringLiteral("SELECT sName FROM SysIni WHERE sName=?"), {QLatin1String(o.key)}) &&
            !insertSetting(db, 0, QLatin1String(o.key), QLatin1String(o.value), QString::fromUtf8(o.memo)))
            return false;
    if (missing(QStringLiteral("SELECT ID FROM BaseInfo WHERE sValues=1 AND Mode=?"), {int(Lookup::Settlement)}) &&
        !ExecSQLOn(db, QStringLiteral("INSERT INTO BaseInfo (ID,Name1,Name2,sValues,Mode) VALUES (?,?,?,?,?)"),
                   {GetMaxId(QStringLiteral("BaseInfo"), db) + 1, QStringLiteral("现金"), QStringLiteral("0"), 1, int(Lookup::Settlement)}))
        return false;
    if (missing(QStringLiteral("SELECT ID FROM Depot")) &&
        !ExecSQLOn(db, QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName,DefDepot,Mode) VALUES (?,?,?,?,?)"),
                   {GetMaxId(QStringLiteral("Depot"), db) + 1, QStringLiteral("01"), QStringLiteral("总仓"), 1, int(Lookup::Warehouse)}))
        return false;
    if (missing(QStringLiteral("SELECT ID FROM Customer WHERE DefPos=1")) &&
        !ExecSQLOn(db, QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode,DefPos) VALUES (?,?,?,?,?)"),
                   {GetMaxId(QStringLiteral("Customer"), db) + 1, QStringLiteral("0000"), QStringLiteral("零售"), int(Lookup::Customer), 1}))
        return false;
    // Money paid or received needs an account: a cash account, made the default one.
    if (failed)
        return false;
    QString cashId = GetFieldValue(QStringLiteral("SELECT ID FROM BaseInfo WHERE Mode=? AND Name1=? ORDER BY ID"),
                                   {int(Lookup::CashBank), QStringLiteral("现金")}, QStringLiteral("ID"), db);
    if (cashId.isEmpty()) {
        const int id = GetMaxId(QStringLiteral("BaseInfo"), db) + 1;
        if (!ExecSQLOn(db, QStringLiteral("INSERT INTO BaseInfo (ID,Name1,Name2,Name3,sValues,Mode) VALUES (?,?,?,?,?,?)"),
                       {id, QStringLiteral("现金"), QString(), QString(), 0.0, int(Lookup::CashBank)}))
            return false;
        cashId = QString::number(id);
    }
    if (ReadSysIni(QStringLiteral("DefBank"), 0, db).isEmpty() && !WriteSysIni(QStringLiteral("DefBank"), cashId, 0, db))
        return false;
    return recordDefaults(db);
}

bool columnExists(QSqlDatabase db, const QString& table, const QString& column)
{
    return DialectFor(db).tableRecord(db, table).contains(column);
}

struct ColumnStep {
    int before; // runs when the stored version is below this
    const char* table;
    const char* column;
    const char* type;
};

// One column per statement, as SQLite adds them.
constexpr ColumnStep kColumnSteps[] = {
    {2007091301, "Goods", "d1", "DateTime"}, {2007091301, "Goods", "d2", "DateTime"},
    {2007091301, "Goods", "t1", "VarChar(50)"}, {2007091301, "Goods", "t2", "VarChar(50)"},
    {2007091301, "Goods", "t3", "VarChar(50)"}, {2007091301, "Goods", "t4", "VarChar(50)"},
    {2007091301, "Goods", "t5", "VarChar(50)"}, {2007091301, "Goods", "t6", "VarChar(50)"},
    {2007091301, "Goods", "t7", "VarChar(50)"}, {2007091301, "Goods", "t8", "VarChar(50)"},
    {2007091301, "Goods", "t9", "VarChar(50)"}, {2007091301, "Goods", "t10", "VarChar(50)"},
    {2007091317, "GoodsStock", "MakeDate", "varchar(10)"}, {2007091317, "GoodsStock", "ValidDate", "varchar(10)"},
    {2007091317, "BillStockList", "Batch", "varchar(10)"}, {2007091317, "BillStockList", "MakeDate", "varchar(10)"},
    {2007091317, "BillStockList", "ValidDate", "varchar(10)"},
    {2007091317, "BillSaleList", "Batch", "varchar(10)"}, {2007091317, "BillSaleList", "MakeDate", "varchar(10)"},
    {2007091317, "BillSaleList", "ValidDate", "varchar(10)"},
    {2007091317, "BillDepotList", "Batch", "varchar(10)"}, {2007091317, "BillDepotList", "MakeDate", "varchar(10)"},
    {2007091317, "BillDepotList", "ValidDate", "varchar(10)"},
    {2007091317, "CheckGoods", "Batch", "varchar(10)"}, {2007091317, "CheckGoods", "MakeDate", "varchar(10)"},
    {2007091317, "CheckGoods", "ValidDate", "varchar(10)"},
    {2007091317, "BillWorkList", "Batch", "varchar(10)"}, {2007091317, "BillWorkList", "MakeDate", "varchar(10)"},
    {2007091317, "BillWorkList", "ValidDate", "varchar(10)"},
    {2007091317, "BillWork", "Batch", "varchar(10)"}, {2007091317, "BillWork", "MakeDate", "varchar(10)"},
    {2007091317, "BillWork", "ValidDate", "varchar(10)"},
    // The last version retyped GoodsStock.Batch to text; SQLite keeps any text in any column,
    // so an existing Batch column (and the batches in it) is kept, a missing one is added.
    {2007091319, "GoodsStock", "Batch", "Varchar(10)"},
};
}

bool SeedAccountSet()
{
    QSqlDatabase db = AccountDb();
    const auto seeded = [&db] { return !isEmpty(db, QStringLiteral("SELECT sName FROM SysIni WHERE Mode=6")); };
    // a set seeded before the defaults were recorded gets them now
    if (seeded() && !depotMissing(db) && !moneyModeMissing(db))
        return true;
    // Looked at again under the write lock: several workstations may open a new set at once,
    // and only the first seeds it.
    Transaction t(db);
    if (!t.isActive() || !(seeded() ? recordDefaults(db) : seedRows(db)) || !t.commit()) {
        t.rollback();
        ShowSysMsg(12);
        return false;
    }
    return true;
}

void LoadApplicationState(int userId)
{
    ApplicationState& s = App();
    s.AccountStarted = StrToBoolOrFalse(ReadSysIni(QStringLiteral("bStartAccount")));
    s.CurrentUserIsAdmin = StrToIntOrZero(GetFieldValue(QStringLiteral("SELECT Admin FROM Person WHERE ID=?"), {userId},
                                                        QStringLiteral("Admin"))) == 1;
    s.CurrentUserId = userId;
    s.CurrentUserName = GetFieldValue(QStringLiteral("SELECT UserName FROM Person WHERE ID=?"), {userId},
                                      QStringLiteral("UserName"));
    s.QtyDecimals = qBound(0, StrToIntOrZero(ReadSysIni(QStringLiteral("NumFloat"))), 4);
    s.PriceDecimals = qBound(0, StrToIntOrZero(ReadSysIni(QStringLiteral("PriceFloat"))), 4);
    s.UserStyleEnabled = StrToBoolOrFalse(ReadSysIni(QStringLiteral("bUserStyle")));
    s.OperationLogEnabled = StrToBoolOrFalse(ReadSysIni(QStringLiteral("bOperation")));
    s.setClock(ServerNow());
    s.LikeWildcard = QStringLiteral("%");
    s.DateDelimiter = QStringLiteral("'"); // the quote of the SQL dialect; dates are bound anyway
}

bool UpgradeDatabase()
{
    QSqlDatabase db = AccountDb();
    // Indexes only speed things up: a set that cannot take them (read-only) still opens.
    if (QString error; !AddMissingIndexes(db, &error))
        qWarning().noquote() << "indexes not added:" << error;
    // Menu rights of older books name commands by position; from here on by tag.
    if (const Result r = ConvertMenuRights(db); !r)
        qWarning().noquote() << "menu rights not converted:" << r.message();
    const int v = StrToIntOrZero(ReadSysIni(QStringLiteral("DataBaseVer")));
    if (v >= kDatabaseVersion)
        return true;
    for (const ColumnStep& s : kColumnSteps) {
        const QString table = QLatin1String(s.table), column = QLatin1String(s.column);
        if (v >= s.before || columnExists(db, table, column))
            continue;
        const QString sql = DialectFor(db).schemaScript(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3 NULL").arg(table, column, QLatin1String(s.type)));
        if (!ExecSQLOn(db, sql)) {
            ShowSysMsg(10, QStringLiteral("升级账套时出现错误，错语代码：") + sql);
            return false;
        }
    }
    return WriteSysIni(QStringLiteral("DataBaseVer"), QString::number(kDatabaseVersion), 0);
}

bool InitAccountSet(int userId)
{
    const bool seeded = SeedAccountSet();
    LoadApplicationState(userId);
    const bool upgraded = UpgradeDatabase();
    SetSystemShortDate(QStringLiteral("yyyy-MM-dd"));
    return seeded && upgraded;
}

QString MainWindowCaption()
{
    QString name = GetFieldValue(QStringLiteral("SELECT UserName FROM Company"), {}, QStringLiteral("UserName")).trimmed();
    if (name.isEmpty())
        name = QStringLiteral("柏川商通");
    // The program's own version, as --version, the about box and the package say it.
    return name + QStringLiteral("管理系统普及版 V") + ProgramVersion();
}

QString StatusUserText()
{
    return QStringLiteral(" 当前用户：") + App().CurrentUserName;
}

QString ClockDisplayText(const QDateTime& at)
{
    // The 24-hour clock: "10时40分 上午" read awkwardly and took twice the room.
    return at.date().toString(QStringLiteral("yyyy年MM月dd日 ")) + at.time().toString(QStringLiteral("HH:mm"));
}

QString StatusClockText()
{
    return QStringLiteral("当前时间：") + ClockDisplayText(App().clock());
}

QString StatusAccountText()
{
    return QStringLiteral(" 当前账套：") + App().CurrentAccountName;
}
