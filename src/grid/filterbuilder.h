#pragma once
#include "app/rowset.h"
#include <QStringList>
#include <QVector>

// One row of the filter dialog: the field behind the chosen column title, the chosen relation
// (index into FilterRelationTitles, -1 none), the text to look for, and the word joining it to
// the next row (index into FilterLogicTitles, -1 none).
struct FilterRowInput {
    QString field;
    int relation = -1;
    QString content;
    int logic = -1;
};

const QStringList& FilterRelationTitles(); // " 含有 ", " 等于 ", ... " 小于 "
const QStringList& FilterLogicTitles();    // "或者", "而且"
inline constexpr int kLogicOr = 0;
inline constexpr int kLogicAnd = 1;

// The conditions of the rows whose field, relation and text are all given, top to bottom.
// "而且" binds before "或者", as in the spoken sentence: a and b or c means (a and b) or c;
// a row without a joining word joins the next one with "而且". The word after the last
// counted row is dropped. False when no row counts.
bool BuildFilterFromRows(const QVector<FilterRowInput>& rows, RowFilter& out);
