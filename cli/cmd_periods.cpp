// Period commands: month closing and its undoing.
#include "cli/cli.h"
#include "accounts/rights.h"
#include "reports/monthclosing.h"

namespace {
QString option(const QStringList& args, const QString& name)
{
    const int i = args.indexOf(name);
    return (i >= 0 && i + 1 < args.size()) ? args[i + 1] : QString();
}

bool refused(CliContext& ctx, int tag)
{
    if (HasRight(tag, RightKind::View))
        return false;
    ctx.err << "您没有权限开启此模块 ! " << Qt::endl;
    return true;
}

int runCloseMonth(CliContext& ctx)
{
    const QString name = option(ctx.args, QStringLiteral("--name"));
    if (name.isEmpty())
        return CliUsage;
    if (refused(ctx, 19))
        return CliFailed;
    const MonthClosingProposal p = ProposeMonthClosing();
    const QString from = option(ctx.args, QStringLiteral("--from"));
    const QString to = option(ctx.args, QStringLiteral("--to"));
    const QDate start = from.isEmpty() ? p.start : QDate::fromString(from, QStringLiteral("yyyy-MM-dd"));
    const QDate end = to.isEmpty() ? p.end : QDate::fromString(to, QStringLiteral("yyyy-MM-dd"));
    QString error;
    const int id = CloseMonth(start, end, name, &error);
    if (id == 0) {
        ctx.err << error << Qt::endl;
        return CliFailed;
    }
    ctx.out << id << '\t' << start.toString(QStringLiteral("yyyy-MM-dd")) << '\t'
            << end.toString(QStringLiteral("yyyy-MM-dd")) << Qt::endl;
    return CliOk;
}

int runReopenMonth(CliContext& ctx)
{
    if (refused(ctx, 19))
        return CliFailed;
    QString error;
    if (!ReopenLatestMonth(&error)) {
        ctx.err << error << Qt::endl;
        return CliFailed;
    }
    ctx.out << "反月结存成功" << Qt::endl;
    return CliOk;
}

CliRegistration closeMonth{{"close-month", "--name TEXT [--from DATE] [--to DATE]", true, runCloseMonth}};
CliRegistration reopenMonth{{"reopen-month", "", true, runReopenMonth}};
}
