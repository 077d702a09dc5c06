// The import dialog: choosing the source, the preview, lining up columns and importing.
#include "app/dataservices.h"
#include "app/uiservices.h"
#include "dataimport/ui/dataimportdialog.h"
#include "dataimport/xlsxreader.h"
#include "support/fixture.h"
#include "support/importfiles.h"
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QStringEncoder>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
// Stands in for the file dialogs: a save always answers the path given here and an open answers an
// empty string. It is installed with SetFileChooser just around the refused-rows export and reset
// to nullptr after it, so later dialogs are not answered by it.
class SaveTo : public FileChooser {
public:
    explicit SaveTo(QString path) : path_(std::move(path)) {}
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(const QString&, const QString&, const QString&) override { return path_; }

private:
    QString path_;
};

// Polls every 10 ms, at most 200 more times, for the active modal widget named frmBaseSelect and
// runs f on it once it appears. It must be scheduled before the click that opens that modal, since
// the click does not return while the modal is open; the timer then fires inside the modal's own
// event loop. If the modal never shows, f never runs.
void whenModal(std::function<void(QWidget*)> f, int tries = 200)
{
    // f and tries are captured by value because the timer fires after whenModal has returned.
    QTimer::singleShot(10, [f, tries] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->objectName() == QLatin1String("frmBaseSelect"))
            f(w);
        else if (tries > 0)
            whenModal(f, tries - 1);
    });
}

// Returns the items' texts in list order, so a whole column list can be compared with one EXPECT.
QStringList texts(QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Each test starts from a workbook with one sheet 商品: a header row and three rows. The first code
// is the number 1001.0, the second row's price 不详 is no number, and the third row's spec is empty.
class DataImportDialogTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        file_ = path(QStringLiteral("goods.xlsx"));
        ASSERT_TRUE(WriteXlsxFile(file_, {{QStringLiteral("商品"),
                                           {{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"),
                                             QStringLiteral("国际码"), QStringLiteral("售价")},
                                            {1001.0, QStringLiteral("牙刷"), QStringLiteral("软毛"), QStringLiteral("690001"), 6.5},
                                            {QStringLiteral("A2"), QStringLiteral("牙膏"), QStringLiteral("120g"), QStringLiteral("690002"),
                                             QStringLiteral("不详")},
                                            {QStringLiteral("A3"), QStringLiteral("毛巾"), QString(), QStringLiteral("690003"), 9.0}}}}));
    }
    // Answers the source modal with the first source type and the workbook path. answered stays
    // false if the modal never opened, which fails the test instead of hanging.
    void chooseSource(DataImportDialog& d)
    {
        bool answered = false;
        whenModal([&](QWidget* w) {
            w->findChild<QComboBox*>(QStringLiteral("cbxType"))->setCurrentIndex(0);
            w->findChild<QLineEdit*>(QStringLiteral("edtName"))->setText(file_);
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("bbOK")), Qt::LeftButton);
            answered = true;
        });
        // Returns only after the modal has closed, so whenModal's callback has run by the time
        // answered is checked.
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("bbSelectDb")), Qt::LeftButton);
        ASSERT_TRUE(answered);
    }
    void click(DataImportDialog& d, const char* name)
    {
        // findChild yields null for an unknown name, so a misspelt button name crashes here.
        QTest::mouseClick(d.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }
    QString file_;
};

TEST_F(DataImportDialogTest, PreviewMatchingAndImport)
{
    DataImportDialog d;
    d.show();
    chooseSource(d);
    auto* tables = d.findChild<QComboBox*>(QStringLiteral("cbxTable"));
    auto* grid = d.findChild<QTableWidget*>(QStringLiteral("gridPreview"));
    auto* fields = d.findChild<QListWidget*>(QStringLiteral("lstFields"));
    auto* source = d.findChild<QListWidget*>(QStringLiteral("lstSource"));
    auto* matched = d.findChild<QListWidget*>(QStringLiteral("lstMatched"));
    EXPECT_EQ(tables->currentText(), QStringLiteral("商品"));

    // The preview shows the sheet's rows under their sheet row numbers, the header row first.
    ASSERT_EQ(grid->rowCount(), 4);
    // One grid column for each of the sheet's five columns.
    ASSERT_EQ(grid->columnCount(), 5);
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("国际码"));
    // Grid row 1 is sheet row 2, because the header row is sheet row 1 and is shown as grid row 0.
    EXPECT_EQ(grid->verticalHeaderItem(1)->text(), QStringLiteral("2"));
    EXPECT_TRUE(grid->item(0, 0)->font().bold());
    // The numeric cell 1001.0 is shown without a decimal part.
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("1001"));
    EXPECT_EQ(grid->item(2, 1)->text(), QStringLiteral("牙膏"));

    // Proposed by caption: 编号, 名称, 规格; the rest waits in the source list.
    EXPECT_EQ(texts(matched), (QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格")}));
    // The marker always stays last in the source list.
    EXPECT_EQ(texts(source), (QStringList{QStringLiteral("国际码"), QStringLiteral("售价"), QStringLiteral("*空字段")}));
    // The current destination field is the one after the three matched ones.
    EXPECT_EQ(fields->currentItem()->text(), QStringLiteral("型号"));

    // 国际码 to 条形码 (the tenth field): six empty fields first, the marker staying in its list.
    source->setCurrentRow(2);
    // The six markers fill fields 4 to 9, so the next column goes onto the tenth. Each marker
    // stays in the source list, so the selection stays on it.
    for (int i = 0; i < 6; ++i)
        click(d, "bbAdd");
    EXPECT_EQ(source->currentItem()->text(), QStringLiteral("*空字段"));
    // Source row 0 is 国际码. Once it is added, it leaves the source list and the current field moves
    // on to the eleventh, 参考进价.
    source->setCurrentRow(0);
    click(d, "bbAdd");
    EXPECT_EQ(fields->currentItem()->text(), QStringLiteral("参考进价"));
    EXPECT_EQ(texts(source), (QStringList{QStringLiteral("售价"), QStringLiteral("*空字段")}));
    // 售价 put on 参考进价 by mistake goes back with "→".
    source->setCurrentRow(0);
    click(d, "bbAdd");
    EXPECT_EQ(matched->currentItem()->text(), QStringLiteral("售价"));
    click(d, "bbRemove");
    EXPECT_EQ(texts(source), (QStringList{QStringLiteral("售价"), QStringLiteral("*空字段")}));
    // 3 proposed + 6 markers + 国际码 = 10, so 售价 is no longer in the matched list.
    EXPECT_EQ(matched->count(), 10);

    // Row 3's price is no number but 售价 is not imported now: all three go in.
    click(d, "bbOK");
    EXPECT_TRUE(prompter().lastText().startsWith(QStringLiteral("数据导入成功!"))) << prompter().lastText().toStdString();
    // No source column goes onto a price field, so the row with 不详 is imported like the rest.
    EXPECT_EQ(d.lastOutcome().added, 3);
    // The code that was the number 1001.0 is stored as the text 1001.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT BarCode || '/' || Spec FROM Goods WHERE UserCode='1001'")).toString(),
              QStringLiteral("690001/软毛"));

    // Another destination lists its own fields and proposes again.
    d.findChild<QComboBox*>(QStringLiteral("cbxTarget"))->setCurrentIndex(1);
    // Index 1 of cbxTarget is the customer destination.
    EXPECT_EQ(fields->item(0)->text(), QStringLiteral("客户编号"));
    // 规格 is not proposed here, since only 编号 and 名称 match customer fields.
    EXPECT_EQ(texts(matched), (QStringList{QStringLiteral("编号"), QStringLiteral("名称")}));
}

// A refused row: its number and reason are shown, nothing is written, and the refused rows
// can be saved; a matched list of one entry does nothing at all.
TEST_F(DataImportDialogTest, RefusedRowsAreShownAndCanBeSaved)
{
    DataImportDialog d;
    d.show();
    chooseSource(d);
    auto* source = d.findChild<QListWidget*>(QStringLiteral("lstSource"));
    auto* matched = d.findChild<QListWidget*>(QStringLiteral("lstMatched"));
    auto* exportButton = d.findChild<QPushButton*>(QStringLiteral("bbExportRefused"));
    // No run has been made yet, so there are no refused rows to save.
    EXPECT_FALSE(exportButton->isEnabled());
    // 售价 onto 参考售价 (field 12): 规格 is matched, eight empty fields follow.
    source->setCurrentRow(2);
    // The eight markers fill fields 4 to 11 after the three proposed ones.
    for (int i = 0; i < 8; ++i)
        click(d, "bbAdd");
    // The source list is now 国际码, 售价, 空字段, so row 1 is 售价. It lands on field 12, at matched index
    // 11.
    source->setCurrentRow(1);
    click(d, "bbAdd");
    ASSERT_EQ(matched->item(11)->text(), QStringLiteral("售价"));
    const int goods = QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt();
    click(d, "bbOK");
    // Row 3 is 牙膏's sheet row, counting the header as row 1.
    EXPECT_TRUE(prompter().lastText().contains(QStringLiteral("第3行：参考售价「不详」不是数字"))) << prompter().lastText().toStdString();
    // The other two rows are valid, but the refusal keeps them out too.
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), goods);
    ASSERT_TRUE(exportButton->isEnabled());

    const QString saved = path(QStringLiteral("refused.xlsx"));
    SetFileChooser(std::make_unique<SaveTo>(saved));
    click(d, "bbExportRefused");
    SetFileChooser(nullptr);
    const ResultOf<SourceTable> back = ReadXlsxSheet(saved, QString());
    ASSERT_TRUE(back) << back.message().toStdString();
    ASSERT_EQ(back.value().rowCount(), 1);
    // The saved file's columns are 行号, 原因 and then the source columns, so index 3 is the source's
    // 名称.
    EXPECT_EQ(back.value().rows[0][3].toString(), QStringLiteral("牙膏"));

    // Removes from the end until one entry is left.
    while (matched->count() > 1) {
        matched->setCurrentRow(matched->count() - 1);
        click(d, "bbRemove");
    }
    const size_t shown = prompter().shown.size();
    click(d, "bbOK");
    // With one matched entry, OK shows no message and, as the next check shows, writes nothing.
    EXPECT_EQ(prompter().shown.size(), shown);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Goods")).toInt(), goods);
}

// A file that is no workbook is reported when it is chosen, and the dialog keeps its state.
TEST_F(DataImportDialogTest, ASourceThatCannotBeOpenedIsReported)
{
    const QString bad = path(QStringLiteral("broken.xlsx"));
    // The .xlsx name is kept, but the bytes are no zip archive, so the workbook reader fails on
    // it.
    ASSERT_TRUE(WriteBytes(bad, "not a zip"));
    DataImportDialog d;
    EXPECT_FALSE(d.openSource(ImportSourceForFile(bad)));
    EXPECT_TRUE(prompter().lastText().startsWith(QStringLiteral("打开数据库出错!")));
    // The failed open leaves the table list empty.
    EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("cbxTable"))->count(), 0);
}
// A title above the headers is passed over and the preview shows it; a click on a row's number
// makes that row the header. A text table's encoding is shown and can be chosen.
TEST_F(DataImportDialogTest, HeaderRowByClickAndEncodingByChoice)
{
    const QString file = path(QStringLiteral("titled.csv"));
    QStringEncoder gb("GB18030");
    // The file is GB18030 bytes with a title line above the real header line.
    ASSERT_TRUE(WriteBytes(file, gb.encode(QStringLiteral("某某商行商品清单\n商品编号,商品名称\nG1,苹果\n"))));
    DataImportDialog d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_TRUE(d.openSource(ImportSourceForFile(file)));
    auto* grid = d.findChild<QTableWidget*>(QStringLiteral("gridPreview"));
    auto* matched = d.findChild<QListWidget*>(QStringLiteral("lstMatched"));
    auto* header = d.findChild<QLabel*>(QStringLiteral("lblHeader"));
    // Grid rows: title, header and one data row.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("商品编号"));
    EXPECT_TRUE(grid->item(1, 0)->font().bold());
    // The header row is found on the second line, so only that row is bold.
    EXPECT_FALSE(grid->item(0, 0)->font().bold());
    EXPECT_TRUE(header->text().startsWith(QStringLiteral("标题行：第2行"))) << header->text().toStdString();
    EXPECT_EQ(texts(matched), (QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称")}));

    // Clicks the middle of the row's section in the vertical header, in viewport coordinates.
    const auto clickRowNumber = [&](int row) {
        QHeaderView* numbers = grid->verticalHeader();
        QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {},
                          QPoint(numbers->width() / 2, numbers->sectionViewportPosition(row) + numbers->sectionSize(row) / 2));
    };
    // Clicking row 0 makes the title line the header.
    clickRowNumber(0);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("某某商行商品清单"));
    EXPECT_TRUE(header->text().startsWith(QStringLiteral("标题行：第1行")));
    // With the title as header, the proposal either is empty or differs from the real columns.
    EXPECT_TRUE(matched->count() == 0 || texts(matched) != (QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称")}));
    clickRowNumber(1);
    EXPECT_EQ(texts(matched), (QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称")}));

    auto* source = d.findChild<QLabel*>(QStringLiteral("lblSource"));
    // The label shows the encoding that was detected, not one chosen by the user.
    EXPECT_TRUE(source->text().contains(QStringLiteral("编码：GB18030，自动识别"))) << source->text().toStdString();
    auto* encoding = d.findChild<QComboBox*>(QStringLiteral("cbxEncoding"));
    ASSERT_TRUE(encoding->isEnabled());
    // A programmatic setCurrentIndex does not emit activated, so the signal is emitted here as a
    // user's choice would emit it.
    const auto choose = [&](const char* name) {
        encoding->setCurrentIndex(encoding->findText(QLatin1String(name)));
        emit encoding->activated(encoding->currentIndex());
    };
    choose("UTF-8");
    // Reading GB18030 bytes as UTF-8 fails, and the message names the first line that holds such
    // bytes.
    EXPECT_TRUE(prompter().lastText().contains(QStringLiteral("第1行有不是UTF-8编码的字节"))) << prompter().lastText().toStdString();
    choose("GB18030");
    EXPECT_TRUE(source->text().endsWith(QStringLiteral("（编码：GB18030）"))) << source->text().toStdString();
    // Choosing GB18030 again restores the text and the proposal.
    EXPECT_EQ(texts(matched), (QStringList{QStringLiteral("商品编号"), QStringLiteral("商品名称")}));
}
// Missing basic data is listed once per name with its rows and the box that would add it.
TEST_F(DataImportDialogTest, MissingUnitsAreListedOncePerName)
{
    const QString file = path(QStringLiteral("units.csv"));
    // 箱 is in two rows and 桶 in one. This fixture adds no units of its own, unlike DataImportTest.
    ASSERT_TRUE(WriteBytes(file, QStringLiteral("商品编号,商品名称,计量单位\nG1,甲,箱\nG2,乙,箱\nG3,丙,桶\n").toUtf8()));
    DataImportDialog d;
    ASSERT_TRUE(d.openSource(ImportSourceForFile(file)));
    // The columns are proposed from the header line, so OK runs with 计量单位 already matched.
    click(d, "bbOK");
    const QString said = prompter().lastText();
    EXPECT_TRUE(said.contains(QStringLiteral("计量单位「箱」不存在（2 行）；勾选「自动增加不存在的单位、分类和地区」可自动增加"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("计量单位「桶」不存在（1 行）"))) << said.toStdString();
    // A missing name is reported once with its row count, not once for each row.
    EXPECT_FALSE(said.contains(QStringLiteral("第2行"))) << said.toStdString();
}
} // namespace
