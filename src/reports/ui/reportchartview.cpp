/*
 * Paints a report's chart by hand, so the screen, a PNG image and a printed page all go through
 * one draw(). setChart stores the data and asks the canvas to repaint, and the canvas's paintEvent
 * calls back into draw through a lambda. draw puts the title at the top, then shows either a
 * no-data note, the bars alone, or the bars over a per-period line. Printing and PNG export both
 * draw onto a fixed 1000 by 700 logical area, so the two match.
 */
#include "reports/ui/reportchartview.h"
#include "app/prompter.h"
#include "app/uiservices.h"
#include "app/ui/formhabits.h"
#include "grid/printroles.h"
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <cmath>

namespace {
const QColor kBar(70, 130, 180);
const QColor kNegative(200, 80, 70);
const QColor kLine(220, 120, 30);

// Two decimals with the Chinese locale's digit grouping, so 1234.5 becomes 1,234.50; every amount
// on the bars and the line axis goes through it.
QString amountText(double v)
{
    return QLocale(QLocale::Chinese, QLocale::China).toString(v, 'f', 2);
}

// The canvas the chart is painted on; the view's buttons sit above it.
class ChartCanvas : public QWidget {
public:
    explicit ChartCanvas(std::function<void(QPainter&, const QRect&)> paint) : paint_(std::move(paint))
    {
        setMinimumSize(320, 240);
        // paintEvent fills its whole rect white before drawing, so Qt need not clear the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        paint_(p, rect());
    }

private:
    std::function<void(QPainter&, const QRect&)> paint_;
};
}

ReportChartView::ReportChartView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChartView"));
    setProperty(kNoPrintProperty, true); // the window's own print is the grid's
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    QPushButton* printButton = AddToolButton(tools, "打印图表", "bbPrintChart");
    QPushButton* exportButton = AddToolButton(tools, "导出PNG", "bbExportChart");
    tools->addStretch();
    // The lambda captures this; the layout below makes the canvas a child of this view, so it
    // never outlives the view it calls into.
    canvas_ = new ChartCanvas([this](QPainter& p, const QRect& r) { draw(p, r); });
    canvas_->setObjectName(QStringLiteral("ChartCanvas"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(tools);
    layout->addWidget(canvas_, 1);
    connect(printButton, &QPushButton::clicked, this, &ReportChartView::print);
    connect(exportButton, &QPushButton::clicked, this, &ReportChartView::exportPng);
}

void ReportChartView::setChart(const ReportChartData& data)
{
    data_ = data;
    canvas_->update();
}

QImage ReportChartView::renderImage(const QSize& size) const
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    draw(p, QRect(QPoint(0, 0), size));
    return image;
}

bool ReportChartView::savePng(const QString& path) const
{
    // This is the same 1000 by 700 logical size that print() uses, so the file and the page share
    // one layout.
    return renderImage(QSize(1000, 700)).save(path, "PNG");
}

bool ReportChartView::exportPng()
{
    FileChooser* chooser = CurrentFileChooser();
    // With no file chooser the path stays empty, and the call returns false without a message, as
    // it does on cancel.
    const QString path = chooser ? chooser->saveFile(QStringLiteral("导出图表"), data_.title + QStringLiteral(".png"),
                                                     QStringLiteral("PNG 图片 (*.png)"))
                                 : QString();
    if (path.isEmpty())
        return false;
    if (!savePng(path)) {
        ShowMsgBox(QStringLiteral("图表无法写入文件：") + path, QStringLiteral("提示"), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void ReportChartView::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* pr) {
        QPainter p(pr);
        const QRect page = p.viewport();
        // draw at screen scale, stretched to the page, so fonts keep their proportions
        const QSize logical(1000, 700);
        p.setWindow(QRect(QPoint(0, 0), logical));
        // The smaller of the two ratios keeps the 10:7 shape on the page. For example, a 4000 by
        // 3000 viewport gives min(4.0, 4.29) = 4, so the chart fills 4000 by 2800.
        const double scale = std::min(double(page.width()) / logical.width(), double(page.height()) / logical.height());
        p.setViewport(0, 0, int(logical.width() * scale), int(logical.height() * scale));
        draw(p, QRect(QPoint(0, 0), logical));
    });
    preview.exec();
}

void ReportChartView::draw(QPainter& p, const QRect& area) const
{
    p.setRenderHint(QPainter::Antialiasing);
    QFont title = p.font();
    title.setBold(true);
    p.setFont(title);
    const QRect titleRect(area.left(), area.top() + 4, area.width(), 24);
    p.setPen(Qt::black);
    p.drawText(titleRect, Qt::AlignCenter, data_.title + QStringLiteral(" · ") + data_.valueTitle);
    title.setBold(false);
    p.setFont(title);
    const QRect body = area.adjusted(8, 32, -8, -8);
    if (data_.bars.isEmpty() && data_.line.isEmpty()) {
        p.drawText(body, Qt::AlignCenter, QStringLiteral("没有数据"));
        return;
    }
    if (data_.line.isEmpty()) {
        drawBars(p, body);
        return;
    }
    // With a line, the bars get the upper 55% and the line gets the rest, with 6 px kept clear on
    // each side of the split. For example, a body 600 high starting at y=40 splits at 370: the
    // bars span 40 to 364 and the line starts at 376.
    const int split = body.top() + body.height() * 55 / 100;
    drawBars(p, QRect(body.left(), body.top(), body.width(), split - body.top() - 6));
    drawLine(p, QRect(body.left(), split + 6, body.width(), body.bottom() - split - 6));
}

// Horizontal bars: the label at the left, the bar from the zero line, the amount at its end.
void ReportChartView::drawBars(QPainter& p, const QRect& area) const
{
    // Returning at once on no bars also keeps n, the divisor of the row height below, above zero.
    if (data_.bars.isEmpty())
        return;
    const QFontMetrics fm(p.font());
    int labelWidth = 0;
    for (const ChartBar& b : data_.bars)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(b.label));
    // The label column is the widest label plus 8 px, but never more than a third of the area;
    // longer labels are elided to fit.
    labelWidth = std::min(labelWidth + 8, area.width() / 3);
    const int valueWidth = fm.horizontalAdvance(amountText(-99999999.99)) + 8;
    // lo and hi start at 0, so the scale always includes zero and each bar grows from the zero
    // line. span falls back to 1 when every value is 0.
    double lo = 0, hi = 0;
    for (const ChartBar& b : data_.bars) {
        lo = std::min(lo, b.value);
        hi = std::max(hi, b.value);
    }
    const double span = hi - lo > 0 ? hi - lo : 1;
    const QRect plot(area.left() + labelWidth, area.top(), std::max(10, area.width() - labelWidth - valueWidth), area.height());
    // For example, values -200 and 800 give lo -200 and span 1000. On a 500 px plot, zeroX is 100
    // px in. A bar of 800 runs from 100 to 500 px, and one of -200 runs from the left edge to
    // zeroX in the negative colour.
    const int zeroX = plot.left() + int(std::round((0 - lo) / span * plot.width()));
    const int n = int(data_.bars.size());
    // Each bar gets an equal row and fills 70% of it (at least 2 px), centred vertically by the
    // offset in y.
    const double step = double(plot.height()) / n;
    const int barHeight = std::max(2, int(step * 0.7));
    for (int i = 0; i < n; ++i) {
        const ChartBar& b = data_.bars[i];
        const int y = plot.top() + int(i * step + (step - barHeight) / 2);
        const int x = plot.left() + int(std::round((b.value - lo) / span * plot.width()));
        const QRect bar = QRect(QPoint(std::min(zeroX, x), y), QPoint(std::max(zeroX, x), y + barHeight));
        p.fillRect(bar, b.value < 0 ? kNegative : kBar);
        p.setPen(Qt::black);
        p.drawText(QRect(area.left(), y, labelWidth - 4, barHeight), Qt::AlignRight | Qt::AlignVCenter,
                   fm.elidedText(b.label, Qt::ElideRight, labelWidth - 4));
        // The amount starts 4 px right of the bar's right end, which for a negative bar is the
        // zero line.
        p.drawText(QRect(std::max(zeroX, x) + 4, y, valueWidth, barHeight), Qt::AlignLeft | Qt::AlignVCenter, amountText(b.value));
    }
    p.setPen(Qt::gray);
    p.drawLine(zeroX, plot.top(), zeroX, plot.bottom());
}

// The amount per period as a line over the range, with the axis labels at both ends.
void ReportChartView::drawLine(QPainter& p, const QRect& area) const
{
    // Only called with a non-empty line (see draw), which first() and last() below rely on.
    const QFontMetrics fm(p.font());
    const int axis = fm.height() + 4;
    const int left = fm.horizontalAdvance(amountText(-99999999.99)) + 6;
    p.setPen(Qt::black);
    p.drawText(QRect(area.left(), area.top(), area.width(), fm.height()), Qt::AlignCenter,
               data_.monthly ? QStringLiteral("每月金额") : QStringLiteral("每日金额"));
    const QRect plot(area.left() + left, area.top() + fm.height() + 4, std::max(10, area.width() - left - 8),
                     std::max(10, area.height() - axis - fm.height() - 4));
    // As for the bars, the range always takes in zero, so the zero line drawn at yOf(0) lies
    // inside the plot.
    double lo = 0, hi = 0;
    for (const ChartPoint& pt : data_.line) {
        lo = std::min(lo, pt.value);
        hi = std::max(hi, pt.value);
    }
    const double span = hi - lo > 0 ? hi - lo : 1;
    auto yOf = [&](double v) { return plot.bottom() - (v - lo) / span * plot.height(); };
    const int n = int(data_.line.size());
    // Points are spaced evenly by index, not by date, so gaps between periods don't show. For
    // example, three points on a 200 px plot sit at 0, 100 and 200 px, and a single point sits at
    // the centre.
    auto xOf = [&](int i) { return n > 1 ? plot.left() + double(i) / (n - 1) * plot.width() : plot.center().x(); };
    p.setPen(Qt::gray);
    p.drawRect(plot);
    p.drawLine(QPointF(plot.left(), yOf(0)), QPointF(plot.right(), yOf(0)));
    p.setPen(Qt::black);
    p.drawText(QRect(area.left(), plot.top() - fm.height() / 2, left - 4, fm.height()), Qt::AlignRight, amountText(hi));
    p.drawText(QRect(area.left(), plot.bottom() - fm.height() / 2, left - 4, fm.height()), Qt::AlignRight, amountText(lo));
    const QString format = data_.monthly ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd");
    p.drawText(QRect(plot.left(), plot.bottom() + 2, plot.width() / 2, fm.height()), Qt::AlignLeft,
               data_.line.first().period.toString(format));
    p.drawText(QRect(plot.center().x(), plot.bottom() + 2, plot.width() / 2, fm.height()), Qt::AlignRight,
               data_.line.last().period.toString(format));
    QPainterPath path;
    for (int i = 0; i < n; ++i) {
        const QPointF pt(xOf(i), yOf(data_.line[i].value));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    p.setPen(QPen(kLine, 2));
    p.drawPath(path);
    for (int i = 0; i < n; ++i)
        p.drawEllipse(QPointF(xOf(i), yOf(data_.line[i].value)), 2.5, 2.5);
}

void ShowChartBeside(QSplitter* splitter, QWidget* grid, ReportChartView* chart, bool show)
{
    chart->setVisible(show);
    if (!show)
        return;
    // Only the grid and the chart share out their combined width; any other pane in the splitter
    // keeps its size. For example, 1000 px between them gives the chart 400 and the grid 600,
    // while 600 px gives 320 and 280.
    QList<int> sizes = splitter->sizes();
    const int index = splitter->indexOf(chart);
    const int gridIndex = splitter->indexOf(grid);
    const int room = sizes[gridIndex] + sizes[index];
    sizes[index] = std::max(320, room * 2 / 5);
    sizes[gridIndex] = std::max(0, room - sizes[index]);
    splitter->setSizes(sizes);
}
