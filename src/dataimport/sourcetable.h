#pragma once
#include <QStringList>
#include <QVariant>
#include <QVector>

// A table read from an import source: its column names and its rows. Values are QString,
// double, QDate or null, as the source holds them; nothing is converted here.
struct SourceTable {
    QStringList columns;
    QVector<QVariantList> rows;
    QVector<int> rowNumbers; // each row's number in the source (a sheet's header is row 1)

    int rowCount() const { return rows.size(); }
};

// Builds a SourceTable from rows as a reader meets them: the first row that is not blank names
// the columns (blank names become 列1, 列2 …), blank rows are left out, and reading stops
// once maxRows data rows are in (maxRows < 0: all).
class SourceTableBuilder {
public:
    explicit SourceTableBuilder(int maxRows) : maxRows_(maxRows) {}
    // False once the table is full and the reader may stop.
    bool add(const QVariantList& values, int rowNumber);
    bool full() const { return maxRows_ >= 0 && table_.rows.size() >= maxRows_; }
    SourceTable take();

private:
    int maxRows_;
    bool haveHeader_ = false;
    SourceTable table_;
};

// Whether a cell holds nothing (null or blank text).
bool IsBlankCell(const QVariant& v);
