/*
 * Builds a report layout from a window's description, or refreshes the texts of a layout loaded
 * from file. BuildReportLayout works in a fixed order: standard bands, company header, vertical
 * offset, controls above the grid into the title band, the main grid as header, detail and summary
 * cell rows, controls below the grid into the summary band, then the page footer and restacking.
 * With generate false it only rewrites texts of views already named after the header or the
 * controls, the detail band's dataset when empty, and the Summary variables. CollectReportData
 * supplies the rows of the same main grid the detail band names.
 */
#include "printing/reportgenerator.h"
#include "app/rowset.h"
#include <climits>
#include <cmath>

namespace {
// 210 mm × 96 / 25.4 ≈ 793.7, rounded to 794.
constexpr double kPortraitWidth = 794; // A4 at 96 pixels per inch
// Horizontal offset of the table and of copied controls; page side margins are set to 0 so this
// offset is the margin.
constexpr double kTableLeft = 20;
// Height of every header, detail and summary cell, and of the page header and detail bands.
constexpr double kCellHeight = 24;
// Vertical space left between stacked bands.
constexpr double kBandGap = 20;
const char kCompanyName[] = "TiTtleCommanyName";
const char kCompanyAddress[] = "TiTtleCommanyAddress";

// Hidden columns and columns with no field get no cells and add nothing to the table width.
bool printable(const PrintColumn& c)
{
    return c.visible && !c.field.isEmpty();
}

// Starts at 20 and adds width + 1 per printable column, matching how cells advance; two columns of
// width 100 end at 20 + 101 + 101 = 222.
double tableRight(const PrintGrid& g)
{
    double x = kTableLeft;
    for (const PrintColumn& c : g.columns)
        if (printable(c))
            x += c.width + 1;
    return x;
}

ReportFont companyFont(double size, bool bold)
{
    ReportFont f;
    f.family = QStringLiteral("宋体");
    f.size = size;
    f.bold = bold;
    f.charset = 134;
    return f;
}

// Controls under a hidden parent and the two query controls are left out everywhere, including the
// offset calculations.
bool skipped(const PrintControl& c)
{
    return c.parentHidden || c.name == QLatin1String("edtQuery") || c.name == QLatin1String("lblQuery");
}

// Cells sit at the band's top with all four frame sides on; width + 1 makes neighbouring cells
// touch.
ReportView cell(const QString& name, double x, const PrintColumn& c, const ReportFont& font, ReportAlign align)
{
    ReportView v;
    v.name = name;
    v.left = x;
    v.top = 0;
    v.width = c.width + 1;
    v.height = kCellHeight;
    v.font = font;
    v.align = align;
    v.frame.setAll(true);
    return v;
}

// Bands keep their place on the design page in print order, so the designer shows them apart.
void restackBands(ReportLayout& layout)
{
    // Page footer comes last here although it is fourth in the standard band table.
    static const ReportBandKind order[] = {ReportBandKind::ReportTitle, ReportBandKind::PageHeader,
                                           ReportBandKind::MasterData, ReportBandKind::ReportSummary,
                                           ReportBandKind::PageFooter};
    // Example: a title 60 high stays at 20, the page header goes to 100, the detail band to 100 +
    // 24 + 20 = 144.
    double top = 20;
    for (ReportBandKind k : order)
        for (ReportBand& b : layout.bands)
            if (b.kind == k) {
                b.top = top;
                // Several bands of one kind stack in list order; bands of a kind not in the list
                // keep their tops.
                top += b.height + kBandGap;
            }
}
}

const PrintGrid* MainPrintGrid(const PrintSource& source)
{
    // The grid must be named GridMain and have a non-null, open dataset; the first match wins.
    for (const PrintGrid& g : source.grids)
        if (g.name == QLatin1String("GridMain") && g.dataset && g.dataset->isOpen())
            return &g;
    return nullptr;
}

void BuildReportLayout(ReportLayout& layout, bool generate, const PrintSource& source, int kind,
                       const CompanyInfo& company)
{
    const PrintGrid* main = MainPrintGrid(source);
    if (generate) {
        // Clears page settings, bands and variables; only the name survives.
        layout.clear();
        layout.addStandardBands();
        layout.page.marginLeftMm = layout.page.marginRightMm = 0; // views carry their own 20 px
        // A table wider than the portrait page turns the page; beyond that it is scaled to fit.
        if (main && tableRight(*main) + kTableLeft > kPortraitWidth)
            layout.page.landscape = true;
        // A page turned landscape still scales down a table wider than the landscape width.
        layout.page.fitToWidth = true;
    } else {
        // A designed layout keeps its bands; only missing standard ones are added.
        layout.ensureStandardBands();
        // Values of the last print must not show again when the window has none now.
        for (auto it = layout.variables.begin(); it != layout.variables.end(); ++it)
            if (it.key().startsWith(QLatin1String("Summary")))
                it.value().clear();
    }
    // A4 portrait gives 794, landscape 1122.52 rounded to 1123.
    const double pageWidth = std::round(layout.page.widthPx());
    // The bands are looked up again at each use instead of being held as pointers.
    auto title = [&]() { return layout.band(QLatin1String(kBandReportTitle)); };
    auto summary = [&]() { return layout.band(QLatin1String(kBandReportSummary)); };

    // Company header
    bool header = false;
    // A loaded layout counts as having a header only if it already holds the company-name view; a
    // generated one gets it only when kind > 0.
    if (!generate && layout.findView(QLatin1String(kCompanyName))) {
        header = true;
    } else if (generate && kind > 0) {
        ReportView name;
        name.name = QLatin1String(kCompanyName);
        name.font = companyFont(20, true);
        name.align = ReportAlign::Center;
        name.left = 0;
        name.top = 0;
        name.width = pageWidth;
        name.height = 30;
        ReportView address;
        address.name = QLatin1String(kCompanyAddress);
        address.font = companyFont(10, false);
        address.align = ReportAlign::Center;
        address.valign = ReportVAlign::Center;
        address.left = 0;
        address.top = name.bottom();
        address.width = pageWidth;
        address.height = 20;
        title()->views.append(name);
        title()->views.append(address);
        title()->stretchTo(address.bottom());
        header = true;
    }
    // Header texts are refreshed in both modes, whenever the views exist.
    if (ReportView* v = layout.findView(QLatin1String(kCompanyName)))
        v->text = company.name;
    if (ReportView* v = layout.findView(QLatin1String(kCompanyAddress)))
        v->text = QStringLiteral("  地址：") + company.address + QStringLiteral("     ") + QStringLiteral("电话：") +
                  company.tel + QStringLiteral("  传真：") + company.fax;
    // The loop below leaves the top of the last grid in source.grids here.
    int gridTop = INT_MAX; // without any grid every control stands above it
    for (const PrintGrid& g : source.grids)
        gridTop = g.top;

    // Window tops move down by 40 (20 without the header) on the page; the title band starts at
    // 20. A window whose first controls sit higher than 30 would print them over the address
    // line, so then they all move down until the first starts under it.
    double offset = 0;
    if (header) {
        int firstAbove = INT_MAX;
        for (const PrintControl& c : source.controls)
            if (c.top <= gridTop && !skipped(c))
                firstAbove = std::min(firstAbove, c.top);
        const ReportView* address = layout.findView(QLatin1String(kCompanyAddress));
        const double headerBottom = address ? address->bottom() : 50;
        // Example: address bottom 50 and first control at 10 gives offset 40; first control at 45
        // gives 20; no control above gives 20.
        offset = firstAbove == INT_MAX ? 20 : std::max(20.0, headerBottom - firstAbove);
    }

    // Topmost control below the grid; lower controls keep their distance from it.
    int firstBelow = INT_MAX;
    for (const PrintControl& c : source.controls)
        if (c.top > gridTop && !skipped(c))
            firstBelow = std::min(firstBelow, c.top);

    auto copyControl = [&](const PrintControl& c, bool above) {
        if (skipped(c))
            return;
        // a new layout gets only controls that say something; a designed one keeps its views
        if (generate && c.text.trimmed().isEmpty())
            return;
        // Refresh mode never adds views; it only copies the control's text into a view of the same
        // name, compared case-insensitively.
        if (!generate) {
            if (ReportView* v = layout.findView(c.name))
                v->text = c.text;
            return;
        }
        // Also skips a control whose name matches, ignoring case, a view added earlier, including
        // a header cell.
        if (layout.findView(c.name))
            return; // each control once
        ReportView v;
        v.name = c.name;
        v.text = c.text;
        v.font = c.font;
        // The label showing the window caption is centred across the whole page, 30 high.
        if (c.kind == PrintControl::Label && c.text == source.caption && !source.caption.isEmpty()) {
            v.left = 0;
            v.width = pageWidth;
            v.height = 30;
            v.align = ReportAlign::Center;
        } else {
            // Shifted right by the same 20 as the table.
            v.left = c.left + kTableLeft;
            v.width = c.width;
            v.height = c.height;
        }
        if (above) {
            // Example: a control at top 10 with offset 40 lands at 50 in the title band.
            v.top = c.top + offset;
            title()->views.append(v);
            title()->stretchTo(v.bottom());
        } else {
            // Controls below the grid keep their rows, the first 28 below the summary's top.
            v.top = 28 + (c.top - firstBelow);
            summary()->views.append(v);
            summary()->stretchTo(v.bottom());
        }
    };

    // Fields above the grid (those level with its top count as above)
    for (const PrintControl& c : source.controls)
        if (c.top <= gridTop)
            copyControl(c, true);

    // Table
    layout.variables.insert(QStringLiteral(" cate1"), QString());
    // In both modes each printable column with footer text then becomes variable Summary<field>,
    // which generated summary cells show as [Summary<field>].
    if (main) {
        ReportBand* pageHeader = layout.band(QLatin1String(kBandPageHeader));
        ReportBand* detail = layout.band(QLatin1String(kBandDetail));
        // Detail rows are bound to "<window>.<dataset>", the same prefix the body cell texts use.
        const QString dataset = source.windowName + QLatin1Char('.') + main->datasetName;
        if (generate) {
            detail->dataset = dataset;
            // Page header, detail and summary stand 20 apart below the title; restackBands later
            // sets the final tops.
            pageHeader->top = title()->top + title()->height + kBandGap;
            pageHeader->height = kCellHeight;
            detail->top = pageHeader->top + kCellHeight + kBandGap;
            detail->height = kCellHeight;
            summary()->top = detail->top + kCellHeight + kBandGap;
            summary()->stretchTo(kCellHeight);
            double x = kTableLeft;
            for (const PrintColumn& c : main->columns) {
                if (!printable(c))
                    continue;
                // Each printable column gets three cells at the same x, named Header, Body and
                // Summary plus the field name.
                ReportView h = cell(QStringLiteral("Header") + c.field, x, c, c.titleFont, c.titleAlign);
                h.text = c.title;
                h.fill = main->color;
                pageHeader->views.append(h);
                ReportView b = cell(QStringLiteral("Body") + c.field, x, c, c.font, c.align);
                // A field "Price" in window W and dataset Q gives [W.Q."Price"].
                b.text = QStringLiteral("[%1.%2.\"%3\"]").arg(source.windowName, main->datasetName, c.field);
                b.format = c.format;
                detail->views.append(b);
                ReportView s = cell(QStringLiteral("Summary") + c.field, x, c, c.font, c.align);
                // Columns without footer text still get an empty framed summary cell, so the
                // summary row keeps the table's width.
                if (!c.footer.isEmpty())
                    s.text = QLatin1Char('[') + QStringLiteral("Summary") + c.field + QLatin1Char(']');
                summary()->views.append(s);
                // Same step as tableRight, so the last cell ends at tableRight.
                x += c.width + 1;
            }
        } else if (detail->dataset.isEmpty()) {
            // A loaded layout keeps a dataset it already names.
            detail->dataset = dataset;
        }
        // Summary: the grid's footer values
        for (const PrintColumn& c : main->columns)
            if (printable(c) && !c.footer.isEmpty())
                layout.variables.insert(QStringLiteral("Summary") + c.field, c.footer);
    }

    // Fields below the grid
    for (const PrintControl& c : source.controls)
        if (c.top > gridTop)
            copyControl(c, false);

    // Only generated layouts get the page-number line; [PAGE#] and [TOTALPAGES] are filled in at
    // print time.
    if (generate) {
        ReportBand* footer = layout.band(QLatin1String(kBandPageFooter));
        ReportView page;
        page.name = QStringLiteral("PageNumber");
        page.text = QStringLiteral("第 [PAGE#] 页  共 [TOTALPAGES] 页");
        page.font = companyFont(9, false);
        page.align = ReportAlign::Center;
        page.left = 0;
        page.top = 0;
        page.width = pageWidth;
        page.height = 20;
        footer->views.append(page);
        footer->stretchTo(page.bottom());
        // Runs last, when every band has its final height, replacing the tops set above.
        restackBands(layout);
    }
}

ReportData CollectReportData(const PrintSource& source)
{
    ReportData data;
    // Uses the same grid test as BuildReportLayout, so the dataset added here carries the
    // datasetName the detail band refers to; with no open main grid the data is empty.
    if (const PrintGrid* main = MainPrintGrid(source))
        data.addDataset(ReportDataset::fromRowSet(main->datasetName, *main->dataset));
    return data;
}
