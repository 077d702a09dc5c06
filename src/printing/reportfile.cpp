/*
 * Converts report layouts to and from indented JSON text and stores them as ".Rep" files in the
 * report folder. Writing runs ReportLayoutToJson through viewToJson, fontToJson and frameToJson,
 * and SaveReportLayout hands the bytes to a QSaveFile. Reading runs LoadReportLayout into
 * ReportLayoutFromJson, which checks the format tag, the version and the bands array before
 * rebuilding each band and view field by field. number() and color() turn malformed or
 * out-of-range values into defaults instead of failing the load. Colours travel as "#" hex text in
 * both directions.
 */
#include "printing/reportfile.h"
#include "app/apppath.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

namespace {
// Written into every file and required, exactly, in the "format" key when reading.
const char kFormatTag[] = "shangtong-report";
// A file whose "version" is higher is refused; a missing version reads as 0 and is accepted.
constexpr int kFormatVersion = 1;
constexpr int kMaxNameChars = 80; // keeps the UTF-8 file name well under 255 bytes

// Anything other than Center or Right is written as "left", which is also what alignFrom falls
// back to.
const char* alignName(ReportAlign a)
{
    switch (a) {
    case ReportAlign::Center: return "center";
    case ReportAlign::Right: return "right";
    default: return "left";
    }
}

// Unknown or missing text reads as Left, so a misspelt value still loads.
ReportAlign alignFrom(const QString& s)
{
    if (s == QLatin1String("center"))
        return ReportAlign::Center;
    if (s == QLatin1String("right"))
        return ReportAlign::Right;
    return ReportAlign::Left;
}

// Top and Bottom get their own names; every other value is written as "center", the default
// valignFrom returns.
const char* valignName(ReportVAlign a)
{
    switch (a) {
    case ReportVAlign::Top: return "top";
    case ReportVAlign::Bottom: return "bottom";
    default: return "center";
    }
}

// Unknown or missing text reads as Center, matching the struct's default.
ReportVAlign valignFrom(const QString& s)
{
    if (s == QLatin1String("top"))
        return ReportVAlign::Top;
    if (s == QLatin1String("bottom"))
        return ReportVAlign::Bottom;
    return ReportVAlign::Center;
}

// Numbers from a file: anything not finite or out of a sane range becomes the fallback.
double number(const QJsonObject& o, const char* key, double fallback, double lo = -100000, double hi = 100000)
{
    // Only a JSON number counts: a numeric string such as "12" also yields the fallback.
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    return (std::isfinite(d) && d >= lo && d <= hi) ? d : fallback;
}

// A missing key or a non-string value keeps the fallback; an empty string reads as 0
// (transparent); text that does not parse also gives the fallback.
quint32 color(const QJsonObject& o, const char* key, quint32 fallback)
{
    quint32 c = fallback;
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isString() && !ReportColorFromText(v.toString(), &c))
        return fallback;
    return c;
}

QJsonObject fontToJson(const ReportFont& f)
{
    // The colour goes out as text so the file stays readable by hand.
    return QJsonObject{{"family", f.family}, {"size", f.size}, {"bold", f.bold}, {"italic", f.italic},
                       {"underline", f.underline}, {"charset", f.charset},
                       {"color", ReportColorToText(f.color)}};
}

ReportFont fontFromJson(const QJsonObject& o)
{
    ReportFont f;
    // toString(f.family) keeps the default family when the key is missing or not a string.
    f.family = o.value(QLatin1String("family")).toString(f.family);
    // Sizes outside 1..500 points keep the default 10.
    f.size = number(o, "size", f.size, 1, 500);
    // Missing flags read as false.
    f.bold = o.value(QLatin1String("bold")).toBool();
    f.italic = o.value(QLatin1String("italic")).toBool();
    f.underline = o.value(QLatin1String("underline")).toBool();
    // The charset must lie in 0..255; a fractional value is truncated by the int conversion.
    f.charset = int(number(o, "charset", f.charset, 0, 255));
    f.color = color(o, "color", f.color);
    return f;
}

QJsonObject frameToJson(const ReportFrame& f)
{
    return QJsonObject{{"left", f.left}, {"top", f.top}, {"right", f.right}, {"bottom", f.bottom},
                       {"width", f.width}, {"color", ReportColorToText(f.color)}};
}

ReportFrame frameFromJson(const QJsonObject& o)
{
    ReportFrame f;
    // Sides missing from the file stay off.
    f.left = o.value(QLatin1String("left")).toBool();
    f.top = o.value(QLatin1String("top")).toBool();
    f.right = o.value(QLatin1String("right")).toBool();
    f.bottom = o.value(QLatin1String("bottom")).toBool();
    // Line widths outside 0..50 keep the default 1.
    f.width = number(o, "width", f.width, 0, 50);
    f.color = color(o, "color", f.color);
    return f;
}

QJsonObject viewToJson(const ReportView& v)
{
    QJsonObject o{{"name", v.name}, {"left", v.left}, {"top", v.top}, {"width", v.width},
                  {"height", v.height}, {"text", v.text}, {"font", fontToJson(v.font)},
                  {"frame", frameToJson(v.frame)}, {"align", alignName(v.align)},
                  {"valign", valignName(v.valign)}, {"wordWrap", v.wordWrap}};
    // Any fill with alpha 0 is written as an empty string, and the reader turns that into 0, so
    // 0x00FF0000 comes back as 0.
    o.insert(QLatin1String("fill"), (v.fill >> 24) == 0 ? QString() : ReportColorToText(v.fill));
    // The key is left out when empty; reading a missing key gives an empty string, so both cases
    // load the same.
    if (!v.format.isEmpty())
        o.insert(QLatin1String("format"), v.format);
    return o;
}

ReportView viewFromJson(const QJsonObject& o)
{
    ReportView v;
    v.name = o.value(QLatin1String("name")).toString();
    // Positions may be negative, down to -100000; width and height must be at least 0, otherwise
    // they keep the defaults 100 and 20.
    v.left = number(o, "left", 0);
    v.top = number(o, "top", 0);
    v.width = number(o, "width", v.width, 0);
    v.height = number(o, "height", v.height, 0);
    v.text = o.value(QLatin1String("text")).toString();
    // A missing or non-object font reads as an empty object, so fontFromJson returns the default
    // font.
    v.font = fontFromJson(o.value(QLatin1String("font")).toObject());
    v.frame = frameFromJson(o.value(QLatin1String("frame")).toObject());
    // No "fill" key means no fill.
    v.fill = color(o, "fill", 0);
    v.align = alignFrom(o.value(QLatin1String("align")).toString());
    v.valign = valignFrom(o.value(QLatin1String("valign")).toString());
    v.wordWrap = o.value(QLatin1String("wordWrap")).toBool();
    v.format = o.value(QLatin1String("format")).toString();
    return v;
}
}

// Opaque colours drop the alpha byte: 0xFF336699 gives "#336699"; 0x80336699 keeps all eight
// digits, "#80336699".
QString ReportColorToText(quint32 argb)
{
    if ((argb >> 24) == 0xFF)
        return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0'));
}

bool ReportColorFromText(const QString& text, quint32* argb)
{
    if (text.isEmpty()) { // no colour: transparent
        *argb = 0;
        return true;
    }
    // Only "#" followed by 6 or 8 more characters is considered.
    if (!text.startsWith(QLatin1Char('#')) || (text.size() != 7 && text.size() != 9))
        return false;
    bool ok = false;
    // Six digits get alpha FF added ("#336699" gives 0xFF336699); eight digits are taken as they
    // stand.
    const uint v = text.mid(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    *argb = text.size() == 7 ? (0xFF000000u | v) : v;
    return true;
}

QString SafeReportFileName(const QString& reportName)
{
    QString s;
    // Separators, control characters and DEL each become '_'; the name is trimmed first.
    for (QChar c : reportName.trimmed()) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            s += QLatin1Char('_');
        else
            s += c;
    }
    // Runs after the character mapping, so "a..b" becomes "a__b".
    s.replace(QLatin1String(".."), QLatin1String("__"));
    // Each pass replaces the first character, so the loop ends; ".x" becomes "_x".
    while (s.startsWith(QLatin1Char('.')))
        s[0] = QLatin1Char('_');
    // The cut is counted in QChars, not in bytes.
    if (s.size() > kMaxNameChars)
        s = s.left(kMaxNameChars);
    // An empty or all-blank name becomes "_", so the path always has a base name.
    if (s.isEmpty())
        s = QStringLiteral("_");
    // Checked only in debug builds.
    Q_ASSERT(IsSafeFileName(s));
    return s;
}

QString ReportFolder()
{
    return AppFile(QStringLiteral("Report/"));
}

QString ReportFilePath(const QString& reportName)
{
    // "Sales/Q1" gives "<report folder>Sales_Q1.Rep".
    return ReportFolder() + SafeReportFileName(reportName) + QStringLiteral(".Rep");
}

bool EnsureReportFolder()
{
    // QDir::mkpath also returns true when the folder already exists.
    return QDir().mkpath(ReportFolder());
}

QByteArray ReportLayoutToJson(const ReportLayout& layout)
{
    const ReportPage& p = layout.page;
    // Margins are a four-element array in the order left, top, right, bottom; the reader only uses
    // the array when it has exactly four entries.
    QJsonObject page{{"paper", p.paper}, {"widthMm", p.widthMm}, {"heightMm", p.heightMm},
                     {"orientation", p.landscape ? "landscape" : "portrait"},
                     {"margins", QJsonArray{p.marginLeftMm, p.marginTopMm, p.marginRightMm, p.marginBottomMm}},
                     {"fitToWidth", p.fitToWidth}};
    QJsonArray bands;
    for (const ReportBand& b : layout.bands) {
        QJsonArray views;
        for (const ReportView& v : b.views)
            views.append(viewToJson(v));
        QJsonObject band{{"name", b.name}, {"kind", BandKindName(b.kind)}, {"top", b.top},
                         {"height", b.height}, {"views", views}};
        // The dataset key is written only for bands that name one.
        if (!b.dataset.isEmpty())
            band.insert(QLatin1String("dataset"), b.dataset);
        bands.append(band);
    }
    QJsonObject vars;
    // Variables become one JSON object; QMap iterates keys in sorted order, so output is stable.
    for (auto it = layout.variables.cbegin(); it != layout.variables.cend(); ++it)
        vars.insert(it.key(), it.value());
    QJsonObject root{{"format", kFormatTag}, {"version", kFormatVersion}, {"name", layout.name},
                     {"page", page}, {"bands", bands}, {"variables", vars}};
    // Indented output keeps the file readable and diffable.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ReportLayoutFromJson(const QByteArray& json, ReportLayout& layout, QString* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (doc.isNull() || !doc.isObject())
        return fail(pe.errorString());
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String(kFormatTag))
        return fail(QStringLiteral("not a report layout"));
    // Only a newer version is refused; older files go through the same field-by-field reading.
    if (root.value(QLatin1String("version")).toInt() > kFormatVersion)
        return fail(QStringLiteral("written by a newer version"));
    if (!root.value(QLatin1String("bands")).isArray())
        return fail(QStringLiteral("no bands"));

    // Built in a local copy and assigned at the end, so every failure path leaves the caller's
    // layout unchanged.
    ReportLayout out;
    out.name = root.value(QLatin1String("name")).toString();
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    out.page.paper = page.value(QLatin1String("paper")).toString(out.page.paper);
    out.page.widthMm = number(page, "widthMm", out.page.widthMm, 10, 5000);
    out.page.heightMm = number(page, "heightMm", out.page.heightMm, 10, 5000);
    out.page.landscape = page.value(QLatin1String("orientation")).toString() == QLatin1String("landscape");
    // Missing fitToWidth reads as true, matching the struct default.
    out.page.fitToWidth = page.value(QLatin1String("fitToWidth")).toBool(true);
    const QJsonArray m = page.value(QLatin1String("margins")).toArray();
    // Each margin is replaced only when it is a finite number from 0 up to, but not including,
    // 500; non-numbers read as -1 and keep the default.
    if (m.size() == 4) {
        double* margins[] = {&out.page.marginLeftMm, &out.page.marginTopMm, &out.page.marginRightMm,
                             &out.page.marginBottomMm};
        for (int i = 0; i < 4; ++i) {
            const double d = m[i].toDouble(-1);
            if (std::isfinite(d) && d >= 0 && d < 500)
                *margins[i] = d;
        }
    }
    // A non-object entry reads as an empty object, whose missing kind then fails the whole load.
    for (const QJsonValue& bv : root.value(QLatin1String("bands")).toArray()) {
        const QJsonObject bo = bv.toObject();
        ReportBand b;
        b.name = bo.value(QLatin1String("name")).toString();
        // One unknown kind rejects the whole file, not just that band.
        if (!BandKindFromName(bo.value(QLatin1String("kind")).toString(), &b.kind))
            return fail(QStringLiteral("unknown band kind"));
        b.top = number(bo, "top", 0);
        // Negative or invalid heights become 0.
        b.height = number(bo, "height", 0, 0);
        b.dataset = bo.value(QLatin1String("dataset")).toString();
        for (const QJsonValue& vv : bo.value(QLatin1String("views")).toArray())
            b.views.append(viewFromJson(vv.toObject()));
        out.bands.append(b);
    }
    const QJsonObject vars = root.value(QLatin1String("variables")).toObject();
    // Non-string variable values become empty strings.
    for (auto it = vars.begin(); it != vars.end(); ++it)
        out.variables.insert(it.key(), it.value().toString());
    layout = out;
    return true;
}

bool LoadReportLayout(const QString& path, ReportLayout& layout, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return ReportLayoutFromJson(f.readAll(), layout, error);
}

bool SaveReportLayout(const QString& path, const ReportLayout& layout, QString* error)
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit leaves the old file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(ReportLayoutToJson(layout)) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
