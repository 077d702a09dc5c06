/*
 * Writes the rows an import refused to a spreadsheet file, so they can be corrected and imported
 * again. Each output row starts with the row's source row number and its reason, followed by its
 * values under the source table's own column titles. The file format follows the path's suffix.
 */
#include "dataimport/dataimport.h"
#include "grid/exporttable.h"
#include "grid/exportwriters.h"
#include <QFileInfo>

Result ExportRefusedRows(const SourceTable& table, const QVector<RefusedRow>& refused, const QString& path)
{
    ExportTable t;
    t.name = QStringLiteral("不能导入的行");
    // The two leading titles match the two values put first in each row below, so the source
    // columns stay aligned with r.values.
    t.titles << QStringLiteral("行号") << QStringLiteral("原因") << table.columns;
    t.decimals = QVector<int>(t.titles.size(), -1);
    for (const RefusedRow& r : refused) {
        QVector<QVariant> row{r.row, r.reason};
        for (const QVariant& v : r.values)
            row << v;
        t.rows << row;
    }
    QString error;
    const QString suffix = QFileInfo(path).suffix().toLower();
    // Only the .csv and .xlsx suffixes are matched, ignoring case. Any other suffix gets .xlsx
    // appended, so "out.txt" is written as "out.txt.xlsx".
    const bool ok = suffix == QLatin1String("csv")    ? WriteCsvExport(t, path, &error)
                    : suffix == QLatin1String("xlsx") ? WriteXlsxExport(t, path, &error)
                                                      : WriteXlsxExport(t, path + QStringLiteral(".xlsx"), &error);
    return ok ? Result::success() : Result::failure(error);
}
