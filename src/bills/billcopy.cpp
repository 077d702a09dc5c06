// Copy as draft, red reversal and deletion of saved bills.
#include "app/appstate.h"
#include "app/conversions.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/transaction.h"
#include "bills/billcatalogue.h"
#include "bills/posting.h"
#include "bills/receivables.h"
#include "bills/stockledger.h"
#include <QSet>

namespace {
struct Fail {
    QString message;
};

BillRecord readHeader(const QString& table, int type, int id)
{
    const QVector<BillRecord> rows = ReadRecords(table, QStringLiteral("ID"), id);
    if (rows.isEmpty() || rows.first().integer(QStringLiteral("BillType")) != type)
        throw Fail{QStringLiteral("单据不存在或已被删除！")};
    return rows.first();
}

void addToBank(int bank, double amount)
{
    if (ExecSQLCount(AccountDb(), QStringLiteral("UPDATE BaseInfo SET sValues=COALESCE(sValues,0)+? WHERE ID=? AND Mode=36"),
                     {amount, bank}) != 1)
        throw Fail{QStringLiteral("更新现金银行账户出错！")};
}

// The reversal: a mode-5 copy of the posted bill whose effects undo every effect of it.
int reverse(const BillKind& kind, int id)
{
    const QString headerTable = QString::fromLatin1(kind.headerTable);
    const QString lineTable = QString::fromLatin1(kind.lineTable);
    QSqlDatabase db = AccountDb();
    BillRecord h = readHeader(headerTable, kind.type, id);
    if (h.integer(QStringLiteral("BillMode")) != BillPosted || !kind.postable)
        throw Fail{QStringLiteral("只有已过账的单据才能红冲！")};
    // Taking the bill out of mode 2 first makes a second reversal find nothing to reverse.
    if (ExecSQLCount(db, QStringLiteral("UPDATE %1 SET BillMode=4,BillName=COALESCE(BillName,'')||'(被红冲)' WHERE ID=? AND BillMode=2")
                             .arg(headerTable),
                     {id}) != 1
        || !ExecSQLOn(db, QStringLiteral("UPDATE %1 SET BillMode=4 WHERE BillID=?").arg(lineTable), {id}))
        throw Fail{SysMsgText(12)};

    const double total = h.number(QStringLiteral("BillTotal"));
    const double paid = h.number(QStringLiteral("OverTotal"));
    const int customer = h.integer(QStringLiteral("CustomerID"));
    const int n = GetMaxId(headerTable) + 1;
    BillRecord copy = h;
    copy.set(QStringLiteral("ID"), n);
    copy.set(QStringLiteral("BillMode"), BillReversal);
    copy.set(QStringLiteral("BillName"), h.text(QStringLiteral("BillName")) + QStringLiteral("(红冲)"));
    copy.set(QStringLiteral("PeriodID"), 0);
    if (InsertRecord(headerTable, copy) != n)
        throw Fail{SysMsgText(12)};

    if (kind.bankSign != 0 && !MoneyIsZero(paid)) {
        addToBank(h.integer(QStringLiteral("BankID")), -kind.bankSign * paid);
        if (kind.twoBanks())
            addToBank(h.integer(QStringLiteral("OutBankID")), paid);
    }
    if (kind.writesReceivable()) {
        const bool pays = kind.partner == PartnerEffect::LowersByAmount;
        const QString err = (kind.type == 104 || kind.type == 115) ? QStringLiteral("更新应收账款出错！")
                                                                   : QStringLiteral("更新应付账款出错！");
        if (!AddReceivable(id, kind.type, customer, App().clock().date().toString(Qt::ISODate), -paid, pays ? 0.0 : -total,
                           h.integer(QStringLiteral("MoneyMode")))
            || ExecSQLCount(db, QStringLiteral("UPDATE Customer SET NowMoney=COALESCE(NowMoney,0)+? WHERE ID=?"),
                            {-PartnerBalanceChange(kind.type, total, paid), customer}) != 1)
            throw Fail{err};
    }

    QHash<int, int> lineMap;
    QSet<int> settled;
    bool opening = false;
    for (BillRecord l : ReadRecords(lineTable, QStringLiteral("BillID"), id)) {
        const int oldId = l.integer(QStringLiteral("ID"));
        if (kind.settles) {
            const int other = l.integer(QStringLiteral("OtherBillID"));
            other ? void(settled.insert(other)) : void(opening = true);
        }
        l.remove(QStringLiteral("ID"));
        l.set(QStringLiteral("BillID"), n);
        l.set(QStringLiteral("BillMode"), BillReversal);
        const qint64 newId = InsertRecord(lineTable, l);
        if (newId <= 0)
            throw Fail{SysMsgText(12)};
        lineMap.insert(oldId, int(newId));
    }
    QString error;
    if (!UndoBillStock(kind.type, id, n, lineMap, &error))
        throw Fail{error};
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
    const int mode = kind.postable ? BillDraft : BillSaved;
    BillRecord copy = h;
    copy.set(QStringLiteral("ID"), n);
    copy.set(QStringLiteral("BillMode"), mode);
    QString name = h.text(QStringLiteral("BillName"));
    name.remove(QStringLiteral("(被红冲)"));
    if (mode == BillDraft && !name.endsWith(QStringLiteral("(草稿)")))
        name += QStringLiteral("(草稿)");
    copy.set(QStringLiteral("BillName"), name);
    copy.set(QStringLiteral("PeriodID"), 0);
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

BillResult CopyBill(int type, int id, int mode)
{
    BillResult res;
    res.billType = type;
    const BillKind* kind = FindBillKind(type);
    if (!kind || kind->family == BillFamily::Group || (mode != BillDraft && mode != BillReversal)) {
        res.message = QStringLiteral("复制单据失败！");
        return res;
    }
    Transaction tx(AccountDb());
    if (!tx.isActive()) {
        res.message = QStringLiteral("已回滚事务，请再试一次！");
        return res;
    }
    try {
        res.billId = mode == BillReversal ? reverse(*kind, id) : copyAsDraft(*kind, id);
    } catch (const Fail& f) {
        tx.rollback();
        res.billId = 0;
        res.message = f.message;
        return res;
    }
    if (!tx.commit()) {
        res.billId = 0;
        res.message = QStringLiteral("已回滚事务，请再试一次！");
        return res;
    }
    res.ok = true;
    res.billCode = GetFieldValue(QStringLiteral("SELECT BillCode FROM %1 WHERE ID=?").arg(QLatin1String(kind->headerTable)),
                                 {res.billId}, QStringLiteral("BillCode"));
    res.message = mode == BillReversal ? QStringLiteral("单据红冲成功！") : QStringLiteral("单据复制成功！");
    return res;
}

BillResult DeleteBill(int type, int id)
{
    BillResult res;
    res.billType = type;
    res.billId = id;
    const BillKind* kind = FindBillKind(type);
    if (!kind || kind->family == BillFamily::Group) {
        res.message = QStringLiteral("单据类型不存在！");
        return res;
    }
    const QString headerTable = QString::fromLatin1(kind->headerTable);
    Transaction tx(AccountDb());
    if (!tx.isActive()) {
        res.message = QStringLiteral("已回滚事务，请再试一次！");
        return res;
    }
    const QVariant mode = QueryScalar(AccountDb(), QStringLiteral("SELECT BillMode FROM %1 WHERE ID=? AND BillType=?").arg(headerTable),
                                      {id, type});
    if (!mode.isValid()) {
        res.message = QStringLiteral("单据不存在或已被删除！");
        return res;
    }
    if (mode.toInt() == BillPosted || mode.toInt() == BillReversed) {
        res.message = QStringLiteral("已过账的单据不能删除！");
        return res;
    }
    if (mode.toInt() == BillReversal) {
        res.message = QStringLiteral("红冲单据不能单独删除！");
        return res;
    }
    if (!ExecSQLOn(AccountDb(), QStringLiteral("DELETE FROM %1 WHERE BillID=?").arg(QLatin1String(kind->lineTable)), {id})
        || !ExecSQLOn(AccountDb(), QStringLiteral("DELETE FROM %1 WHERE ID=?").arg(headerTable), {id}) || !tx.commit()) {
        res.message = SysMsgText(13);
        return res;
    }
    res.ok = true;
    return res;
}
