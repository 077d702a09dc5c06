/*
 * Drives the master-data windows through real widgets and QTest key and mouse events, over a small
 * seeded set of goods and customers. A browse window shows the shared list MasterDataSet(kind),
 * while a MasterPickDialog searches in rows of its own, and several tests check that the two never
 * disturb each other. FindIdByCode opens its picker or LookupForm modally, so each of those tests
 * arms whenModal before the blocking call to script the dialog. Messages and yes/no answers go
 * through the fixture's prompter, and printing goes to a RecordingOutput so the layout and data
 * can be inspected.
 */
#include "app/dataservices.h"
#include "masterdata/lookup.h"
#include "app/rowset.h"
#include "app/settings.h"
#include "app/ui/commandregistry.h"
#include "shell/mainwindow.h"
#include "masterdata/masterkind.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/filterdialog.h"
#include "masterdata/ui/lookupform.h"
#include "masterdata/ui/masterbrowser.h"
#include "masterdata/ui/masterbrowserwindows.h"
#include "masterdata/ui/masterdatawindows.h"
#include "printing/printreport.h"
#include "printing/reportdata.h"
#include "printing/ui/reportrenderer.h"
#include "support/fixture.h"
#include "support/recordingoutput.h"
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBrowser>
#include <QToolButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs f on the modal dialog as soon as it is shown (exec() blocks the test until it closes).
void whenModal(std::function<void(QWidget*)> f, int tries = 200)
{
    // Each attempt waits 10 ms and re-arms itself when no modal widget is up yet, so the default
    // gives about 201 tries. If none ever appears, f never runs and the blocking call is left to
    // finish on its own.
    QTimer::singleShot(10, [f, tries] {
        if (QWidget* w = QApplication::activeModalWidget())
            f(w);
        else if (tries > 0)
            whenModal(f, tries - 1);
    });
}

// Three in-use goods, two of whose names contain 螺, and two customers whose names both contain 华.
class MasterBrowserUiTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(ExecSQL(QStringLiteral(
            "INSERT INTO Goods (ID,UserCode,UserName,PinYin,Spec,Sort,Number,IfUse) VALUES "
            "(1,'G001','六角螺丝','lljls','M6','五金',10,1),(2,'G002','法兰螺母','fllm','M8','五金',20,1),"
            "(3,'G003','胶带','jd','50mm','辅料',5,1)")));
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Customer (ID,UserCode,UserName,Mode) VALUES "
                                           "(1,'C01','华北商行',61),(2,'C02','华南商行',61)")));
    }
    // Collects UserName in row order, so a comparison also checks the order of the rows.
    static QStringList names(const RowSet& rs)
    {
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.value(r, QStringLiteral("UserName")).toString();
        return out;
    }
};

TEST_F(MasterBrowserUiTest, TypedCodeFiltersAndEnterPicks)
{
    // The initial text 螺 is applied as the search, so only the two screws show.
    MasterPickDialog dialog(Lookup::Goods, QStringLiteral("螺"));
    MasterBrowserPanel* p = dialog.panel();
    // start() loads the panel's rows. Every test calls it before reading the grid.
    p->start();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(p->selectButton()->isVisible());
    EXPECT_EQ(names(*p->grid()->rowSet()), QStringList({"六角螺丝", "法兰螺母"}));

    p->findEdit()->setFocus();
    p->findEdit()->clear();
    QTest::keyClicks(p->findEdit(), QStringLiteral("fllm"));
    // The first Return runs the search for fllm, which matches goods 2's pinyin.
    QTest::keyClick(p->findEdit(), Qt::Key_Return); // applies the search and highlights the text
    EXPECT_EQ(names(*p->grid()->rowSet()), QStringList({"法兰螺母"}));
    EXPECT_TRUE(p->findEdit()->hasSelectedText());
    // The second Return finds the text still highlighted, so instead of searching again it moves
    // focus to the grid.
    QTest::keyClick(p->findEdit(), Qt::Key_Return); // highlighted: on to the grid
    EXPECT_TRUE(p->grid()->hasFocus());
    QTest::keyClick(p->grid(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), static_cast<int>(QDialog::Accepted)) << "accepted";
    // Return in the grid accepts the dialog and returns the current row's ID.
    EXPECT_EQ(p->result(), QStringLiteral("2"));
}

TEST_F(MasterBrowserUiTest, APickerSearchLeavesTheOpenListAlone)
{
    // The browse window opens the shared goods list.
    MasterBrowserWindow list(Lookup::Goods);
    ASSERT_EQ(list.panel()->grid()->rowSet()->rowCount(), 3);
    {
        MasterPickDialog dialog(Lookup::Goods, QString());
        MasterBrowserPanel* p = dialog.panel();
        p->start();
        p->findEdit()->setText(QStringLiteral("无此商品"));
        p->applySearch();
        EXPECT_EQ(p->grid()->rowSet()->rowCount(), 0);
        // The picker filters its own RowSet, so an empty result there must leave the window's
        // three rows untouched.
        EXPECT_NE(p->grid()->rowSet(), list.panel()->grid()->rowSet());
        EXPECT_EQ(list.panel()->grid()->rowSet()->rowCount(), 3) << "the search ran in the picker's own rows";
    }
    // closing the picker keeps the list's rows too
    EXPECT_TRUE(list.panel()->grid()->rowSet()->isOpen());
    EXPECT_EQ(names(*list.panel()->grid()->rowSet()), QStringList({"六角螺丝", "法兰螺母", "胶带"}));
}

TEST_F(MasterBrowserUiTest, EscapeCancelsThePick)
{
    MasterPickDialog dialog(Lookup::Customer, QStringLiteral("华"));
    dialog.panel()->start();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.panel()->grid()->rowSet()->rowCount(), 2);
    // The add button is offered in a pick dialog for customers too.
    EXPECT_FALSE(dialog.panel()->addButton()->isHidden());
    // Escape in the find box rejects the dialog, and the result stays empty.
    QTest::keyClick(dialog.panel()->findEdit(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), static_cast<int>(QDialog::Rejected)) << "rejected";
    EXPECT_TRUE(dialog.panel()->result().isEmpty());
}

TEST_F(MasterBrowserUiTest, MarkedGoodsComeBackInMarkOrder)
{
    MasterPickDialog dialog(Lookup::Goods, QString());
    MasterBrowserPanel* p = dialog.panel();
    p->start();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* sel = p->grid()->selectionModel();
    const auto model = p->grid()->model();
    // Marks row 2 (goods 3) before row 0 (goods 1). The result joins the IDs with commas in
    // marking order, not row order.
    sel->select(model->index(2, 2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(model->index(0, 2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    p->selectButton()->click();
    EXPECT_EQ(p->result(), QStringLiteral("3,1"));
}

TEST_F(MasterBrowserUiTest, NumericSearchColumnRejectsText)
{
    MasterPickDialog dialog(Lookup::Goods, QString());
    MasterBrowserPanel* p = dialog.panel();
    p->start();
    // Index 0 is another column, so the stock column must be found at a positive index.
    const int stock = p->fieldBox()->findData(QStringLiteral("SumNumber"));
    ASSERT_GT(stock, 0);
    p->fieldBox()->setCurrentIndex(stock);
    // Changing the combo writes its index to the sys ini at once.
    EXPECT_EQ(ReadSysIni(FindIndexKey(Lookup::Goods)), QString::number(stock)) << "the chosen column is remembered";
    p->findEdit()->setText(QStringLiteral("20"));
    // "20" equals goods 2's stock.
    p->applySearch();
    EXPECT_EQ(names(*p->grid()->rowSet()), QStringList({"法兰螺母"}));
    p->findEdit()->setText(QStringLiteral("abc"));
    // Text in a number column shows the query-error message and requeries without a filter, which
    // brings back all three rows.
    p->applySearch();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("查询数据时出现错，请记录下来与技术人员联系！"));
    EXPECT_EQ(p->grid()->rowSet()->rowCount(), 3) << "a fresh query after the failed search";
}

TEST_F(MasterBrowserUiTest, FindIdByCodeOpensTheBrowserThroughTheWidgetPicker)
{
    // With WidgetPicker, FindIdByCode shows a MasterPickDialog modally. The lambda armed before
    // the call picks row 1 and presses Return.
    SetPicker(std::make_unique<WidgetPicker>());
    whenModal([](QWidget* w) {
        auto* dialog = qobject_cast<MasterPickDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // not unique: the picker shows both screws, filtered by the typed text
        EXPECT_EQ(dialog->panel()->grid()->rowSet()->rowCount(), 2);
        dialog->panel()->grid()->rowSet()->setCurrentRow(1);
        QTest::keyClick(dialog->panel()->grid(), Qt::Key_Return);
    });
    EXPECT_EQ(FindIdByCode(Lookup::Goods, QStringLiteral("螺"), true), QStringLiteral("2"));
    // The picker uses its own rows, so the shared list is still closed.
    EXPECT_FALSE(MasterDataSet(Lookup::Goods).isOpen()) << "the picker never opened the shared list";
}

TEST_F(MasterBrowserUiTest, LookupFormPicksBasicData)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName,Mode) VALUES "
                                       "(1,'01','北京仓',37),(2,'02','北郊仓',37),(3,'03','上海仓',37)")));
    // Index 1 makes the depot lookup filter on the name.
    WriteSysIni(FindIndexKey(37), QStringLiteral("1"));
    SetPicker(std::make_unique<WidgetPicker>());
    // 上 matches only 上海仓, so no modal form appears and no whenModal is needed.
    EXPECT_EQ(FindIdByCode(37, QStringLiteral("上"), true), QStringLiteral("3")) << "one match: no form";
    whenModal([](QWidget* w) {
        auto* form = qobject_cast<LookupForm*>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->rowSet()->rowCount(), 2);
        form->grid()->setFocus();
        form->grid()->setCurrentIndex(form->grid()->model()->index(1, 1));
        QTest::keyClick(form->grid(), Qt::Key_Return);
    });
    // 北 matches 北京仓 and 北郊仓. The scripted form picks its row 1, which is ID 2.
    EXPECT_EQ(FindIdByCode(37, QStringLiteral("北"), true), QStringLiteral("2"));
    whenModal([](QWidget* w) { QTest::keyClick(static_cast<LookupForm*>(w)->findEdit(), Qt::Key_Escape); });
    // Escape in the form's find box returns no ID.
    EXPECT_TRUE(FindIdByCode(37, QStringLiteral("北"), true).isEmpty());
}

TEST_F(MasterBrowserUiTest, AddWithoutAnEditorSaysSoAndAddsNothing)
{
    // With command 69 gone there is no editor to open. The add click only shows a message, and no
    // row is added or left pending.
    UnregisterCommand(69);
    MasterBrowserWindow window(Lookup::Goods);
    window.panel()->addButton()->click();
    EXPECT_TRUE(prompter().lastText().contains(QStringLiteral("暂不可用")));
    EXPECT_EQ(MasterDataSet(Lookup::Goods).rowCount(), 3);
    EXPECT_EQ(MasterDataSet(Lookup::Goods).pendingCount(), 0);
}

TEST_F(MasterBrowserUiTest, AddOpensTheRegisteredEditorOnANewRow)
{
    // An editor that names the new goods and saves it, as the goods editor will.
    RegisterDialog(69, [](int, const QVariant& param) {
        RowSet& rs = MasterDataSet(Lookup::Goods);
        EXPECT_FALSE(param.isValid());
        rs.setValue(QStringLiteral("UserCode"), QStringLiteral("G009"));
        rs.setValue(QStringLiteral("UserName"), QStringLiteral("新品"));
        return PostDataSet(rs, true);
    });
    MainWindow main; // OpenCommand runs editors through the main window
    MasterBrowserWindow window(Lookup::Goods);
    window.panel()->addButton()->click();
    // The new goods is saved with ID 4, after the three seeded ones.
    EXPECT_EQ(LookupById(QStringLiteral("4"), QStringLiteral("Goods"), QStringLiteral("UserName")), QStringLiteral("新品"));
    // An editor that gives up leaves no row behind.
    RegisterDialog(69, [](int, const QVariant&) { return true; });
    window.panel()->addButton()->click();
    EXPECT_EQ(MasterDataSet(Lookup::Goods).rowCount(), 4);
    EXPECT_EQ(MasterDataSet(Lookup::Goods).pendingCount(), 0);
    // Command 69 is unregistered again so later tests start without this editor.
    UnregisterCommand(69);
}

TEST_F(MasterBrowserUiTest, DeleteAsksFirstAndKeepsTheRowUnlessConfirmed)
{
    MasterBrowserWindow window(Lookup::Customer);
    RowSet& rs = MasterDataSet(Lookup::Customer);
    ASSERT_TRUE(rs.setCurrentRow(names(rs).indexOf(QStringLiteral("华南商行"))));
    // The prompter answers the delete confirmation from this queue. Cancel keeps customer 2.
    prompter().answers.push_back(IDCANCEL);
    window.panel()->deleteButton()->click();
    EXPECT_EQ(prompter().lastText(), SysMsgText(21));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Customer WHERE ID=2")).toInt(), 1);

    // Selects the row again by name, so the second attempt does not depend on where the cursor
    // ended up after the cancelled one.
    ASSERT_TRUE(rs.setCurrentRow(names(rs).indexOf(QStringLiteral("华南商行"))));
    prompter().answers.push_back(IDOK);
    window.panel()->deleteButton()->click();
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM Customer WHERE ID=2")).toInt(), 0);
}

TEST_F(MasterBrowserUiTest, AListPrintsRowNumbersAndOnlyItsOwnContent)
{
    std::vector<RecordingOutput::Call> calls;
    SetReportOutput(std::make_unique<RecordingOutput>(&calls));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Company (ID,UserName) VALUES (1,'柏川测试商行')")));
    // the list as an MDI child beside a page of another window, as in the main window
    QMainWindow main;
    // The page text and the panel's own search and filter captions must not leak into the printed
    // list.
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    auto* page = new QTextBrowser;
    page->setPlainText(QStringLiteral("导航页 进货单 销售单"));
    area->addSubWindow(page)->show();
    auto* list = new MasterBrowserWindow(Lookup::Customer);
    area->addSubWindow(list)->show();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    list->panel()->printButton()->click();
    ASSERT_EQ(calls.size(), 1u);
    const ReportLayout& layout = calls[0].layout;
    for (const ReportBand& band : layout.bands)
        for (const ReportView& v : band.views) {
            // Checks every view of every band for text from the other MDI child or from the list's
            // own controls.
            for (const char* foreign : {"导航页", "模糊查询", "过滤", "进货单"})
                EXPECT_FALSE(v.text.contains(QString::fromUtf8(foreign))) << v.name.toStdString() << " " << v.text.toStdString();
            // A title view that prints empty counts as a failure.
            if (band.name == QLatin1String(kBandReportTitle)) {
                EXPECT_FALSE(v.text.trimmed().isEmpty()) << "an empty caption " << v.name.toStdString();
            }
        }
    // 序号 prints the row numbers, not the reference to a field the list does not have
    const ReportView* number = layout.findView(QStringLiteral("BodyRecNo"));
    ASSERT_NE(number, nullptr);
    const ReportBand* detail = layout.band(QLatin1String(kBandDetail));
    ASSERT_NE(detail, nullptr);
    // Substituting the BodyRecNo text for rows 0 and 1 must give 1 and 2.
    for (int row : {0, 1}) {
        ReportTextContext ctx;
        ctx.data = &calls[0].data;
        ctx.dataset = detail->dataset;
        ctx.row = row;
        EXPECT_EQ(SubstituteReportText(number->text, ctx), QString::number(row + 1));
    }
    // Clears the recording output again at the end of the test.
    SetReportOutput(nullptr);
}

TEST_F(MasterBrowserUiTest, ThePrintedGoodsListHoldsItsGoodsOnAPage)
{
    std::vector<RecordingOutput::Call> calls;
    SetReportOutput(std::make_unique<RecordingOutput>(&calls));
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Company (ID,UserName) VALUES (1,'柏川测试商行')")));
    // Gives every goods a unit, a price and a total, so that those columns print something.
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Goods SET Unit='个',ConstPrice=1.25,Total=Number*1.25")));
    MasterBrowserWindow list(Lookup::Goods);
    list.resize(900, 500);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.panel()->printButton()->click();
    ASSERT_EQ(calls.size(), 1u);
    const ReportRenderer renderer(calls[0].layout, calls[0].data);
    ASSERT_EQ(renderer.pageCount(), 1);
    const QImage page = renderer.pageImage(0, 1.0);
    ASSERT_FALSE(page.isNull());
    // ink on the page: the title, the column titles and three goods rows
    int dark = 0;
    // Samples every second pixel in both directions, about a quarter of the page, and counts the
    // pixels darker than mid-grey.
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500);
    // When SHANGTONG_SCREENSHOT_DIR is set, the rendered page is also saved there for inspection.
    const QString shotDir = qEnvironmentVariable("SHANGTONG_SCREENSHOT_DIR");
    if (!shotDir.isEmpty())
        page.save(shotDir + QStringLiteral("/printed-goods-list.png"));
    SetReportOutput(nullptr);
}

TEST_F(MasterBrowserUiTest, PartnerColumnsFitTheirContentOnFirstShow)
{
    // Long phone and address values check that columns widen to their content when the list first
    // shows.
    ASSERT_TRUE(ExecSQL(QStringLiteral("UPDATE Customer SET Tel='0755-88886666 转 8801',"
                                       "Address='广东省深圳市南山区科技园南区高新南七道 18 号' WHERE ID=1")));
    MasterBrowserWindow list(Lookup::Customer);
    DataGrid* grid = list.panel()->grid();
    const QFontMetrics fm(grid->font());
    for (const char* field : {"Tel", "Address", "UserName"}) {
        const int c = grid->columnOfField(QString::fromLatin1(field));
        ASSERT_GE(c, 0) << field;
        const QString text = grid->model()->index(0, c).data().toString();
        EXPECT_FALSE(text.isEmpty()) << field;
        // A column must be at least as wide as the pixel advance of its first row's text.
        EXPECT_GE(grid->columnWidth(c), fm.horizontalAdvance(text)) << field;
    }
}

TEST_F(MasterBrowserUiTest, FilterDialogAppliesTheConditions)
{
    MasterBrowserWindow window(Lookup::Goods);
    DataGrid* grid = window.panel()->grid();
    FilterDialog dialog(grid);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Clicking find with no condition filled in only prompts.
    dialog.findButton()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("请输入查询条件和内容"));

    QComboBox* field = dialog.fieldBox(0);
    const int name = field->findText(QStringLiteral("商品名称"));
    ASSERT_GT(name, 0);
    EXPECT_EQ(field->findText(QStringLiteral("ID")), -1) << "hidden columns are not offered";
    // Sets the entry just before 商品名称 so that the Down key selects the title through a key event,
    // which is how relation and joining word get filled in.
    field->setCurrentIndex(name - 1);
    QTest::keyClick(field, Qt::Key_Down); // choosing a title fills relation and joining word
    EXPECT_EQ(dialog.relationBox(0)->currentText(), QStringLiteral(" 含有 "));
    EXPECT_EQ(dialog.logicBox(0)->currentText(), QStringLiteral("而且"));
    dialog.grid()->item(0, 2)->setText(QStringLiteral("螺"));
    dialog.findButton()->click();
    // Name contains 螺, so only the two screws remain.
    EXPECT_EQ(names(MasterDataSet(Lookup::Goods)), QStringList({"六角螺丝", "法兰螺母"}));
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";

    // ... or the category is 辅料
    dialog.logicBox(0)->setCurrentIndex(1); // 或者
    const int sort = dialog.fieldBox(1)->findText(QStringLiteral("商品分类"));
    dialog.fieldBox(1)->setCurrentIndex(sort);
    dialog.relationBox(1)->setCurrentIndex(2); // 等于
    dialog.grid()->item(1, 2)->setText(QStringLiteral("辅料"));
    dialog.findButton()->click();
    // The screws or the 辅料 goods together cover all three goods.
    EXPECT_EQ(MasterDataSet(Lookup::Goods).rowCount(), 3);
    EXPECT_TRUE(dialog.applied());

    dialog.clearButton()->click();
    EXPECT_EQ(dialog.fieldBox(0)->currentIndex(), 0);
}

TEST_F(MasterBrowserUiTest, BrowseWindowOpensFromTheMainWindowWithItsCategories)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO BaseInfo (ID,ParentID,Mode,Name1) VALUES "
                                       "(10,-1,32,'五金'),(11,10,32,'螺丝'),(12,-1,32,'辅料'),(13,-1,33,'华北')")));
    // Registers the master-data windows so that OpenCommand can open the goods browser inside the
    // main window.
    InstallMasterDataWindows();
    MainWindow main;
    ASSERT_TRUE(OpenCommand(Lookup::Goods));
    MasterBrowserWindow* window = nullptr;
    for (BaseMdiForm* f : main.childForms())
        if (auto* w = qobject_cast<MasterBrowserWindow*>(f))
            window = w;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("商品资料"));
    MasterBrowserPanel* p = window->panel();
    EXPECT_TRUE(p->selectButton()->isHidden());
    EXPECT_EQ(MasterDataSet(Lookup::Goods).rowCount(), 3);

    // the first "类 别" shows the top level of goods categories; a click filters the goods
    EXPECT_TRUE(p->categoryGrid()->isHidden());
    p->categoryButton()->click();
    EXPECT_FALSE(p->categoryGrid()->isHidden());
    RowSet* categories = p->categoryGrid()->rowSet();
    // The top level holds 五金 and 辅料. Record 13 is not listed because of its Mode.
    ASSERT_EQ(categories->rowCount(), 2);
    EXPECT_EQ(categories->text(QStringLiteral("Name1")), QStringLiteral("五金"));
    // A click on row 1, 辅料, filters the shared list down to 胶带.
    QTest::mouseClick(p->categoryGrid()->viewport(), Qt::LeftButton, {},
                      p->categoryGrid()->visualRect(p->categoryGrid()->model()->index(1, 0)).center());
    EXPECT_EQ(names(MasterDataSet(Lookup::Goods)), QStringList({"胶带"}));
    // a double click goes into 五金, the right button back up
    const QModelIndex metal = p->categoryGrid()->model()->index(0, 0);
    // The click selects 五金, and the emitted double click then descends into its children.
    QTest::mouseClick(p->categoryGrid()->viewport(), Qt::LeftButton, {}, p->categoryGrid()->visualRect(metal).center());
    emit p->categoryGrid()->doubleClicked(metal);
    ASSERT_EQ(categories->rowCount(), 1);
    EXPECT_EQ(categories->text(QStringLiteral("Name1")), QStringLiteral("螺丝"));
    // The right button goes back up to the top level, which again has two rows.
    QTest::mouseClick(p->categoryGrid()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(categories->rowCount(), 2);

    // closing the window closes the shared list
    window->closeForm();
    // Runs the deferred deletes, so the closed window is destroyed and the shared list closes
    // within the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(MasterDataSet(Lookup::Goods).isOpen());
    // Unregisters these command tags so the commands registered for this test do not carry over
    // into later tests.
    for (int tag : {61, 62, 63, 64, 71})
        UnregisterCommand(tag);
}
}
