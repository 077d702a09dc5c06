// Copy as draft, red reversal and deletion of saved bills.
#include "app/appstate.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/jointransaction.h"
#include "app/transaction.h"
#include "app/billcatalogue.h"
#include "bills/posting.h"
#include "bills/receivables.h"
#include "bills/stockledger.h"
#include <QSet>

namespace {

// What a failed step of reverse or copyAsDraft throws; CopyBill catches it, rolls its transaction
// back and returns the message, so rows written before the throw are not kept.
struct Fail {
    QString message;
};

// Throws when no row has this ID or when the row's BillType is another kind, so a bill cannot be
// reversed or copied through the wrong kind's table.
BillRecord readHeader(const QString& table, BillType type, int id)
{
    const QVector<BillRecord> rows = ReadRecords(table, QStringLiteral("ID"), id);
    if (rows.isEmpty() || ToBillType(rows.first().integer(QStringLiteral("BillType"))) != type)
        throw Fail{QStringLiteral("单据不存在或已被删除！")};
    return rows.first();
}

// The reversal: a mode-5 copy of the posted bill whose effects undo every effect of it.
int reverse(const BillKind& kind, int id)
{
    const QString headerTable = QString::fromLatin1(kind.headerTable);
    const QString lineTable = QString::fromLatin1(kind.lineTable);
    QSqlDatabase db = AccountDb();
    BillRecord h = readHeader(headerTable, kind.type, id);
    // Only posted bills of postable kinds pass: a draft, a saved order or a bill already in mode 4
    // is refused here.
    if (h.integer(QStringLiteral("BillMode")) != BillPosted || !kind.postable)
        throw Fail{QStringLiteral("只有已过账的单据才能红冲！")};
    // Taking the bill out of mode 2 first makes a second reversal find nothing to reverse.
    if (ExecSQLCount(db, QStringLiteral("UPDATE %1 SET BillMode=?,BillName=COALESCE(BillName,'')||'(被红冲)' WHERE ID=? AND BillMode=?")
                             .arg(headerTable),
                     {int(BillReversed), id, int(BillPosted)}) != 1
        || !ExecSQLOn(db, QStringLiteral("UPDATE %1 SET BillMode=? WHERE BillID=?").arg(lineTable), {int(BillReversed), id}))
        throw Fail{SysMsgText(12)};

    const int customer = h.integer(QStringLiteral("CustomerID"));
    // The next id after the table's largest; InsertRecord must return exactly this id or the whole
    // reversal fails.
    const int n = GetMaxId(headerTable) + 1;
    // The copy keeps every header field of the original, BillCode and BillTotal included, so
    // CopyBill reports the original's number for the reversal.
    BillRecord copy = h;
    copy.set(QStringLiteral("ID"), n);
    copy.set(QStringLiteral("BillMode"), BillReversal);
    copy.set(QStringLiteral("BillName"), h.text(QStringLiteral("BillName")) + QStringLiteral("(红冲)"));
    copy.set(QStringLiteral("PeriodID"), 0);
    if (InsertRecord(headerTable, copy) != n)
        throw Fail{SysMsgText(12)};

    // The reversal's receivables row is dated the day of the reversal.
    BillMoney money = BillMoneyOf(h);
    money.date = App().clock().date().toString(Qt::ISODate);
    // With sign -1 the bank and partner effects the kind defines are applied against the posted
    // ones, from the original's amounts but dated the reversal day.
    if (const Result r = ApplyMoneyEffects(kind, money, -1); !r)
        throw Fail{r.message()};

    // Maps each old line id to its copy's id; UndoBillStock gets it with both bill ids once every
    // line is copied.
    QHash<int, int> lineMap;
    QSet<int> settled;
    // Set when a settling line has OtherBillID 0; such a line is refreshed through the partner's
    // opening settlement, not through a settled bill.
    bool opening = false;
    for (BillRecord l : ReadRecords(lineTable, QStringLiteral("BillID"), id)) {
        const int oldId = l.integer(QStringLiteral("ID"));
        if (kind.settles) {
            const int other = l.integer(QStringLiteral("OtherBillID"));
            other ? void(settled.insert(other)) : void(opening = true);
        }
        // The ID is dropped so the database gives the copied line a new one; InsertRecord
        // returning 0 or less means the insert failed.
        l.remove(QStringLiteral("ID"));
        l.set(QStringLiteral("BillID"), n);
        l.set(QStringLiteral("BillMode"), BillReversal);
        const qint64 newId = InsertRecord(lineTable, l);
        if (newId <= 0)
            throw Fail{SysMsgText(12)};
        lineMap.insert(oldId, int(newId));
    }
    // Stock is undone only after all reversal lines exist, so lineMap is complete.
    if (const Result r = UndoBillStock(kind.type, id, n, lineMap); !r)
        throw Fail{r.message()};
    // Each settled bill is refreshed once, however many lines named it, because the set drops
    // repeats.
    for (int other : settled)
        if (!RefreshSettled(QString::fromLatin1(kind.settles), other))
            throw Fail{SysMsgText(12)};
    if (opening && !RefreshOpeningSettled(customer, kind.type))
        throw Fail{SysMsgText(12)};
    return n;
}

// A draft copy: a new bill with nothing posted, settled flags, period and derived amounts reset.
int copyAsDraft(const BillKind& kind, int id)
{
    const QString headerTable = QString::fromLatin1(kind.headerTable);
    const QString lineTable = QString::fromLatin1(kind.lineTable);
    const BillRecord h = readHeader(headerTable, kind.type, id);
    const int n = GetMaxId(headerTable) + 1;
    // Postable kinds come back as drafts (mode 3); kinds never posted, such as orders and
    // quotations, come back saved (mode 1) and get no draft mark.
    const int mode = kind.postable ? BillDraft : BillSaved;
    BillRecord copy = h;
    copy.set(QStringLiteral("ID"), n);
    copy.set(QStringLiteral("BillMode"), mode);
    QString name = h.text(QStringLiteral("BillName"));
    // The mark reverse gives a reversed bill is dropped, and the draft mark is added only once, so
    // copying a copy keeps a single mark.
    name.remove(QStringLiteral("(被红冲)"));
    if (mode == BillDraft && !name.endsWith(QStringLiteral("(草稿)")))
        name += QStringLiteral("(草稿)");
    copy.set(QStringLiteral("BillName"), name);
    copy.set(QStringLiteral("PeriodID"), 0);
    // Finished is cleared here and on each line, and OverNum only on lines whose table has that
    // column.
    copy.set(QStringLiteral("Finished"), 0);
    if (kind.family != BillFamily::Trade && kind.family != BillFamily::PointOfSale && kind.hasLines())
        copy.set(QStringLiteral("OverTotal"), 0.0); // posting sets it to the bill's amount
    if (InsertRecord(headerTable, copy) != n)
        throw Fail{SysMsgText(12)};
    for (BillRecord l : ReadRecords(lineTable, QStringLiteral("BillID"), id)) {
        l.remove(QStringLiteral("ID"));
        l.set(QStringLiteral("BillID"), n);
        l.set(QStringLiteral("BillMode"), mode);
        l.set(QStringLiteral("Finished"), 0);
        if (l.has(QStringLiteral("OverNum")))
            l.set(QStringLiteral("OverNum"), 0.0);
        if (InsertRecord(lineTable, l) <= 0)
            throw Fail{SysMsgText(12)};
    }
    return n;
}
}

// Only mode 5 (reversal) and mode 3 (draft copy) are accepted; any other mode or a group code
// fails before a transaction opens. Each path runs inside one transaction.
BillResult CopyBill(BillType type, int id, int mode)
{
    const BillKind* kind = FindBillKind(type);
    if (!kind || kind->family == BillFamily::Group || (mode != BillDraft && mode != BillReversal))
        return Result::failure(QStringLiteral("复制单据失败！"));
    Transaction tx(AccountDb());
    if (!tx.isActive())
        return tx.refusal();
    BillResult res;
    res.billType = type;
    try {
        res.billId = mode == BillReversal ? reverse(*kind, id) : copyAsDraft(*kind, id);
    } catch (const Fail& f) {
        tx.rollback();
        return Result::failure(f.message);
    }
    if (!tx.commit())
        return tx.refusal();
    res.billCode = GetFieldValue(QStringLiteral("SELECT BillCode FROM %1 WHERE ID=?").arg(QLatin1String(kind->headerTable)),
                                 {res.billId}, QStringLiteral("BillCode"));
    return res;
}

// Only saved (1) and draft (3) bills are deleted; posted (2), reversed (4) and reversal (5) bills
// are refused, each with its own message.
Result DeleteBill(BillType type, int id)
{
    const BillKind* kind = FindBillKind(type);
    if (!kind || kind->family == BillFamily::Group)
        return Result::failure(QStringLiteral("单据类型不存在！"));
    const QString headerTable = QString::fromLatin1(kind->headerTable);
    // Joins the caller's transaction, so that removing several bills is all or nothing.
    return InCallersOrOwnTransaction<bool>([&]() -> ResultOf<bool> {
               // Matching BillType as well as ID makes a row of another kind with this id read as
               // a missing bill.
               const QVariant mode = QueryScalar(AccountDb(), QStringLiteral("SELECT BillMode FROM %1 WHERE ID=? AND BillType=?").arg(headerTable),
                                                 {id, int(type)});
               if (!mode.isValid())
                   return Result::failure(QStringLiteral("单据不存在或已被删除！"));
               if (mode.toInt() == BillPosted || mode.toInt() == BillReversed)
                   return Result::failure(QStringLiteral("已过账的单据不能删除！"));
               if (mode.toInt() == BillReversal)
                   return Result::failure(QStringLiteral("红冲单据不能单独删除！"));
               if (!ExecSQLOn(AccountDb(), QStringLiteral("DELETE FROM %1 WHERE BillID=?").arg(QLatin1String(kind->lineTable)), {id})
                   || !ExecSQLOn(AccountDb(), QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(headerTable), {id}))
                   return Result::failure(SysMsgText(13));
               return true;
           })
        .result();
}
