/*
 * Provides the blank-cell test, spreadsheet cell addresses, and the builder that turns rows, fed
 * one by one by a reader, into a SourceTable. The builder first decides the header (given, none,
 * or found) and then appends data rows. It holds back one-cell title rows until a wider row shows
 * they were titles, and take() settles any left over.
 */
#include "dataimport/sourcetable.h"

bool IsBlankCell(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

QString CellAddress(int column, int row)
{
    QString letters;
    // This is bijective base-26 numbering. For column 27, c=28 gives 'B', then c=1 gives 'A', so
    // the result is "AB" and row 5 makes "AB5".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

void SourceTableBuilder::setHeader(const QVariantList& values, int rowNumber)
{
    haveHeader_ = true;
    table_.headerRow = rowNumber;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = IsBlankCell(values[i]) ? QString() : values[i].toString().trimmed();
        // Header cells are named by position when blank, so a blank third cell becomes 列3.
        table_.columns << (name.isEmpty() ? QStringLiteral("列%1").arg(i + 1) : name);
    }
}

void SourceTableBuilder::addData(const QVariantList& values, int rowNumber)
{
    QVariantList row = values;
    // A row wider than the header adds position-named columns. Rows already stored stay short
    // until take() pads them.
    while (row.size() > table_.columns.size())
        table_.columns << QStringLiteral("列%1").arg(table_.columns.size() + 1);
    while (row.size() < table_.columns.size())
        row << QVariant();
    table_.rows << row;
    table_.rowNumbers << rowNumber;
}

bool SourceTableBuilder::add(const QVariantList& values, int rowNumber)
{
    if (full())
        return false;
    // A blank row is dropped but reading goes on. Its row number is simply never recorded, so
    // rowNumbers can have gaps.
    if (std::all_of(values.begin(), values.end(), IsBlankCell))
        return true;
    if (!haveHeader_) {
        if (headerRow_ < 0) {
            haveHeader_ = true; // no header: the columns are named as rows widen them
        } else if (headerRow_ > 0) {
            if (rowNumber < headerRow_)
                return true;
            if (rowNumber == headerRow_) {
                setHeader(values, rowNumber);
                return true;
            }
            haveHeader_ = true; // the chosen row was blank
        } else {
            // In found-header mode, a row with exactly one filled cell is held as a possible
            // title. The first row with none or several filled cells becomes the header, and the
            // held rows are discarded.
            const auto filled = std::count_if(values.begin(), values.end(), [](const QVariant& v) { return !IsBlankCell(v); });
            if (filled == 1) {
                titles_ << qMakePair(values, rowNumber);
                return true;
            }
            titles_.clear();
            setHeader(values, rowNumber);
            return true;
        }
    }
    addData(values, rowNumber);
    // This returns false as soon as this row reached maxRows.
    return !full();
}

SourceTable SourceTableBuilder::take()
{
    // Only one-cell rows: a table of one column, whose first row is its header.
    if (!haveHeader_ && !titles_.isEmpty()) {
        // If only one-cell rows were met, the first becomes the header and the rest become data,
        // up to maxRows.
        setHeader(titles_[0].first, titles_[0].second);
        for (int i = 1; i < titles_.size() && !full(); ++i)
            addData(titles_[i].first, titles_[i].second);
    }
    // Earlier rows may be narrower than columns that later rows widened, so every row is padded
    // here to the final width.
    for (QVariantList& row : table_.rows)
        while (row.size() < table_.columns.size())
            row << QVariant();
    // The table is moved out, so take() is meant to be called once.
    return std::move(table_);
}
