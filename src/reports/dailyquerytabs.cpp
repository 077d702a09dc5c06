/*
 * Loads the daily-query tab definitions once, on first use, from one catalogue resource, together
 * with a status that tells why loading failed. The list is either complete, with one definition
 * per tab in tab order, or empty.
 */
#include "reports/dailyquerytabs.h"
#include "app/schema.h"
#include "app/rowset.h"
#include <QFile>

namespace {
struct Tabs {
    QList<ReportDefinition> tabs;
    Result status;
};

const Tabs& tabs()
{
    // A static local is initialised once on the first call; later calls return the same result, a
    // failure included.
    static const Tabs t = [] {
        InitCoreResources();
        Tabs out;
        QFile f(QStringLiteral(":/reports/daily/dailyquery.json"));
        if (!f.open(QIODevice::ReadOnly)) {
            out.status = Result::failure(QStringLiteral("每日经营分析的定义无法打开"));
            return out;
        }
        const ResultOf<QList<ReportDefinition>> read = ParseReportCatalogue(f.readAll());
        if (!read) {
            out.status = read.result();
            return out;
        }
        // Tab i needs a report whose code is 2070 + i; if several match, the last one in the file
        // is taken. A single missing tab empties the whole list.
        for (int i = 0; i < kDailyQueryTabs; ++i) {
            const ReportDefinition* found = nullptr;
            for (const ReportDefinition& d : read.value())
                if (d.code == DailyQueryGridNumber(i))
                    found = &d;
            if (!found) {
                out.status = Result::failure(QStringLiteral("每日经营分析缺少第 %1 页的定义").arg(i + 1));
                out.tabs.clear();
                return out;
            }
            out.tabs.append(*found);
        }
        return out;
    }();
    return t;
}
}

int DailyQueryGridNumber(int tab)
{
    return 2070 + tab;
}

const QList<ReportDefinition>& DailyQueryTabs()
{
    return tabs().tabs;
}

Result DailyQueryStatus()
{
    return tabs().status;
}

ReportFilter DailyQueryFilter()
{
    ReportFilter f = DefaultReportFilter();
    // Moving the start to the end makes the range a single day.
    f.start = f.end;
    return f;
}

Result RunDailyQuery(RowSet& rs, int tab, const ReportFilter& filter)
{
    // An out-of-range tab clears the previous rows before failing; when loading failed, every tab
    // is out of range.
    if (tab < 0 || tab >= DailyQueryTabs().size()) {
        rs.clearRows();
        return Result::failure(kReportQueryFailedText);
    }
    return RunReport(rs, DailyQueryTabs().at(tab), filter);
}
