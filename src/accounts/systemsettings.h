#pragma once
#include "app/billtype.h"
#include "app/result.h"
#include <QString>
#include <QStringList>
#include <QVector>

// The settings the 系统设置 dialog and the setup guide change. Single choices are written to
// SysIni at once; the option list and the numbering rule of a bill type are stored together.

// The eight switches (SysIni rows of mode 6): key, "1"/"0" ("-1" is the seeded "on"), text.
struct SystemOption {
    QString key;
    QString value;
    QString memo;
    bool on() const { return value == QLatin1String("1") || value == QLatin1String("-1"); }
};
QVector<SystemOption> ReadSystemOptions();
// Stores every option's value in one transaction and brings the switches the program keeps in
// memory (user style, operation log) up to date at once.
Result SaveSystemOptions(const QVector<SystemOption>& options);

// The defaults of new bills (mode 0 keys). The id must name a row of its kind.
enum class BillDefault { Depot, Settlement, CashAccount };
Result SetBillDefault(BillDefault which, int id);
QString BillDefaultName(BillDefault which); // the name of the row the setting names, or empty
// Exactly one customer is the retail default (Customer.DefPos), in one transaction.
Result SetDefaultRetailCustomer(int customerId);
QString DefaultRetailCustomerName();

// Index settings: GoodsAutoCode, AfterSaveBill (0-2), PriceFloat, NumFloat (0-4), and the till's
// PosPaper (0 receipts on 80 mm paper, 1 on 58 mm) and PosCredit (0 a retail sale must be paid
// in full, 1 what is short is owed by the retail customer). The decimals take effect at once for
// every grid formatted afterwards.
enum class IndexSetting { GoodsAutoCode, AfterSaveBill, PriceDecimals, QtyDecimals, ReceiptPaper, RetailCredit };
int ReadIndexSetting(IndexSetting which);
Result WriteIndexSetting(IndexSetting which, int index);

// Window colours and the border style, in the settings store's colour text.
enum class StyleColor { Form, GridTitle, Border };
QString ReadStyleColor(StyleColor which);
Result WriteStyleColor(StyleColor which, quint32 argb);
int ReadBorderStyle(); // 0 立体, 1 平面
Result WriteBorderStyle(int style);

// The numbering rule of one bill type (SysIni rows with Mode = the bill type).
struct NumberingRule {
    QString format;
    QString separator;
    QString serial;
    QString custom;
};
const QStringList& NumberingFormats(); // the four format texts, the default first
NumberingRule ReadNumberingRule(BillType billType);
// The four keys together; a separator longer than two characters or a serial that is not
// decimal digits is refused (numbering could not continue from it).
Result SaveNumberingRule(BillType billType, const NumberingRule& rule);
// Removes the stored format, so the type numbers by the default one again.
Result UseDefaultNumbering(BillType billType);
// The serial the next bill continues from, without surrounding blanks.
Result ResetBillSerial(BillType billType, const QString& serial);
// The number the rule forms today (the program's clock) for the type.
QString NumberingExample(BillType billType, const NumberingRule& rule);
