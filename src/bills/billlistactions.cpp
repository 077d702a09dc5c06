/*
 * Gates the list actions on the current user's rights and the bills' modes before handing them to
 * the copy, delete, export and import routines. Edit rights go through mayEdit, and the batch
 * actions check each distinct kind once before changing anything; RemoveExportedBills deletes
 * inside one transaction and counts removed and kept bills.
 */
#include "bills/billlistactions.h"
#include "app/dataservices.h"
#include "app/prompter.h"
#include "app/rights.h"
#include "app/transaction.h"
#include "app/billcatalogue.h"
#include "bills/billexchange.h"
#include "bills/posting.h"
#include "bills/stockledger.h"
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {
const QString kNoRight = QStringLiteral("你没有此项操作的权限！");
const QString kCopyFailed = QStringLiteral("复制单据失败！");

Result mayEdit(BillType type)
{
    // Unknown kinds are refused before any right is looked up.
    if (!FindBillKind(type))
        return Result::failure(QStringLiteral("单据类型不存在！"));
    return HasRight(int(type), RightKind::Edit) ? Result::success() : Result::failure(kNoRight);
}

int billMode(BillType type, int id)
{
    const BillKind* kind = FindBillKind(type);
    // Group kinds yield 0, the value RemoveExportedBills skips as already gone.
    if (!kind || kind->family == BillFamily::Group)
        return 0;
    return QueryScalar(AccountDb(), QStringLiteral("SELECT BillMode FROM %1 WHERE ID=? AND BillType=?").arg(QLatin1String(kind->headerTable)),
                       {id, int(type)})
        .toInt();
}

BillResult copied(const BillResult& r)
{
    // A failure without a message gets the generic copy-failed text; successes and failures that
    // explain themselves pass through.
    return r || !r.message().isEmpty() ? r : BillResult(Result::failure(kCopyFailed));
}
}

BillResult CopyListedBill(BillType type, int id)
{
    if (const Result r = mayEdit(type); !r)
        return r;
    return copied(CopyBill(type, id, BillDraft));
}

BillResult ReverseListedBill(BillType type, int id)
{
    if (const Result r = mayEdit(type); !r)
        return r;
    if (!IsAccountStarted())
        return Result::failure(QStringLiteral("账套尚未启用，不能过账！"));
    // Only a bill whose stored mode is posted can be reversed; the copy is made in reversal mode.
    if (billMode(type, id) != BillPosted)
        return Result::failure(QStringLiteral("只能红冲过账单据！"));
    return copied(CopyBill(type, id, BillReversal));
}

Result DeleteListedBill(BillType type, int id)
{
    if (const Result r = mayEdit(type); !r)
        return r;
    if (const QString refusal = BillDeleteRefusal(billMode(type, id)); !refusal.isEmpty())
        return Result::failure(refusal);
    return DeleteBill(type, id);
}

QString BillDeleteRefusal(int mode)
{
    // Posted, reversed and reversal bills are refused; every other mode, 0 included, gets an empty
    // text.
    if (mode == BillPosted || mode == BillReversed || mode == BillReversal)
        return QStringLiteral("只能删除订单、报价单和草稿单据，过账单据不能删除，请红冲！");
    return QString();
}

Result ExportListedBills(int rightsTag, const QList<BillRef>& bills, const QString& file, bool overwrite)
{
    // The checks run in order: export right, a non-empty list, then a file name.
    if (!HasRight(rightsTag, RightKind::Export))
        return Result::failure(kNoRight);
    if (bills.isEmpty())
        return Result::failure(QStringLiteral("没有可导出的单据！"));
    if (file.trimmed().isEmpty())
        return Result::failure(QStringLiteral("请指定单据文件！"));
    QDir().mkpath(QFileInfo(file).absolutePath()); // the Save folder of a new program folder
    return ExportBills(bills, file, overwrite);
}

ResultOf<BillRemoval> RemoveExportedBills(const QList<BillRef>& bills)
{
    QSet<BillType> checked;
    // Rights are checked once per distinct kind, all before the transaction opens, so a refused
    // kind stops the removal before any bill is touched.
    for (const auto& b : bills) {
        if (checked.contains(b.first))
            continue;
        if (const Result r = mayEdit(b.first); !r)
            return r;
        checked.insert(b.first);
    }
    Transaction tx(AccountDb());
    if (!tx.isActive())
        return tx.refusal();
    BillRemoval done;
    for (const auto& [type, id] : bills) {
        const int mode = billMode(type, id);
        if (mode == 0)
            continue; // already gone
        // A bill whose mode forbids deletion is counted as kept instead of failing the batch.
        if (!BillDeleteRefusal(mode).isEmpty()) {
            ++done.kept;
            continue;
        }
        if (const Result r = DeleteBill(type, id); !r)
            return r; // the transaction rolls back: nothing is removed
        ++done.removed;
    }
    // A failed commit is reported with system message 13 and none of the counts.
    if (!tx.commit())
        return ResultOf<BillRemoval>::failure(SysMsgText(13));
    return done;
}

QString BillRemovalNote(const BillRemoval& r)
{
    if (r.kept == 0)
        return QString();
    return QStringLiteral("已删除 %1 张单据；%2 张已过账或红冲的单据不能删除，仍保留在账套中。").arg(r.removed).arg(r.kept);
}

ResultOf<int> ImportBillFile(const QString& file, bool createMissing)
{
    const ResultOf<QList<int>> types = ExchangeBillTypes(file);
    if (!types)
        return types.result();
    QSet<int> checked;
    // Every kind named in the file must pass the edit right before ImportBills reads any bill.
    for (int t : types.value()) {
        if (checked.contains(t))
            continue;
        if (const Result r = mayEdit(ToBillType(t)); !r)
            return r;
        checked.insert(t);
    }
    return ImportBills(file, createMissing);
}
