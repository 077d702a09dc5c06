/*
 * Issues bill numbers from per-kind SysIni settings: NextBillSerial advances a stored decimal
 * counter and optionally records it, and NewBillNumber combines it with the kind's prefix and the
 * clock's date, through the configured format when a BillFormat row exists.
 */
#include "bills/billnumber.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "app/billcatalogue.h"

namespace {
bool isDecimalDigits(const QString& s)
{
    // Empty text and any character outside ASCII 0-9, such as a sign or a space, fail.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Adds one to a decimal text of any length, keeping its width ("099" -> "100", "999" -> "1000").
QString incrementDigits(const QString& digits)
{
    QString s = digits;
    int i = s.size() - 1;
    for (; i >= 0; --i) {
        if (s[i] == QLatin1Char('9')) {
            s[i] = QLatin1Char('0');
            continue;
        }
        s[i] = QChar(s[i].unicode() + 1);
        return s;
    }
    // Only reached when every digit was 9 and has turned to 0.
    return QLatin1Char('1') + s;
}
}

ResultOf<QString> NextBillSerial(BillType type, bool store)
{
    const QString stored = ReadSysIni(QStringLiteral("BillSerial"), type).trimmed();
    QString serial = QStringLiteral("001");
    if (!stored.isEmpty()) {
        if (!isDecimalDigits(stored))
            return Result::failure(QStringLiteral("%1的单据编号起始序号设置不是数字：%2").arg(BillKindName(type), stored));
        // Example: stored "007" gives "008"; the stored value was trimmed, so surrounding blanks
        // are accepted.
        serial = incrementDigits(stored);
    }
    if (store && !WriteSysIni(QStringLiteral("BillSerial"), serial, type))
        return Result::failure(QStringLiteral("%1的单据编号序号无法保存！").arg(BillKindName(type)));
    return serial;
}

ResultOf<QString> NewBillNumber(BillType type, bool store)
{
    const QString prefix = BillCodePrefix(type);
    const QString date = App().clock().toString(QStringLiteral("yyyyMMdd"));
    // Only the presence of a BillFormat row counts, not its value.
    const bool hasFormat = !IsQueryEmpty(QStringLiteral("SELECT sValue FROM SysIni WHERE Mode=? AND sName=?"),
                                         {int(type), QStringLiteral("BillFormat")});
    // The serial is taken, and with store recorded, before the number is assembled.
    const ResultOf<QString> next = NextBillSerial(type, store);
    if (!next)
        return next;
    const QString& serial = next.value();
    // Without a format row the parts are joined with no separators: prefix, yyyyMMdd date, serial.
    if (!hasFormat)
        return prefix + date + serial;
    return FormatBillNumber(ReadSysIni(QStringLiteral("BillFormat"), type), prefix, date,
                            ReadSysIni(QStringLiteral("BillSep"), type), ReadSysIni(QStringLiteral("BillCustom"), type),
                            serial);
}

bool BillNumberExists(BillType type, const QString& number)
{
    const BillKind* kind = FindBillKind(type);
    // Group kinds and blank numbers never match; the number is compared trimmed.
    if (!kind || kind->family == BillFamily::Group || number.trimmed().isEmpty())
        return false;
    return !IsQueryEmpty(QStringLiteral("SELECT ID FROM %1 WHERE BillType=? AND BillCode=?").arg(QLatin1String(kind->headerTable)),
                         {int(type), number.trimmed()});
}
