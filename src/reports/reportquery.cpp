/*
 * Turns a ReportDefinition and a ReportFilter into rows. ReportParameters gathers the named
 * values, ExpandReport adds one column per warehouse where the definition asks for it, and
 * BindNamedParameters rewrites ":name" marks into positional "?" with a value list. RunReport
 * joins these and opens the row set, then sets the edit view's update table and the ID filter. The
 * text-box filter and the drill-down target are worked out afterwards from the open row set.
 */
#include "reports/reportquery.h"
#include "app/appstate.h"
#include "app/connection.h"
#include "app/rowset.h"
#include "grid/gridcolumn.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "reports/reportdefinition.h"
#include <QSqlQuery>

namespace {
const QString kIsoDate = QStringLiteral("yyyy-MM-dd");

// Falls back to the system date when the program's clock gives no valid date.
QDate today()
{
    const QDate d = App().clock().date();
    return d.isValid() ? d : QDate::currentDate();
}

// The characters a parameter name may contain after its colon.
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
    // The window thus opens on 31 days, both ends inclusive.
    f.start = f.end.addDays(-30);
    return f;
}

QVariantMap ReportParameters(const ReportFilter& f)
{
    // Dates are passed as "yyyy-MM-dd" text, while :day is the integer day of the month. :defbank
    // is 0 when the setting is empty or not a number.
    return {{QStringLiteral("start"), f.start.toString(kIsoDate)},
            {QStringLiteral("end"), f.end.toString(kIsoDate)},
            {QStringLiteral("depot"), f.depot},
            {QStringLiteral("customer"), f.customer},
            {QStringLiteral("alarm"), f.alarm},
            {QStringLiteral("today"), today().toString(kIsoDate)},
            {QStringLiteral("day"), today().day()},
            {QStringLiteral("defbank"), ReadSysIni(QStringLiteral("DefBank")).trimmed().toInt()}};
}

ReportDefinition ExpandReport(const ReportDefinition& d)
{
    if (d.warehouseColumns.isEmpty())
        return d;
    ReportDefinition out = d;
    // Cleared in the copy so that expanding the result again returns it unchanged.
    out.warehouseColumns.clear();
    QString columns;
    // Read-only flags are appended only when the definition has a read-only list, so that list
    // stays as long as the others or stays empty.
    const bool readOnly = !out.readOnly.isEmpty();
    QSqlQuery q = RunSql(AccountDb(), QStringLiteral("SELECT ID, UserName FROM Depot ORDER BY ID"));
    while (q.next()) {
        // the field name is made of the id, never of the name a user typed
        const QString field = QStringLiteral("W") + QString::number(q.value(0).toInt());
        const QString param = field.toLower();
        QString name = q.value(1).toString();
        name.replace(QLatin1Char(','), QLatin1Char(' ')); // the lists are comma-separated
        out.fields += QLatin1Char(',') + field;
        out.captions += QLatin1Char(',') + (name.isEmpty() ? field : name);
        // The shown name keeps the warehouse's name as typed, commas included; only the caption
        // list needs them replaced.
        out.shownNames.insert(field, q.value(1).toString().isEmpty() ? field : q.value(1).toString());
        out.widths += QStringLiteral(",80");
        out.formats += QStringLiteral(",N");
        if (readOnly)
            out.readOnly += QStringLiteral(",1");
        out.sums += (out.sums.isEmpty() ? QString() : QStringLiteral(",")) + field;
        // The mark's SQL must name the stock rows S. Example: warehouse 7 adds the column W7,
        // SUM(CASE WHEN S.DepotID = :w7 THEN <amount> END) AS W7, with w7 bound to 7.
        columns += QStringLiteral(",\n  SUM(CASE WHEN S.DepotID = :%1 THEN %2 END) AS %3").arg(param, d.warehouseColumns, field);
        out.params.insert(param, q.value(0).toInt());
    }
    // With no warehouses the mark is simply removed and no columns are added.
    out.statement.replace(QStringLiteral("/*warehouses*/"), columns);
    return out;
}

ResultOf<BoundStatement> BindNamedParameters(const QString& sql, const QVariantMap& values)
{
    BoundStatement out;
    out.sql.reserve(sql.size());
    QChar quote;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Inside quoted text everything is copied as is until the same quote closes it; a doubled
        // quote closes and reopens at once, so it comes out whole.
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
        // Example: "D >= :start AND D2 >= :start" becomes "D >= ? AND D2 >= ?" with the start
        // value listed twice, once per use.
        const QString name = sql.mid(i + 1, j - i - 1);
        const auto it = values.constFind(name);
        if (it == values.cend())
            return ResultOf<BoundStatement>::failure(QStringLiteral("报表语句的参数 %1 没有值").arg(name));
        out.sql += QLatin1Char('?');
        out.params << it.value();
        // Set to the last character of the name so the loop's ++i continues right after it.
        i = j - 1;
    }
    return out;
}

Result RunReport(RowSet& rs, const ReportDefinition& definition, const ReportFilter& filter)
{
    const ReportDefinition d = ExpandReport(definition);
    QVariantMap values = ReportParameters(filter);
    // The definition's own values are inserted last, so they win over a filter value of the same
    // name.
    for (auto it = d.params.cbegin(); it != d.params.cend(); ++it)
        values.insert(it.key(), it.value());
    const ResultOf<BoundStatement> bound = BindNamedParameters(d.statement, values);
    // A statement that cannot be bound is refused in the same way as one the database rejects, and
    // either way the grid is left empty.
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
    // Blank text, or a field the result lacks, removes the filter instead of matching nothing.
    if (text.isEmpty() || !rs.hasField(field)) {
        rs.clearFilter();
        return;
    }
    const QString kind = FieldKindName(rs, field);
    // Text, date and unknown columns match by Like; every other kind compares equal, as a number
    // when the text parses as one.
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
    // A row outside the result gives tag 0, nothing to open.
    if (row < 0 || row >= rs.rowCount())
        return {};
    switch (d.drill) {
    case ReportDefinition::DrillReport: {
        const int id = rs.value(row, QStringLiteral("ID")).toInt();
        // The tag is the detail report's code; when drillReport is 0 the tag is 0 and nothing
        // opens.
        return {d.drillReport, id};
    }
    case ReportDefinition::DrillBill: {
        const int type = rs.value(row, QStringLiteral("BillType")).toInt();
        const int bill = rs.value(row, QStringLiteral("BillID")).toInt();
        // A row without a bill, or with a bill type or ID of 0, opens nothing; otherwise the bill
        // type is the command tag.
        if (type <= 0 || bill <= 0)
            return {};
        return {type, bill};
    }
    case ReportDefinition::DrillNone: break;
    }
    return {};
}
