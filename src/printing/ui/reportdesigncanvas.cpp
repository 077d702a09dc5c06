/*
 * Draws an editable report layout and turns mouse and key input into edits on it. relayout stacks
 * the bands vertically in the order of their stored top, each under a caption strip, and records
 * each band's widget y in tops_. Every hit test, rectangle and paint reads tops_, so relayout must
 * run after any change to bands, band heights or the page. A press chooses a drag mode and keeps
 * the start geometry, each move applies the offset from the press point to that copy, and the
 * release moves a dragged view into the band under its middle.
 */
#include "printing/ui/reportdesigncanvas.h"
#include "printing/ui/reportrenderer.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>

// The canvas edits the layout through the pointer and keeps no copy of it, so the layout must
// outlive the canvas. relayout runs here so tops_ is sized before the first paint or hit test.
ReportDesignCanvas::ReportDesignCanvas(ReportLayout* layout, QWidget* parent) : QWidget(parent), layout_(layout)
{
    setObjectName(QStringLiteral("canvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(160, 160, 160));
    setPalette(pal);
    ReportRenderer::installFontSubstitutes();
    relayout();
}

// The widget x of layout x = 0 is the paper edge plus the left margin, so views are drawn where
// they print.
double ReportDesignCanvas::originX() const
{
    return kPageLeft + MmToReportPx(layout_->page.marginLeftMm);
}

// Example: with a top margin of 20 px, the first band's area starts at 10 + 18 = 28. A band of
// height 0 still takes 4 px plus 6 px of spacing, so it can be clicked. The stable sort keeps
// index order when tops tie. The minimum width also covers views that reach past the paper. A
// selection whose band or view no longer exists is cleared.
void ReportDesignCanvas::relayout()
{
    // Bands show in the order of their design positions.
    QVector<int> order(layout_->bands.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return layout_->bands[a].top < layout_->bands[b].top; });
    tops_.fill(0, layout_->bands.size());
    double y = MmToReportPx(layout_->page.marginTopMm) * 0.5;
    for (int i : order) {
        y += kCaptionHeight;
        tops_[i] = y;
        y += std::max(layout_->bands[i].height, 4.0) + kBandSpacing;
    }
    const double width = kPageLeft * 2 + layout_->page.widthPx();
    const double contentWidth = originX() + layout_->contentWidth() + kPageLeft;
    setMinimumSize(int(std::ceil(std::max(width, contentWidth))), int(std::ceil(y + 20)));
    resize(minimumSize());
    if (band_ >= layout_->bands.size() || (band_ >= 0 && view_ >= layout_->bands[band_].views.size()))
        select(-1, -1);
    update();
}

// Stores each band's rounded widget y as its top. relayout only sorts by these values, so saving
// and reloading keeps the displayed band order.
void ReportDesignCanvas::storeBandTops()
{
    for (int i = 0; i < tops_.size() && i < layout_->bands.size(); ++i)
        layout_->bands[i].top = std::round(tops_[i]);
}

ReportView* ReportDesignCanvas::selectedViewPtr()
{
    if (band_ < 0 || band_ >= layout_->bands.size() || view_ < 0 || view_ >= layout_->bands[band_].views.size())
        return nullptr;
    return &layout_->bands[band_].views[view_];
}

// An unchanged selection emits nothing, so listeners that refill their controls are not called for
// it.
void ReportDesignCanvas::select(int band, int view)
{
    if (band == band_ && view == view_)
        return;
    band_ = band;
    view_ = view;
    update();
    emit selectionChanged();
}

void ReportDesignCanvas::selectBand(int band)
{
    select(band, -1);
}

// Indices are not range-checked here; callers pass valid ones.
QRectF ReportDesignCanvas::viewRect(int band, int view) const
{
    const ReportView& v = layout_->bands[band].views[view];
    return QRectF(originX() + v.left, tops_[band] + v.top, v.width, v.height);
}

QRectF ReportDesignCanvas::bandRect(int band) const
{
    return QRectF(kPageLeft, tops_[band], layout_->page.widthPx(), layout_->bands[band].height);
}

// A band's hit area runs from the top of its caption to the end of its spacing, the same span
// relayout gave it. The areas of neighbouring bands therefore touch without overlapping.
int ReportDesignCanvas::bandAt(double y) const
{
    for (int i = 0; i < layout_->bands.size(); ++i)
        if (y >= tops_[i] - kCaptionHeight && y < tops_[i] + std::max(layout_->bands[i].height, 4.0) + kBandSpacing)
            return i;
    return -1;
}

// Matches within 2 px above or below a band's bottom, across the paper width; the first matching
// band in index order wins.
bool ReportDesignCanvas::onBandEdge(const QPointF& p, int* band) const
{
    for (int i = 0; i < layout_->bands.size(); ++i) {
        const double edge = tops_[i] + layout_->bands[i].height;
        if (std::abs(p.y() - edge) <= 2 && p.x() >= kPageLeft && p.x() <= kPageLeft + layout_->page.widthPx()) {
            *band = i;
            return true;
        }
    }
    return false;
}

// Empty unless a valid view is selected.
QRectF ReportDesignCanvas::handleRect() const
{
    if (band_ < 0 || view_ < 0 || band_ >= layout_->bands.size() || view_ >= layout_->bands[band_].views.size())
        return QRectF();
    const QRectF r = viewRect(band_, view_);
    return QRectF(r.right() - kHandle / 2.0, r.bottom() - kHandle / 2.0, kHandle, kHandle);
}

void ReportDesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double pageWidth = layout_->page.widthPx();
    // The paper, with the printable width marked.
    p.fillRect(QRectF(kPageLeft, 0, pageWidth, height()), Qt::white);
    p.setPen(QPen(QColor(200, 200, 255), 1, Qt::DashLine));
    const double right = kPageLeft + pageWidth - MmToReportPx(layout_->page.marginRightMm);
    p.drawLine(QPointF(originX(), 0), QPointF(originX(), height()));
    p.drawLine(QPointF(right, 0), QPointF(right, height()));
    for (int i = 0; i < layout_->bands.size(); ++i) {
        const ReportBand& b = layout_->bands[i];
        const QRectF caption(kPageLeft, tops_[i] - kCaptionHeight, pageWidth, kCaptionHeight);
        // The caption is highlighted only when the band itself, not one of its views, is selected.
        p.fillRect(caption, i == band_ && view_ < 0 ? QColor(150, 180, 230) : QColor(225, 225, 225));
        p.setPen(Qt::darkGray);
        QFont f = font();
        f.setPointSizeF(8);
        p.setFont(f);
        QString label = BandKindCaption(b.kind) + QStringLiteral("  ") + b.name;
        if (!b.dataset.isEmpty())
            label += QStringLiteral("  (") + b.dataset + QLatin1Char(')');
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
        p.setPen(QPen(QColor(190, 190, 190), 1, Qt::DotLine));
        // The dotted line marks the band's bottom edge, the line that is dragged to change its
        // height.
        p.drawLine(QPointF(kPageLeft, tops_[i] + b.height), QPointF(kPageLeft + pageWidth, tops_[i] + b.height));
        for (const ReportView& v : b.views) {
            ReportRenderer::paintView(p, v, v.text, QPointF(originX(), tops_[i]));
            if (!v.frame.any()) { // show where frameless views are
                p.setPen(QPen(QColor(210, 210, 210), 1, Qt::DotLine));
                p.drawRect(QRectF(originX() + v.left, tops_[i] + v.top, v.width, v.height));
            }
        }
    }
    if (band_ >= 0 && view_ >= 0 && band_ < layout_->bands.size() && view_ < layout_->bands[band_].views.size()) {
        p.setPen(QPen(QColor(0, 90, 220), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(viewRect(band_, view_));
        p.fillRect(handleRect(), QColor(0, 90, 220));
    }
}

// Tests run in this order: the resize handle, a band edge, the views from last to first, then the
// band under the point. The first hit sets drag_ and the start geometry that mouseMoveEvent
// offsets.
void ReportDesignCanvas::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    pressPos_ = pos;
    drag_ = Drag::None;
    if (handleRect().contains(pos)) {
        drag_ = Drag::Resize;
        // handleRect is only non-empty when a valid view is selected, so this dereference has a
        // view.
        startView_ = *selectedViewPtr();
        return;
    }
    // A band's lower edge comes before the views, so a band filled by a view can still be sized.
    int band = -1;
    if (onBandEdge(pos, &band)) {
        selectBand(band);
        drag_ = Drag::BandHeight;
        startHeight_ = layout_->bands[band].height;
        return;
    }
    // Views drawn last lie on top.
    for (int b = layout_->bands.size() - 1; b >= 0; --b)
        for (int v = layout_->bands[b].views.size() - 1; v >= 0; --v)
            if (viewRect(b, v).contains(pos)) {
                select(b, v);
                drag_ = Drag::Move;
                startView_ = layout_->bands[b].views[v];
                return;
            }
    // A click on empty space selects the band there, or clears the selection when bandAt returns
    // -1.
    selectBand(bandAt(pos.y()));
}

// Offsets are always taken from the press point and the start copy, not from the previous move, so
// rounding doesn't add up over a drag.
void ReportDesignCanvas::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    const QPointF d = pos - pressPos_;
    switch (drag_) {
    case Drag::None: {
        int band = -1;
        if (handleRect().contains(pos))
            setCursor(Qt::SizeFDiagCursor);
        else if (onBandEdge(pos, &band))
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
        return;
    }
    case Drag::Move: {
        ReportView* v = selectedViewPtr();
        // The view may move into the left margin but not past the paper's left edge: the lower
        // bound is the left margin in pixels, negated.
        v->left = std::max(-originX() + kPageLeft, std::round(startView_.left + d.x()));
        v->top = std::round(startView_.top + d.y());
        break;
    }
    case Drag::Resize: {
        ReportView* v = selectedViewPtr();
        v->width = std::max(4.0, std::round(startView_.width + d.x()));
        v->height = std::max(4.0, std::round(startView_.height + d.y()));
        break;
    }
    case Drag::BandHeight:
        // A height change moves every band below this one, so tops_ is recomputed during the drag.
        layout_->bands[band_].height = std::max(0.0, std::round(startHeight_ + d.y()));
        relayout();
        break;
    }
    update();
    emit changed();
}

// Example: a view with top 150 in a band at widget y 100, whose middle falls in a band at y 200,
// gets top 50 there and keeps its place on screen. It is appended as the new band's last view and
// the selection follows it. Its top is then clamped to 0, and the band's stretchTo gets the view's
// bottom.
void ReportDesignCanvas::moveToBandUnder()
{
    ReportView* v = selectedViewPtr();
    if (!v)
        return;
    const double middle = tops_[band_] + v->top + v->height / 2;
    const int target = bandAt(middle);
    if (target >= 0 && target != band_) {
        ReportView moved = *v;
        moved.top = std::round(moved.top + tops_[band_] - tops_[target]);
        layout_->bands[band_].views.removeAt(view_);
        layout_->bands[target].views.append(moved);
        band_ = target;
        view_ = layout_->bands[target].views.size() - 1;
        emit selectionChanged();
        // The removal and append change the band's view lists, so the pointer is fetched again.
        v = selectedViewPtr();
    }
    if (v->top < 0)
        v->top = 0;
    layout_->bands[band_].stretchTo(v->bottom());
    relayout();
}

void ReportDesignCanvas::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const Drag was = drag_;
    drag_ = Drag::None;
    if (was == Drag::Move || was == Drag::Resize) {
        // A click without movement leaves the view in its band.
        if (e->position() != pressPos_) {
            moveToBandUnder();
            emit changed();
        }
        emit selectionChanged(); // the property panel shows the new geometry
    }
}

// Reuses the press logic to select the view, then drops the drag mode so that moving the mouse
// afterwards doesn't drag the view.
void ReportDesignCanvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    mousePressEvent(e);
    drag_ = Drag::None;
    if (selectedViewPtr())
        emit editTextRequested();
}

// Keys act only on a selected view; other keys go to QWidget. Moving clamps the top at 0 but lets
// left go negative, and resizing keeps both sizes at least 4. After either, the band is stretched
// to the view's bottom and the dock is told to refresh.
void ReportDesignCanvas::keyPressEvent(QKeyEvent* e)
{
    ReportView* v = selectedViewPtr();
    if (!v) {
        QWidget::keyPressEvent(e);
        return;
    }
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    case Qt::Key_Delete:
        layout_->bands[band_].views.removeAt(view_);
        // After Delete the band stays selected with no view.
        view_ = -1;
        relayout();
        emit selectionChanged();
        emit changed();
        return;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    if (resize) {
        v->width = std::max(4.0, v->width + dx);
        v->height = std::max(4.0, v->height + dy);
    } else {
        v->left += dx;
        v->top = std::max(0.0, v->top + dy);
    }
    layout_->bands[band_].stretchTo(v->bottom());
    relayout();
    emit selectionChanged();
    emit changed();
}
