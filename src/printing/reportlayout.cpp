/*
 * Implements the layout model's helpers: millimetre and pixel conversion at 96 per inch, page size
 * by orientation, standard band creation, and case-insensitive lookup of bands and views by name.
 * One table of the five standard bands feeds both adding all of them and adding only the missing
 * ones, so the names the generator looks up exist after either call. A second table maps band
 * kinds to the names stored in files and to the captions users see.
 */
#include "printing/reportlayout.h"
#include <algorithm>

// 210 mm gives 210 × 96 / 25.4 ≈ 793.7 px.
double MmToReportPx(double mm)
{
    return mm * kReportPixelsPerInch / 25.4;
}

double ReportPxToMm(double px)
{
    return px * 25.4 / kReportPixelsPerInch;
}

double ReportPage::widthPx() const
{
    // Width and height may be stored in either order; landscape takes the longer side, so A4
    // landscape is 297 mm ≈ 1122.5 px wide.
    return MmToReportPx(landscape ? std::max(widthMm, heightMm) : std::min(widthMm, heightMm));
}

double ReportPage::heightPx() const
{
    return MmToReportPx(landscape ? std::min(widthMm, heightMm) : std::max(widthMm, heightMm));
}

void ReportLayout::clear()
{
    // Resets the page to its defaults; the layout's name is kept.
    page = ReportPage();
    bands.clear();
    variables.clear();
}

namespace {
struct StandardBand {
    const char* name;
    ReportBandKind kind;
    double top;
};
// Tops 20 to 100 are only starting places; heights start at 0.
const StandardBand kStandardBands[] = {
    {kBandReportTitle, ReportBandKind::ReportTitle, 20},
    {kBandPageHeader, ReportBandKind::PageHeader, 40},
    {kBandDetail, ReportBandKind::MasterData, 60},
    {kBandPageFooter, ReportBandKind::PageFooter, 80},
    {kBandReportSummary, ReportBandKind::ReportSummary, 100},
};
}

// Appends all five whatever bands already exist; the generator calls it straight after clear().
void ReportLayout::addStandardBands()
{
    for (const StandardBand& s : kStandardBands) {
        ReportBand b;
        b.name = QLatin1String(s.name);
        b.kind = s.kind;
        b.top = s.top;
        bands.append(b);
    }
}

void ReportLayout::ensureStandardBands()
{
    for (const StandardBand& s : kStandardBands) {
        // Names compare ignoring case, so a band named "banddetail" counts as present.
        if (band(QLatin1String(s.name)))
            continue;
        ReportBand b;
        b.name = QLatin1String(s.name);
        b.kind = s.kind;
        b.top = s.top;
        bands.append(b);
    }
}

ReportBand* ReportLayout::band(const QString& name)
{
    // First match wins; the pointer points into bands and is no longer valid after bands
    // reallocates, for example on an append.
    for (ReportBand& b : bands)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

const ReportBand* ReportLayout::band(const QString& name) const
{
    // The const overload reuses the non-const search, which changes nothing.
    return const_cast<ReportLayout*>(this)->band(name);
}

ReportBand* ReportLayout::firstBandOfKind(ReportBandKind kind)
{
    for (ReportBand& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

const ReportBand* ReportLayout::firstBandOfKind(ReportBandKind kind) const
{
    return const_cast<ReportLayout*>(this)->firstBandOfKind(kind);
}

// Bands are searched in order and views in order within each band; bandIndex is written only on a
// match.
ReportView* ReportLayout::findView(const QString& name, int* bandIndex)
{
    for (int i = 0; i < bands.size(); ++i)
        for (ReportView& v : bands[i].views)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
                if (bandIndex)
                    *bandIndex = i;
                return &v;
            }
    return nullptr;
}

const ReportView* ReportLayout::findView(const QString& name, int* bandIndex) const
{
    return const_cast<ReportLayout*>(this)->findView(name, bandIndex);
}

double ReportLayout::contentWidth() const
{
    // Starting at 0, an empty layout gives 0, and views ending left of 0 cannot lower the result.
    double w = 0;
    for (const ReportBand& b : bands)
        for (const ReportView& v : b.views)
            w = std::max(w, v.right());
    return w;
}

QString ReportLayout::uniqueViewName(const QString& prefix) const
{
    // Tries prefix1, prefix2, … and returns the first unused; with Text1 and Text2 taken, "Text"
    // gives "Text3".
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!findView(name))
            return name;
    }
}

namespace {
struct KindName {
    ReportBandKind kind;
    const char* name;
    const char* caption;
};
// The name column is what files store; the caption column is what users see.
const KindName kKindNames[] = {
    {ReportBandKind::ReportTitle, "reportTitle", "报表标题"},
    {ReportBandKind::PageHeader, "pageHeader", "页眉"},
    {ReportBandKind::MasterData, "masterData", "主数据"},
    {ReportBandKind::PageFooter, "pageFooter", "页脚"},
    {ReportBandKind::ReportSummary, "reportSummary", "报表合计"},
};
}

QString BandKindName(ReportBandKind kind)
{
    for (const KindName& k : kKindNames)
        if (k.kind == kind)
            return QLatin1String(k.name);
    // An unknown kind gives an empty string.
    return QString();
}

bool BandKindFromName(const QString& name, ReportBandKind* kind)
{
    // Matching ignores case; on failure *kind is left unchanged.
    for (const KindName& k : kKindNames)
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            *kind = k.kind;
            return true;
        }
    return false;
}

QString BandKindCaption(ReportBandKind kind)
{
    for (const KindName& k : kKindNames)
        if (k.kind == kind)
            return QString::fromUtf8(k.caption);
    return QString();
}
