#pragma once
#include <QString>

class RowSet;
struct ReportDefinition;

// A report as text for scripts: a header line of the definition's field names (RecNo, which
// is painted and not selected, left out), then one line per visible row. Tab-separated with
// tab, newline and backslash escaped, or with csv RFC 4180 CSV (CRLF lines) behind a UTF-8
// byte-order mark. Numbers in plain decimal with '.', no grouping; NULL as empty text.
// A warehouse's column is headed by the warehouse's name, as in the window. With totals a last
// line "合计" gives the sums of the definition's footer fields over the rows, as the window's
// footer shows them.
QString FormatReportTable(const ReportDefinition& d, const RowSet& rs, bool csv, bool totals = false);

// The warehouse of a code typed on the command line; 0 when there is none.
int WarehouseIdByCode(const QString& code);
