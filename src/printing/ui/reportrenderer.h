#pragma once
#include "printing/reportdata.h"
#include "printing/reportlayout.h"
#include "printing/reportpagination.h"
#include <QFont>
#include <QImage>
#include <QSizeF>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPointF;

// Paints a report page by page. The same code draws the preview (into images), the printer and
// PDF files, so what the preview shows is what is printed.
class ReportRenderer {
public:
    ReportRenderer(const ReportLayout& layout, const ReportData& data);

    int pageCount() const { return int(pages_.size()); }
    QSizeF pageSizePx() const; // the paper in layout pixels, with orientation

    // Paints one page (0-based). The painter must be mapped so that one unit is a layout pixel
    // and (0,0) is the paper's top-left corner.
    void paintPage(QPainter& painter, int page) const;
    // The page as a picture at zoom (1.0 = 96 pixels per inch), white paper.
    QImage pageImage(int page, double zoom) const;
    // Sets the device's page to the report's paper and paints pages first..last (0-based,
    // last -1 = to the end). False when painting could not start.
    bool render(QPagedPaintDevice* device, int first = 0, int last = -1) const;
    bool exportPdf(const QString& path) const;

    // A view's box, fill, frame and text, at its place under a band starting at origin.
    static void paintView(QPainter& painter, const ReportView& view, const QString& text, const QPointF& origin);
    // The font at its true size on the painter's device under a world transform of device dpi / 96.
    static QFont fontFor(const ReportFont& font, const QPaintDevice* device);
    // Maps the Chinese font names of older layouts (宋体, 黑体, ...) to installed CJK fonts.
    static void installFontSubstitutes();

private:
    ReportLayout layout_;
    ReportData data_;
    QVector<ReportPagePlan> pages_;
};
