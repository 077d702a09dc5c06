/*
 * Builds the bill list: which groups and kinds it offers, who may view them, the column layout,
 * and the SQL that reads a kind's header table with optional date, partner, draft and text
 * filters. Amounts are listed signed so that returns and red reversals net out in the footer sums,
 * and every condition binds its parameters in the order its placeholders appear.
 */
#include "bills/billquery.h"
#include "app/dialect.h"
#include "app/dataservices.h"
#include "app/commandtable.h"
#include "app/prompter.h"
#include "app/rights.h"
#include "app/rowset.h"
#include "app/billcatalogue.h"

namespace {
const QString kFilterFailed = QStringLiteral("查询数据时出现错，请记录下来与技术人员联系！");

// A column the text filter looks in, and what it compares.
struct FilterColumn {
    // Matched case-insensitively against the filter's field name.
    const char* field;
    const char* caption;
    // Text and Partner use a case-blind contains LIKE; Amount compares a number.
    enum { Text, Partner, Amount } kind;
    const char* column; // M.* column, or the joined name
};
constexpr FilterColumn kFilterColumns[] = {
    {"BillCode", "单据编号", FilterColumn::Text, "M.BillCode"},
    {"BillName", "单据类型", FilterColumn::Text, "M.BillName"},
    {"CName", "往来单位", FilterColumn::Partner, "C.UserName"},
    {"BillTotal", "单据金额", FilterColumn::Amount, "M.BillTotal"},
    {"OverTotal", "结算金额", FilterColumn::Amount, "M.OverTotal"},
    {"PName", "经手人", FilterColumn::Text, "P.UserName"},
    {"Memo", "备注", FilterColumn::Text, "M.Memo"},
    {"BillDate", "开单日期", FilterColumn::Text, "M.BillDate"},
};

// Returns null for a field not in the table; OpenBillList then refuses the filter.
const FilterColumn* findFilterColumn(const QString& field)
{
    for (const FilterColumn& c : kFilterColumns)
        if (field.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Returns are listed negative: the footers then add up to net amounts.
QList<BillType> returnTypes()
{
    QList<BillType> types;
    for (const BillKind& k : BillKinds())
        if (k.isReturn())
            types << k.type;
    return types;
}

// Example: 3 gives "?,?,?".
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// The signed amount of column as the list shows it: returns negative, and a red reversal
// against the bill it reverses, so that a reversed pair nets to nothing in the sums. Binds the
// return types and the reversal's mode.
QString signedAmount(const QString& column, QVariantList& params)
{
    const QList<BillType> returns = returnTypes();
    for (BillType t : returns)
        params << int(t);
    params << int(BillReversal);
    // The inequality flips the sign: a plain return is negative, a reversal of a non-return bill
    // is negative, and a reversal of a return, true on both sides, is positive again.
    return QStringLiteral("CASE WHEN (M.BillType IN (%1)) <> (M.BillMode = ?) THEN -%2 ELSE %2 END")
        .arg(placeholders(int(returns.size())), column);
}
}

const QList<BillType>& BillQueryGroups()
{
    static const QList<BillType> groups{Bill::AllPurchase, Bill::AllSales, Bill::AllWarehouse, Bill::AllMoney};
    return groups;
}

BillType BillQueryGroupOf(BillType type)
{
    const BillKind* kind = FindBillKind(type);
    if (!kind)
        return BillType::None;
    // A group code maps to itself.
    for (BillType g : BillQueryGroups())
        if (g == type)
            return g;
    // Otherwise the first group listing the type among its kinds wins; a known kind outside every
    // group gives None.
    for (BillType g : BillQueryGroups())
        for (const auto& k : BillQueryKinds(g))
            if (k.second == type)
                return g;
    return BillType::None;
}

Result CheckBillListRight(BillType code)
{
    const BillType group = BillQueryGroupOf(code);
    if (group == BillType::None)
        return Result::failure(QStringLiteral("单据类型不存在！"));
    // Either the group's own view right or the general bill query view right is enough.
    if (HasRight(int(group), RightKind::View) || HasRight(kTagBillQuery, RightKind::View))
        return Result::success();
    return Result::failure(QStringLiteral("你没有此项操作的权限！"));
}

QList<QPair<QString, BillType>> BillQueryKinds(BillType group)
{
    QList<QPair<QString, BillType>> kinds;
    if (!BillQueryGroups().contains(group))
        return kinds;
    // The choices' own captions are replaced by each kind's name.
    for (const auto& [caption, type] : BillKindChoices(group))
        kinds.append({BillKindName(type), type});
    return kinds;
}

bool BillQueryShowsPartner(BillType code)
{
    const BillKind* kind = FindBillKind(code);
    // Unknown kinds still show the partner column; only warehouse-side kinds hide it.
    return !kind || kind->side != BillSide::Warehouse;
}

const BillListLayout& BillListColumns()
{
    // Parallel comma lists with one entry per column in the same nine-column order, then the
    // footer fields and their footer kinds: a count of codes and sums of the two signed amounts.
    static const BillListLayout layout{
        QStringLiteral("ID,BillDate,BillCode,BillName,CName,BillTotal,OverTotal,PName,Memo"),
        QStringLiteral("ID,开单日期,单据编号,单据类型,往来单位,单据金额,结算金额,经手人,备注"),
        QStringLiteral("30,80,110,80,120,80,80,80,120"),
        QStringLiteral(",,,,,P,P,,"),
        QStringLiteral("1,1,1,1,1,1,1,1,1"),
        QStringLiteral("BillDate,BillCode,BillTotal,OverTotal"),
        QStringLiteral("fvtStaticText,fvtCount,fvtSum,fvtSum"),
    };
    return layout;
}

QStringList BillListLedgerFields()
{
    return {QStringLiteral("BillTotal"), QStringLiteral("OverTotal")};
}

QList<QPair<QString, QString>> BillListFilterFields()
{
    QList<QPair<QString, QString>> fields;
    for (const FilterColumn& c : kFilterColumns)
        fields.append({QLatin1String(c.field), QString::fromUtf8(c.caption)});
    return fields;
}

Result OpenBillList(RowSet& rs, const BillListFilter& f)
{
    const BillKind* kind = FindBillKind(f.code);
    if (!kind)
        return Result::failure(QStringLiteral("单据类型不存在！"));
    QVariantList params;
    // Built in the order their CASE expressions appear in the select list, so their bound values
    // come first and in place.
    const QString billTotal = signedAmount(QStringLiteral("M.BillTotal"), params);
    const QString overTotal = signedAmount(QStringLiteral("M.OverTotal"), params);
    QString sql = QStringLiteral("SELECT M.ID,M.BillCode,M.BillName,M.BillDate,M.Memo,M.CustomerID,M.PersonID,"
                                 "%1 AS BillTotal,%2 AS OverTotal,P.UserName AS PName,C.UserName AS CName,"
                                 "M.BillType,M.BillMode FROM %3 M LEFT JOIN Person P ON P.ID=M.PersonID "
                                 "LEFT JOIN Customer C ON C.ID=M.CustomerID WHERE 1=1")
                      .arg(billTotal, overTotal, QLatin1String(kind->headerTable));
    // Group kinds read every bill of their header table, with no BillType condition.
    if (kind->family != BillFamily::Group) {
        sql += QStringLiteral(" AND M.BillType=?");
        params << int(f.code);
    }
    // Dates are yyyy-MM-dd text: a range on them is a range on the index.
    if (f.from.isValid()) {
        sql += QStringLiteral(" AND M.BillDate>=?");
        params << f.from.toString(Qt::ISODate);
    }
    if (f.to.isValid()) {
        sql += QStringLiteral(" AND M.BillDate<=?");
        params << f.to.toString(Qt::ISODate);
    }
    // The partner code is matched exactly, unlike the partner text filter.
    if (!f.partnerCode.isEmpty()) {
        sql += QStringLiteral(" AND C.UserCode=?");
        params << f.partnerCode;
    }
    if (f.draftsOnly) {
        sql += QStringLiteral(" AND M.BillMode=?");
        params << int(BillDraft);
    }
    const QString text = f.text.trimmed();
    // The text filter applies only when both a field and non-blank text are given; an unknown
    // field or a non-numeric amount fails with the same message.
    if (!f.field.isEmpty() && !text.isEmpty()) {
        const FilterColumn* c = findFilterColumn(f.field);
        if (!c)
            return Result::failure(kFilterFailed);
        const QString column = QLatin1String(c->column);
        switch (c->kind) {
        case FilterColumn::Text:
            sql += QStringLiteral(" AND %1 %2 ? ESCAPE '\\'").arg(column, DialectFor(AccountDb()).caseBlindLike());
            params << LikeContainsPattern(text);
            break;
        case FilterColumn::Partner: // the partner's name or code
            sql += QStringLiteral(" AND (C.UserName %1 ? ESCAPE '\\' OR C.UserCode %1 ? ESCAPE '\\')").arg(DialectFor(AccountDb()).caseBlindLike());
            params << LikeContainsPattern(text) << LikeContainsPattern(text);
            break;
        case FilterColumn::Amount: {
            bool number = false;
            const double amount = text.toDouble(&number);
            if (!number)
                return Result::failure(kFilterFailed);
            // as listed (returns negative), to half a cent
            sql += QStringLiteral(" AND ABS(%1-?)<0.005").arg(signedAmount(column, params));
            // signedAmount has already appended its own parameters; the amount goes last, matching
            // the final placeholder.
            params << amount;
            break;
        }
        }
    }
    // The ID breaks ties between bills of the same date and code.
    sql += QStringLiteral(" ORDER BY M.BillDate,M.BillCode,M.ID");
    if (!OpenQuery(rs, sql, params))
        return Result::failure(SysMsgText(11));
    return Result::success();
}

quint32 BillModeColor(int mode)
{
    // Posted bills get one colour, reversed and reversal bills share another, and every other mode
    // gets the default.
    switch (mode) {
    case BillPosted: return 0xFF0000FFu;
    case BillReversed:
    case BillReversal: return 0xFFFF0000u;
    default: return 0xFF000000u;
    }
}
