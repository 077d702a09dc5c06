#pragma once
#include <QMap>
#include <QString>
#include <QVector>

// The layout of a printed report: one page setting, named bands stacked down the page, views
// (text boxes) inside the bands, and report variables. Geometry is in screen pixels at 96 per
// inch, as the windows that generate layouts measure their controls; view tops are relative to
// their band. Colours are ARGB integers; a fill with alpha 0 means "no fill".

enum class ReportAlign { Left, Center, Right };
enum class ReportVAlign { Top, Center, Bottom };
enum class ReportBandKind { ReportTitle, PageHeader, MasterData, PageFooter, ReportSummary };

inline constexpr double kReportPixelsPerInch = 96.0;
double MmToReportPx(double mm);
double ReportPxToMm(double px);

struct ReportFont {
    QString family = QStringLiteral("宋体");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int charset = 134; // GB2312, kept for layouts that name it
    quint32 color = 0xFF000000;
    bool operator==(const ReportFont&) const = default;
};

struct ReportFrame {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 1;
    quint32 color = 0xFF000000;
    void setAll(bool on) { left = top = right = bottom = on; }
    bool any() const { return left || top || right || bottom; }
    bool operator==(const ReportFrame&) const = default;
};

struct ReportView {
    QString name;
    double left = 0;
    double top = 0; // relative to the band's top
    double width = 100;
    double height = 20;
    QString text; // may hold [Window.Dataset."Field"], [Variable], [PAGE#], [TOTALPAGES]
    ReportFont font;
    ReportFrame frame;
    quint32 fill = 0; // ARGB; alpha 0 = transparent
    ReportAlign align = ReportAlign::Left;
    ReportVAlign valign = ReportVAlign::Center;
    bool wordWrap = false;
    QString format; // number format of field values: "" as stored, "0.00", "N" quantity, "P" price
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool operator==(const ReportView&) const = default;
};

struct ReportBand {
    QString name;
    ReportBandKind kind = ReportBandKind::MasterData;
    double top = 0;    // position on the design page; printing stacks bands by kind
    double height = 0;
    QString dataset;   // master data bands: the dataset whose rows it repeats over
    QVector<ReportView> views;
    // Grows the band so that a view ending at bottom fits.
    void stretchTo(double bottom) { if (bottom > height) height = bottom; }
    bool operator==(const ReportBand&) const = default;
};

struct ReportPage {
    QString paper = QStringLiteral("A4");
    double widthMm = 210; // portrait size of the paper
    double heightMm = 297;
    bool landscape = false;
    double marginLeftMm = 0;
    double marginTopMm = 10;
    double marginRightMm = 0;
    double marginBottomMm = 10;
    // Content wider than the printable width is scaled down to fit instead of being cut off.
    bool fitToWidth = true;
    double widthPx() const;  // with orientation
    double heightPx() const; // with orientation
    bool operator==(const ReportPage&) const = default;
};

// The names by which the printing code finds its bands.
inline constexpr const char* kBandReportTitle = "BandReportTitle";
inline constexpr const char* kBandPageHeader = "BandPageHeader";
inline constexpr const char* kBandDetail = "BandDetail";
inline constexpr const char* kBandPageFooter = "BandPageFooter";
inline constexpr const char* kBandReportSummary = "BandReportSummary";

struct ReportLayout {
    QString name;
    ReportPage page;
    QVector<ReportBand> bands;
    QMap<QString, QString> variables;

    void clear();
    // The five bands of a generated report: title at 20, page header at 40, master data at 60,
    // page footer at 80, summary at 100, each of height 0.
    void addStandardBands();
    // Adds any of the five bands a loaded layout lacks, so that code finding them by name works.
    void ensureStandardBands();
    ReportBand* band(const QString& name);
    const ReportBand* band(const QString& name) const;
    ReportBand* firstBandOfKind(ReportBandKind kind);
    const ReportBand* firstBandOfKind(ReportBandKind kind) const;
    // The view of that name in any band (nullptr when none); bandIndex receives its band.
    ReportView* findView(const QString& name, int* bandIndex = nullptr);
    const ReportView* findView(const QString& name, int* bandIndex = nullptr) const;
    // The rightmost edge of all views: the width the content needs.
    double contentWidth() const;
    // A view name not yet used, made from prefix and a number.
    QString uniqueViewName(const QString& prefix) const;
    bool operator==(const ReportLayout&) const = default;
};

QString BandKindName(ReportBandKind kind);
bool BandKindFromName(const QString& name, ReportBandKind* kind);
// The caption a user sees for a band kind ("报表标题", "页眉", ...).
QString BandKindCaption(ReportBandKind kind);
