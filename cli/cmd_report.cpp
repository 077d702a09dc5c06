// report: one report of the report center, with the definition and statement its window uses.
#include "cli/cli.h"
#include "app/commandtable.h"
#include "app/prompter.h"
#include "app/rights.h"
#include "app/rowset.h"
#include "reports/dailyquerytabs.h"
#include "reports/reportcatalogue.h"
#include "reports/reportquery.h"
#include "reports/reporttext.h"

namespace {
bool readDate(const QString& text, QDate& out)
{
    out = QDate::fromString(text, Qt::ISODate);
    return out.isValid();
}

// The daily query's tabs answer to their own codes (2070 to 2075) and to 207 with --tab.
constexpr int kDailyQuery = 207;

const ReportDefinition* dailyTab(int code)
{
    const int tab = code - DailyQueryGridNumber(0);
    return tab >= 0 && tab < DailyQueryTabs().size() ? &DailyQueryTabs().at(tab) : nullptr;
}

// The command whose right a report needs: a daily tab is the daily query's.
int rightOf(int code)
{
    return dailyTab(code) ? kDailyQuery : code;
}

// A command's name as its menu item says it (some windows take their title from what they show).
QString menuName(int tag)
{
    const CommandInfo* c = FindCommand(tag);
    return c ? c->item : QString();
}

int listReports(CliContext& ctx)
{
    PrintReportCodes(ctx.out, QString(), true);
    return CliOk;
}

}

void PrintReportCodes(QTextStream& out, const QString& indent, bool allowedOnly)
{
    for (int code : ReportCodes()) {
        if (allowedOnly && !HasRight(code, RightKind::View))
            continue;
        const QString title = FindReport(code)->title();
        out << indent << code << '\t' << (title.isEmpty() ? menuName(code) : title) << '\n';
    }
    if (!allowedOnly || HasRight(kDailyQuery, RightKind::View))
        for (int tab = 0; tab < DailyQueryTabs().size(); ++tab)
            out << indent << DailyQueryGridNumber(tab) << '\t' << menuName(kDailyQuery) << QStringLiteral("：")
                << DailyQueryTabs().at(tab).title() << '\n';
}

namespace {
int runReport(CliContext& ctx)
{
    if (ctx.args == QStringList{QStringLiteral("--list")})
        return listReports(ctx);
    if (ctx.args.isEmpty())
        return CliUsage;
    bool ok = false;
    int code = ctx.args.first().toInt(&ok);
    if (ok && code == kDailyQuery) {
        // 207 --tab N: the window's N-th tab, counted from 1.
        const int at = int(ctx.args.indexOf(QStringLiteral("--tab")));
        const int tab = at > 0 && at + 1 < ctx.args.size() ? ctx.args[at + 1].toInt(&ok) : 0;
        if (!ok || tab < 1 || tab > DailyQueryTabs().size())
            return CliUsage;
        code = DailyQueryGridNumber(tab - 1);
        ctx.args.remove(at, 2);
    }
    const ReportDefinition* d = !ok ? nullptr : dailyTab(code) ? dailyTab(code) : FindReport(code);
    if (!d) {
        ctx.err << QStringLiteral("没有这个报表：") << ctx.args.first() << Qt::endl;
        return CliFailed;
    }
    ReportFilter filter = dailyTab(code) ? DailyQueryFilter() : DefaultReportFilter();
    bool csv = false, totals = false, datesGiven = false;
    for (int i = 1; i < ctx.args.size(); ++i) {
        const QString& a = ctx.args[i];
        const bool hasValue = i + 1 < ctx.args.size();
        if (a == QLatin1String("--csv")) {
            csv = true;
        } else if (a == QLatin1String("--totals")) {
            totals = true;
        } else if (a == QLatin1String("--from") && hasValue) {
            if (!readDate(ctx.args[++i], filter.start))
                return CliUsage;
            datesGiven = true;
        } else if (a == QLatin1String("--to") && hasValue) {
            if (!readDate(ctx.args[++i], filter.end))
                return CliUsage;
            datesGiven = true;
        } else if (a == QLatin1String("--id") && hasValue) {
            filter.id = ctx.args[++i].toInt(&ok);
            if (!ok || filter.id < 0)
                return CliUsage;
        } else if (a == QLatin1String("--alarm") && hasValue) {
            const QString kind = ctx.args[++i];
            if (kind != QLatin1String("low") && kind != QLatin1String("high"))
                return CliUsage;
            filter.alarm = kind == QLatin1String("high") ? 1 : 0;
        } else if (a == QLatin1String("--warehouse") && hasValue) {
            filter.depot = WarehouseIdByCode(ctx.args[++i]);
            if (filter.depot <= 0) {
                ctx.err << QStringLiteral("没有这个仓库：") << ctx.args[i] << Qt::endl;
                return CliFailed;
            }
        } else {
            return CliUsage;
        }
    }
    if (!HasRight(rightOf(code), RightKind::View)) {
        ShowMsgBox(QStringLiteral("您没有权限开启此模块 ! "), QStringLiteral("权限不够"), MB_OK | MB_ICONERROR);
        return CliFailed;
    }
    const ReportDefinition def = ExpandReport(*d); // the warehouses' columns as they are now
    // A list that is no account of a period (a price table, stock as it is now) has no dates to
    // narrow: say so rather than let the range seem to apply.
    if (datesGiven && !def.statement.contains(QLatin1String(":start")) && !def.statement.contains(QLatin1String(":end")))
        ctx.err << QStringLiteral("报表 %1 不按日期查询，--from/--to 不起作用。").arg(code) << Qt::endl;
    RowSet rs;
    if (const Result r = RunReport(rs, def, filter); !r) {
        ctx.err << r.message() << ' ' << rs.lastError() << Qt::endl;
        return CliFailed;
    }
    ctx.out << FormatReportTable(def, rs, csv, totals);
    return CliOk;
}

CliRegistration report{{"report",
                        "CODE|--list [--tab N] [--from DATE] [--to DATE] [--warehouse CODE] [--id N] [--alarm low|high] [--totals] [--csv]",
                        true, runReport}};
}
