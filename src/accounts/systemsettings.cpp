/*
 * Reads and writes the program's settings, mostly rows of the SysIni table of the open account
 * database, plus the retail default flag on Customer rows. Each setting is addressed by a key text
 * that keyOf picks from an enum; numbering rules also use the bill type as the row's mode. Writes
 * that touch several rows (the option list, the retail customer, a numbering rule) run inside one
 * Transaction on AccountDb() and commit only if every step succeeded. Single keys go straight
 * through WriteSysIni. Some writes also update fields of App(), so that later windows see the
 * change without a new login.
 */
#include "accounts/systemsettings.h"
#include "app/dialect.h"
#include "app/appstate.h"
#include "app/colortext.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/settings.h"
#include "app/transaction.h"
#include "app/billcatalogue.h"
#include <QSqlQuery>

namespace {
// The Mode of the SysIni rows that hold the switch list. Both the read and the update filter on
// it, so keys of other modes are never touched.
constexpr int kOptionMode = 6;

// Maps a write's success flag to the shared Result, with system message 12 as the failure text.
Result written(bool ok)
{
    return ok ? Result::success() : Result::failure(SysMsgText(12));
}

const char* keyOf(BillDefault which)
{
    switch (which) {
    case BillDefault::Depot: return "DefDepot";
    case BillDefault::Settlement: return "DefMoneyMode";
    // Any value not named above, CashAccount included, maps to this key.
    default: return "DefBank";
    }
}

const char* keyOf(IndexSetting which)
{
    switch (which) {
    case IndexSetting::GoodsAutoCode: return "GoodsAutoCode";
    case IndexSetting::AfterSaveBill: return "AfterSaveBill";
    case IndexSetting::PriceDecimals: return "PriceFloat";
    case IndexSetting::ReceiptPaper: return "PosPaper";
    case IndexSetting::RetailCredit: return "PosCredit";
    // Any value not named above, QtyDecimals included, maps to this key.
    default: return "NumFloat";
    }
}

const char* keyOf(StyleColor which)
{
    switch (which) {
    case StyleColor::Form: return "FormColor";
    case StyleColor::GridTitle: return "GridColor";
    // Any value not named above, Border included, maps to this key.
    default: return "BorderColor";
    }
}

// The highest index each setting accepts: ReadIndexSetting clamps to it and WriteIndexSetting
// refuses anything above it. PriceDecimals and QtyDecimals fall to the default case, so each
// allows 0 to 4.
int maxIndex(IndexSetting which)
{
    switch (which) {
    case IndexSetting::GoodsAutoCode:
    case IndexSetting::AfterSaveBill: return 2;
    case IndexSetting::ReceiptPaper:
    case IndexSetting::RetailCredit: return 1;
    default: return 4;
    }
}

// True only for non-empty text made solely of ASCII '0' to '9'. For example, "0012" passes, while
// "", "-5" and " 7" fail.
bool isDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
}

QVector<SystemOption> ReadSystemOptions()
{
    QVector<SystemOption> out;
    bool ok = false;
    // Rows come in the dialect's insertion order. If the query fails, ok stays false, the loop
    // never runs and the caller gets an empty list rather than an error.
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT sName,sValue,sMemo FROM SysIni WHERE Mode=? ORDER BY %1").arg(DialectFor(AccountDb()).insertionOrder()),
                         {kOptionMode}, &ok);
    while (ok && q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

Result SaveSystemOptions(const QVector<SystemOption>& options)
{
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    // The first failing update returns before commit, so none of the option changes is committed.
    for (const SystemOption& o : options)
        if (!ExecSQLOn(db, QStringLiteral("UPDATE SysIni SET sValue=? WHERE Mode=? AND sName=?"), {o.value, kOptionMode, o.key}))
            return written(false);
    if (!tx.commit())
        return written(false);
    // The switches read at login also take effect now, for windows opened from here on.
    App().UserStyleEnabled = StrToBoolOrFalse(ReadSysIni(QStringLiteral("bUserStyle")));
    // Both switches are re-read from SysIni after the commit instead of being taken from options,
    // so a key absent from the list still reflects its stored value.
    App().OperationLogEnabled = StrToBoolOrFalse(ReadSysIni(QStringLiteral("bOperation")));
    return Result::success();
}

// The id must name a row of the right kind before the key is written. A Depot id is looked up in
// Depot. Settlement and cash ids are looked up in BaseInfo filtered by their Lookup mode, so a
// cash account's id cannot be stored as the default settlement.
Result SetBillDefault(BillDefault which, int id)
{
    bool exists = false;
    switch (which) {
    case BillDefault::Depot:
        exists = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM Depot WHERE ID=?"), {id}).isValid();
        break;
    case BillDefault::Settlement:
    case BillDefault::CashAccount:
        exists = QueryScalar(AccountDb(), QStringLiteral("SELECT ID FROM BaseInfo WHERE ID=? AND Mode=?"),
                             {id, which == BillDefault::Settlement ? int(Lookup::Settlement) : int(Lookup::CashBank)})
                     .isValid();
        break;
    }
    if (!exists)
        return Result::failure(QStringLiteral("所选的资料不存在，请重新选择！"));
    return written(WriteSysIni(QLatin1String(keyOf(which)), QString::number(id)));
}

QString BillDefaultName(BillDefault which)
{
    const QString id = ReadSysIni(QLatin1String(keyOf(which)));
    // A blank stored id gives an empty name. Any other text is converted with toInt, so a
    // non-numeric value is looked up as ID 0.
    if (id.trimmed().isEmpty())
        return QString();
    if (which == BillDefault::Depot)
        return GetFieldValue(QStringLiteral("SELECT UserName FROM Depot WHERE ID=?"), {id.toInt()}, QStringLiteral("UserName"));
    // Settlement and CashAccount both read BaseInfo.Name1 by id alone, without a mode filter.
    return GetFieldValue(QStringLiteral("SELECT Name1 FROM BaseInfo WHERE ID=?"), {id.toInt()}, QStringLiteral("Name1"));
}

Result SetDefaultRetailCustomer(int customerId)
{
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    // Under the write lock: another workstation may have deleted the customer meanwhile.
    if (!QueryScalar(db, QStringLiteral("SELECT ID FROM Customer WHERE ID=? AND Mode=?"), {customerId, int(Lookup::Customer)}).isValid())
        return Result::failure(QStringLiteral("所选的客户不存在，请重新选择！"));
    // Every flagged row is cleared before the chosen one is set, so a single customer carries
    // DefPos=1 afterwards. If any step fails, commit is never reached.
    const bool ok = ExecSQLOn(db, QStringLiteral("UPDATE Customer SET DefPos=0 WHERE DefPos<>0"))
        && ExecSQLOn(db, QStringLiteral("UPDATE Customer SET DefPos=1 WHERE ID=?"), {customerId}) && tx.commit();
    return written(ok);
}

QString DefaultRetailCustomerName()
{
    // If more than one row carries the flag, the rows come in ID order.
    return GetFieldValue(QStringLiteral("SELECT UserName FROM Customer WHERE DefPos=1 ORDER BY ID"), {}, QStringLiteral("UserName"));
}

int ReadIndexSetting(IndexSetting which)
{
    // The converted value is clamped to 0..maxIndex. For example, a stored "7" for AfterSaveBill
    // reads as 2, and "-3" reads as 0.
    return qBound(0, StrToIntOrZero(ReadSysIni(QLatin1String(keyOf(which)))), maxIndex(which));
}

Result WriteIndexSetting(IndexSetting which, int index)
{
    // An out-of-range index is refused before anything is written. The in-memory decimals change
    // only after the stored write succeeded, so App() never holds a value the store lacks.
    if (index < 0 || index > maxIndex(which))
        return Result::failure(SysMsgText(12));
    if (!WriteSysIni(QLatin1String(keyOf(which)), QString::number(index)))
        return written(false);
    if (which == IndexSetting::PriceDecimals)
        App().PriceDecimals = index;
    else if (which == IndexSetting::QtyDecimals)
        App().QtyDecimals = index;
    return Result::success();
}

QString ReadStyleColor(StyleColor which)
{
    return ReadSysIni(QLatin1String(keyOf(which)));
}

Result WriteStyleColor(StyleColor which, quint32 argb)
{
    return written(WriteSysIni(QLatin1String(keyOf(which)), ColorToText(argb)));
}

int ReadBorderStyle()
{
    // Any stored value other than 1 reads as 0. WriteBorderStyle likewise stores 0 for any style
    // other than 1.
    return StrToIntOrZero(ReadSysIni(QStringLiteral("BorderStyle"))) == 1 ? 1 : 0;
}

Result WriteBorderStyle(int style)
{
    return written(WriteSysIni(QStringLiteral("BorderStyle"), QString::number(style == 1 ? 1 : 0)));
}

const QStringList& NumberingFormats()
{
    // Built once, on the first call. SaveNumberingRule accepts only these exact texts as a format.
    static const QStringList formats{
        QStringLiteral("单据简拼+年月日+分隔符+自增序号"), QStringLiteral("单据简拼+自定义+分隔符+自增序号"),
        QStringLiteral("自定义+年月日+分隔符+自增序号"), QStringLiteral("自定义+分隔符+自增序号")};
    return formats;
}

// The four keys share the bill type as their mode, the same mode SaveNumberingRule and
// ResetBillSerial write with.
NumberingRule ReadNumberingRule(BillType billType)
{
    NumberingRule r;
    // Read by mode only: mode 0 would fall back to another type's row.
    r.format = ReadSysIni(QStringLiteral("BillFormat"), int(billType));
    r.separator = ReadSysIni(QStringLiteral("BillSep"), int(billType));
    r.serial = ReadSysIni(QStringLiteral("BillSerial"), int(billType));
    r.custom = ReadSysIni(QStringLiteral("BillCustom"), int(billType));
    return r;
}

Result SaveNumberingRule(BillType billType, const NumberingRule& rule)
{
    // All checks run before the transaction opens. The type must be known and not None. The
    // separator may have at most two characters: "--" passes, "-/-" is refused. The serial must be
    // blank or digits, and the format must be one of NumberingFormats.
    if (!FindBillKind(billType) || billType == BillType::None)
        return Result::failure(QStringLiteral("请选择单据类型！"));
    if (rule.separator.size() > 2)
        return Result::failure(QStringLiteral("分隔符最多两个字符！"));
    const QString serial = rule.serial.trimmed();
    if (!serial.isEmpty() && !isDigits(serial))
        return Result::failure(QStringLiteral("自增序号只能是数字！"));
    if (!NumberingFormats().contains(rule.format))
        return Result::failure(QStringLiteral("请选择编号格式！"));
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    const bool ok = WriteSysIni(QStringLiteral("BillFormat"), rule.format, int(billType), db)
        && WriteSysIni(QStringLiteral("BillSep"), rule.separator, int(billType), db)
        && WriteSysIni(QStringLiteral("BillSerial"), serial, int(billType), db)
        && WriteSysIni(QStringLiteral("BillCustom"), rule.custom, int(billType), db) && tx.commit();
    return written(ok);
}

Result UseDefaultNumbering(BillType billType)
{
    // Only the BillFormat row of the type is deleted. Its separator, serial and custom rows stay
    // in place.
    return written(ExecSQL(QStringLiteral("DELETE FROM SysIni WHERE sName=? AND Mode=?"), {QStringLiteral("BillFormat"), int(billType)}));
}

Result ResetBillSerial(BillType billType, const QString& serial)
{
    const QString s = serial.trimmed();
    // Unlike in SaveNumberingRule, a blank serial is refused here.
    if (s.isEmpty())
        return Result::failure(QStringLiteral("请输入起始序号！"));
    if (!isDigits(s))
        return Result::failure(QStringLiteral("自增序号只能是数字！"));
    return written(WriteSysIni(QStringLiteral("BillSerial"), s, int(billType)));
}

QString NumberingExample(BillType billType, const NumberingRule& rule)
{
    // The preview uses the rule as passed in, not the stored one, with the date taken from
    // App().clock() as yyyyMMdd and the serial trimmed as it would be stored.
    return FormatBillNumber(rule.format, BillCodePrefix(billType), App().clock().toString(QStringLiteral("yyyyMMdd")),
                            rule.separator, rule.custom, rule.serial.trimmed());
}
