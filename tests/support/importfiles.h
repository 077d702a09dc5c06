#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

// Small source files for the import tests, written from rows of cells: QString cells as text,
// double cells as numbers, QDate cells as dates (in a date format where the format has one),
// an empty row as nothing at all.
using SheetRows = QList<QVariantList>;

// .xlsx through libxlsxwriter; inlineStrings writes text as inline strings (the writer's
// constant-memory mode) instead of the shared string table. Each sheet is (name, rows).
bool WriteXlsxFile(const QString& path, const QList<QPair<QString, SheetRows>>& sheets, bool inlineStrings = false);

// .xls (BIFF8 in a compound file), one sheet, with a shared string table and a date style.
QByteArray XlsBytes(const QString& sheet, const SheetRows& rows);

// A text table, comma-separated, fields quoted where needed; dates as yyyy-MM-dd.
QString CsvText(const SheetRows& rows);

// A table of an SQLite file (made when missing); every column TEXT but numbers REAL.
bool WriteSqliteTable(const QString& path, const QString& table, const SheetRows& rows);

bool WriteBytes(const QString& path, const QByteArray& bytes);

// A zip package of the given parts, deflated, as .xlsx and .ods are.
bool WriteZipFile(const QString& path, const QList<QPair<QString, QByteArray>>& parts);

// An .xlsx of one sheet "Sheet1" whose <sheetData> holds the given XML (rows written by hand,
// as a script would write them).
bool WriteXlsxSheetXml(const QString& path, const QByteArray& sheetData);

// An .ods of one sheet per (name, rows), written as LibreOffice writes it: blank cells and rows
// as repeated runs up to the sheet's edge, numbers and dates in office:value attributes, text
// as one text:p per line. tableXml, when given, is a sheet's <table:table> content written by hand.
bool WriteOdsFile(const QString& path, const QList<QPair<QString, SheetRows>>& sheets);
bool WriteOdsTableXml(const QString& path, const QString& sheet, const QByteArray& tableXml);
