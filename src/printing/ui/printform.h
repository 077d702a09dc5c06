#pragma once
#include "printing/printreport.h"
#include <QString>

class QWidget;

// The generic print window ("通用打印窗口", never shown): turns a window into a report and
// previews, prints or designs it. Lives for one call.
class PrintForm {
public:
    static QString caption() { return QStringLiteral("通用打印窗口"); }
    bool run(int code, QWidget* window, int kind, const QString& reportName, int mode);
};

// Prints the calling window: the print right of code, then preview (1), print (2), design
// after choosing one of the three layouts (3) or design a fresh layout (4).
bool PrintReport(int code, QWidget* window, int kind, const QString& reportName, int mode);

// A child window's print menu: tag 0 and 1 print, 2 preview, 3 and 4 preview the preset
// formats, 5 designs; the report name is the window's caption.
bool PrintReportByMenuTag(int code, QWidget* window, int tag);

// The window versions of the report output (preview window, print dialog, designer) and of
// the list choice.
class WidgetReportOutput : public ReportOutput {
public:
    void preview(const ReportLayout& layout, const ReportData& data) override;
    bool print(const ReportLayout& layout, const ReportData& data) override;
    void design(const ReportLayout& layout, const ReportData& data, const QString& reportName) override;
};
void InstallReportWindows();
// The print pop-up menu of every child window prints the window through PrintReportByMenuTag.
void InstallChildWindowPrinting();
