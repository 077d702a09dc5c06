#pragma once
#include "printing/reportlayout.h"
#include <QByteArray>
#include <QString>

// Report layouts are kept as readable JSON in Report/<report name>.Rep under the program folder.

// A report name made fit to be a file name: separators, control characters, leading dots and
// ".." become '_', and very long names are shortened so the file can always be written.
QString SafeReportFileName(const QString& reportName);
QString ReportFolder();                                 // <program folder>/Report/
QString ReportFilePath(const QString& reportName);      // <program folder>/Report/<safe name>.Rep
// Creates the Report folder when missing; false when it cannot be made.
bool EnsureReportFolder();

QByteArray ReportLayoutToJson(const ReportLayout& layout);
// False (layout untouched) when the text is not a report layout.
bool ReportLayoutFromJson(const QByteArray& json, ReportLayout& layout, QString* error = nullptr);

// False when the file is missing or cannot be read as a layout: such a file counts as missing.
bool LoadReportLayout(const QString& path, ReportLayout& layout, QString* error = nullptr);
// Writes the whole file or nothing (the old file stays when writing fails).
bool SaveReportLayout(const QString& path, const ReportLayout& layout, QString* error = nullptr);

QString ReportColorToText(quint32 argb); // "#rrggbb", "#aarrggbb" when not opaque
bool ReportColorFromText(const QString& text, quint32* argb);
