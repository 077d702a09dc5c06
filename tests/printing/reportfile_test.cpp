/*
 * Tests the report file format: JSON round trips, saving and loading, refusing unreadable files,
 * replacing out-of-range numbers, turning report names into file names, the Report folder path and
 * colour text. sampleLayout sets a non-default value on most properties, so an equality check
 * after reading back catches any field the writer or reader drops. The folder test uses
 * ProgramFolderTest's path for the program folder.
 */
#include "app/apppath.h"
#include "printing/reportfile.h"
#include "support/fixture.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Builds a landscape layout with one fully styled detail view and two variables.
ReportLayout sampleLayout()
{
    ReportLayout l;
    l.name = QStringLiteral("销售单");
    l.page.landscape = true;
    l.page.marginLeftMm = 7.5;
    l.page.fitToWidth = false;
    l.addStandardBands();
    ReportBand* detail = l.band(QLatin1String(kBandDetail));
    detail->dataset = QStringLiteral("frmSale.ADOQMain");
    detail->height = 24;
    ReportView v;
    v.name = QStringLiteral("BodyGoodsName");
    v.left = 20.5;
    v.top = 2;
    v.width = 121;
    v.height = 24;
    v.text = QStringLiteral("[frmSale.ADOQMain.\"GoodsName\"]");
    v.font.family = QStringLiteral("黑体");
    v.font.size = 12.5;
    v.font.bold = true;
    v.font.underline = true;
    // Colours are 0xAARRGGBB values, opaque here.
    v.font.color = 0xFF102030;
    v.frame.left = v.frame.bottom = true;
    v.frame.width = 2;
    v.fill = 0xFFC0DCC0;
    v.align = ReportAlign::Right;
    v.valign = ReportVAlign::Bottom;
    v.wordWrap = true;
    v.format = QStringLiteral("0.00");
    detail->views.append(v);
    l.variables.insert(QStringLiteral("SummaryTotal"), QStringLiteral("1,234.50"));
    // A name with a leading space and an empty value must survive the round trip.
    l.variables.insert(QStringLiteral(" cate1"), QString());
    return l;
}
}

TEST(ReportFile, JsonRoundTripKeepsEveryProperty)
{
    const ReportLayout original = sampleLayout();
    ReportLayout back;
    QString error;
    ASSERT_TRUE(ReportLayoutFromJson(ReportLayoutToJson(original), back, &error)) << error.toStdString();
    // Compares every property of the layout.
    EXPECT_TRUE(back == original);
    // The file is readable text that names bands and views.
    const QByteArray json = ReportLayoutToJson(original);
    EXPECT_TRUE(json.contains("\"BandDetail\""));
    // An opaque fill is written as lowercase #rrggbb.
    EXPECT_TRUE(json.contains("\"#c0dcc0\""));
}

TEST(ReportFile, SaveAndLoadThroughAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.Rep"));
    ASSERT_TRUE(SaveReportLayout(path, sampleLayout()));
    ReportLayout back;
    ASSERT_TRUE(LoadReportLayout(path, back));
    EXPECT_TRUE(back == sampleLayout());
}

TEST(ReportFile, UnreadableFilesCountAsMissing)
{
    QTemporaryDir dir;
    // LoadReportLayout must refuse each file content below.
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"garbage", QByteArray("\x01\x02 not json at all")},
        {"empty", QByteArray()},
        {"other json", QByteArray("{\"format\":\"something else\",\"bands\":[]}")},
        {"array", QByteArray("[1,2,3]")},
        {"bad band kind", QByteArray("{\"format\":\"shangtong-report\",\"bands\":[{\"kind\":\"nonsense\"}]}")},
        {"newer version", QByteArray("{\"format\":\"shangtong-report\",\"version\":99,\"bands\":[]}")},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".Rep"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        // Starting from a filled layout shows whether a failed load writes part of it.
        ReportLayout l = sampleLayout();
        EXPECT_FALSE(LoadReportLayout(path, l)) << c.name;
        EXPECT_TRUE(l == sampleLayout()) << c.name << ": a failed load must leave the layout alone";
    }
    ReportLayout l;
    // A file that does not exist is refused too.
    EXPECT_FALSE(LoadReportLayout(dir.filePath(QStringLiteral("missing.Rep")), l));
}

TEST(ReportFile, OutOfRangeNumbersFallBackInsteadOfBreakingTheLayout)
{
    // Holds a negative page width and band height, a 1e300 margin, a 1e308 view width and a zero
    // font size.
    const QByteArray json = "{\"format\":\"shangtong-report\",\"version\":1,\"page\":{\"widthMm\":-5,"
                            "\"margins\":[1e300,2,3,4]},\"bands\":[{\"name\":\"B\",\"kind\":\"masterData\","
                            "\"height\":-10,\"views\":[{\"name\":\"v\",\"width\":1e308,\"font\":{\"size\":0}}]}]}";
    ReportLayout l;
    ASSERT_TRUE(ReportLayoutFromJson(json, l));
    // The -5 mm width falls back to 210.
    EXPECT_EQ(l.page.widthMm, 210);
    EXPECT_EQ(l.page.marginLeftMm, ReportPage().marginLeftMm);
    // Only the bad margin is replaced; the other margins keep their values.
    EXPECT_EQ(l.page.marginTopMm, 2);
    // A negative band height is raised to 0 rather than reset to a default.
    EXPECT_EQ(l.bands[0].height, 0);
    EXPECT_EQ(l.bands[0].views[0].width, ReportView().width);
    EXPECT_EQ(l.bands[0].views[0].font.size, ReportFont().size);
}

TEST(ReportFile, UnsafeReportNamesBecomeSafeFileNames)
{
    // In these cases each separator, the dots shown and the control characters become underscores;
    // an empty or blank name becomes a single underscore.
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"销售单", "销售单"},
        {"进货/退货单", "进货_退货单"},
        {"..\\..\\etc", "______etc"},
        {"../secret", "___secret"},
        {".hidden", "_hidden"},
        {"a\nb\tc", "a_b_c"},
        {"", "_"},
        {"  ", "_"},
    };
    for (const auto& c : cases) {
        const QString safe = SafeReportFileName(QString::fromUtf8(c.name));
        EXPECT_EQ(safe, QString::fromUtf8(c.expected)) << c.name;
        EXPECT_TRUE(IsSafeFileName(safe)) << c.name;
    }
    // 300 such characters take 900 bytes in UTF-8; the name plus ".Rep" must fit in 255 bytes.
    const QString longName(300, QChar(0x5546)); // 300 Chinese characters
    EXPECT_LE(SafeReportFileName(longName).toUtf8().size() + 4, 255);
}

class ReportFileFolderTest : public ProgramFolderTest {};

TEST_F(ReportFileFolderTest, ReportFilesLiveInTheReportFolderOfTheProgramFolder)
{
    // The slash in the name becomes an underscore.
    EXPECT_EQ(ReportFilePath(QStringLiteral("库存/报表")), path(QStringLiteral("Report/库存_报表.Rep")));
    // Removing the folder makes EnsureReportFolder create it.
    QDir(path(QStringLiteral("Report"))).removeRecursively();
    ASSERT_TRUE(EnsureReportFolder());
    ASSERT_TRUE(SaveReportLayout(ReportFilePath(QStringLiteral("x")), sampleLayout()));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Report/x.Rep"))));
}

TEST(ReportFile, ColoursAsText)
{
    // Starts at 1 so that the reset to 0 from empty text is visible.
    quint32 c = 1;
    EXPECT_EQ(ReportColorToText(0xFF00FF80), QStringLiteral("#00ff80"));
    // A colour that is not opaque keeps its alpha, written as #aarrggbb.
    EXPECT_EQ(ReportColorToText(0x8000FF80), QStringLiteral("#8000ff80"));
    ASSERT_TRUE(ReportColorFromText(QStringLiteral("#00ff80"), &c));
    EXPECT_EQ(c, 0xFF00FF80u);
    ASSERT_TRUE(ReportColorFromText(QString(), &c));
    EXPECT_EQ(c, 0u);
    EXPECT_FALSE(ReportColorFromText(QStringLiteral("red"), &c));
    // Five hex digits are refused.
    EXPECT_FALSE(ReportColorFromText(QStringLiteral("#12345"), &c));
    EXPECT_FALSE(ReportColorFromText(QStringLiteral("#zzzzzz"), &c));
}
