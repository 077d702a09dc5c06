#pragma once
#include "printing/printsource.h"
#include "printing/reportdata.h"
#include "printing/reportlayout.h"
#include <QString>
#include <memory>

// Print modes of PrintReport.
enum ReportPrintMode { PrintModePreview = 1, PrintModePrint = 2, PrintModeDesign = 3, PrintModeDesignNew = 4 };

// What happens to a prepared report: the window build shows the preview, the print dialog or
// the designer; tests record the calls.
class ReportOutput {
public:
    virtual ~ReportOutput() = default;
    virtual void preview(const ReportLayout& layout, const ReportData& data) = 0;
    virtual bool print(const ReportLayout& layout, const ReportData& data) = 0;
    // The designer saves under reportName (Report/<reportName>.Rep).
    virtual void design(const ReportLayout& layout, const ReportData& data, const QString& reportName) = 0;
};

void SetReportOutput(std::unique_ptr<ReportOutput> output);
ReportOutput* CurrentReportOutput();

// The company header's texts: the first row of Company.
CompanyInfo ReadCompanyInfo();

// A report made ready by the print window.
struct PreparedReport {
    ReportLayout layout;
    ReportData data;
    QString file;
    bool generated = false; // false: the layout came from the report file
    bool saved = false;     // the generated layout was written to the report file
};

// The print window's work up to acting: finds or generates the layout, fills it from the
// window and, for command codes below 200 or above 500, saves a generated layout. False (with
// the program's message) when the Report folder cannot be made.
bool PrepareReport(int code, const PrintSource& source, int kind, const QString& reportName, int mode,
                   PreparedReport& out);

// PrintForm's run: prepares the report, then previews (1), prints (2) or designs it (3, 4).
bool RunPrintForm(int code, const PrintSource& source, int kind, const QString& reportName, int mode);

// PrintReport on a described window: the print right of the code, then the print window; mode 3
// first asks which of the three layouts to design. Returns whether the user may print.
bool PrintReportSource(int code, const PrintSource& source, int kind, const QString& reportName, int mode);

// The print menu of child windows: tag 0 (the button itself) and 1 print, 2 preview, 3 and 4
// preview the preset formats, 5 designs.
struct PrintMenuCommand {
    QString reportName;
    int mode = PrintModePrint;
};
PrintMenuCommand PrintMenuCommandFor(int tag, const QString& caption);
