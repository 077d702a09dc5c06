/*
 * Implements DataGrid, a QTableView over a RowSetModel with a GridFooterBar child placed in a
 * bottom viewport margin. Header moves and user resizes restart a 400 ms single-shot timer, whose
 * timeout stores the layout through SaveGridLayout when a grid number is set; flushLayout writes a
 * waiting save at once. applying_ marks the resizes and moves that the program makes itself, in
 * setColumns and the fitting methods, so those never schedule a save. Ledger fields get a
 * LedgerAmountDelegate and are widened to their largest amount unless they are listed in
 * narrowedFields_. Selection changes keep marked_ in the order rows were marked.
 */
#include "grid/ui/datagrid.h"
#include "app/appstate.h"
#include "app/rowset.h"
#include "grid/gridlayoutstore.h"
#include "grid/ledgeramount.h"
#include "grid/ui/gridfooterbar.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/ledgeramountpainter.h"
#include "grid/ui/rowsetmodel.h"
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), model_(new RowSetModel(this)), footer_(new GridFooterBar(this)), saveTimer_(new QTimer(this))
{
    setModel(model_);
    // Pixel scrolling lets the grid keep its scroll ranges right with the footer row below.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->hide();
    QHeaderView* h = horizontalHeader();
    h->setSectionsMovable(true);
    h->setSectionsClickable(true);
    h->setHighlightSections(false);
    h->setSortIndicatorShown(true);
    // Section -1 means no column shows a sort indicator at the start.
    h->setSortIndicator(-1, Qt::AscendingOrder);
    h->setDefaultAlignment(Qt::AlignCenter);
    h->setStretchLastSection(false);
    footer_->hide();

    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(400);
    // Because each change restarts the timer, a drag made of many resize steps gives one save, 400
    // ms after the last step.
    connect(saveTimer_, &QTimer::timeout, this, [this] {
        if (gridNumber_ > 0)
            SaveGridLayout(this, gridNumber_);
    });
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) {
        emit titleClicked(logical);
        if (sortMarking_)
            SortByTitle(this, logical);
    });
    connect(h, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        footer_->update();
        // widths are stored only when the user resized them: in the focused grid or by a drag
        if (!applying_ && (hasFocus() || (QApplication::mouseButtons() & Qt::LeftButton))) {
            const QString field = model_->columns().value(logical).field.toLower();
            // newSize > 0 leaves out hiding, which shrinks a section to 0; a ledger column the
            // user sized is then never widened by fitLedgerColumns.
            if (newSize > 0 && ledgerFields_.contains(field, Qt::CaseInsensitive))
                narrowedFields_.insert(field);
            layoutChanged();
        }
    });
    connect(h, &QHeaderView::sectionMoved, this, [this] {
        footer_->update();
        // Moves are stored whether or not the grid has focus.
        if (!applying_)
            layoutChanged();
    });
    // A horizontal scroll repaints the footer so that its cells stay under their columns.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, footer_, qOverload<>(&QWidget::update));
    auto dataMoved = [this] {
        footer_->invalidate();
        fitLedgerColumns();
    };
    // A reset brings in new rows, so marks by row number no longer apply and the ledger widths are
    // fitted again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        footer_->invalidate();
        marked_.clear();
        fitLedgerColumns();
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, dataMoved);
    connect(model_, &QAbstractItemModel::rowsInserted, this, dataMoved);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, dataMoved);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &DataGrid::markSelectionChanged);
    applyPlainColours();
}

void DataGrid::applyPlainColours()
{
    // When the user style is on, header colours are left to it.
    if (App().UserStyleEnabled)
        return;
    horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #F0F0F0; "
                                                     "border: 1px solid #A0A0A0; border-left: none; padding: 2px; }"));
}

void DataGrid::setRowSet(RowSet* rs)
{
    model_->setRowSet(rs);
}

RowSet* DataGrid::rowSet() const
{
    return model_->rowSet();
}

void DataGrid::setColumns(const QVector<GridColumn>& columns)
{
    // applying_ keeps the resizes and moves below from being stored, and stopping the timer drops
    // any save still waiting for the old columns.
    applying_ = true;
    saveTimer_->stop();
    QHeaderView* h = horizontalHeader();
    h->setSortIndicator(-1, Qt::AscendingOrder);
    model_->setColumns(columns);
    // the visual order restarts as the model's order
    for (int v = 0; v < h->count(); ++v) {
        const int from = h->visualIndex(v);
        if (from != v)
            h->moveSection(from, v);
    }
    narrowedFields_.clear();
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns[i].width);
        setColumnHidden(i, !columns[i].visible);
        // a stored width below the program's own is the user's choice
        for (const GridColumn& d : defaults_)
            if (d.field.compare(columns[i].field, Qt::CaseInsensitive) == 0 && columns[i].width < d.width)
                narrowedFields_.insert(columns[i].field.toLower());
    }
    // Existing footers keep their indexes; the list is only padded or cut to match the column
    // count.
    if (footers_.size() != columns.size())
        footers_.resize(columns.size());
    applyLedgerDelegates();
    fitLedgerColumns();
    footer_->invalidate();
    updateGeometries();
    applying_ = false;
}

QVector<GridColumn> DataGrid::columns() const
{
    QVector<GridColumn> out = model_->columns();
    for (int i = 0; i < out.size(); ++i) {
        // A hidden column keeps the width held in the model's column rather than the view's.
        out[i].visible = !isColumnHidden(i);
        if (out[i].visible)
            out[i].width = columnWidth(i);
    }
    return out;
}

QVector<GridColumn> DataGrid::columnsInVisualOrder() const
{
    const QVector<GridColumn> logical = columns();
    QVector<GridColumn> out;
    // logicalIndex(v) is the logical column shown at visual position v.
    for (int v = 0; v < logical.size(); ++v)
        out << logical[horizontalHeader()->logicalIndex(v)];
    return out;
}

QVector<FooterDef> DataGrid::footersInVisualOrder() const
{
    QVector<FooterDef> out;
    for (int v = 0; v < model_->columnCount(); ++v)
        out << footers_.value(horizontalHeader()->logicalIndex(v));
    return out;
}

int DataGrid::columnOfField(const QString& field) const
{
    return model_->columnOfField(field);
}

void DataGrid::setFooters(const QVector<FooterDef>& footers)
{
    footers_ = footers;
    // The list is resized to the column count, so extra entries are dropped and missing ones get a
    // default FooterDef.
    footers_.resize(model_->columnCount());
    footer_->setVisible(hasFooter());
    footer_->invalidate();
    updateGeometries();
}

bool DataGrid::hasFooter() const
{
    for (const FooterDef& f : footers_)
        if (f.kind != FooterKind::None)
            return true;
    return false;
}

QString DataGrid::footerText(int column) const
{
    return footer_->text(column);
}

QStringList DataGrid::footerValues() const
{
    QStringList values;
    if (!hasFooter())
        return values;
    for (int c = 0; c < model()->columnCount(); ++c)
        values << footerText(c);
    return values;
}

QRect DataGrid::footerCellRect(int column) const
{
    const QRect r = footer_->cellRect(column);
    // The footer's cell rectangle is moved into the grid's coordinates; an empty rectangle is
    // returned unchanged.
    return r.isEmpty() ? r : r.translated(footer_->pos());
}

QWidget* DataGrid::footerBar() const
{
    return footer_;
}

void DataGrid::setSignRule(const SignRule& rule)
{
    model_->setSignRule(rule);
}

void DataGrid::setLedgerAmountFields(const QStringList& fields)
{
    ledgerFields_ = fields;
    applyLedgerDelegates();
    fitLedgerColumns();
}

void DataGrid::fitColumnsToContents(int maxRows)
{
    const RowSet* rs = model_->rowSet();
    if (!rs)
        return;
    const QFontMetrics cellFont(font()), titleFont(horizontalHeader()->font());
    const QVector<GridColumn>& cols = model_->columns();
    const int rows = qMin(rs->rowCount(), maxRows);
    const bool wasApplying = applying_;
    // The old value is restored afterwards rather than cleared, because this may run while
    // setColumns already has applying_ set.
    applying_ = true; // a width the program chose is no layout of the user's
    for (int c = 0; c < cols.size(); ++c) {
        // Ledger columns are sized by fitLedgerColumns, and hidden columns are left alone.
        if (isColumnHidden(c) || ledgerFields_.contains(cols[c].field, Qt::CaseInsensitive))
            continue;
        // The title and each cell get 16 and 12 pixels of padding; the column is only ever
        // widened.
        int width = titleFont.horizontalAdvance(cols[c].title()) + 16;
        for (int r = 0; r < rows; ++r)
            width = qMax(width, cellFont.horizontalAdvance(GridCellText(*rs, r, cols[c], model_->signRule())) + 12);
        if (width > columnWidth(c))
            setColumnWidth(c, width);
    }
    applying_ = wasApplying;
}

void DataGrid::fitLedgerColumns()
{
    const RowSet* rs = model_->rowSet();
    if (!rs || ledgerFields_.isEmpty())
        return;
    const int digit = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    const QVector<GridColumn>& cols = model_->columns();
    const bool wasApplying = applying_;
    applying_ = true; // the program's widening is no layout of the user's
    for (int c = 0; c < cols.size(); ++c) {
        // Every row is scanned here, unlike the maxRows cap in fitColumnsToContents.
        if (!ledgerFields_.contains(cols[c].field, Qt::CaseInsensitive) || narrowedFields_.contains(cols[c].field.toLower()))
            continue;
        int positions = 0;
        for (int r = 0; r < rs->rowCount(); ++r)
            positions = qMax(positions, LedgerPositionsNeeded(GridCellValue(*rs, r, cols[c], model_->signRule())));
        // Example: when the largest amount is 12345.67, positions is 7; with a 7-pixel digit that
        // gives 7 * 11 + 2 = 79 pixels.
        const int needed = LedgerColumnWidth(positions, digit);
        if (columnWidth(c) < needed)
            setColumnWidth(c, needed);
    }
    applying_ = wasApplying;
}

void DataGrid::applyLedgerDelegates()
{
    for (int i = 0; i < model_->columnCount(); ++i) {
        const bool ledger = ledgerFields_.contains(model_->columns()[i].field, Qt::CaseInsensitive);
        QAbstractItemDelegate* d = itemDelegateForColumn(i);
        // A ledger delegate already set is kept; a non-ledger column loses whatever delegate it
        // has.
        if (ledger && !qobject_cast<LedgerAmountDelegate*>(d))
            setItemDelegateForColumn(i, new LedgerAmountDelegate(this));
        else if (!ledger && d)
            setItemDelegateForColumn(i, nullptr);
    }
}

void DataGrid::markSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // A row leaves marked_ only when none of its cells are still selected, and newly selected rows
    // are appended, so marking 5 and then 2 gives [5, 2].
    for (const QItemSelectionRange& r : deselected)
        for (int row = r.top(); row <= r.bottom(); ++row)
            if (!selectionModel()->isRowSelected(row, QModelIndex()))
                marked_.removeAll(row);
    for (const QItemSelectionRange& r : selected)
        for (int row = r.top(); row <= r.bottom(); ++row)
            if (!marked_.contains(row))
                marked_ << row;
}

void DataGrid::layoutChanged()
{
    // With grid number 0 the timer is never started, so nothing is stored.
    if (gridNumber_ > 0)
        saveTimer_->start();
}

void DataGrid::flushLayout()
{
    if (saveTimer_->isActive()) {
        saveTimer_->stop();
        if (gridNumber_ > 0)
            SaveGridLayout(this, gridNumber_);
    }
}

void DataGrid::updateGeometries()
{
    // The guard stops the recursion that setViewportMargins would cause by calling
    // updateGeometries again.
    if (inGeometry_)
        return;
    inGeometry_ = true;
    QTableView::updateGeometries();
    const int footerHeight = hasFooter() ? fontMetrics().height() + 8 : 0;
    if (footerHeight > 0) {
        const QMargins m = viewportMargins();
        // The bottom margin keeps room for the footer below the rows.
        setViewportMargins(m.left(), m.top(), m.right(), footerHeight);
        // the base class measured the viewport without the footer: take the rows' range again
        const int vh = viewport()->height();
        verticalScrollBar()->setPageStep(vh);
        // Example: with 1000 pixels of rows and a 300-pixel viewport, the range is 0 to 700.
        verticalScrollBar()->setRange(0, qMax(0, verticalHeader()->length() - vh));
        const QRect vg = viewport()->geometry();
        if (!verticalHeader()->isHidden())
            verticalHeader()->setGeometry(vg.left() - verticalHeader()->width(), vg.top(), verticalHeader()->width(), vh);
        // The footer sits just below the viewport, from the frame's edge to the viewport's right
        // edge.
        footer_->setGeometry(frameWidth(), vg.bottom() + 1, vg.right() + 1 - frameWidth(), footerHeight);
        footer_->raise();
        footer_->show();
    }
    footer_->update();
    inGeometry_ = false;
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only horizontal scrolling moves the footer's cells, so vertical scrolling does not repaint
    // it.
    if (dx)
        footer_->update();
}
