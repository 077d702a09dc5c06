/*
 * Reads .xls workbooks through freexl. Workbook owns the freexl handle and closes it when it
 * leaves scope; sheets() lists the names by sheet index. ReadXlsSheet maps the sheet name to that
 * index and selects it, then walks every cell of each row. cellValue converts each cell, and the
 * rows go to a SourceTableBuilder until it is full.
 */
#include "dataimport/xlsreader.h"
#include <QDate>
#include <QFile>
#include <freexl.h>

namespace {
const QString kBadFile = QStringLiteral("不是有效的Excel工作簿：");

// An open workbook, closed when it goes out of scope.
class Workbook {
public:
    // A failed open leaves handle_ null; sheets() and both readers check it before any other
    // freexl call.
    explicit Workbook(const QString& path)
    {
        if (freexl_open(QFile::encodeName(path).constData(), &handle_) != FREEXL_OK)
            handle_ = nullptr;
    }
    ~Workbook()
    {
        if (handle_)
            freexl_close(handle_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    const void* handle() const { return handle_; }

    QStringList sheets() const
    {
        QStringList names;
        unsigned int count = 0;
        if (!handle_ || freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            return names;
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            // A name that cannot be read stays as an empty entry, so list positions keep matching
            // the indices freexl_select_active_worksheet takes.
            names << (freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name) == FREEXL_OK && name
                          ? QString::fromUtf8(name)
                          : QString());
        }
        return names;
    }

private:
    const void* handle_ = nullptr;
};

QVariant cellValue(const FreeXL_CellValue& c)
{
    switch (c.type) {
    // Integers become double so every number reaches the table with one type.
    case FREEXL_CELL_INT: return double(c.value.int_value);
    case FREEXL_CELL_DOUBLE: return c.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(c.value.text_value);
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME: {
        // "YYYY-MM-DD" or "YYYY-MM-DD hh:mm:ss": the date part.
        const QDate d = QDate::fromString(QString::fromLatin1(c.value.text_value).left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(c.value.text_value));
    }
    case FREEXL_CELL_TIME: return QString::fromLatin1(c.value.text_value);
    default: return QVariant();
    }
}
}

ResultOf<QStringList> XlsSheetNames(const QString& path)
{
    const Workbook wb(path);
    const QStringList names = wb.sheets();
    // A workbook that opens but lists no sheets is treated as invalid.
    if (!wb.handle() || names.isEmpty())
        return ResultOf<QStringList>::failure(kBadFile + path);
    return names;
}

ResultOf<SourceTable> ReadXlsSheet(const QString& path, const QString& sheet, const SourceReadOptions& options)
{
    const Workbook wb(path);
    if (!wb.handle())
        return ResultOf<SourceTable>::failure(kBadFile + path);
    // An empty name means the first sheet; an unknown name gives -1, which the next check turns
    // into the missing-sheet failure.
    const int index = sheet.isEmpty() ? 0 : int(wb.sheets().indexOf(sheet));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (index < 0 || freexl_select_active_worksheet(wb.handle(), static_cast<unsigned short>(index)) != FREEXL_OK)
        return ResultOf<SourceTable>::failure(QStringLiteral("工作簿中没有工作表：") + sheet);
    if (freexl_worksheet_dimensions(wb.handle(), &rows, &columns) != FREEXL_OK)
        return ResultOf<SourceTable>::failure(kBadFile + path);
    SourceTableBuilder builder(options);
    // Reading stops once the builder is full, so a preview reads only its first rows. The row
    // number is 1-based: freexl row 0 is sheet row 1.
    for (unsigned int r = 0; r < rows && !builder.full(); ++r) {
        QVariantList values;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            // An unreadable cell becomes a null value and keeps its column position.
            values << (freexl_get_cell_value(wb.handle(), r, c, &cell) == FREEXL_OK ? cellValue(cell) : QVariant());
        }
        builder.add(values, int(r) + 1);
    }
    return builder.take();
}
