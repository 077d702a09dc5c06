// post, reverse, copy, start and check: the posting engine, account start and the data check.
#include "cli/cli.h"
#include "accounts/backup.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/serverconnection.h"
#include "app/rights.h"
#include "app/billcatalogue.h"
#include "bills/billcheck.h"
#include "bills/billjson.h"
#include "bills/moneycheck.h"
#include "bills/posting.h"
#include "bills/stockledger.h"
#include "routines/accountstart.h"
#include <QFile>
#include <cstdio>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Every command that opens the account set logs a user in first; rights are that user's.
bool allowed(CliContext& ctx, BillType type)
{
    if (HasRight(int(type), RightKind::Edit))
        return true;
    ctx.err << "你没有此项操作的权限！" << Qt::endl;
    return false;
}

bool needStarted(CliContext& ctx)
{
    if (IsAccountStarted())
        return true;
    ctx.err << "账套尚未启用，不能过账！" << Qt::endl;
    return false;
}

// Printed, and flushed, as soon as the bill's transaction has committed: a run killed after
// this line has its bill, one killed before has not.
void printBill(CliContext& ctx, const BillResult& r)
{
    ctx.out << int(r.billType) << ' ' << r.billId << ' ' << r.billCode << Qt::endl;
    ctx.out.flush();
    fflush(stdout);
}

// The first refused bill stops the run; the ones before it stay saved.
int refused(CliContext& ctx, int index, const QString& message)
{
    ctx.err << "bill " << (index + 1) << ": " << message << Qt::endl;
    return CliFailed;
}

// post [--skip-existing] FILE.json. With --skip-existing a bill whose kind and own number
// are already in the books is reported and skipped, so a run that was cut off can be repeated.
int runPost(CliContext& ctx)
{
    const bool skipExisting = ctx.args.removeAll(QStringLiteral("--skip-existing")) > 0;
    if (ctx.args.size() != 1)
        return CliUsage;
    QJsonObject root;
    if (!ReadJsonArgument(ctx, root))
        return CliFailed;
    // a file without its list of bills (a typo in the key, another kind of file) is no empty run
    if (!root.value(QLatin1String("bills")).isArray()) {
        ctx.err << "bills 必须是单据的数组" << Qt::endl;
        return CliFailed;
    }
    const QJsonArray bills = root.value(QLatin1String("bills")).toArray();
    for (int i = 0; i < bills.size(); ++i) {
        const ResultOf<JsonBill> bill = BillFromJson(bills[i].toObject());
        if (!bill)
            return refused(ctx, i, bill.message());
        JsonBill b = bill.value();
        if (!allowed(ctx, b.doc.billType))
            return CliFailed;
        if (b.mode == BillPosted && !needStarted(ctx))
            return CliFailed;
        const BillResult r = SaveCheckedBill(b.doc, b.mode, skipExisting ? TakenNumber::Skip : TakenNumber::Check);
        if (!r)
            return refused(ctx, i, r.message());
        if (r.skipped) {
            ctx.out << int(r.billType) << " skipped " << r.billCode << Qt::endl;
            continue;
        }
        printBill(ctx, r);
    }
    return CliOk;
}

int runCopy(CliContext& ctx, int mode)
{
    bool okType = false, okId = false;
    const BillType type = ToBillType(ctx.args.value(0).toInt(&okType));
    const int id = ctx.args.value(1).toInt(&okId);
    if (ctx.args.size() != 2 || !okType || !okId)
        return CliUsage;
    if (!allowed(ctx, type) || (mode == BillReversal && !needStarted(ctx)))
        return CliFailed;
    const BillResult r = CopyBill(type, id, mode);
    if (!r) {
        ctx.err << (r.message().isEmpty() ? QStringLiteral("复制单据失败！") : r.message()) << Qt::endl;
        return CliFailed;
    }
    printBill(ctx, r);
    return CliOk;
}

int runStart(CliContext& ctx)
{
    if (!ctx.args.isEmpty())
        return CliUsage;
    if (const Result r = StartAccount(); !r) {
        ctx.err << r.message() << Qt::endl;
        return CliFailed;
    }
    ctx.out << "启用帐套成功,现在可以过账了！" << Qt::endl;
    return CliOk;
}

int runCheck(CliContext& ctx)
{
    const bool full = ctx.args == QStringList{QStringLiteral("--full")};
    if (!ctx.args.isEmpty() && !full)
        return CliUsage;
    // A damaged file is reported as damaged before anything is read from it.
    if (const Result sound = CheckDatabaseIntegrity(full ? IntegrityDepth::Full : IntegrityDepth::Quick); !sound) {
        ctx.err << sound.message() << Qt::endl;
        return CliFailed;
    }
    if (ServerLocationOf(QLatin1String(kAccountConnection)).isEmpty()) // a server keeps its own pages
        ctx.out << (full ? "完整检查（integrity_check）" : "快速检查（quick_check）") << "：文件完好" << Qt::endl;
    const StockCheckResult r = RebuildStock();
    if (!r) {
        ctx.err << r.message() << Qt::endl;
        return CliFailed;
    }
    ctx.out << "数据校验完成：" << r.rows << " 行库存，" << r.corrected << " 行已更正" << Qt::endl;
    const ResultOf<QStringList> money = FindMoneyDifferences();
    if (!money) {
        ctx.err << money.message() << Qt::endl;
        return CliFailed;
    }
    for (const QString& line : money.value())
        ctx.err << line << Qt::endl;
    return money.value().isEmpty() ? CliOk : CliFailed;
}

CliRegistration post{{"post", "[--skip-existing] FILE.json", true, runPost}};
CliRegistration reverse{{"reverse", "TYPE ID", true, [](CliContext& c) { return runCopy(c, BillReversal); }}};
CliRegistration copy{{"copy", "TYPE ID", true, [](CliContext& c) { return runCopy(c, BillDraft); }}};
CliRegistration start{{"start", "", true, runStart}};
CliRegistration check{{"check", "[--full]", true, runCheck}};
}
