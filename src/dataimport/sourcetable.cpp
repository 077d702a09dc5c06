#include "dataimport/sourcetable.h"

bool IsBlankCell(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

bool SourceTableBuilder::add(const QVariantList& values, int rowNumber)
{
    if (full())
        return false;
    if (std::all_of(values.begin(), values.end(), IsBlankCell))
        return true;
    if (!haveHeader_) {
        haveHeader_ = true;
        for (int i = 0; i < values.size(); ++i) {
            const QString name = IsBlankCell(values[i]) ? QString() : values[i].toString().trimmed();
            table_.columns << (name.isEmpty() ? QStringLiteral("列%1").arg(i + 1) : name);
        }
        // Trailing unnamed columns that no row fills are dropped in take().
        return true;
    }
    QVariantList row = values;
    while (row.size() > table_.columns.size())
        table_.columns << QStringLiteral("列%1").arg(table_.columns.size() + 1);
    while (row.size() < table_.columns.size())
        row << QVariant();
    table_.rows << row;
    table_.rowNumbers << rowNumber;
    return !full();
}

SourceTable SourceTableBuilder::take()
{
    for (QVariantList& row : table_.rows)
        while (row.size() < table_.columns.size())
            row << QVariant();
    return std::move(table_);
}
