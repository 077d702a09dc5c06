#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class RowSet;

// One column of a grid as the program and the user's stored layout describe it. The format
// stays a token ("N" quantity, "P" price) until it is shown, so a later change of the decimal
// settings still applies to columns that were set up or stored before it.
struct GridColumn {
    QString field;
    QString caption;    // the program's title
    QString newCaption; // the user's own title; empty = caption
    int width = 80;
    bool visible = false;
    bool readOnly = false;
    QString format;     // "N", "P", a literal like "0.00", or empty
    bool checkBox = false; // shown as a check box, storing 1/0

    QString title() const { return newCaption.isEmpty() ? caption : newCaption; }
    // Names are left-aligned, everything else is centred.
    bool alignLeft() const { return field.contains(QLatin1String("Name")); }
    bool isRowNumber() const { return field.compare(QLatin1String("RecNo"), Qt::CaseInsensitive) == 0; }
};

// Returns (bill types 104 and 115) are shown negative in lists: the amounts of a row whose
// type field holds one of the types change sign on screen and in exports, never in the data.
struct SignRule {
    QString typeField;
    QList<int> negativeTypes{104, 115};
    QStringList fields;
    bool isEmpty() const { return typeField.isEmpty() || fields.isEmpty(); }
    bool negates(const RowSet& rs, int row, const QString& field) const;
};

// The display format a column shows: "N" and "P" follow the quantity and price decimals now in
// force; other texts are literal formats.
QString ResolveFormat(const QString& token);
// Digits after the point of a format such as "0.000"; 0 for "0"; -1 when the text is no
// numeric format (the value is shown as it is).
int FormatDecimals(const QString& format);

// Default columns from comma lists (fields, captions, widths, formats N/P/H, read-only "1").
// Blank items take no position. Columns without a caption stay hidden.
QVector<GridColumn> BuildColumnsFromLists(const QString& fields, const QString& captions,
                                              const QString& widths = QString(),
                                              const QString& formats = QString(),
                                              const QString& readOnly = QString());
QStringList SplitList(const QString& list); // trimmed, non-blank items

// The value a cell holds (with the sign rule and the 1-based row number for RecNo) and the
// text it shows.
QVariant GridCellValue(const RowSet& rs, int row, const GridColumn& c, const SignRule& sign = {});
QString GridCellText(const RowSet& rs, int row, const GridColumn& c, const SignRule& sign = {});
bool IsNumericValue(const QVariant& v);
QString FormatNumberText(double v, const QString& format);

// The kind of a field for the browsers' filters: "Str", "Int", "Bool", "Date", "Unk" (no
// value to tell by), or empty for a field the set does not have.
QString FieldKindName(const RowSet& rs, const QString& field);
