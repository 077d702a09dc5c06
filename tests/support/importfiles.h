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
