/*
 * Builds the BillDocument an editor starts from: a new bill filled from the catalogue, the
 * program's clock and the settings, or a saved bill read back by id with its lines. The new bill
 * is written nowhere; its previewed number goes into both BillCode and previewedNumber.
 */
#include "bills/billdocument.h"
#include "app/appstate.h"
#include "app/settings.h"
#include "app/billcatalogue.h"
#include "bills/billnumber.h"

BillDocument NewBillDocument(BillType type)
{
    BillDocument doc;
    doc.billType = type;
    const BillKind* kind = FindBillKind(type);
    doc.previewedNumber = NewBillNumber(type, false).valueOr(QString());
    doc.header.set(QStringLiteral("BillType"), int(type));
    doc.header.set(QStringLiteral("BillCode"), doc.previewedNumber);
    doc.header.set(QStringLiteral("BillName"), BillKindName(type));
    doc.header.set(QStringLiteral("BillDate"), App().clock().date().toString(Qt::ISODate));
    doc.header.set(QStringLiteral("OverTotal"), 0.0);
    if (kind && kind->bankSign != 0) {
        // DefBank fills the kind's account: OutBankID for the deposit kind, the only one with two
        // banks, and BankID for the others.
        const int bank = ReadSysIni(QStringLiteral("DefBank")).toInt();
        doc.header.set(kind->twoBanks() ? QStringLiteral("OutBankID") : QStringLiteral("BankID"), bank);
    }
    return doc;
}

bool LoadBillDocument(BillType type, int id, BillDocument& doc)
{
    const QString header = BillTableName(type, true);
    if (header.isEmpty())
        return false;
    const QVector<BillRecord> rows = ReadRecords(header, QStringLiteral("ID"), id);
    if (rows.isEmpty())
        return false;
    doc = BillDocument();
    // The kind is taken from the row, not the argument, and it picks the line table.
    doc.billType = ToBillType(rows.first().integer(QStringLiteral("BillType")));
    doc.billId = id;
    doc.header = rows.first();
    doc.lines = ReadRecords(BillTableName(doc.billType, false), QStringLiteral("BillID"), id);
    return true;
}
