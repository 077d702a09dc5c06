#pragma once
#include "app/result.h"
#include <QStringList>
#include <QVector>

// What an import fills ("导入表"): goods, customers or suppliers, and the fields of each that
// a source column can be lined up against, in the order the dialog lists them.
enum class ImportTarget { Goods, Customers, Suppliers };

struct ImportField {
    enum Type { Text, Number, Date };
    const char* field;   // column of Goods or Customer
    const char* caption; // as the dialog shows it; "*" marks the name
    Type type = Text;
    int lookup = 0;      // the basic data kind its value must name (Lookup::Unit …), 0 none
    const char* alias = nullptr; // the column title the program's own lists export it under
};

const QVector<ImportField>& ImportFields(ImportTarget target);
QString ImportTargetCaption(ImportTarget target); // 商品资料, 客户资料, 供应商资料
// "goods", "customers", "suppliers" (as the command line names them).
ResultOf<ImportTarget> ImportTargetNamed(const QString& name);

// The marker of the source list that leaves a destination field empty.
QString EmptyFieldMarker(); // "*空字段"

// The matched list proposed for a source's columns: for each destination field in order, the
// source column whose name is the field's name or caption (letter case, blanks and the "*"
// ignored), else the empty marker; empty markers at the end are dropped.
QStringList AutoMatchColumns(ImportTarget target, const QStringList& columns);

// The source column (index into columns) feeding each destination field, -1 for none, from a
// matched list (entry n feeds field n; entries beyond the fields are not used). Refused when an
// entry names no column of the source.
ResultOf<QVector<int>> MatchedColumns(ImportTarget target, const QStringList& columns, const QStringList& matched);

// A matched list from pairs "source=field" (field by name or caption), as the command line
// gives them. Refused when a field or a source column is not known.
ResultOf<QStringList> MatchedFromPairs(ImportTarget target, const QStringList& columns, const QStringList& pairs);
