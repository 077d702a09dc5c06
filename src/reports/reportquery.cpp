#include "reports/reportquery.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/rowset.h"
#include "grid/gridcolumn.h"
#include "reports/reportdefinition.h"

namespace {
const QString kIsoDate = QStringLiteral("yyyy-MM-dd");

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
}

ReportFilter DefaultReportFilter()
{
    ReportFilter f;
    f.end = App().clock().date();
    if (!f.end.isValid())
        f.end = QDate::currentDate();
    f.start = f.end.addDays(-30);
    return f;
}

QVariantMap ReportParameters(const ReportFilter& f)
{
    return {{QStringLiteral("start"), f.start.toString(kIsoDate)},
            {QStringLiteral("end"), f.end.toString(kIsoDate)},
            {QStringLiteral("depot"), f.depot},
            {QStringLiteral("customer"), f.customer},
            {QStringLiteral("alarm"), f.alarm}};
}

ResultOf<BoundStatement> BindNamedParameters(const QString& sql, const QVariantMap& values)
{
    BoundStatement out;
    out.sql.reserve(sql.size());
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            out.sql += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out.sql += c;
            continue;
        }
        // ":name", but not "::" casts
        const bool starts = c == QLatin1Char(':') && i + 1 < sql.size() && isNameChar(sql[i + 1])
                            && (i == 0 || sql[i - 1] != QLatin1Char(':'));
        if (!starts) {
            out.sql += c;
            continue;
        }
        int j = i + 1;
        while (j < sql.size() && isNameChar(sql[j]))
            ++j;
        const QString name = sql.mid(i + 1, j - i - 1);
        const auto it = values.constFind(name);
        if (it == values.cend())
            return ResultOf<BoundStatement>::failure(QStringLiteral("报表语句的参数 %1 没有值").arg(name));
        out.sql += QLatin1Char('?');
        out.params << it.value();
        i = j - 1;
    }
    return out;
}

Result RunReport(RowSet& rs, const ReportDefinition& d, const ReportFilter& filter)
{
    const ResultOf<BoundStatement> bound = BindNamedParameters(d.statement, ReportParameters(filter));
    if (!bound || !rs.open(AccountDb(), bound.value().sql, bound.value().params)) {
        rs.clearRows();
        return Result::failure(kReportQueryFailedText);
    }
    if (d.editable())
        rs.setUpdateTable(d.updateTable, d.updateKey);
    if (filter.id >= 0)
        rs.setFilter(RowFilter(RowFilter::And, {{QStringLiteral("ID"), FilterCondition::Equal, filter.id}}));
    return Result::success();
}

void ApplyReportTextFilter(RowSet& rs, const QString& field, const QString& text)
{
    if (text.isEmpty() || !rs.hasField(field)) {
        rs.clearFilter();
        return;
    }
    const QString kind = FieldKindName(rs, field);
    if (kind == QLatin1String("Str") || kind == QLatin1String("Date") || kind == QLatin1String("Unk")) {
        rs.setFilter(RowFilter(RowFilter::And, {{field, FilterCondition::Like, text}}));
        return;
    }
    bool number = false;
    const double v = text.trimmed().toDouble(&number);
    // a word typed for a number column matches no row rather than every row
    rs.setFilter(RowFilter(RowFilter::And, {{field, FilterCondition::Equal, number ? QVariant(v) : QVariant(text)}}));
}

ReportDrillTarget ReportDrill(const ReportDefinition& d, const RowSet& rs, int row)
{
    if (row < 0 || row >= rs.rowCount())
        return {};
    switch (d.drill) {
    case ReportDefinition::DrillReport: {
        const int id = rs.value(row, QStringLiteral("ID")).toInt();
        return {d.drillReport, id};
    }
    case ReportDefinition::DrillBill: {
        const int type = rs.value(row, QStringLiteral("BillType")).toInt();
        const int bill = rs.value(row, QStringLiteral("BillID")).toInt();
        if (type <= 0 || bill <= 0)
            return {};
        return {type, bill};
    }
    case ReportDefinition::DrillNone: break;
    }
    return {};
}
