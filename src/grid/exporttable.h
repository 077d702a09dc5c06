#pragma once
#include "grid/gridfooter.h"

// What a grid shows, ready to be written to a file: the visible columns in their order, the
// rows the filter lets through in their sort order, and the footer row.
struct ExportTable {
    QString name;            // the window's caption
    QStringList titles;
    QVector<int> decimals;   // per column: digits after the point, -1 when shown as it is
    QVector<QVector<QVariant>> rows; // numbers stay numbers
    QVector<QVariant> footer;        // empty when the grid has no footer
    QVector<FooterKind> footerKinds;

    int columnCount() const { return titles.size(); }
    // A cell as the grid shows it (rounded to the column's decimals), for documents.
    QString cellText(int row, int column) const;
    QString footerText(int column) const;
    // A cell as stored, numbers unrounded in plain decimals, for files that are read again
    // (a spreadsheet, another program): 70.339 stays 70.339 where the grid shows 70.34.
    QString storedText(int row, int column) const;
    QString footerStoredText(int column) const;
};

// columns and footers are in the order the grid shows them; hidden columns are left out.
ExportTable BuildExportTable(const QString& name, const RowSet& rs, const QVector<GridColumn>& columns,
                             const QVector<FooterDef>& footers, const SignRule& sign = {});
