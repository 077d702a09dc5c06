#pragma once
#include "grid/gridcolumn.h"

// What the footer row shows under a column, computed over the rows the filter lets through.
enum class FooterKind { None, Sum, Count, Average, StaticText };

struct FooterDef {
    FooterKind kind = FooterKind::None;
    QString text; // for StaticText
};

// The label under the first column of a footer: 合, three blanks, 计.
QString FooterTotalLabel();

// Footers for columns (same order) from a field list and a kind list ("fvtSum", "fvtCount",
// "fvtAvg", "fvtStaticText"). Each non-blank field item takes the next kind item for every
// column that shows the field; a blank or missing kind is a sum. A field that no column shows
// takes no kind item.
QVector<FooterDef> BuildFootersFromLists(const QVector<GridColumn>& columns, const QString& fields,
                                          const QString& kinds);

// The footer's value: sum and average over the non-null values of the visible rows (an average
// of no values is null), count of non-null values, the text for StaticText.
QVariant FooterValue(const RowSet& rs, const GridColumn& column, const FooterDef& footer,
                     const SignRule& sign = {});
// As shown: counts without decimals, sums and averages in the column's format.
QString FooterText(const RowSet& rs, const GridColumn& column, const FooterDef& footer,
                   const SignRule& sign = {});
