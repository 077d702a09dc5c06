#pragma once
#include "printing/ui/reportrenderer.h"
#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;

// The preview of a report: one page at a time with page navigation, zoom, print (the platform
// print dialog) and export to PDF. Keeps its own copy of the report, so it may outlive the
// window that printed.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    ReportPreview(const ReportLayout& layout, const ReportData& data, QWidget* parent = nullptr);

    int pageCount() const { return renderer_.pageCount(); }
    int currentPage() const { return page_; } // 0-based
    double zoom() const { return zoom_; }
    void setPage(int page);
    void setZoom(double zoom);
    void fitToWidth();
    const ReportRenderer& renderer() const { return renderer_; }
    QLabel* pageView() const { return pageView_; }

public slots:
    void printReport();
    // Asks for a file name through the file chooser and writes the whole report there.
    void exportPdf();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showPage();

    ReportLayout layout_;
    ReportRenderer renderer_;
    int page_ = 0;
    double zoom_ = 1.0;
    QScrollArea* scroll_;
    QLabel* pageView_;
    QSpinBox* pageBox_;
    QLabel* pageCountLabel_;
    QComboBox* zoomBox_;
};

// The platform print dialog for a report: paper and orientation from the layout, the page range
// the user picks. False when cancelled or printing failed.
bool PrintReportWithDialog(const ReportRenderer& renderer, const ReportLayout& layout, QWidget* parent);
