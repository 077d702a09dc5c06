/*
 * Paints paginated reports onto any Qt paint device. The constructor paginates the layout and data
 * once, and every later call reads those page plans. paintPage draws one page in layout pixels
 * with margins and content scale applied. pageImage, render and exportPdf only differ in how they
 * scale the painter to the target's resolution first. exportPdf renders the whole report into
 * memory, rewrites the PDF's text maps through a radical-to-ideograph table built once from the
 * installed CJK fonts, and only then writes the file.
 */
#include "printing/ui/reportrenderer.h"
#include "printing/pdftextmap.h"
#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

ReportRenderer::ReportRenderer(const ReportLayout& layout, const ReportData& data)
    : layout_(layout), data_(data), pages_(PaginateReport(layout, data))
{
    // Runs on every construction, but the static flag inside makes only the first call take effect
    // for the whole process.
    installFontSubstitutes();
}

QSizeF ReportRenderer::pageSizePx() const
{
    return QSizeF(layout_.page.widthPx(), layout_.page.heightPx());
}

void ReportRenderer::installFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Fallback families in the order they are tried: serif-style substitutes prefer a serif CJK
    // font, and sans-style ones prefer a sans font.
    const QStringList serif{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                            QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei")};
    const QStringList sans{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                           QStringLiteral("WenQuanYi Zen Hei")};
    for (const char* name : {"宋体", "SimSun", "新宋体", "NSimSun", "仿宋", "仿宋_GB2312", "楷体", "楷体_GB2312"})
        QFont::insertSubstitutions(QString::fromUtf8(name), serif);
    for (const char* name : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei", "幼圆"})
        QFont::insertSubstitutions(QString::fromUtf8(name), sans);
}

QFont ReportRenderer::fontFor(const ReportFont& f, const QPaintDevice* device)
{
    QFont font(f.family);
    const int dpi = device ? device->logicalDpiY() : 96;
    // The painter already scales by dpi / 96; the point size is given so that both together
    // give the font its true size on paper.
    font.setPointSizeF(f.size * 96.0 / (dpi > 0 ? dpi : 96));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void ReportRenderer::paintView(QPainter& p, const ReportView& v, const QString& text, const QPointF& origin)
{
    const QRectF box(origin.x() + v.left, origin.y() + v.top, v.width, v.height);
    // The top byte is alpha, so a fully transparent fill paints nothing.
    if ((v.fill >> 24) != 0)
        p.fillRect(box, QColor::fromRgba(v.fill));
    if (!text.isEmpty()) {
        p.save();
        // Text is clipped to the box with one pixel of slack on each side, so long text cannot
        // paint over neighbouring views.
        p.setClipRect(box.adjusted(-1, -1, 1, 1));
        p.setFont(fontFor(v.font, p.device()));
        p.setPen(QColor::fromRgba(v.font.color));
        int flags = v.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
        switch (v.align) {
        case ReportAlign::Left: flags |= Qt::AlignLeft; break;
        case ReportAlign::Center: flags |= Qt::AlignHCenter; break;
        case ReportAlign::Right: flags |= Qt::AlignRight; break;
        }
        switch (v.valign) {
        case ReportVAlign::Top: flags |= Qt::AlignTop; break;
        case ReportVAlign::Center: flags |= Qt::AlignVCenter; break;
        case ReportVAlign::Bottom: flags |= Qt::AlignBottom; break;
        }
        // The text sits inside the box with 2 pixels of padding left and right and 1 pixel top and
        // bottom.
        p.drawText(box.adjusted(2, 1, -2, -1), flags, text);
        p.restore();
    }
    // Frame lines are drawn after the text so they lie on top. Square caps extend each line by
    // half the pen width, so the corners close.
    if (v.frame.any()) {
        p.save();
        QPen pen(QColor::fromRgba(v.frame.color));
        pen.setWidthF(v.frame.width);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        if (v.frame.left)
            p.drawLine(box.topLeft(), box.bottomLeft());
        if (v.frame.top)
            p.drawLine(box.topLeft(), box.topRight());
        if (v.frame.right)
            p.drawLine(box.topRight(), box.bottomRight());
        if (v.frame.bottom)
            p.drawLine(box.bottomLeft(), box.bottomRight());
        p.restore();
    }
}

void ReportRenderer::paintPage(QPainter& painter, int page) const
{
    // An out-of-range page paints nothing.
    if (page < 0 || page >= pages_.size())
        return;
    const double scale = ReportContentScale(layout_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The painter moves by the margins before scaling, so the margins keep their size and only the
    // content is scaled.
    painter.translate(MmToReportPx(layout_.page.marginLeftMm), MmToReportPx(layout_.page.marginTopMm));
    painter.scale(scale, scale);
    // One context serves the whole page: dataset and row change per band, and format changes per
    // view, before each text is substituted.
    ReportTextContext ctx;
    ctx.data = &data_;
    ctx.layoutVariables = &layout_.variables;
    ctx.page = page + 1;
    ctx.pageCount = pageCount();
    for (const PlacedBand& placed : pages_[page].bands) {
        const ReportBand& band = layout_.bands[placed.band];
        ctx.dataset = band.dataset;
        ctx.row = placed.row;
        for (const ReportView& v : band.views) {
            ctx.format = v.format;
            // Views are placed relative to the band, which starts at x 0 and at the y that
            // pagination gave it on this page.
            paintView(painter, v, SubstituteReportText(v.text, ctx), QPointF(0, placed.y));
        }
    }
    painter.restore();
}

QImage ReportRenderer::pageImage(int page, double zoom) const
{
    const QSizeF size = pageSizePx() * zoom;
    // Example: a page of 794×1123 layout pixels at zoom 1.5 gives a 1191×1685 image. Each side is
    // at least 1 pixel.
    QImage image(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())), QImage::Format_RGB32);
    // Gives the image the layout's own resolution, so fontFor sees kReportPixelsPerInch whatever
    // the zoom, and only the painter's zoom scale sizes the text.
    image.setDotsPerMeterX(qRound(kReportPixelsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(kReportPixelsPerInch / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    paintPage(painter, page);
    return image;
}

bool ReportRenderer::render(QPagedPaintDevice* device, int first, int last) const
{
    // A negative or too-large last means the last page, and first is clamped below it. With first
    // 2, last -1 and 5 pages, pages 2..4 are drawn.
    if (last < 0 || last >= pageCount())
        last = pageCount() - 1;
    first = qBound(0, first, last);
    const ReportPage& pg = layout_.page;
    // Builds the same shorter-side-first size and orientation as the print dialog, so the device's
    // page matches the layout.
    const QPageSize size(QSizeF(qMin(pg.widthMm, pg.heightMm), qMax(pg.widthMm, pg.heightMm)), QPageSize::Millimeter,
                         pg.paper, QPageSize::FuzzyMatch);
    device->setPageLayout(QPageLayout(size, pg.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // Example: a 600 dpi PDF writer at 96 layout pixels per inch gives a scale of 6.25.
    const double sx = device->logicalDpiX() / kReportPixelsPerInch;
    const double sy = device->logicalDpiY() / kReportPixelsPerInch;
    for (int page = first; page <= last; ++page) {
        // begin already opened the first page, so a new page is only started between pages.
        if (page > first)
            device->newPage();
        // Saving and restoring around each page keeps the scale from compounding from page to
        // page.
        painter.save();
        painter.scale(sx, sy);
        paintPage(painter, page);
        painter.restore();
    }
    // A failing end also reports false.
    return painter.end();
}

namespace {
// Radical signs of the supplement block that the CJK fonts draw with an ideograph's glyph
// (the Kangxi radicals decompose to theirs in Unicode; these do not): radical -> ideograph.
const QHash<char32_t, char32_t>& SharedRadicalGlyphs()
{
    // Built on the first call. For each CJK font that loads, it maps every ideograph glyph to its
    // lowest code point. Any supplement radical whose glyph index equals one of those glyphs then
    // maps to that ideograph. Glyph 0, the missing glyph, is ignored, and a radical keeps the
    // mapping from the first font that matched it.
    static const QHash<char32_t, char32_t> shared = [] {
        QHash<char32_t, char32_t> out;
        QString radicals, ideographs;
        for (char32_t c = 0x2E80; c <= 0x2EFF; ++c)
            radicals += QChar(char16_t(c));
        for (char32_t c = 0x4E00; c <= 0x9FFF; ++c)
            ideographs += QChar(char16_t(c));
        for (const char* family : {"Noto Serif CJK SC", "Noto Sans CJK SC", "AR PL UMing CN", "WenQuanYi Zen Hei"}) {
            const QRawFont raw = QRawFont::fromFont(QFont(QString::fromUtf8(family)), QFontDatabase::SimplifiedChinese);
            if (!raw.isValid())
                continue;
            const QList<quint32> rg = raw.glyphIndexesForString(radicals);
            const QList<quint32> ig = raw.glyphIndexesForString(ideographs);
            QHash<quint32, char32_t> firstOfGlyph;
            // Walking backwards means lower code points overwrite higher ones, so each glyph ends
            // up with its first ideograph.
            for (qsizetype i = ig.size() - 1; i >= 0; --i)
                if (ig[i] != 0)
                    firstOfGlyph.insert(ig[i], char32_t(0x4E00 + i));
            for (qsizetype i = 0; i < rg.size(); ++i)
                if (rg[i] != 0 && firstOfGlyph.contains(rg[i]) && !out.contains(char32_t(0x2E80 + i)))
                    out.insert(char32_t(0x2E80 + i), firstOfGlyph.value(rg[i]));
        }
        return out;
    }();
    return shared;
}
}

bool ReportRenderer::exportPdf(const QString& path) const
{
    // Rendering into memory means a failed render leaves any existing file untouched, and the text
    // maps can be rewritten before anything is written.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives only in this block, so it is destroyed before the buffer's data is
        // read.
        QPdfWriter writer(&buffer);
        // At 600 dpi, render scales the layout by 600 / kReportPixelsPerInch.
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("柏川商通"));
        writer.setTitle(layout_.name);
        if (!render(&writer))
            return false;
    }
    // copied text must read as printed, not as the radical signs that share its glyphs
    const QByteArray pdf = MendPdfTextMaps(buffer.data(), SharedRadicalGlyphs());
    QFile file(path);
    // Succeeds only if the file opens truncated, every byte is written and the flush succeeds. A
    // short write returns false.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(pdf) == pdf.size() && file.flush();
}
