#pragma once
#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A table read from an import source: its column names and its rows. Values are QString,
// double, QDate, UncomputedFormula or null, as the source holds them; nothing is converted here.
struct SourceTable {
    QStringList columns;
    QVector<QVariantList> rows;
    QVector<int> rowNumbers; // each row's number in the source (a sheet's first row is 1)
    int headerRow = 0;       // the row that named the columns (0: none, or not a sheet)
    QString encoding;        // a text table's encoding as read ("UTF-8", "GB18030" …)

    int rowCount() const { return rows.size(); }
};

// A formula cell that holds no result (files written by scripts rather than a spreadsheet
// program): importing it as blank or 0 would be silently wrong, so it is refused by address.
struct UncomputedFormula {
    QString address; // "C5"
    bool operator==(const UncomputedFormula& o) const { return address == o.address; }
};
Q_DECLARE_METATYPE(UncomputedFormula)

// How a table is read.
struct SourceReadOptions {
    int maxRows = -1;      // at most this many data rows (< 0: all)
    int headerRow = 0;     // the row naming the columns; 0: found (see SourceTableBuilder);
                           // -1: none, every row is data and columns are 列1, 列2 …
    QString encoding;      // text tables: empty finds it from the bytes
    qint64 unzipLimit = 0; // .xlsx, .ods: what one part may inflate to; 0: the setting
};

// Builds a SourceTable from rows as a reader meets them, blank rows left out. The header is
// the given row; when found, it is the first row that is not blank unless that row has one
// filled cell and a later row has more (a title above the column headers, often merged across
// them): such title rows are passed over. Blank header cells become 列1, 列2 …. Reading stops
// once maxRows data rows are in.
class SourceTableBuilder {
public:
    explicit SourceTableBuilder(int maxRows) : maxRows_(maxRows) {}
    explicit SourceTableBuilder(const SourceReadOptions& o) : maxRows_(o.maxRows), headerRow_(o.headerRow) {}
    // False once the table is full and the reader may stop.
    bool add(const QVariantList& values, int rowNumber);
    bool full() const { return maxRows_ >= 0 && table_.rows.size() >= maxRows_; }
    SourceTable take();

private:
    void setHeader(const QVariantList& values, int rowNumber);
    void addData(const QVariantList& values, int rowNumber);

    int maxRows_;
    int headerRow_ = 0;
    bool haveHeader_ = false;
    QVector<QPair<QVariantList, int>> titles_; // one-cell rows held back while the header is found
    SourceTable table_;
};

// Whether a cell holds nothing (null or blank text).
bool IsBlankCell(const QVariant& v);

// "C5" for the 0-based column 2 of row 5.
QString CellAddress(int column, int row);
