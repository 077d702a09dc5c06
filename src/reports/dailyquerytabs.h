#pragma once
#include "app/result.h"
#include "reports/reportdefinition.h"
#include "reports/reportquery.h"
#include <QList>

class RowSet;

// The six tabs of the daily query (每日经营分析): the day's purchase and sales bills, the day's
// purchase and sales lines with profit from the cost recorded on them, and the receivables and
// payables falling due. Each tab is a report definition (resources/reports/daily/) whose code is
// its grid number, 207 followed by the tab's index.

inline constexpr int kDailyQueryTabs = 6;

// The tab's grid number: 2070 to 2075.
int DailyQueryGridNumber(int tab);

// The definitions, in tab order; empty when the file cannot be read (DailyQueryStatus says why).
const QList<ReportDefinition>& DailyQueryTabs();
Result DailyQueryStatus();

// The opening filter: the day of the program's clock, from and to.
ReportFilter DailyQueryFilter();

// Runs a tab's statement into rs over the filter's days.
Result RunDailyQuery(RowSet& rs, int tab, const ReportFilter& filter);
