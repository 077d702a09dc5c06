#pragma once
#include <QString>

class RowSet;
struct ReportDefinition;

// A report as text for scripts: a header line of the definition's field names (RecNo, which
// is painted and not selected, left out), then one line per visible row. Tab-separated with
// tab, newline and backslash escaped, or with csv RFC 4180 CSV (CRLF lines) behind a UTF-8
// byte-order mark. Numbers in plain decimal with '.', no grouping; NULL as empty text.
QString FormatReportTable(const ReportDefinition& d, const RowSet& rs, bool csv);

// The warehouse of a code typed on the command line; 0 when there is none.
int WarehouseIdByCode(const QString& code);
