/*
 * Turns the rows of the filter dialog into a RowFilter. The relation and logic indexes are
 * positions in FilterRelationTitles and FilterLogicTitles. ops lists the operators in the same
 * order as the relation titles, so index 2 (" 不等于 ") maps to NotEqual.
 */
#include "grid/filterbuilder.h"

const QStringList& FilterRelationTitles()
{
    static const QStringList titles{QStringLiteral(" 含有 "),   QStringLiteral(" 等于 "),   QStringLiteral(" 不等于 "),
                                    QStringLiteral(" 大于等于 "), QStringLiteral(" 小于等于 "), QStringLiteral(" 大于 "),
                                    QStringLiteral(" 小于 ")};
    return titles;
}

const QStringList& FilterLogicTitles()
{
    static const QStringList titles{QStringLiteral("或者"), QStringLiteral("而且")};
    return titles;
}

bool BuildFilterFromRows(const QVector<FilterRowInput>& rows, RowFilter& out)
{
    static const FilterCondition::Op ops[] = {FilterCondition::Like,         FilterCondition::Equal,
                                              FilterCondition::NotEqual,     FilterCondition::GreaterEqual,
                                              FilterCondition::LessEqual,    FilterCondition::Greater,
                                              FilterCondition::Less};
    std::vector<RowFilter> groups;
    RowFilter group;
    int pendingLogic = -1;
    // A row starts a new group only when the word on the previous counted row was "或者"; rows a
    // (而且), b (或者) and c give the groups [a, b] and [c]. Skipped rows leave pendingLogic
    // untouched, so the last counted row's word still applies across them.
    for (const FilterRowInput& r : rows) {
        if (r.field.isEmpty() || r.relation < 0 || r.relation >= int(std::size(ops)) || r.content.isEmpty())
            continue;
        if (pendingLogic == kLogicOr && !group.isEmpty()) {
            groups.push_back(group);
            group = RowFilter();
        }
        group.conditions << FilterCondition{r.field, ops[r.relation], r.content};
        pendingLogic = r.logic;
    }
    if (!group.isEmpty())
        groups.push_back(group);
    // out is reset before the checks, so a false result never leaves an older filter in it. A
    // single group is returned as a plain AND of its conditions; several groups become an OR of
    // groups.
    out = RowFilter();
    if (groups.empty())
        return false;
    if (groups.size() == 1) {
        out = groups.front();
        return true;
    }
    out.join = RowFilter::Or;
    out.groups = std::move(groups);
    return true;
}
