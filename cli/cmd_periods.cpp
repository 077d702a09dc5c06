// Period commands: month closing and its undoing, year closing, reverse opening.
#include "cli/cli.h"
#include "app/rights.h"
#include "routines/monthclosing.h"
#include "routines/reverseopening.h"
#include "routines/yearclosing.h"

namespace {
// Desktop command tags whose rights these commands check; reopen-month uses the month closing tag
// as well.
constexpr int kTagMonthClosing = 19;
constexpr int kTagYearClosing = 20;
constexpr int kTagReverseOpening = 11;

// Returns the value after the first occurrence of name, or an empty string when the name is
// missing or is the last argument.
QString option(const QStringList& args, const QString& name)
{
    const int i = args.indexOf(name);
    return (i >= 0 && i + 1 < args.size()) ? args[i + 1] : QString();
}

int fail(CliContext& ctx, const QString& error)
{
    ctx.err << error << Qt::endl;
    return CliFailed;
}

int runCloseMonth(CliContext& ctx)
{
    // --name with an empty value counts as missing.
    const QString name = option(ctx.args, QStringLiteral("--name"));
    if (name.isEmpty())
        return CliUsage;
    if (const Result right = CheckCommandRight(kTagMonthClosing); !right)
        return fail(ctx, right.message());
    // The proposal supplies the default range; --from and --to each override only their own end.
    const MonthClosingProposal p = ProposeMonthClosing();
    const QString from = option(ctx.args, QStringLiteral("--from"));
    const QString to = option(ctx.args, QStringLiteral("--to"));
    // A malformed date becomes an invalid QDate and is passed to CloseMonth unchanged.
    const QDate start = from.isEmpty() ? p.start : QDate::fromString(from, Qt::ISODate);
    const QDate end = to.isEmpty() ? p.end : QDate::fromString(to, Qt::ISODate);
    const ResultOf<int> closed = CloseMonth(start, end, name);
    if (!closed)
        return fail(ctx, closed.message());
    // Prints the closing's id from CloseMonth and the range used, separated by tabs.
    ctx.out << closed.value() << '\t' << start.toString(Qt::ISODate) << '\t' << end.toString(Qt::ISODate) << Qt::endl;
    return CliOk;
}

int runReopenMonth(CliContext& ctx)
{
    if (const Result right = CheckCommandRight(kTagMonthClosing); !right)
        return fail(ctx, right.message());
    if (const Result r = ReopenLatestMonth(); !r)
        return fail(ctx, r.message());
    ctx.out << "反月结存成功" << Qt::endl;
    return CliOk;
}

// Year closing and reverse opening cannot be undone: the caller confirms with --yes. A script
// makes its backup with the backup command first.
int runCloseYear(CliContext& ctx)
{
    // --yes may appear anywhere among the arguments; without it nothing is checked or changed.
    if (!ctx.args.contains(QStringLiteral("--yes")))
        return CliUsage;
    if (const Result right = CheckCommandRight(kTagYearClosing); !right)
        return fail(ctx, right.message());
    if (const Result r = CloseYear(); !r)
        return fail(ctx, r.message());
    ctx.out << "年结存操作成功！" << Qt::endl;
    return CliOk;
}

int runReverseOpening(CliContext& ctx)
{
    if (!ctx.args.contains(QStringLiteral("--yes")))
        return CliUsage;
    if (const Result right = CheckCommandRight(kTagReverseOpening); !right)
        return fail(ctx, right.message());
    QString backup;
    // --backup asks ReverseOpening to make a backup; its path is printed only when one was set.
    if (const Result r = ReverseOpening(ctx.args.contains(QStringLiteral("--backup")), &backup); !r)
        return fail(ctx, r.message());
    if (!backup.isEmpty())
        ctx.out << backup << Qt::endl;
    ctx.out << "反开账成功,账套已恢复到期初状态。" << Qt::endl;
    return CliOk;
}

// Each period command is marked as needing an open account set.
CliRegistration closeMonth{{"close-month", "--name TEXT [--from DATE] [--to DATE]", true, runCloseMonth}};
CliRegistration reopenMonth{{"reopen-month", "", true, runReopenMonth}};
CliRegistration closeYear{{"close-year", "--yes", true, runCloseYear}};
CliRegistration reverseOpening{{"reverse-opening", "--yes [--backup]", true, runReverseOpening}};
}
