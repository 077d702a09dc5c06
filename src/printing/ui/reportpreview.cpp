/*
 * Shows a report one page at a time in a scroll area and lets the user page, zoom, print or export
 * it. Every navigation path (toolbar actions, the page spin box, keys) ends in setPage or setZoom,
 * and both redraw through showPage, which asks the renderer for an image of the current page at
 * the current zoom. The renderer is built from a private copy of the layout and data, and printing
 * and PDF export reuse it, so they draw exactly what the preview shows.
 */
#include "printing/ui/reportpreview.h"
#include "app/apppath.h"
#include "app/prompter.h"
#include "app/uiservices.h"
#include "printing/reportfile.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Zoom factors offered in the combo box; the constructor selects index 2, which is 1.0.
const double kZooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
}

ReportPreview::ReportPreview(const ReportLayout& layout, const ReportData& data, QWidget* parent)
    : QWidget(parent, Qt::Window), layout_(layout), renderer_(layout, data)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(QStringLiteral("打印预览 - ") + layout.name);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 700);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    QAction* first = bar->addAction(QStringLiteral("首页"), this, [this] { setPage(0); });
    QAction* prior = bar->addAction(QStringLiteral("上页"), this, [this] { setPage(page_ - 1); });
    pageBox_ = new QSpinBox(bar);
    pageBox_->setObjectName(QStringLiteral("edtPage"));
    // The range starts at 1 even for a report with no pages, so the box never gets an empty range.
    pageBox_->setRange(1, qMax(1, pageCount()));
    bar->addWidget(pageBox_);
    pageCountLabel_ = new QLabel(QStringLiteral(" / %1 页 ").arg(pageCount()), bar);
    bar->addWidget(pageCountLabel_);
    QAction* next = bar->addAction(QStringLiteral("下页"), this, [this] { setPage(page_ + 1); });
    QAction* last = bar->addAction(QStringLiteral("末页"), this, [this] { setPage(pageCount() - 1); });
    bar->addSeparator();
    zoomBox_ = new QComboBox(bar);
    zoomBox_->setObjectName(QStringLiteral("cbxZoom"));
    for (double z : kZooms)
        zoomBox_->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    // 0.0 marks "fit width"; the currentIndexChanged handler treats any non-positive data as that
    // choice.
    zoomBox_->addItem(QStringLiteral("适合宽度"), 0.0);
    zoomBox_->setCurrentIndex(2);
    bar->addWidget(zoomBox_);
    bar->addSeparator();
    QAction* print = bar->addAction(QStringLiteral("打印"), this, &ReportPreview::printReport);
    print->setObjectName(QStringLiteral("actPrint"));
    QAction* pdf = bar->addAction(QStringLiteral("导出PDF"), this, &ReportPreview::exportPdf);
    pdf->setObjectName(QStringLiteral("actExportPdf"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("关闭"), this, &QWidget::close);
    first->setShortcut(Qt::Key_Home);
    last->setShortcut(Qt::Key_End);
    prior->setToolTip(QStringLiteral("上一页 (PgUp)"));
    next->setToolTip(QStringLiteral("下一页 (PgDn)"));

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    pageView_ = new QLabel(scroll_);
    pageView_->setObjectName(QStringLiteral("lblPage"));
    scroll_->setWidget(pageView_);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(bar);
    box->addWidget(scroll_);

    // The spin box is 1-based and setPage is 0-based. showPage blocks the box's signals while it
    // sets the value, so this does not loop back.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { setPage(v - 1); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, [this](int i) {
        const double z = zoomBox_->itemData(i).toDouble();
        if (z > 0)
            setZoom(z);
        else
            fitToWidth();
    });
    showPage();
}

void ReportPreview::setPage(int page)
{
    // Clamps to the valid pages, or to 0 when there are none. Redraws only when the page, the spin
    // box or an empty pixmap says the view is stale, so the first call always paints.
    page = qBound(0, page, qMax(0, pageCount() - 1));
    if (page == page_ && pageBox_->value() == page + 1 && !pageView_->pixmap().isNull())
        return;
    page_ = page;
    showPage();
}

void ReportPreview::setZoom(double zoom)
{
    // Repeated Plus from 1.0 gives 1.25, 1.5625, and so on, and stops at 8.0.
    zoom_ = qBound(0.1, zoom, 8.0);
    showPage();
}

void ReportPreview::fitToWidth()
{
    // Example: a viewport 814 pixels wide leaves 794, and a page 794 layout pixels wide gives zoom
    // 1.0. A viewport with 50 or fewer pixels to spare falls back to 1.0.
    const int room = scroll_->viewport()->width() - 20;
    setZoom(room > 50 ? room / renderer_.pageSizePx().width() : 1.0);
}

void ReportPreview::showPage()
{
    // Renders at zoom times the screen's pixel ratio, then tags the image with that ratio. At zoom
    // 1.25 on a ratio-2 screen the image is painted at 2.5, but it is laid out at the 1.25 size
    // and stays sharp.
    const qreal ratio = devicePixelRatioF();
    QImage image = renderer_.pageImage(page_, zoom_ * ratio);
    image.setDevicePixelRatio(ratio);
    pageView_->setPixmap(QPixmap::fromImage(image));
    // Sizing the label to its pixmap lets the scroll area compute its scroll range.
    pageView_->resize(pageView_->sizeHint());
    const QSignalBlocker block(pageBox_);
    pageBox_->setValue(page_ + 1);
    // Each redraw, including a zoom change, returns to the top of the page.
    scroll_->verticalScrollBar()->setValue(0);
}

void ReportPreview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_PageDown: setPage(page_ + 1); return;
    case Qt::Key_PageUp: setPage(page_ - 1); return;
    case Qt::Key_Plus: setZoom(zoom_ * 1.25); return;
    case Qt::Key_Minus: setZoom(zoom_ / 1.25); return;
    default: QWidget::keyPressEvent(e);
    }
}

void ReportPreview::printReport()
{
    PrintReportWithDialog(renderer_, layout_, this);
}

void ReportPreview::exportPdf()
{
    FileChooser* chooser = CurrentFileChooser();
    if (!chooser)
        return;
    // Suggests the user's save folder plus the report name made safe for a file name.
    QString path = chooser->saveFile(QStringLiteral("导出PDF"),
                                     UserSaveFolder() + SafeReportFileName(layout_.name) +
                                         QStringLiteral(".pdf"),
                                     QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // Appends the extension only when no case-insensitive ".pdf" ends the name.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (!renderer_.exportPdf(path))
        ShowMsgBox(QStringLiteral("无法写入文件：") + path, QStringLiteral("提示"), MB_ICONERROR);
}

bool PrintReportWithDialog(const ReportRenderer& renderer, const ReportLayout& layout, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true); // the layout carries its own margins
    printer.setDocName(layout.name);
    const ReportPage& pg = layout.page;
    // The page size always takes the shorter side as width, and orientation comes only from the
    // landscape flag. A 297×210 mm layout marked landscape becomes a 210×297 size turned
    // landscape. FuzzyMatch lets it resolve to a standard paper size.
    printer.setPageLayout(QPageLayout(
        QPageSize(QSizeF(qMin(pg.widthMm, pg.heightMm), qMax(pg.widthMm, pg.heightMm)), QPageSize::Millimeter, pg.paper,
                  QPageSize::FuzzyMatch),
        pg.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    dialog.setMinMax(1, qMax(1, renderer.pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // 0 and -1 mean the whole report to render. A chosen range is 1-based in the dialog and
    // converted here, so pages 2–3 become 1..2.
    int first = 0;
    int last = -1;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage() - 1;
        last = printer.toPage() - 1;
    }
    // render fails only when painting cannot start or finish on the printer.
    if (!renderer.render(&printer, first, last)) {
        ShowMsgBox(QStringLiteral("打印失败：无法开始打印。"), QStringLiteral("提示"), MB_ICONERROR);
        return false;
    }
    return true;
}
