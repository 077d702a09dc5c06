/*
 * Turns the search text and category clicks of master data lists into RowFilter conditions.
 * BuildSearchFilter clears the set's filter first, then chooses conditions from the column's kind
 * as reported by FieldKindName. BuildCategoryFilter takes the field from the kind's categoryField,
 * and BuildLikeFilter is the plain "contains" filter.
 */
#include "masterdata/mastersearch.h"
#include "grid/gridcolumn.h"
#include "masterdata/masterkind.h"

namespace {
FilterCondition like(const QString& field, const QString& text)
{
    return FilterCondition{field, FilterCondition::Like, text};
}
}

SearchOutcome BuildSearchFilter(RowSet& rs, int kind, const QString& field, const QString& text, RowFilter& out)
{
    // out starts empty, so each outcome other than Filter returns no conditions.
    out = RowFilter();
    // The filter is cleared even for blank text, so the Clear outcome already finds the set
    // unfiltered.
    if (!rs.filter().isEmpty())
        rs.clearFilter();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return SearchOutcome::Clear;
    if (field.isEmpty()) {
        // Any one field matching is enough; "ab" on goods gives five Like conditions joined by Or.
        out.join = RowFilter::Or;
        QStringList fields{QStringLiteral("UserCode"), QStringLiteral("UserName"), QStringLiteral("PinYin")};
        if (kind == Lookup::Goods)
            fields << QStringLiteral("Spec") << QStringLiteral("Model");
        for (const QString& f : fields)
            out.conditions << like(f, t);
        return SearchOutcome::Filter;
    }
    if (!rs.hasField(field))
        return SearchOutcome::Nothing;
    const QString fieldKind = FieldKindName(rs, field);
    if (fieldKind == QLatin1String("Str") || fieldKind == QLatin1String("Unk")) {
        out.conditions << like(field, t);
        return SearchOutcome::Filter;
    }
    // Int and Bool columns need a number: "12" matches rows equal to 12, while "12a" returns
    // Invalid. Kinds other than these four compare equal to the trimmed text.
    if (fieldKind == QLatin1String("Int") || fieldKind == QLatin1String("Bool")) {
        bool number = false;
        const double v = t.toDouble(&number);
        if (!number)
            return SearchOutcome::Invalid;
        out.conditions << FilterCondition{field, FilterCondition::Equal, v};
        return SearchOutcome::Filter;
    }
    out.conditions << FilterCondition{field, FilterCondition::Equal, t};
    return SearchOutcome::Filter;
}

RowFilter BuildCategoryFilter(int kind, const QString& name)
{
    RowFilter f;
    const MasterKindInfo* k = FindMasterKind(kind);
    // An unknown kind or a blank name gives an empty filter.
    if (!k || name.isEmpty())
        return f;
    // A goods category is matched inside the goods' category text, an area by its whole name.
    f.conditions << FilterCondition{QLatin1String(k->categoryField),
                                    kind == Lookup::Goods ? FilterCondition::Like : FilterCondition::Equal, name};
    return f;
}

RowFilter BuildLikeFilter(const QString& field, const QString& text)
{
    RowFilter f;
    if (!field.isEmpty() && !text.isEmpty())
        f.conditions << like(field, text);
    return f;
}
