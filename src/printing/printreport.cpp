/*
 * Runs a window's print request. PrintReportSource checks the print right and, for design, lets
 * the user pick one of three layout variants. RunPrintForm then prepares the report, loading or
 * generating its layout and filling it with the company header and the window's data. It hands the
 * result to the single ReportOutput held in a function-local static, so SetReportOutput must be
 * called before any report can be shown.
 */
#include "printing/printreport.h"
#include "app/rights.h"
#include "app/listchoice.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "printing/reportfile.h"
#include "printing/reportgenerator.h"
#include <QDebug>

namespace {
std::unique_ptr<ReportOutput>& outputStore()
{
    // SetReportOutput replaces this value, which destroys the output set before.
    static std::unique_ptr<ReportOutput> output;
    return output;
}

bool isReportCenterCode(int code)
{
    // Codes 200 through 500 inclusive never have a generated layout saved.
    return code >= 200 && code <= 500;
}
}

void SetReportOutput(std::unique_ptr<ReportOutput> output)
{
    outputStore() = std::move(output);
}

ReportOutput* CurrentReportOutput()
{
    return outputStore().get();
}

CompanyInfo ReadCompanyInfo()
{
    CompanyInfo info;
    RowSet rs;
    // Only the first row by ID is read; on a failed query or an empty table every text stays
    // empty.
    if (OpenQuery(rs, QStringLiteral("SELECT * FROM Company ORDER BY ID")) && !rs.isEmpty()) {
        rs.first();
        info.name = rs.text(QStringLiteral("UserName"));
        info.address = rs.text(QStringLiteral("Address"));
        info.tel = rs.text(QStringLiteral("Tel"));
        info.fax = rs.text(QStringLiteral("Fax"));
    }
    return info;
}

bool PrepareReport(int code, const PrintSource& source, int kind, const QString& reportName, int mode,
                   PreparedReport& out)
{
    if (!EnsureReportFolder()) {
        ShowMsgBox(QStringLiteral("不能新建目录,请手工新建这目录。\r") + ReportFolder(), QStringLiteral("提示"),
                   MB_ICONERROR);
        return false;
    }
    out.file = ReportFilePath(reportName);
    // PrintModeDesignNew always generates a layout and ignores any saved file; the other modes
    // generate one only when the file cannot be loaded.
    out.generated = mode == PrintModeDesignNew || !LoadReportLayout(out.file, out.layout);
    BuildReportLayout(out.layout, out.generated, source, kind, ReadCompanyInfo());
    out.layout.name = reportName;
    out.data = CollectReportData(source);
    // Saved before acting, so that a layout the user then saves from the designer is the one kept.
    if (out.generated && !isReportCenterCode(code)) {
        QString error;
        out.saved = SaveReportLayout(out.file, out.layout, &error);
        if (!out.saved)
            qWarning() << "report layout not saved:" << out.file << error;
    }
    // A failed save is only logged, and preparation still succeeds.
    return true;
}

bool RunPrintForm(int code, const PrintSource& source, int kind, const QString& reportName, int mode)
{
    PreparedReport report;
    if (!PrepareReport(code, source, kind, reportName, mode, report))
        return false;
    ReportOutput* output = CurrentReportOutput();
    // Without an output set nothing is shown and false is returned.
    if (!output)
        return false;
    switch (mode) {
    case PrintModePreview:
        output->preview(report.layout, report.data);
        return true;
    case PrintModePrint:
        // Only printing reports its own outcome; preview and design always count as done.
        return output->print(report.layout, report.data);
    case PrintModeDesign:
    case PrintModeDesignNew:
        output->design(report.layout, report.data, reportName);
        return true;
    default:
        return false;
    }
}

bool PrintReportSource(int code, const PrintSource& source, int kind, const QString& reportName, int mode)
{
    if (!HasRight(code, RightKind::Print)) {
        ShowMsgBox(QStringLiteral("您没有权限开启此模块 ! "), QStringLiteral("权限不够"), MB_ICONERROR);
        return false;
    }
    // For preview and print the form's result is dropped, so true here means only that the right
    // was granted.
    if (mode != PrintModeDesign) {
        RunPrintForm(code, source, kind, reportName, mode);
        return true;
    }
    const int choice = ShowListChoice(QStringLiteral("单据类型选择"),
                                      QStringLiteral("默认打印样式\n预设格式(一)\n预设格式(二)"));
    static const char* const suffixes[] = {"", "格式一", "格式二"};
    // Choice 1 designs reportName plus "格式一". A negative or out-of-range choice designs nothing
    // and still returns true.
    if (choice >= 0 && choice < 3)
        RunPrintForm(code, source, kind, reportName + QString::fromUtf8(suffixes[choice]), PrintModeDesign);
    return true;
}

PrintMenuCommand PrintMenuCommandFor(int tag, const QString& caption)
{
    switch (tag) {
    // With caption "X", tag 3 gives report "X格式一" in preview; tags 0 and 1 and any unknown tag
    // print the caption itself.
    case 2: return {caption, PrintModePreview};
    case 3: return {caption + QStringLiteral("格式一"), PrintModePreview};
    case 4: return {caption + QStringLiteral("格式二"), PrintModePreview};
    case 5: return {caption, PrintModeDesign};
    default: return {caption, PrintModePrint};
    }
}
