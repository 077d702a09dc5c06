// report: one report of the report center, with the definition and statement its window uses.
#include "cli/cli.h"
#include "app/prompter.h"
#include "app/rights.h"
#include "app/rowset.h"
#include "reports/reportcatalogue.h"
#include "reports/reportquery.h"
#include "reports/reporttext.h"

namespace {
bool readDate(const QString& text, QDate& out)
{
    out = QDate::fromString(text, Qt::ISODate);
    return out.isValid();
}

int runReport(CliContext& ctx)
{
    if (ctx.args.isEmpty())
        return CliUsage;
    bool ok = false;
    const int code = ctx.args.first().toInt(&ok);
    const ReportDefinition* d = ok ? FindReport(code) : nullptr;
    if (!d) {
        ctx.err << QStringLiteral("没有这个报表：") << ctx.args.first() << Qt::endl;
        return CliFailed;
    }
    ReportFilter filter = DefaultReportFilter();
    bool csv = false;
    for (int i = 1; i < ctx.args.size(); ++i) {
        const QString& a = ctx.args[i];
        const bool hasValue = i + 1 < ctx.args.size();
        if (a == QLatin1String("--csv")) {
            csv = true;
        } else if (a == QLatin1String("--from") && hasValue) {
            if (!readDate(ctx.args[++i], filter.start))
                return CliUsage;
        } else if (a == QLatin1String("--to") && hasValue) {
            if (!readDate(ctx.args[++i], filter.end))
                return CliUsage;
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
    if (!HasRight(code, RightKind::View)) {
        ShowMsgBox(QStringLiteral("您没有权限开启此模块 ! "), QStringLiteral("权限不够"), MB_OK | MB_ICONERROR);
        return CliFailed;
    }
    const ReportDefinition def = ExpandReport(*d); // the warehouses' columns as they are now
    RowSet rs;
    if (const Result r = RunReport(rs, def, filter); !r) {
        ctx.err << r.message() << ' ' << rs.lastError() << Qt::endl;
        return CliFailed;
    }
    ctx.out << FormatReportTable(def, rs, csv);
    return CliOk;
}

CliRegistration report{{"report", "CODE [--from DATE] [--to DATE] [--warehouse CODE] [--id N] [--alarm low|high] [--csv]",
                        true, runReport}};
}
