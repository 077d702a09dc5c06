/*
 * Parses report catalogue JSON into ReportDefinition values and derives the variants a grid uses.
 * ParseReportCatalogue reads each report object and turns its named panels and buttons into flags.
 * It builds each SQL text through readStatement, which joins line arrays, fills a template's
 * placeholders and nested templates, and expands bill-kind marks. The grid* accessors append the
 * extra goods columns when goodsExtra is set, and forState swaps the statement and editing rights
 * according to whether the account has started and whether a customer is chosen.
 */
#include "reports/reportdefinition.h"
#include "app/billcatalogue.h"
#include "app/commandtable.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {
// Manufacturing and expiry dates, batch and the goods' own fields: hidden until the user shows
// them through the column setup.
const char kExtraFields[] = ",d1,d2,t1,t2,t3,t4,t5";
// Each tail begins with a comma so that it continues the definition's list. All five tails have
// seven entries that line up by position.
const char kExtraCaptions[] = ",生产日期,有效期限,产品批号,自定义,自定义,自定义,自定义";
const char kExtraWidths[] = ",60,60,60,60,60,60,60";
const char kExtraFormats[] = ",H,H,H,H,H,H,H";
const char kExtraReadOnly[] = ",1,1,1,1,1,1,1";

QString withExtra(const QString& list, bool extra, const char* tail)
{
    return extra ? list + QString::fromUtf8(tail) : list;
}

QString joinLines(const QJsonArray& lines)
{
    QStringList out;
    for (const QJsonValue& v : lines)
        out << v.toString();
    return out.join(QLatin1Char('\n'));
}

// A statement is either an array of lines used as is, or an object naming a template, with
// optional "with" texts for its {{key}} placeholders. Anything else, a plain string included, has
// no valid template name and fails.
ResultOf<QString> readStatement(const QJsonValue& v, const QJsonObject& templates, int code)
{
    const QJsonObject o = v.toObject();
    const QString name = o.value(QLatin1String("template")).toString();
    if (!v.isArray() && !templates.contains(name))
        return ResultOf<QString>::failure(QStringLiteral("报表 %1 的语句模板 %2 不存在").arg(code).arg(name));
    QString sql = joinLines(v.isArray() ? v.toArray() : templates.value(name).toArray());
    const QJsonObject with = o.value(QLatin1String("with")).toObject();
    for (auto it = with.begin(); it != with.end(); ++it)
        sql.replace(QLatin1String("{{") + it.key() + QLatin1String("}}"), it.value().toString());
    // A template may take in another one by name (a shared subquery such as the stock
    // movements), after the report's own texts so those reach into it too.
    for (int depth = 0; depth < 3; ++depth) {
        // At most three rounds of inclusion run. Each round replaces every template mark it finds
        // and then applies the with texts again to the text that came in. A round that expands
        // nothing ends the loop early, and marks still left after the third round fail the
        // leftover check below.
        bool grew = false;
        for (auto it = templates.begin(); it != templates.end(); ++it) {
            const QString mark = QLatin1String("{{") + it.key() + QLatin1String("}}");
            if (sql.contains(mark)) {
                sql.replace(mark, joinLines(it.value().toArray()));
                grew = true;
            }
        }
        if (!grew)
            break;
        for (auto it = with.begin(); it != with.end(); ++it)
            sql.replace(QLatin1String("{{") + it.key() + QLatin1String("}}"), it.value().toString());
    }
    // Kinds by name, filled from the bill catalogue: {{kinds:sales}}, {{kind:SalesReturn}}.
    const ResultOf<QString> kinds = ExpandKindMarks(sql);
    if (!kinds)
        return ResultOf<QString>::failure(QStringLiteral("报表 %1：%2").arg(code).arg(kinds.message()));
    sql = kinds.value();
    // Any {{word}} still present is a placeholder that nothing filled, and the first one is named
    // in the failure. Kind marks contain a colon, so they never match this pattern.
    static const QRegularExpression left(QStringLiteral("\\{\\{(\\w+)\\}\\}"));
    if (const auto m = left.match(sql); m.hasMatch())
        return ResultOf<QString>::failure(QStringLiteral("报表 %1 的语句缺少 %2").arg(code).arg(m.captured(1)));
    return sql;
}

// Each entry is a two-item array; missing items read as empty strings.
QList<QPair<QString, QString>> captionFields(const QJsonArray& list)
{
    QList<QPair<QString, QString>> out;
    for (const QJsonValue& v : list) {
        const QJsonArray pair = v.toArray();
        out.append({pair.at(0).toString(), pair.at(1).toString()});
    }
    return out;
}

// Names are matched exactly. Any name that matches no entry clears *ok, which is never set back to
// true, so the caller can pass one flag through several calls and test it once. An empty list
// gives 0 and leaves *ok unchanged.
int flagsOf(const QJsonArray& names, const QList<QPair<QString, int>>& known, bool* ok)
{
    int flags = 0;
    for (const QJsonValue& v : names) {
        bool found = false;
        for (const auto& k : known)
            if (v.toString() == k.first) {
                flags |= k.second;
                found = true;
            }
        *ok = *ok && found;
    }
    return flags;
}
}

QString ReportDefinition::title() const
{
    // An empty caption falls back to the command table's caption for the code.
    return caption.isEmpty() ? CommandCaption(code) : caption;
}

QString ReportDefinition::gridFields() const { return withExtra(fields, goodsExtra, kExtraFields); }
QString ReportDefinition::gridCaptions() const { return withExtra(captions, goodsExtra, kExtraCaptions); }
QString ReportDefinition::gridWidths() const { return withExtra(widths, goodsExtra, kExtraWidths); }
QString ReportDefinition::gridFormats() const { return withExtra(formats, goodsExtra, kExtraFormats); }
// An empty readOnly list stays empty instead of gaining the extra entries.
QString ReportDefinition::gridReadOnly() const
{
    return readOnly.isEmpty() ? readOnly : withExtra(readOnly, goodsExtra, kExtraReadOnly);
}

// The started branch wins over the customer branch. A started opening-only report becomes
// view-only: fields "a,b,c" give readOnly "1,1,1", saving and the Save and Type buttons go away,
// and the note becomes startedNote even when that is empty. Otherwise, a customer id above zero
// switches to customerStatement when one exists.
ReportDefinition ReportDefinition::forState(bool started, int customer) const
{
    ReportDefinition d = *this;
    if (openingOnly && started) {
        if (!startedStatement.isEmpty())
            d.statement = startedStatement;
        QStringList all;
        for (qsizetype i = 0, n = fields.split(QLatin1Char(',')).size(); i < n; ++i)
            all << QStringLiteral("1");
        d.readOnly = all.join(QLatin1Char(','));
        d.updateTable.clear();
        d.saveRoutine.clear();
        d.buttons &= ~(SaveButton | TypeButton);
        d.note = startedNote;
    } else if (customer > 0 && !customerStatement.isEmpty()) {
        d.statement = customerStatement;
        if (!customerReadOnly.isEmpty())
            d.readOnly = customerReadOnly;
    }
    return d;
}

// The first faulty report fails the whole catalogue, and no partial list is returned. Templates
// are shared by all the reports of one file.
ResultOf<QList<ReportDefinition>> ParseReportCatalogue(const QByteArray& json)
{
    using Failure = ResultOf<QList<ReportDefinition>>;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (!doc.isObject())
        return Failure::failure(QStringLiteral("报表定义无法读取：") + error.errorString());
    const QJsonObject root = doc.object();
    const QJsonObject templates = root.value(QLatin1String("templates")).toObject();
    static const QList<QPair<QString, int>> panels{{QStringLiteral("date"), ReportDefinition::DatePanel},
                                                   {QStringLiteral("warehouse"), ReportDefinition::WarehousePanel},
                                                   {QStringLiteral("price"), ReportDefinition::PricePanel},
                                                   {QStringLiteral("alarm"), ReportDefinition::AlarmPanel}};
    static const QList<QPair<QString, int>> buttons{{QStringLiteral("detail"), ReportDefinition::DetailButton},
                                                    {QStringLiteral("save"), ReportDefinition::SaveButton},
                                                    {QStringLiteral("clear"), ReportDefinition::ClearButton},
                                                    {QStringLiteral("type"), ReportDefinition::TypeButton}};
    QList<ReportDefinition> out;
    for (const QJsonValue& v : root.value(QLatin1String("reports")).toArray()) {
        const QJsonObject o = v.toObject();
        ReportDefinition d;
        d.code = o.value(QLatin1String("code")).toInt();
        // A missing or non-numeric code reads as 0 and is refused.
        if (d.code <= 0)
            return Failure::failure(QStringLiteral("报表定义缺少报表代码"));
        auto text = [&o](const char* key) { return o.value(QLatin1String(key)).toString(); };
        d.caption = text("caption");
        d.fields = text("fields");
        d.captions = text("captions");
        d.widths = text("widths");
        d.formats = text("formats");
        d.readOnly = text("readOnly");
        d.sums = text("sums");
        d.ledger = text("ledger");
        d.goodsExtra = o.value(QLatin1String("goodsExtra")).toBool();
        bool ok = true;
        d.panels = flagsOf(o.value(QLatin1String("panels")).toArray(), panels, &ok);
        // Panels are always taken from the file, none when the key is absent. Buttons keep the
        // definition's default unless the key exists, so an empty "buttons" array removes them
        // all.
        if (o.contains(QLatin1String("buttons")))
            d.buttons = flagsOf(o.value(QLatin1String("buttons")).toArray(), buttons, &ok);
        if (!ok)
            return Failure::failure(QStringLiteral("报表 %1 的面板或按钮名称有误").arg(d.code));
        const QJsonValue drill = o.value(QLatin1String("drill"));
        // A numeric drill selects report drilling to that code, and the text "bill" selects bill
        // drilling; any other value keeps the default.
        if (drill.isDouble()) {
            d.drill = ReportDefinition::DrillReport;
            d.drillReport = drill.toInt();
        } else if (drill.toString() == QLatin1String("bill")) {
            d.drill = ReportDefinition::DrillBill;
        }
        const QJsonObject update = o.value(QLatin1String("update")).toObject();
        d.updateTable = update.value(QLatin1String("table")).toString();
        // The key column defaults to ID when the update object names none.
        d.updateKey = update.value(QLatin1String("key")).toString(QStringLiteral("ID"));
        d.saveRoutine = text("save");
        const QJsonObject checks = o.value(QLatin1String("checks")).toObject();
        for (auto it = checks.begin(); it != checks.end(); ++it)
            d.cellChecks.insert(it.key(), it.value().toString());
        d.openingOnly = o.value(QLatin1String("openingOnly")).toBool();
        d.note = text("note");
        d.startedNote = text("startedNote");
        d.customerReadOnly = text("customerReadOnly");
        d.typeCaption = text("typeCaption");
        d.priceTargets = captionFields(o.value(QLatin1String("priceTargets")).toArray());
        d.priceSources = captionFields(o.value(QLatin1String("priceSources")).toArray());
        d.priceTarget = text("priceTarget");
        d.priceSource = text("priceSource");
        const ResultOf<QString> sql = readStatement(o.value(QLatin1String("statement")), templates, d.code);
        if (!sql)
            return sql.result();
        d.statement = sql.value();
        // The alternative statements are optional, but when present they must pass the same
        // template checks as the main one.
        for (auto [key, target] : {std::pair{"startedStatement", &d.startedStatement},
                                   std::pair{"customerStatement", &d.customerStatement}}) {
            if (!o.contains(QLatin1String(key)))
                continue;
            const ResultOf<QString> other = readStatement(o.value(QLatin1String(key)), templates, d.code);
            if (!other)
                return other.result();
            *target = other.value();
        }
        d.warehouseColumns = text("warehouseColumns");
        const QJsonObject chart = o.value(QLatin1String("chart")).toObject();
        d.chart.label = chart.value(QLatin1String("label")).toString();
        d.chart.value = chart.value(QLatin1String("value")).toString();
        if (chart.contains(QLatin1String("trend"))) {
            const ResultOf<QString> trend = readStatement(chart.value(QLatin1String("trend")), templates, d.code);
            if (!trend)
                return trend.result();
            d.chart.trend = trend.value();
        }
        // Completeness is checked after everything is built, so a statement that expands to blank
        // text also fails.
        if (d.fields.isEmpty() || d.captions.isEmpty() || d.statement.trimmed().isEmpty())
            return Failure::failure(QStringLiteral("报表 %1 的定义不完整").arg(d.code));
        out << d;
    }
    return out;
}
