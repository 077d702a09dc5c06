#pragma once
#include "app/result.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "reports/reportdefinition.h"

class RowSet;

// What the report window (and the report command) choose before a report runs.
struct ReportFilter {
    QDate start, end;  // inclusive
    int depot = 0;     // 0: every warehouse
    int customer = 0;  // the customer price view
    int alarm = 0;     // stock alarm: 0 below the lower limit, 1 above the upper
    // >= 0: only the rows of this ID (a drill-down from a summary; 0 is a real key too: the
    // bills without a salesman or partner)
    int id = -1;
};

// The window's opening filter: the last 30 days up to the program's clock, all warehouses.
ReportFilter DefaultReportFilter();

// The named parameters a statement may use, from the filter: :start and :end ("yyyy-MM-dd"),
// :depot, :customer, :alarm; and from the books: :today, :day (today's day of the month) and
// :defbank (the default cash account, 0 when unset).
QVariantMap ReportParameters(const ReportFilter& f);

// The definition as it stands for the books now: with a column per warehouse where the report
// has them (field "W" + the warehouse's id, captioned with its name, in the warehouses' order).
// Other definitions come back unchanged. Read when a report window opens, so a warehouse added
// later gets its column when the report is opened again.
ReportDefinition ExpandReport(const ReportDefinition& d);

// A statement with its named parameters (":name", outside quoted text) turned into positional
// ones, which every driver binds alike and which may repeat a name.
struct BoundStatement {
    QString sql;
    QVariantList params;
};
// Refused when the statement names a parameter that values lacks.
ResultOf<BoundStatement> BindNamedParameters(const QString& sql, const QVariantMap& values);

inline const QString kReportQueryFailedText = QStringLiteral("执行报表查询语句出错！");

// Runs the report's statement into rs with the filter's parameters; with filter.id >= 0 only the
// rows of that ID stay visible. Edit views get their update table. Refused with the program's
// message when the statement fails; the database's reason stays in rs.lastError().
Result RunReport(RowSet& rs, const ReportDefinition& d, const ReportFilter& filter);

// The filter of the text box: for a text column the rows whose value contains the text, for
// another column the rows whose value equals it. Blank text: every row.
void ApplyReportTextFilter(RowSet& rs, const QString& field, const QString& text);

// Where "明细" leads from a row: the command to open and its parameter (a summary's ID for its
// detail report, the bill's ID for a bill editor). tag 0: nothing to open.
struct ReportDrillTarget {
    int tag = 0;
    QVariant param;
};
ReportDrillTarget ReportDrill(const ReportDefinition& d, const RowSet& rs, int row);
