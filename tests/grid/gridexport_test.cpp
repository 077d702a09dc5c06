/*
 * Exports one grid's export table as CSV, xlsx, text, HTML and RTF, then reads each file back to
 * check its cells, header and footer. The fixture filters, sorts and reorders a small row set and
 * builds footers. BuildExportTable then captures what the grid shows, and each test writes that
 * table through ExportToFile. zipEntry and parseCsv are minimal readers for the written files. The
 * user home points at a temporary folder, so default and bare export paths land under its
 * Documents folder. Queued prompter answers decide the overwrite question.
 */
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "grid/exportwriters.h"
#include "grid/gridexport.h"
#include "support/fixture.h"
#include "support/scopedenvironment.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <zlib.h>

namespace {

// A file that cannot be opened reads as an empty array, so a missing file simply fails the later
// comparison.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parent folders are created first, so a path under a new folder works. ASSERT_TRUE inside this
// void helper returns only from the helper.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// One entry of a zip archive, read through its central directory and inflated with zlib.
// (QuaZip cannot share a process with the spreadsheet writer: both bring minizip's symbols.)
QByteArray zipEntry(const QString& archive, const QString& entry)
{
    const QByteArray zip = readFile(archive);
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    // The end-of-central-directory record is found by its signature, searching from the end. It is
    // 22 bytes long, so a truncated record gives an empty result.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return QByteArray();
    // Offset 16 of that record gives where the central directory starts, and offset 10 gives how
    // many entries it lists.
    qsizetype at = u32(end + 16);
    // Each central entry is a 46-byte fixed header followed by its name, extra and comment fields.
    // The loop stops once a header would run past the data.
    for (int n = u16(end + 10); n > 0 && at + 46 <= zip.size(); --n) {
        const int method = u16(at + 10);
        // The compressed size sits at offset 20 and the uncompressed size at 24. The local
        // header's offset is read at 42.
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int nameLen = u16(at + 28), extraLen = u16(at + 30), commentLen = u16(at + 32);
        const QByteArray name = zip.mid(at + 46, nameLen);
        const qsizetype local = u32(at + 42);
        at += 46 + nameLen + extraLen + commentLen;
        if (QString::fromUtf8(name) != entry)
            continue;
        // The local header is 30 bytes plus its own name and extra lengths, read at 26 and 28.
        // These can differ from the central copies, so they are read from the local header itself.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        const QByteArray raw = zip.mid(data, packed);
        // Method 0 means the entry is stored uncompressed, so the raw bytes are the content.
        if (method == 0)
            return raw;
        // The output is sized from the central directory's uncompressed size, and inflate runs
        // once with Z_FINISH. Any result other than Z_STREAM_END gives an empty array.
        QByteArray out(size, '\0');
        z_stream zs{};
        // Negative window bits select raw deflate with no zlib header, which is how zip entries
        // are stored.
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            return QByteArray();
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.constData()));
        zs.avail_in = raw.size();
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = out.size();
        const int rc = inflate(&zs, Z_FINISH);
        inflateEnd(&zs);
        return rc == Z_STREAM_END ? out : QByteArray();
    }
    return QByteArray();
}

// RFC 4180 reading: quoted fields with doubled quotes, commas and line breaks.
QVector<QStringList> parseCsv(const QString& text)
{
    QVector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote gives one quote character: "b""c" reads as b"c.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row << field;
            field.clear();
        } else if (c == '\r') {
        } else if (c == '\n') {
            // A row is kept only when a newline ends it, so text after the last newline is not
            // returned.
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

// A small list: the grid shows 名称, 数量 (quantity decimals) and 金额 (price decimals) in that
// order, hides 编码, sorts by 金额 descending and filters out the 停用 row.
class GridExportTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // exports are proposed in the user's documents: a home of the test's own
        ASSERT_TRUE(home_.isValid());
        env_.setUserHome(home_.path());
        ASSERT_TRUE(QDir(home_.path()).mkdir(QStringLiteral("Documents")));
        // With 1 quantity decimal and 2 price decimals, quantity 3 shows as "3.0" and amount
        // 20.456 as "20.46".
        App().QtyDecimals = 1;
        App().PriceDecimals = 2;
        rs.setFields({QStringLiteral("ID"), QStringLiteral("UserName"), QStringLiteral("Qty"), QStringLiteral("Amount"),
                      QStringLiteral("State")});
        add(1, QStringLiteral("螺丝,大号"), 12.5, 1000.0, QStringLiteral("在用"));
        // The names carry a comma, a formula-like text, and quotes with markup, to exercise each
        // writer's quoting and escaping.
        add(2, QStringLiteral("=HYPERLINK(\"x\")"), 3, 20.456, QStringLiteral("在用"));
        add(3, QStringLiteral("说\"明\"<b>"), 1, 300.0, QStringLiteral("在用"));
        add(4, QStringLiteral("停用品"), 99, 5000.0, QStringLiteral("停用"));
        RowFilter f;
        f.conditions << FilterCondition{QStringLiteral("State"), FilterCondition::NotEqual, QStringLiteral("停用")};
        rs.setFilter(f);
        // The filter drops the 停用 row, and the descending sort orders the rest as 1000, 300 and
        // 20.456. The table rows are therefore 螺丝,大号, then 说"明"<b>, then =HYPERLINK("x").
        rs.sortBy(QStringLiteral("Amount"), false);
        QVector<GridColumn> cols = BuildColumnsFromLists(QStringLiteral("ID,Amount,UserName,Qty"),
                                                             QStringLiteral("编码,金额,名称,数量"), QString(),
                                                             QStringLiteral("H,P,0,N"));
        // After the move, the order is ID, UserName, Qty, Amount. ID is hidden by its H format,
        // leaving 名称, 数量, 金额.
        cols.move(1, 3); // the user moved 金额 to the end
        // The footers are a label under 名称, a count of 3 visible rows, and a sum of 1000 + 300 +
        // 20.456 = 1320.456.
        const auto footers = BuildFootersFromLists(cols, QStringLiteral("UserName,Qty,Amount"),
                                                   QStringLiteral("fvtStaticText,fvtCount,fvtSum"));
        table = BuildExportTable(QStringLiteral("商品"), rs, cols, footers);
    }
    void add(int id, const QString& name, double qty, double amount, const QString& state)
    {
        rs.append();
        rs.setValue(QStringLiteral("ID"), id);
        rs.setValue(QStringLiteral("UserName"), name);
        rs.setValue(QStringLiteral("Qty"), qty);
        rs.setValue(QStringLiteral("Amount"), amount);
        rs.setValue(QStringLiteral("State"), state);
        rs.post();
    }
    QString exportAs(ExportFormat f, const QString& name)
    {
        QString written, error;
        // EXPECT rather than ASSERT, so a failed export still returns, and its error text is
        // printed.
        EXPECT_EQ(ExportToFile(table, f, name, &written, &error), ExportOutcome::Written) << error.toStdString();
        return written;
    }
    RowSet rs;
    ExportTable table;
    // The temporary home is removed when the fixture is destroyed.
    QTemporaryDir home_;
    ScopedEnvironment env_;
};

TEST_F(GridExportTest, TableHoldsWhatTheGridShows)
{
    EXPECT_EQ(table.titles, QStringList({QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("金额")}));
    ASSERT_EQ(table.rows.size(), 3);
    EXPECT_EQ(table.cellText(0, 0), QStringLiteral("螺丝,大号"));
    EXPECT_EQ(table.cellText(0, 1), QStringLiteral("12.5"));
    EXPECT_EQ(table.cellText(2, 1), QStringLiteral("3.0"));
    EXPECT_EQ(table.cellText(2, 2), QStringLiteral("20.46"));
    // The footer text is rounded like its column: the sum 1320.456 shows as "1320.46".
    EXPECT_EQ(table.footerText(0), QStringLiteral("合   计"));
    EXPECT_EQ(table.footerText(1), QStringLiteral("3"));
    EXPECT_EQ(table.footerText(2), QStringLiteral("1320.46"));
}

TEST_F(GridExportTest, CsvReadsBackWithQuotesCommasChineseAndGuardedFormulas)
{
    const QByteArray data = readFile(exportAs(ExportFormat::Csv, QStringLiteral("list")));
    // The file starts with the UTF-8 byte order mark, which is skipped before parsing.
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    const auto rows = parseCsv(QString::fromUtf8(data.mid(3)));
    // Five rows: the titles, three visible data rows and the footer.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], QStringList({QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("金额")}));
    EXPECT_EQ(rows[1], QStringList({QStringLiteral("螺丝,大号"), QStringLiteral("12.5"), QStringLiteral("1000")}));
    EXPECT_EQ(rows[2][0], QStringLiteral("说\"明\"<b>"));
    EXPECT_EQ(rows[3][0], QStringLiteral("'=HYPERLINK(\"x\")"));
    EXPECT_EQ(rows[3][2], QStringLiteral("20.456")); // the stored figure, not the two decimals shown
    EXPECT_EQ(rows[4], QStringList({QStringLiteral("合   计"), QStringLiteral("3"), QStringLiteral("1320.456")}));
    // The second argument marks a numeric value: a number starting with a minus is written as is,
    // while text starting with a minus gets an apostrophe.
    EXPECT_EQ(CsvField(QStringLiteral("-5"), true), QStringLiteral("-5")); // numbers are not guarded
    EXPECT_EQ(CsvField(QStringLiteral("-abc"), false), QStringLiteral("'-abc"));
}

TEST_F(GridExportTest, XlsxIsAWorkbookWithNumbersAsNumbersTitlesAndFooter)
{
    const QString path = exportAs(ExportFormat::Excel, QStringLiteral("商品"));
    // A bare name goes to the user save folder with .xlsx added.
    EXPECT_EQ(path, UserSaveFolder() + QStringLiteral("商品.xlsx"));
    const QString sheet = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    const QString strings = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/sharedStrings.xml")));
    ASSERT_FALSE(sheet.isEmpty());
    for (const char* s : {"名称", "金额", "螺丝,大号", "合   计"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
    // Either escaping of the quote inside XML text is accepted.
    EXPECT_TRUE(strings.contains(QStringLiteral("说&quot;明&quot;&lt;b&gt;")) ||
                strings.contains(QStringLiteral("说\"明\"&lt;b&gt;")));
    // numbers stay numbers (unrounded), in rows 2-4, and the footer sum in row 5
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"B2\" s=\"")) && sheet.contains(QStringLiteral("<v>12.5</v>"))) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>20.456</v>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"C5\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1320.456</v>")));
    const QString styles = QString::fromUtf8(zipEntry(path, QStringLiteral("xl/styles.xml")));
    // The quantity column's one decimal is expected as a number format of "0.0".
    EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"0.0\""))) << styles.toStdString();
}

TEST_F(GridExportTest, TextHtmlAndRtfCarryEveryCell)
{
    // Text export is tab-separated. The formula-like text is written unguarded, and the figures
    // are written as stored.
    const QStringList text = QString::fromUtf8(readFile(exportAs(ExportFormat::Text, QStringLiteral("t")))).split('\n');
    EXPECT_EQ(text[0], QStringLiteral("名称\t数量\t金额"));
    EXPECT_EQ(text[1], QStringLiteral("螺丝,大号\t12.5\t1000"));
    EXPECT_EQ(text[3], QStringLiteral("=HYPERLINK(\"x\")\t3\t20.456"));
    EXPECT_EQ(text[4], QStringLiteral("合   计\t3\t1320.456"));

    const QString html = QString::fromUtf8(readFile(exportAs(ExportFormat::Html, QStringLiteral("h"))));
    EXPECT_TRUE(html.contains(QStringLiteral("<th>名称</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("说&quot;明&quot;&lt;b&gt;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<b>\"")));
    // Numeric cells are right-aligned and the footer is bold, with the stored value rather than
    // the rounded one.
    EXPECT_TRUE(html.contains(QStringLiteral("<td align=\"right\">20.456</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>1320.456</b>")));

    const QByteArray rtf = readFile(exportAs(ExportFormat::Rtf, QStringLiteral("r")));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // 名 is U+540D = 21517, 螺 U+87BA is above 32767 and is written signed
    EXPECT_TRUE(rtf.contains("\\u21517?"));
    // 0x87BA is 34746, and read as signed 16 bits it is 34746 - 65536 = -30790.
    EXPECT_TRUE(rtf.contains(QByteArray("\\u") + QByteArray::number(int(qint16(0x87BA))) + "?"));
    // RTF carries the rounded footer text, unlike the text and HTML exports.
    EXPECT_TRUE(rtf.contains("1320.46"));
    EXPECT_EQ(RtfEscape(QStringLiteral("{a\\b}")), QStringLiteral("\\{a\\\\b\\}"));
}

TEST_F(GridExportTest, CancelAtTheOverwriteQuestionKeepsTheOldFileForEveryFormat)
{
    // For every format, a file is already in place. The first call is cancelled at the question,
    // and the second call is answered with IDOK.
    for (ExportFormat f : ExportFormats()) {
        const QString path = AppPath() + QStringLiteral("Save/old.") + ExportExtension(f);
        writeFile(path, "old contents");
        prompter().shown.clear();
        prompter().answers.push_back(IDCANCEL);
        QString written, error;
        EXPECT_EQ(ExportToFile(table, f, path, &written, &error), ExportOutcome::Cancelled);
        EXPECT_EQ(readFile(path), QByteArray("old contents")) << ExportExtension(f).toStdString();
        ASSERT_EQ(prompter().shown.size(), 1u);
        EXPECT_EQ(prompter().shown[0].text, QStringLiteral("文件已存在，要替换原文件吗？"));

        prompter().answers.push_back(IDOK);
        EXPECT_EQ(ExportToFile(table, f, path, &written, &error), ExportOutcome::Written);
        EXPECT_NE(readFile(path), QByteArray("old contents"));
    }
    // No file with ".part" in its name is left in Save after either outcome.
    EXPECT_TRUE(QDir(AppPath() + QStringLiteral("Save")).entryList(QDir::Hidden | QDir::Files).filter(".part").isEmpty());
}

TEST_F(GridExportTest, ExtensionRuleComparesTheRealSuffix)
{
    const QString save = UserSaveFolder();
    const struct {
        const char* typed;
        ExportFormat format;
        QString expected;
    } cases[] = {
        {"report", ExportFormat::Excel, save + "report.xlsx"},
        {"/tmp/Data.CSV", ExportFormat::Csv, "/tmp/Data.CSV"},
        {"/tmp/old.xls", ExportFormat::Excel, "/tmp/old.xls.xlsx"},
        {"/tmp/page.html", ExportFormat::Html, "/tmp/page.html"},
        {"/tmp/a.txt", ExportFormat::Rtf, "/tmp/a.txt.rtf"},
        {"/tmp/xcsv", ExportFormat::Csv, "/tmp/xcsv.csv"},
        {"  ", ExportFormat::Text, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithExportExtension(QString::fromUtf8(c.typed), c.format), c.expected) << c.typed;
}

TEST_F(GridExportTest, TheDefaultNameIsTheCaptionInTheUsersDocuments)
{
    EXPECT_EQ(DefaultExportPath(QStringLiteral("客户资料")), home_.path() + QStringLiteral("/Documents/客户资料.xlsx"));
    // A caption with a path part in it falls back to 导出数据.
    EXPECT_EQ(DefaultExportPath(QStringLiteral("../x")), home_.path() + QStringLiteral("/Documents/导出数据.xlsx"));
    const QString path = exportAs(ExportFormat::Excel, DefaultExportPath(QStringLiteral("客户资料")));
    EXPECT_TRUE(QFileInfo::exists(path));
    // A path that is not yet taken is written without any question.
    EXPECT_TRUE(prompter().shown.empty());
}

TEST_F(GridExportTest, AFolderInTheWayIsReportedNotOverwritten)
{
    QDir().mkpath(AppPath() + QStringLiteral("Save/dir.csv"));
    QString written, error;
    // A folder with the target's name makes the export fail with an error message instead of being
    // replaced.
    EXPECT_EQ(ExportToFile(table, ExportFormat::Csv, AppPath() + QStringLiteral("Save/dir.csv"), &written, &error),
              ExportOutcome::Failed);
    EXPECT_FALSE(error.isEmpty());
}

// Files a spreadsheet or another program reads again keep the figures as stored and codes as
// text: 000001 does not become 1, 70.339 does not become 70.34.
TEST_F(GridExportTest, CodesStayTextAndFiguresAsStored)
{
    ExportTable t;
    t.name = QStringLiteral("codes");
    t.titles = {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("金额")};
    // Each column's decimals entry goes with the row values: 编码 and 名称 take -1, and 金额 takes 2.
    t.decimals = {-1, -1, 2};
    t.rows = {{QStringLiteral("000001"), QStringLiteral("铅笔"), 70.339}, {QStringLiteral("1e5"), QStringLiteral("-5"), 0.1 + 0.2}};
    const QString dir = AppPath() + QStringLiteral("Save/");
    QDir().mkpath(dir);
    QString error;

    ASSERT_TRUE(WriteCsvExport(t, dir + QStringLiteral("c.csv"), &error));
    const auto csv = parseCsv(QString::fromUtf8(readFile(dir + QStringLiteral("c.csv")).mid(3)));
    ASSERT_EQ(csv.size(), 3);
    EXPECT_EQ(csv[1], QStringList({QStringLiteral("=\"000001\""), QStringLiteral("铅笔"), QStringLiteral("70.339")}));
    // Text that looks like a number is wrapped as ="..." so it stays text. 0.1 + 0.2 is written as
    // 0.3.
    EXPECT_EQ(csv[2], QStringList({QStringLiteral("=\"1e5\""), QStringLiteral("=\"-5\""), QStringLiteral("0.3")}));

    ASSERT_TRUE(WriteTextExport(t, dir + QStringLiteral("c.txt"), &error));
    // The text export writes codes without the wrapping used in CSV.
    EXPECT_EQ(QString::fromUtf8(readFile(dir + QStringLiteral("c.txt"))).split('\n').value(1),
              QStringLiteral("000001\t铅笔\t70.339"));

    ASSERT_TRUE(WriteHtmlExport(t, dir + QStringLiteral("c.htm"), &error));
    const QString html = QString::fromUtf8(readFile(dir + QStringLiteral("c.htm")));
    // Only the number-like code carries the text-format style attribute: 铅笔 is a plain cell and
    // the figure is right-aligned.
    EXPECT_TRUE(html.contains(QStringLiteral("<td style=\"mso-number-format:'\\@'\">000001</td><td>铅笔</td><td align=\"right\">70.339</td>")))
        << html.toStdString();
}

} // namespace

// The desktop proposes to save exports in the user's documents, not in the private program folder.
TEST(ExportPath, ProposedAndBareNamesGoToTheUserSaveFolder)
{
    // The user home is a temporary folder with a Documents folder created inside it.
    QTemporaryDir user;
    ScopedEnvironment env;
    env.setUserHome(user.path());
    ASSERT_TRUE(QDir(user.path()).mkdir(QStringLiteral("Documents")));
    const QString proposed = DefaultExportPath(QStringLiteral("商品库存"));
    const QString bare = WithExportExtension(QStringLiteral("月报"), ExportFormat::Csv);
    const QString folder = UserSaveFolder();
    EXPECT_EQ(proposed, folder + QStringLiteral("商品库存.xlsx"));
    EXPECT_EQ(bare, folder + QStringLiteral("月报.csv"));
    // The save folder is the Documents folder with a trailing slash, so a name appends directly to
    // it.
    EXPECT_EQ(folder, user.path() + QStringLiteral("/Documents/"));
}
