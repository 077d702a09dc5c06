/*
 * Turns a live Qt window into a PrintSource: each printable widget that shows text becomes a
 * PrintControl, and each table view becomes a PrintGrid. A PrintControl holds the widget's text,
 * its kind, its position relative to the window and its font. DescribeWindow walks every
 * descendant and drops parts of compound widgets, other windows and marked parts through
 * insideCompound. It then sends table views to describeGrid and everything else through
 * controlText. A grid whose view has no RowSet gets one filled from the model's displayed rows;
 * the returned WindowPrintSource owns that set, so the grid's dataset pointer is valid only while
 * that object lives.
 */
#include "printing/ui/windowprintsource.h"
#include "app/rowset.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>

namespace {
// Uses the point size when the font has one. A font set in pixels has a pointSizeF() of -1, so its
// pixel size is converted at 96 pixels per inch; for example, 16 px gives 12 pt.
ReportFont reportFont(const QFont& f)
{
    ReportFont r;
    r.family = f.family();
    r.size = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
    r.bold = f.bold();
    r.italic = f.italic();
    r.underline = f.underline();
    return r;
}

// Maps a Qt::TextAlignmentRole value to a report alignment, testing right before centre. An absent
// value yields the fallback, and any other value, justify included, yields Left.
ReportAlign reportAlign(const QVariant& v, ReportAlign fallback)
{
    if (!v.isValid())
        return fallback;
    const int a = v.toInt();
    if (a & Qt::AlignRight)
        return ReportAlign::Right;
    if (a & Qt::AlignHCenter)
        return ReportAlign::Center;
    return ReportAlign::Left;
}

// A widget is left out when its kNoPrintProperty property converts to true; insideCompound applies
// this test to the widget and to every ancestor below the window.
bool notPrinted(const QWidget* w)
{
    return w->property(kNoPrintProperty).toBool();
}

// Parts of other widgets (the line edit inside a combo box, a table's editors, tool bars) are
// not controls of the window, nor is anything of another window (a dialog it owns, a child
// window of an MDI area) or a part the window marked as not printed.
bool insideCompound(const QWidget* w, const QWidget* window)
{
    if (w->isWindow() || notPrinted(w) || qobject_cast<const QMdiSubWindow*>(w))
        return true;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QComboBox*>(p) || qobject_cast<const QToolBar*>(p) ||
            qobject_cast<const QStatusBar*>(p) || qobject_cast<const QMenuBar*>(p) ||
            qobject_cast<const QMdiSubWindow*>(p) || p->isWindow() || notPrinted(p))
            return true;
    return false;
}

// Returns false for widgets with no printable text. Kind starts as TextField, so every successful
// branch except the label branch reports a field. Branch order matters where Qt types overlap:
// QDateTimeEdit is a QAbstractSpinBox, so it must be tested before the generic spin-box branch.
bool controlText(QWidget* w, PrintControl::Kind* kind, QString* text)
{
    *kind = PrintControl::TextField;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // A label that shows only a picture has nothing to print.
        if (l->text().isEmpty() && !l->pixmap().isNull())
            return false;
        *kind = PrintControl::Label;
        *text = l->text();
        // Plain-text captions lose their mnemonic markers. A doubled ampersand is parked as
        // QChar(1), single ones are removed, and then the parked ones come back, so "Save &&
        // &Close" prints as "Save & Close".
        if (l->textFormat() != Qt::RichText && !Qt::mightBeRichText(*text)) // "&D" marks a shortcut
            text->replace(QLatin1String("&&"), QString(QChar(1))).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
        return true;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->echoMode() != QLineEdit::Normal)
            return false; // never print what a password box holds
        *text = e->text();
        return true;
    }
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        *text = e->toPlainText();
        return true;
    }
    if (auto* e = qobject_cast<QTextEdit*>(w)) {
        *text = e->toPlainText();
        return true;
    }
    // A date edit that shows any time section prints both date and time; otherwise it prints only
    // the date. Both use fixed formats rather than the widget's own display format.
    if (auto* e = qobject_cast<QDateTimeEdit*>(w)) {
        *text = e->displayedSections() & QDateTimeEdit::TimeSections_Mask
                    ? e->dateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                    : e->date().toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    }
    if (auto* e = qobject_cast<QComboBox*>(w)) {
        *text = e->currentText();
        return true;
    }
    if (auto* e = qobject_cast<QAbstractSpinBox*>(w)) {
        *text = e->text();
        return true;
    }
    return false;
}

// The RowSet may be attached as a QObject* property named "rowSet" on either the view or its
// model. The view's property wins, and an object that is not a RowSet counts as none.
RowSet* rowSetOf(const QTableView* view)
{
    if (auto* rs = qobject_cast<RowSet*>(view->property("rowSet").value<QObject*>()))
        return rs;
    if (view->model())
        if (auto* rs = qobject_cast<RowSet*>(view->model()->property("rowSet").value<QObject*>()))
            return rs;
    return nullptr;
}

// Columns are read in visual order through the horizontal header, so moved columns print where the
// user sees them, while every model lookup uses the logical index. For example, if logical column
// 2 was dragged to the front, visual 0 maps to col 2, and its title, width and footer come from
// column 2.
PrintGrid describeGrid(QTableView* view, QWidget* window, WindowPrintSource& out)
{
    PrintGrid g;
    g.name = view->objectName();
    // The grid's place is the view's top edge in window coordinates; only the vertical position is
    // kept.
    g.top = view->mapTo(window, QPoint(0, 0)).y();
    g.color = view->palette().color(QPalette::Base).rgba(); // the grid's own colour
    QAbstractItemModel* model = view->model();
    RowSet* rs = rowSetOf(view);
    const QStringList footers = view->property("footerValues").toStringList();
    // Without a model, the grid has a name, top and colour but no columns and no dataset.
    if (!model)
        return g;
    QHeaderView* header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int col = header->logicalIndex(visual);
        PrintColumn c;
        c.title = model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        c.field = model->headerData(col, Qt::Horizontal, kPrintFieldRole).toString();
        if (c.field.isEmpty())
            c.field = rs ? rs->fieldName(col) : QStringLiteral("Col%1").arg(col + 1);
        c.width = view->columnWidth(col);
        // A zero-width column counts as hidden even when the view does not hide it.
        c.visible = !view->isColumnHidden(col) && c.width > 0;
        c.footer = model->headerData(col, Qt::Horizontal, kPrintFooterRole).toString();
        if (c.footer.isEmpty())
            c.footer = footers.value(col);
        c.format = model->headerData(col, Qt::Horizontal, kPrintFormatRole).toString();
        c.titleAlign = reportAlign(model->headerData(col, Qt::Horizontal, Qt::TextAlignmentRole), ReportAlign::Center);
        // Body alignment is taken from the first row only and applied to the whole column; an
        // empty model gives Left.
        c.align = model->rowCount() > 0
                      ? reportAlign(model->data(model->index(0, col), Qt::TextAlignmentRole), ReportAlign::Left)
                      : ReportAlign::Left;
        c.font = reportFont(view->font());
        c.titleFont = reportFont(header->font());
        g.columns.append(c);
    }
    if (rs) {
        g.dataset = rs;
        g.datasetName = rs->objectName().isEmpty() ? QStringLiteral("ADOQMain") : rs->objectName();
        return g;
    }
    // No record set behind the view: its displayed rows become one.
    auto owned = std::make_unique<RowSet>();
    // The copy holds every model column, hidden or not, as DisplayRole values, so it prints the
    // text the view shows rather than the underlying data.
    QStringList fields;
    for (int col = 0; col < model->columnCount(); ++col) {
        QString f = model->headerData(col, Qt::Horizontal, kPrintFieldRole).toString();
        fields.append(f.isEmpty() ? QStringLiteral("Col%1").arg(col + 1) : f);
    }
    owned->setFields(fields);
    for (int r = 0; r < model->rowCount(); ++r) {
        owned->append();
        for (int col = 0; col < model->columnCount(); ++col)
            owned->setValue(r, col, model->data(model->index(r, col), Qt::DisplayRole));
        owned->post();
    }
    g.dataset = owned.get();
    g.datasetName = model->objectName().isEmpty() ? QStringLiteral("Rows") : model->objectName();
    // The owned set moves into out after its raw pointer was stored in g. Moving the unique_ptr
    // leaves the RowSet in place, so g.dataset stays valid for as long as out keeps it.
    out.ownedRows.push_back(std::move(owned));
    return g;
}
}

// Unnamed controls are named from one counter shared by labels and edits. So an unnamed label,
// edit and label come out as Label1, Edit2, Label3.
WindowPrintSource DescribeWindow(QWidget* window)
{
    WindowPrintSource out;
    // Falls back to the class name so that an unnamed window still has an identifier.
    out.source.windowName = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                           : window->objectName();
    out.source.caption = window->windowTitle();
    int unnamed = 0;
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (insideCompound(w, window))
            continue;
        if (auto* table = qobject_cast<QTableView*>(w)) {
            out.source.grids.append(describeGrid(table, window, out));
            continue;
        }
        PrintControl c;
        if (!controlText(w, &c.kind, &c.text))
            continue;
        // A widget hidden while its parent is shown, or placed directly on the window, is skipped.
        // A widget hidden only because its container is hidden is kept and marked parentHidden
        // below.
        if (!w->isVisibleTo(window) && (w->parentWidget() == window || w->parentWidget()->isVisibleTo(window)))
            continue; // a hidden helper field (an ID behind a name) is not part of the form
        c.name = w->objectName();
        if (c.name.isEmpty())
            c.name = QStringLiteral("%1%2").arg(c.kind == PrintControl::Label ? QStringLiteral("Label")
                                                                              : QStringLiteral("Edit"))
                         .arg(++unnamed);
        const QPoint at = w->mapTo(window, QPoint(0, 0));
        c.left = at.x();
        c.top = at.y();
        c.width = w->width();
        c.height = w->height();
        c.parentHidden = w->parentWidget() != window && !w->parentWidget()->isVisibleTo(window);
        c.font = reportFont(w->font());
        out.source.controls.append(c);
    }
    return out;
}
