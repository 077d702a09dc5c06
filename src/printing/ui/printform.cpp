/*
 * Connects report printing to windows. The print entry points describe a widget as a print source
 * and pass it on, and WidgetReportOutput opens the preview, print dialog and designer windows.
 * InstallReportWindows registers these outputs and the list chooser, then sets the handler through
 * which child window print menus reach PrintReportByMenuTag.
 */
#include "printing/ui/printform.h"
#include "app/ui/basemdiform.h"
#include "app/listchoice.h"
#include "app/ui/listform.h"
#include "printing/ui/reportdesigner.h"
#include "printing/ui/reportpreview.h"
#include "printing/ui/reportrenderer.h"
#include "printing/ui/windowprintsource.h"
#include <QApplication>
#include <QTimer>
#include <QWidget>

bool PrintForm::run(int code, QWidget* window, int kind, const QString& reportName, int mode)
{
    const WindowPrintSource described = DescribeWindow(window);
    return RunPrintForm(code, described.source, kind, reportName, mode);
}

bool PrintReport(int code, QWidget* window, int kind, const QString& reportName, int mode)
{
    if (!window)
        return false;
    const WindowPrintSource described = DescribeWindow(window);
    return PrintReportSource(code, described.source, kind, reportName, mode);
}

// The menu tag and window caption pick the report name and mode; the kind passed on is always 1.
bool PrintReportByMenuTag(int code, QWidget* window, int tag)
{
    if (!window)
        return false;
    const PrintMenuCommand cmd = PrintMenuCommandFor(tag, window->windowTitle());
    return PrintReport(code, window, 1, cmd.reportName, cmd.mode);
}

void WidgetReportOutput::preview(const ReportLayout& layout, const ReportData& data)
{
    auto* w = new ReportPreview(layout, data, QApplication::activeWindow());
    w->show();
    QTimer::singleShot(0, w, [w] { w->fitToWidth(); }); // once the window has its size
}

bool WidgetReportOutput::print(const ReportLayout& layout, const ReportData& data)
{
    const ReportRenderer renderer(layout, data);
    return PrintReportWithDialog(renderer, layout, QApplication::activeWindow());
}

void WidgetReportOutput::design(const ReportLayout& layout, const ReportData& data, const QString& reportName)
{
    auto* w = new ReportDesigner(layout, data, reportName, QApplication::activeWindow());
    // The window flag makes the designer a top-level window of its own while the active window
    // still owns it.
    w->setWindowFlag(Qt::Window);
    w->show();
}

void InstallReportWindows()
{
    SetReportOutput(std::make_unique<WidgetReportOutput>());
    SetListChooser(std::make_unique<WidgetListChooser>());
    InstallChildWindowPrinting();
}

void InstallChildWindowPrinting()
{
    // The form's command tag is passed as the print right code.
    SetChildPrintHandler([](BaseMdiForm* form, int menuTag) {
        PrintReportByMenuTag(form->commandTag(), form, menuTag);
    });
}
