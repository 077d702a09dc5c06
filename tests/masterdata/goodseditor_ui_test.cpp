/*
 * Drives the GoodsEditor dialog against the BooksTest data. The fixture puts the shared goods
 * master set into append or edit state before each editor opens. It types text as input-method
 * commits followed by Tab, so each box's leave checks run. It reads saved values straight from
 * Goods. QueuedChooser stands in for the file dialog with queued paths, and prompter() and
 * picker() record messages and picks. The tests cover save-and-add, refused saves that keep typed
 * text, the cost method locking once the books start, and navigation that follows the list's
 * filter and order. They also cover pictures, attached documents, the opening stock grid,
 * category-derived codes and the browser's add path.
 */
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/uiservices.h"
#include "masterdata/masterkind.h"
#include "masterdata/ui/goodseditor.h"
#include "masterdata/ui/masterbrowser.h"
#include "masterdata/ui/masterbrowserwindows.h"
#include "masterdata/ui/masterdatawindows.h"
#include "app/ui/commandregistry.h"
#include "shell/mainwindow.h"
#include "support/booksfixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>

namespace {
// Returns the queued paths in order, and an empty string once the queue runs out. It records the
// folder of each open request.
class QueuedChooser : public FileChooser {
public:
    explicit QueuedChooser(std::deque<QString>* answers) : answers_(answers) {}
    QString openFile(const QString&, const QString& folder, const QString&) override
    {
        folders.push_back(folder);
        if (answers_->empty())
            return QString();
        QString a = answers_->front();
        answers_->pop_front();
        return a;
    }
    // No test saves a file, so this always returns an empty string.
    QString saveFile(const QString&, const QString&, const QString&) override { return QString(); }
    std::vector<QString> folders;

private:
    // This points at the fixture's files deque, which TearDown outlives by removing the chooser
    // first.
    std::deque<QString>* answers_;
};

// Unlike the list test's version, this accepts any modal widget, because the browser path opens
// the editor itself.
void whenModal(std::function<void(QWidget*)> f, int tries = 200)
{
    QTimer::singleShot(10, [f, tries] {
        if (QWidget* w = QApplication::activeModalWidget())
            f(w);
        else if (tries > 0)
            whenModal(f, tries - 1);
    });
}

class GoodsEditorTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        // The chooser reads the files deque, so tests push paths there before clicking a button
        // that asks for a file.
        SetFileChooser(std::make_unique<QueuedChooser>(&files));
    }
    void TearDown() override
    {
        SetFileChooser(nullptr);
        // MasterDataSet is shared beyond a single test, so it is closed here to keep one test's
        // rows and state out of the next.
        MasterDataSet(Lookup::Goods).close();
        BooksTest::TearDown();
    }
    // The browser's set with a new row appended, as "增 加" leaves it.
    RowSet& appended()
    {
        // The new row's ID is set before the editor opens; the editor shows it as the code padded
        // to five digits.
        RowSet& rs = MasterDataSet(Lookup::Goods);
        EXPECT_TRUE(OpenMasterQuery(rs, Lookup::Goods));
        rs.clearFilter(); // the set is shared: another list may have left a filter
        rs.last();
        rs.append();
        rs.setValue(QStringLiteral("ID"), GetMaxId(QStringLiteral("Goods")) + 1);
        return rs;
    }
    // The loop does not break, so the last row with the ID becomes current; the set is then put
    // into edit state.
    RowSet& editing(int id)
    {
        RowSet& rs = MasterDataSet(Lookup::Goods);
        EXPECT_TRUE(OpenMasterQuery(rs, Lookup::Goods));
        rs.clearFilter(); // the set is shared: another list may have left a filter
        for (int r = 0; r < rs.rowCount(); ++r)
            if (rs.value(r, QStringLiteral("ID")).toInt() == id)
                rs.setCurrentRow(r);
        rs.edit();
        return rs;
    }
    template <class W>
    static W* get(QWidget* editor, const char* name)
    {
        W* w = editor->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void type(QWidget* editor, const char* name, const QString& text)
    {
        auto* e = get<QLineEdit>(editor, name);
        e->setFocus();
        e->selectAll();
        // Typed as an input method commits it, so Chinese text arrives as a user's would.
        QInputMethodEvent input;
        input.setCommitString(text);
        QApplication::sendEvent(e, &input);
        QTest::keyClick(e, Qt::Key_Tab); // leaves the box, as the user does
    }
    static QVariant goodsField(const QString& code, const QString& field)
    {
        // The column name is formatted into the statement, while the code is bound as a parameter.
        // The result is a null QVariant when no goods has that code.
        return QueryScalar(AccountDb(), QStringLiteral("SELECT %1 FROM Goods WHERE UserCode=?").arg(field), {code});
    }
    QString writePicture()
    {
        // Writes a small JPG into the test folder for bbLoadPic to load through the chooser.
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString file = path(QStringLiteral("apple.jpg"));
        EXPECT_TRUE(image.save(file, "JPG"));
        return file;
    }
    std::deque<QString> files;
};
}

TEST_F(GoodsEditorTest, SaveAndAddStartsACopyAndSaveExitKeepsBoth)
{
    GoodsEditor editor(&appended());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* code = get<QLineEdit>(&editor, "edtCode");
    // The ID is read back from the set that appended() filled.
    const int firstId = MasterDataSet(Lookup::Goods).value(QStringLiteral("ID")).toInt();
    EXPECT_EQ(code->text(), QString::number(firstId).rightJustified(5, QLatin1Char('0'))) << "a new goods gets its padded ID";
    type(&editor, "edtName", QStringLiteral("可口可乐"));
    // Leaving the name box fills the pinyin initials: 可口可乐 gives kkkl.
    EXPECT_EQ(get<QLineEdit>(&editor, "edtPinYin")->text(), QStringLiteral("kkkl"));
    type(&editor, "edtCode", QStringLiteral("YL001"));
    type(&editor, "edtUnit", QStringLiteral("瓶"));
    type(&editor, "edtPrice1", QStringLiteral("3.5"));
    // F11 saves the goods and starts the next one. The empty message list shows that the save
    // passed every check.
    QTest::keyClick(get<QLineEdit>(&editor, "edtPrice1"), Qt::Key_F11);
    EXPECT_TRUE(prompter().shown.empty()) << prompter().lastText().toStdString();
    EXPECT_EQ(goodsField(QStringLiteral("YL001"), QStringLiteral("PinYin")).toString(), QStringLiteral("kkkl"));
    EXPECT_DOUBLE_EQ(goodsField(QStringLiteral("YL001"), QStringLiteral("Price1")).toDouble(), 3.5);

    // The next goods starts as a copy under the next ID, its code too (the check reports it).
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(get<QLineEdit>(&editor, "edtName")->text(), QStringLiteral("可口可乐"));
    EXPECT_EQ(code->text(), QStringLiteral("YL001"));
    get<QPushButton>(&editor, "bbSaveExit")->click();
    // The copied code YL001 is already stored, so save-and-exit is refused and the dialog stays
    // open.
    EXPECT_EQ(prompter().lastText(), QStringLiteral("已存在相同编号，请重新输入！"));
    EXPECT_TRUE(editor.isVisible());
    // The refusal put the focus back into the code box: the user mends the code first.
    EXPECT_TRUE(get<QLineEdit>(&editor, "edtCode")->hasFocus());
    type(&editor, "edtCode", QStringLiteral("YL002"));
    type(&editor, "edtName", QStringLiteral("百事可乐"));
    EXPECT_EQ(get<QLineEdit>(&editor, "edtPinYin")->text(), QStringLiteral("bskl"));
    get<QPushButton>(&editor, "bbSaveExit")->click();
    EXPECT_FALSE(editor.isVisible());
    // A successful save-and-exit closes the dialog as accepted.
    EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    EXPECT_EQ(goodsField(QStringLiteral("YL002"), QStringLiteral("Unit")).toString(), QStringLiteral("瓶"));
    EXPECT_EQ(goodsField(QStringLiteral("YL002"), QStringLiteral("PinYin")).toString(), QStringLiteral("bskl"));
    EXPECT_GT(goodsField(QStringLiteral("YL002"), QStringLiteral("ID")).toInt(), firstId);
}

TEST_F(GoodsEditorTest, RefusedSavesKeepWhatWasTyped)
{
    GoodsEditor editor(&appended());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    type(&editor, "edtName", QStringLiteral("六角螺丝"));
    type(&editor, "edtSpec", QStringLiteral("M6"));
    get<QLineEdit>(&editor, "edtCode")->clear();
    get<QPushButton>(&editor, "bbSaveExit")->click();
    // The empty code is the first message.
    EXPECT_EQ(prompter().lastText(), QStringLiteral("商品编号不能为空！"));

    type(&editor, "edtCode", QStringLiteral("G1")); // 香蕉 has it: the box says so on leaving
    EXPECT_EQ(prompter().lastText(), QStringLiteral("已存在相同编号，请重新输入！"));
    // Leaving the box gave the second message, and this second refusal of the same code the third.
    get<QPushButton>(&editor, "bbSaveExit")->click();
    EXPECT_EQ(prompter().shown.size(), 3u);
    EXPECT_TRUE(editor.isVisible());

    type(&editor, "edtUpStock", QStringLiteral("十"));
    type(&editor, "edtCode", QStringLiteral("LS01"));
    get<QPushButton>(&editor, "bbSaveExit")->click();
    // A non-numeric upper stock is refused with its label in front. Nothing is written, and the
    // text typed into other boxes is kept.
    EXPECT_EQ(prompter().lastText(), QStringLiteral("库存上限：请输入数字。"));
    EXPECT_TRUE(goodsField(QStringLiteral("LS01"), QStringLiteral("ID")).isNull()) << "nothing written";
    EXPECT_EQ(get<QLineEdit>(&editor, "edtName")->text(), QStringLiteral("六角螺丝"));
    EXPECT_EQ(get<QLineEdit>(&editor, "edtSpec")->text(), QStringLiteral("M6"));

    type(&editor, "edtUpStock", QStringLiteral("100"));
    get<QPushButton>(&editor, "bbSaveExit")->click();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(goodsField(QStringLiteral("LS01"), QStringLiteral("Spec")).toString(), QStringLiteral("M6"));
}

TEST_F(GoodsEditorTest, CostMethodChangeAfterStockMovesIsRefused)
{
    // The combo is enabled only while the goods has no ledger rows; start() then adds the opening
    // stock mid-edit.
    GoodsEditor editor(&editing(goodsAvg));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* method = get<QComboBox>(&editor, "cbxConstMode");
    EXPECT_TRUE(method->isEnabled()) << "no ledger rows yet";
    start(); // meanwhile the books start and the opening stock enters the ledger
    method->setCurrentIndex(1);
    type(&editor, "edtSpec", QStringLiteral("一级"));
    get<QPushButton>(&editor, "bbSaveExit")->click();
    // The save checks the ledger again and refuses the change. The dialog keeps the chosen index
    // and the typed spec, and ConstMode stays 0 in the table.
    EXPECT_TRUE(prompter().lastText().contains(QStringLiteral("不能再更改出库顺序"))) << prompter().lastText().toStdString();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(method->currentIndex(), 1);
    EXPECT_EQ(get<QLineEdit>(&editor, "edtSpec")->text(), QStringLiteral("一级"));
    EXPECT_EQ(goodsField(QStringLiteral("G0"), QStringLiteral("ConstMode")).toInt(), 0);

    // Cancelling writes nothing and returns the shared set to Browse.
    get<QPushButton>(&editor, "bbCancel")->click();
    EXPECT_EQ(editor.result(), int(QDialog::Rejected));
    EXPECT_TRUE(goodsField(QStringLiteral("G0"), QStringLiteral("Spec")).toString().isEmpty());
    EXPECT_EQ(MasterDataSet(Lookup::Goods).state(), RowSet::Browse);

    GoodsEditor again(&editing(goodsAvg));
    // Reopened after the books started, the method combo is disabled and the stock grid no longer
    // edits on double-click.
    EXPECT_FALSE(get<QComboBox>(&again, "cbxConstMode")->isEnabled()) << "reopened: the method is fixed";
    EXPECT_FALSE(get<QTableWidget>(&again, "gridStock")->editTriggers() & QAbstractItemView::DoubleClicked);
    again.reject();
}

TEST_F(GoodsEditorTest, NavigationSavesAndFollowsTheListsFilterAndOrder)
{
    RowSet& rs = MasterDataSet(Lookup::Goods);
    ASSERT_TRUE(OpenMasterQuery(rs, Lookup::Goods));
    rs.sortBy(QStringLiteral("UserName")); // 果篮 橙子 苹果 香蕉 by the list's Chinese order
    // 橙子 filtered out
    rs.setFilter(RowFilter(RowFilter::And, {{QStringLiteral("UserCode"), FilterCondition::NotEqual, QStringLiteral("G2")}}));
    rs.first();
    rs.edit();
    GoodsEditor editor(&rs);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* name = get<QLineEdit>(&editor, "edtName");
    const QString first = name->text();
    type(&editor, "edtModel", QStringLiteral("礼盒"));
    // Moving to the next row saves the row being left, so row 0's Model holds 礼盒.
    get<QToolButton>(&editor, "bbNext")->click();
    EXPECT_EQ(goodsField(rs.value(0, QStringLiteral("UserCode")).toString(), QStringLiteral("Model")).toString(),
              QStringLiteral("礼盒")) << "moving saves the row left";
    QStringList seen{first, name->text()};
    get<QToolButton>(&editor, "bbNext")->click();
    seen << name->text();
    // At the last row, Next stays put, so the expected list repeats its last name. The expected
    // list comes from rs's visible rows, in the sorted order.
    get<QToolButton>(&editor, "bbNext")->click(); // at the end it stays
    seen << name->text();
    QStringList expected;
    for (int r = 0; r < rs.rowCount(); ++r)
        expected << rs.value(r, QStringLiteral("UserName")).toString();
    expected << expected.last();
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(seen.contains(QStringLiteral("橙子")));
    // bbFirst returns to the first visible row, and no navigation step raised a message.
    get<QToolButton>(&editor, "bbFirst")->click();
    EXPECT_EQ(name->text(), first);
    EXPECT_TRUE(prompter().shown.empty()) << prompter().lastText().toStdString();
}

TEST_F(GoodsEditorTest, PictureIsAttachedAndRemoved)
{
    files.push_back(writePicture());
    GoodsEditor editor(&editing(goodsAvg));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // The chooser hands over the JPG written by writePicture, and the label shows it at once.
    get<QPushButton>(&editor, "bbLoadPic")->click();
    EXPECT_FALSE(get<QLabel>(&editor, "imgPic")->pixmap().isNull());
    get<QPushButton>(&editor, "bbSaveExit")->click();
    // Pic holds bytes that QImage can decode back into a picture.
    const QByteArray stored = goodsField(QStringLiteral("G0"), QStringLiteral("Pic")).toByteArray();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_FALSE(QImage::fromData(stored).isNull());

    GoodsEditor again(&editing(goodsAvg));
    again.show();
    EXPECT_FALSE(get<QLabel>(&again, "imgPic")->pixmap().isNull());
    // Clearing the picture and saving writes a null Pic.
    get<QPushButton>(&again, "bbClearPic")->click();
    get<QPushButton>(&again, "bbSaveExit")->click();
    EXPECT_TRUE(goodsField(QStringLiteral("G0"), QStringLiteral("Pic")).isNull());

    // A file that is no picture is reported and changes nothing.
    files.push_back(path(QStringLiteral("Logindb.DAT")));
    GoodsEditor third(&editing(goodsAvg));
    get<QPushButton>(&third, "bbLoadPic")->click();
    EXPECT_TRUE(prompter().lastText().startsWith(QStringLiteral("无法读取图片文件")));
    third.reject();
}

TEST_F(GoodsEditorTest, AttachedFileIsKeptUnderDocuments)
{
    const QString source = path(QStringLiteral("spec sheet.txt"));
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("spec");
    f.close();
    files.push_back(source);
    GoodsEditor editor(&editing(goodsAvg));
    editor.show();
    // bbPlace takes the chosen file through the chooser. The saved Place is a path under
    // AppPath()'s Documents folder, not the source path, and a file exists there.
    get<QToolButton>(&editor, "bbPlace")->click();
    get<QPushButton>(&editor, "bbSaveExit")->click();
    const QString place = goodsField(QStringLiteral("G0"), QStringLiteral("Place")).toString();
    EXPECT_EQ(QFileInfo(place).absolutePath(), QDir(AppPath() + QStringLiteral("Documents")).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(place));
}

TEST_F(GoodsEditorTest, OpeningStockTypedInTheGridSetsQuantityValueAndCost)
{
    GoodsEditor editor(&appended());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    type(&editor, "edtName", QStringLiteral("梨"));
    type(&editor, "edtCode", QStringLiteral("P01"));
    auto* grid = get<QTableWidget>(&editor, "gridStock");
    int a = -1, b = -1;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, 0)->text() == QStringLiteral("一号仓")) a = r;
        if (grid->item(r, 0)->text() == QStringLiteral("二号仓")) b = r;
    }
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Column 1 takes the unit cost and column 2 the quantity. Total cost is 2.5 × 10 + 3 × 30 =
    // 115 over 40 units, so the cost price is 115 / 40 = 2.875.
    grid->item(a, 1)->setText(QStringLiteral("2.5"));
    grid->item(a, 2)->setText(QStringLiteral("10"));
    grid->item(b, 1)->setText(QStringLiteral("3"));
    grid->item(b, 2)->setText(QStringLiteral("30"));
    EXPECT_EQ(get<QLineEdit>(&editor, "edtConstPrice")->text(), QStringLiteral("2.875"));
    // A non-numeric cell is refused and its previous value, 30, is put back.
    grid->item(b, 2)->setText(QStringLiteral("三十"));
    EXPECT_EQ(prompter().lastText(), QStringLiteral("请输入数字。"));
    EXPECT_EQ(grid->item(b, 2)->text(), QStringLiteral("30"));
    get<QPushButton>(&editor, "bbSaveExit")->click();
    EXPECT_DOUBLE_EQ(goodsField(QStringLiteral("P01"), QStringLiteral("Number")).toDouble(), 40);
    EXPECT_DOUBLE_EQ(goodsField(QStringLiteral("P01"), QStringLiteral("Total")).toDouble(), 115);
    EXPECT_DOUBLE_EQ(goodsField(QStringLiteral("P01"), QStringLiteral("ConstPrice")).toDouble(), 2.875);
    const int id = goodsField(QStringLiteral("P01"), QStringLiteral("ID")).toInt();
    // Before the books start, the opening stock lands only in GoodsStock0, one row per depot
    // typed, and the live stock for depotA stays 0.
    EXPECT_DOUBLE_EQ(stockOf(id, depotA), 0) << "the live ledger is not touched before the start";
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM GoodsStock0 WHERE GoodsID=?"), {id}).toInt(), 2);
}

TEST_F(GoodsEditorTest, CategoryPickerGivesTheCodeItsInitials)
{
    // GoodsAutoCode 1 makes the category pick rewrite the code. The inserted category 700 is what
    // picker() returns.
    WriteSysIni(QStringLiteral("GoodsAutoCode"), QStringLiteral("1"));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,Mode,Name1) VALUES (700,32,'饮料')")));
    picker().answers.push_back(QStringLiteral("700"));
    GoodsEditor editor(&editing(goodsAvg));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    get<QToolButton>(&editor, "bbSort")->click();
    ASSERT_EQ(picker().calls.size(), 1u);
    EXPECT_EQ(picker().calls[0].kind, int(Lookup::GoodsCategory));
    EXPECT_EQ(get<QLineEdit>(&editor, "edtSort")->text(), QStringLiteral("饮料"));
    // The code becomes the category's pinyin initials (饮料 → yl) followed by the goods ID padded to
    // five digits.
    EXPECT_EQ(get<QLineEdit>(&editor, "edtCode")->text(), QStringLiteral("yl%1").arg(goodsAvg, 5, 10, QLatin1Char('0')));
    // 个 is the goods' base unit here, so the auxiliary unit is refused and emptied.
    type(&editor, "edtUnit2", QStringLiteral("个")); // the base unit: refused and emptied
    EXPECT_EQ(prompter().lastText(), QStringLiteral("辅助单位不能与基本单位相同"));
    EXPECT_TRUE(get<QLineEdit>(&editor, "edtUnit2")->text().isEmpty());
    editor.reject();
}

TEST_F(GoodsEditorTest, BrowserAddOpensTheEditorAndKeepsTheSavedRow)
{
    // The editor for an add is opened through the command registry and the main window, so both
    // must exist first.
    InstallMasterDataWindows();
    MainWindow main; // OpenCommand runs the editors through the main window
    MasterBrowserWindow window(Lookup::Goods);
    const int before = MasterDataSet(Lookup::Goods).rowCount();
    whenModal([](QWidget* w) {
        auto* name = w->findChild<QLineEdit*>(QStringLiteral("edtName"));
        name->setText(QStringLiteral("矿泉水"));
        w->findChild<QLineEdit*>(QStringLiteral("edtCode"))->setText(QStringLiteral("KQS"));
        w->findChild<QPushButton*>(QStringLiteral("bbSaveExit"))->click();
    });
    // addRecord opens the editor modally. The armed whenModal fills the name and code and saves,
    // adding one row to the shared set.
    window.panel()->addRecord();
    EXPECT_TRUE(prompter().shown.empty()) << prompter().lastText().toStdString();
    EXPECT_EQ(MasterDataSet(Lookup::Goods).rowCount(), before + 1);
    EXPECT_EQ(goodsField(QStringLiteral("KQS"), QStringLiteral("UserName")).toString(), QStringLiteral("矿泉水"));

    whenModal([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("bbCancel"))->click(); });
    // A cancelled add removes its appended row and leaves nothing pending.
    window.panel()->addRecord();
    EXPECT_EQ(MasterDataSet(Lookup::Goods).rowCount(), before + 1) << "a cancelled new goods leaves no row";
    EXPECT_EQ(MasterDataSet(Lookup::Goods).pendingCount(), 0);
    // These tags are removed from the command registry so that the next test's
    // InstallMasterDataWindows starts without them.
    for (int tag : {66, 67, 69, 468})
        UnregisterCommand(tag);
}
