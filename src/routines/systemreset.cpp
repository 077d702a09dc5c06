/*
 * Carries out system reset and history clearing inside one Transaction on the account database.
 * RunSystemReset applies the chosen ResetItems in index order through deleteItem. If any bills
 * went, it replays stock and recounts balances, then applies the zeroing and wipe flags in a fixed
 * order and commits once. ClearHistoryBills reuses deleteBills with a date range over one bill
 * type or every bill type in ResetItems. Every failing step returns before the commit.
 * QuickResetBackup stands apart: it copies the account file outside any transaction.
 */
#include "routines/systemreset.h"
#include "accounts/backup.h"
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/billtype.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/prompter.h"
#include "app/schema.h"
#include "app/transaction.h"
#include "app/billcatalogue.h"
#include "bills/moneycheck.h"
#include "bills/receivables.h"
#include "bills/stockledger.h"
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {
// Login users keep their rows: their rights and the administrator stay usable after a reset.
const QString kNotAUser = QStringLiteral("COALESCE(Admin,0)<>1 AND COALESCE(\"Limit\",'')=''");

// Every failure of RunSystemReset carries the same text, system message 13.
Result failed()
{
    return Result::failure(SysMsgText(13));
}

// Removes the bills of a type (optionally within a date range), their lines, stock moves and
// receivables rows. Stock counts keep their counted lines in CheckGoods as well.
bool deleteBills(QSqlDatabase db, BillType type, const QDate& from = {}, const QDate& to = {})
{
    const BillKind* kind = FindBillKind(type);
    // An unknown type or a group family returns false, which makes the caller fail the whole
    // transaction.
    if (!kind || kind->family == BillFamily::Group)
        return false;
    const QString header = QLatin1String(kind->headerTable);
    // chosen is a subquery that selects the header IDs. Each delete below embeds it, so its
    // parameters must be bound again on every statement.
    QString chosen = QStringLiteral("SELECT ID FROM %1 WHERE BillType=?").arg(header);
    SqlParams params{int(type)};
    // The range applies only when both dates are valid; with the defaults, every bill of the type
    // goes. The dates are bound as ISO text, so they compare with BillDate as text.
    if (from.isValid() && to.isValid()) {
        chosen += QStringLiteral(" AND BillDate>=? AND BillDate<=?");
        params << from.toString(Qt::ISODate) << to.toString(Qt::ISODate);
    }
    // Placeholders bind in order, so the outer BillType=? comes first and the subquery's follow.
    // For a ranged delete the parameters are {type, type, from, to}.
    const auto run = [&](const QString& table, const QString& column) {
        return ExecSQLOn(db, QStringLiteral("DELETE FROM %1 WHERE BillType=? AND %2 IN (%3)").arg(table, column, chosen),
                         SqlParams{int(type)} + params);
    };
    // A payment or receipt that goes unsettles what it paid: remember its bills to refresh them.
    QVector<QPair<int, int>> settled; // (settled bill, 0 for the opening balance; partner)
    // The settled bills are read before anything is deleted, because the lines this query joins
    // are about to go. A failed read aborts the whole delete.
    if (kind->settles) {
        bool read = false;
        QSqlQuery q = RunSql(db, QStringLiteral("SELECT DISTINCT L.OtherBillID,M.CustomerID FROM BillMoneyList L JOIN BillMoney M "
                                                "ON M.ID=L.BillID WHERE M.ID IN (%1)").arg(chosen),
                             params, &read);
        if (!read)
            return false;
        while (q.next())
            settled.append({q.value(0).toInt(), q.value(1).toInt()});
    }
    // Dependent rows go before the header: they are chosen through header IDs, and deleting the
    // headers first would empty the subquery and leave those rows behind.
    bool ok = run(QStringLiteral("StockMove"), QStringLiteral("BillID")) && run(QStringLiteral("CustomerMoney"), QStringLiteral("BillID"));
    if (kind->hasLines())
        ok = ok && run(QLatin1String(kind->lineTable), QStringLiteral("BillID"));
    if (kind->stock == StockEffect::Count)
        ok = ok && run(QStringLiteral("CheckGoods"), QStringLiteral("BillID"));
    ok = ok && ExecSQLOn(db, QStringLiteral("DELETE FROM %1 WHERE ID IN (%2)").arg(header, chosen), params);
    // An other of 0 means the payment settled an opening balance, which is refreshed per partner
    // and bill type. Any other value is a bill in the table named by kind->settles.
    for (const auto& [other, partner] : settled)
        ok = ok && (other ? RefreshSettled(QString::fromLatin1(kind->settles), other) : RefreshOpeningSettled(partner, type));
    return ok;
}

bool deleteItem(QSqlDatabase db, const ResetItem& item)
{
    // Partners and BasicData are narrowed by their Mode code, so a customer item leaves suppliers
    // in place. Employees keep login users. Goods, Warehouses and Subjects empty their whole
    // table, and a kind not listed returns false.
    switch (item.kind) {
    case ResetItem::Partners:
        return ExecSQLOn(db, QStringLiteral("DELETE FROM Customer WHERE Mode=?"), {item.code});
    case ResetItem::Employees:
        return ExecSQLOn(db, QStringLiteral("DELETE FROM Person WHERE ") + kNotAUser);
    case ResetItem::Goods:
        return ExecSQLOn(db, QStringLiteral("DELETE FROM Goods"));
    case ResetItem::BasicData:
        return ExecSQLOn(db, QStringLiteral("DELETE FROM BaseInfo WHERE Mode=?"), {item.code});
    case ResetItem::Warehouses:
        return ExecSQLOn(db, QStringLiteral("DELETE FROM Depot"));
    case ResetItem::Subjects:
        return ExecSQLOn(db, QStringLiteral("DELETE FROM Subject"));
    case ResetItem::Bills:
        return deleteBills(db, ToBillType(item.code));
    }
    return false;
}

// After bills went: the ledger replayed from what is journalled, balances recounted.
bool bringBooksUpToDate()
{
    // An unstarted set has no ledger to replay, so there is nothing to bring up to date and this
    // counts as success.
    if (!IsAccountStarted())
        return true;
    return RebuildStock().ok() && RecalcMoneyBalances().ok();
}

bool zeroStock(QSqlDatabase db)
{
    // A started set's ledger is replayed from the opening stock and the journal: both go too,
    // or the data check would bring the stock back.
    bool ok = ExecSQLOn(db, QStringLiteral("DELETE FROM GoodsStock0"));
    // In an unstarted set only the opening stock is cleared; the ledger tables are deleted only
    // once the set has been started.
    if (IsAccountStarted())
        ok = ok && ExecSQLOn(db, QStringLiteral("DELETE FROM GoodsStock")) && ExecSQLOn(db, QStringLiteral("DELETE FROM StockMove"));
    // All goods lose Number, ConstPrice and Total, fixed costs included.
    return ok && ExecSQLOn(db, QStringLiteral("UPDATE Goods SET Number=0,ConstPrice=0,Total=0"));
}

bool wipeAll(QSqlDatabase db)
{
    // Walks every table of the schema and stops at the first failing statement. UserLimit and
    // ColAttribute are skipped, Operation keeps its tagged command rows, and Person keeps its
    // login users.
    for (const QString& table : AccountSetTableNames()) {
        bool ok = true;
        if (table.compare(QLatin1String("UserLimit"), Qt::CaseInsensitive) == 0
            || table.compare(QLatin1String("ColAttribute"), Qt::CaseInsensitive) == 0)
            continue;
        if (table.compare(QLatin1String("Operation"), Qt::CaseInsensitive) == 0)
            ok = ExecSQLOn(db, QStringLiteral("DELETE FROM Operation WHERE COALESCE(Tag,0)=0"));
        else if (table.compare(QLatin1String("Person"), Qt::CaseInsensitive) == 0)
            ok = ExecSQLOn(db, QStringLiteral("DELETE FROM Person WHERE ") + kNotAUser);
        else
            ok = ExecSQLOn(db, QStringLiteral("DELETE FROM %1").arg(table));
        if (!ok)
            return false;
    }
    // Rights of users who are gone have no owner.
    return ExecSQLOn(db, QStringLiteral("DELETE FROM UserLimit WHERE PersonID NOT IN (SELECT ID FROM Person)"));
}
}

const QVector<ResetItem>& ResetItems()
{
    using K = ResetItem;
    // Request indexes point into this list, so its order is the dialog's order and must not
    // change. There are 38 entries, and Employees, Goods, Warehouses and Subjects carry code 0.
    static const QVector<ResetItem> items{
        {"重建客户资料", K::Partners, Lookup::Customer}, {"重建供应商资料", K::Partners, Lookup::Supplier},
        {"重建员工资料", K::Employees, 0}, {"重建商品资料", K::Goods, 0},
        {"重建商品单位", K::BasicData, Lookup::Unit}, {"重建商品分类", K::BasicData, Lookup::GoodsCategory},
        {"重建地区资料", K::BasicData, Lookup::Area}, {"重建银行资料", K::BasicData, Lookup::CashBank},
        {"重建结算方式", K::BasicData, Lookup::Settlement}, {"重建部门资料", K::BasicData, Lookup::Department},
        {"重建仓库资料", K::Warehouses, 0}, {"重建会计科目", K::Subjects, 0},
        {"重建收入类别", K::BasicData, Lookup::IncomeSubject}, {"重建费用类别", K::BasicData, Lookup::ExpenseSubject},
        {"重建供应商报价单", K::Bills, int(Bill::PurchaseQuote)}, {"重建进货订单", K::Bills, int(Bill::PurchaseOrder)},
        {"重建进货单", K::Bills, int(Bill::Purchase)}, {"重建进货退货单", K::Bills, int(Bill::PurchaseReturn)},
        {"重建进货付款单", K::Bills, int(Bill::Payment)},
        {"重建客户报价单", K::Bills, int(Bill::SalesQuote)}, {"重建销售订单", K::Bills, int(Bill::SalesOrder)},
        {"重建销售单", K::Bills, int(Bill::Sale)}, {"重建销售退货单", K::Bills, int(Bill::SalesReturn)},
        {"重建零售单", K::Bills, int(Bill::Retail)}, {"重建销售付款单", K::Bills, int(Bill::Receipt)},
        {"重建领料单", K::Bills, int(Bill::MaterialIssue)}, {"重建退料单", K::Bills, int(Bill::MaterialReturn)},
        {"重建报损单", K::Bills, int(Bill::Loss)}, {"重建报溢单", K::Bills, int(Bill::Surplus)},
        {"重建入仓单", K::Bills, int(Bill::GoodsIn)}, {"重建出仓单", K::Bills, int(Bill::GoodsOut)},
        {"重建调拔单", K::Bills, int(Bill::Transfer)},
        {"重建生产配料单", K::Bills, int(Bill::MaterialList)}, {"重建生产组装单", K::Bills, int(Bill::Assembly)},
        {"重建库存盘点单", K::Bills, int(Bill::StockCount)},
        {"重建基它收入单", K::Bills, int(Bill::Income)}, {"重建其它费用单", K::Bills, int(Bill::Expense)},
        {"重建银行存取款单", K::Bills, int(Bill::BankDeposit)},
    };
    return items;
}

Result RunSystemReset(const ResetRequest& request)
{
    // An empty request succeeds without opening a transaction.
    if (request.isEmpty())
        return Result::success();
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    const QVector<ResetItem>& items = ResetItems();
    bool billsRemoved = false;
    QVector<int> chosen = request.items;
    // The indexes are sorted on a copy, so the work follows list order whatever the click order
    // was: {5, 2} runs 2, then 5. Duplicates are kept and simply run again.
    std::sort(chosen.begin(), chosen.end());
    for (int i : chosen) {
        // A single out-of-range index fails the whole request.
        if (i < 0 || i >= items.size())
            return failed();
        if (!deleteItem(db, items[i]))
            return failed();
        billsRemoved = billsRemoved || items[i].kind == ResetItem::Bills;
    }
    // The rebuild runs before the zeroing flags, so a replay cannot bring back stock or balances
    // that are zeroed afterwards.
    if (billsRemoved && !bringBooksUpToDate())
        return failed();
    if (request.zeroStock && !zeroStock(db))
        return failed();
    // Removes every receivables row and sets each partner's current, unsettled and opening money
    // to 0.
    if (request.zeroMoney
        && !(ExecSQLOn(db, QStringLiteral("DELETE FROM CustomerMoney"))
             && ExecSQLOn(db, QStringLiteral("UPDATE Customer SET NowMoney=0,UnMoney=0,InitMoney=0"))))
        return failed();
    // Both the current bank and cash balances and their recorded openings go to 0, so a later
    // reverse opening restores 0.
    if (request.zeroBanks
        && !(ExecSQLOn(db, QStringLiteral("UPDATE BaseInfo SET sValues=0 WHERE Mode=?"), {int(Lookup::CashBank)})
             && ExecSQLOn(db, QStringLiteral("UPDATE BankOpening SET Balance=0"))))
        return failed();
    // The wipe comes last; it empties every table the earlier steps touched anyway.
    if (request.wipeAll && !wipeAll(db))
        return failed();
    if (!tx.commit())
        return failed();
    // The in-memory started flag changes only after a successful commit, so a refused commit
    // leaves it as it was.
    if (request.wipeAll)
        App().AccountStarted = false;
    return Result::success();
}

Result ClearHistoryBills(const QDate& from, const QDate& to, BillType billType)
{
    // An invalid or reversed range is refused before any transaction is opened.
    if (!from.isValid() || !to.isValid() || from > to)
        return Result::failure(QStringLiteral("请选择正确的日期范围！"));
    QList<BillType> types;
    // BillType::None means every bill type of ResetItems, taken in that list's order.
    if (billType != BillType::None) {
        types << billType;
    } else {
        for (const ResetItem& item : ResetItems())
            if (item.kind == ResetItem::Bills)
                types << ToBillType(item.code);
    }
    QSqlDatabase db = AccountDb();
    Transaction tx(db);
    if (!tx.isActive())
        return tx.refusal();
    for (BillType type : types)
        if (!deleteBills(db, type, from, to))
            return Result::failure(QStringLiteral("操作失败！"));
    // The ledger replay and the recount run inside the same transaction, so they are committed
    // together with the deletions.
    if (!bringBooksUpToDate() || !tx.commit())
        return Result::failure(QStringLiteral("操作失败！"));
    return Result::success();
}

ResultOf<QString> QuickResetBackup()
{
    // The file name comes from the account file's base name; CurrentAccountName appears only in
    // the failure message.
    const QString name = QFileInfo(CurrentAccountFile()).completeBaseName();
    const QString base = AppFile(QStringLiteral("Backup/")) + name + App().clock().toString(QStringLiteral("yyyy-MM-dd hhmm"));
    QString path = base + QStringLiteral(".BAK");
    // The first free name wins: when base.BAK exists, base-2.BAK is tried, then base-3.BAK, and so
    // on.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral("-%1.BAK").arg(n);
    if (const Result r = BackupAccountFile(CurrentAccountFile(), path); !r)
        return ResultOf<QString>::failure(QStringLiteral("账套") + App().CurrentAccountName + QStringLiteral("备份失败！") + r.message());
    // The path converts to a successful ResultOf carrying it.
    return path;
}
