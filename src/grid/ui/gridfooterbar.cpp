/*
 * Paints one footer value under each column of a DataGrid, aligned with the header section's
 * present position. Values are computed lazily: invalidate marks them dirty and schedules a
 * repaint, and both text and paintEvent call compute, which rebuilds texts_ once from the record
 * set, the model's columns and the grid's footers. texts_ is indexed by logical model column,
 * while positions come from the header at paint time.
 */
#include "grid/ui/gridfooterbar.h"
#include "app/rowset.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/rowsetmodel.h"
#include <QHeaderView>
#include <QPainter>

GridFooterBar::GridFooterBar(DataGrid* grid) : QWidget(grid), grid_(grid)
{
    // paintEvent fills the whole bar itself.
    setAutoFillBackground(false);
}

void GridFooterBar::invalidate()
{
    dirty_ = true;
    update();
}

void GridFooterBar::compute() const
{
    if (!dirty_)
        return;
    texts_.clear();
    const RowSet* rs = grid_->rowSet();
    const auto& cols = grid_->gridModel()->columns();
    for (int i = 0; i < cols.size(); ++i) {
        // value() gives a default FooterDef when the grid has fewer footers than columns.
        const FooterDef f = grid_->footers().value(i);
        // With no record set every text is empty, but there is still one entry per column.
        texts_ << (rs ? FooterText(*rs, cols[i], f, grid_->gridModel()->signRule()) : QString());
    }
    dirty_ = false;
}

QString GridFooterBar::text(int column) const
{
    compute();
    return texts_.value(column);
}

QRect GridFooterBar::cellRect(int column) const
{
    const QHeaderView* h = grid_->horizontalHeader();
    // A negative or hidden column gives an empty rect, and paintEvent skips it.
    if (column < 0 || h->isSectionHidden(column))
        return QRect();
    // Section positions are relative to the viewport, so the offset shifts them into the bar's
    // coordinates; for example, a viewport at x 30 and a bar at x 0 give an offset of 30.
    const int offset = grid_->viewport()->x() - x();
    return QRect(offset + h->sectionViewportPosition(column), 0, h->sectionSize(column), height());
}

void GridFooterBar::paintEvent(QPaintEvent*)
{
    compute();
    QPainter p(this);
    const QColor fixed(240, 240, 240);
    p.fillRect(rect(), fixed);
    const int left = grid_->viewport()->x() - x();
    // Clipping to the viewport's span keeps sections scrolled past the left edge from drawing over
    // the area left of the viewport.
    p.setClipRect(QRect(left, 0, grid_->viewport()->width(), height()));
    p.setPen(QColor(160, 160, 160));
    for (int i = 0; i < texts_.size(); ++i) {
        const QRect r = cellRect(i);
        if (r.isEmpty())
            continue;
        p.setPen(QColor(160, 160, 160));
        p.drawLine(r.topRight(), r.bottomRight());
        if (!texts_[i].isEmpty()) {
            p.setPen(Qt::black);
            p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignCenter, texts_[i]);
        }
    }
    // The top border is drawn unclipped across the full width.
    p.setClipping(false);
    p.setPen(QColor(160, 160, 160));
    p.drawLine(0, 0, width(), 0);
}
