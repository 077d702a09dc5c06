/*
 * Tests that drive a DataGrid over a six-row goods RowSet on the offscreen screen and check what
 * the user sees and what gets stored. SetUp fills and commits the RowSet first; makeGrid then
 * binds it, sets titles, widths and footers, and shows the grid so that geometry, header clicks
 * and pixel grabs are real. FixedChooser and RecordingOpener are registered in place of the file
 * dialog and the file opener, so the export tests record instead of opening windows, and TearDown
 * unregisters both. Layout and column-setup tests store under grid number kGrid and check the
 * ColAttribute rows of the account database per PersonID.
 */
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/uiservices.h"
#include "grid/gridlayoutstore.h"
#include "grid/ledgeramount.h"
#include "grid/ui/columnsetupdialog.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/datasaveasdialog.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/rowsetmodel.h"
#include "support/fixture.h"
#include "support/scopedenvironment.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// Answers save requests without a dialog: each call appends the suggested path and then the filter
// to asked, so one click adds two entries, and returns answer, where an empty answer acts as a
// cancel. openFile always returns an empty string.
class FixedChooser : public FileChooser {
public:
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFile(const QString&, const QString& suggested, const QString& filter) override
    {
        asked << suggested << filter;
        return answer;
    }
    QString answer;
    QStringList asked;
};

// Appends every path it is asked to open to a list the test owns and reports success, so a test
// can see that the export opened its file. The pointer is not owned or freed here.
class RecordingOpener : public FileOpener {
public:
    explicit RecordingOpener(QStringList* opened) : opened_(opened) {}
    bool open(const QString& path) override
    {
        *opened_ << path;
        return true;
    }
    QStringList* opened_;
};

// A goods list in a real grid on the offscreen screen.
class DataGridTest : public ProgramFolderTest {
protected:
    // Grid number passed to setGridNumber, LoadGridLayout, the column setup dialog and the export;
    // stored layouts use it as Mode in ColAttribute.
    static constexpr int kGrid = 64;
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // One decimal for quantities and two for prices explain the shown texts "10.4", "3.0" and
        // "48.50".
        App().QtyDecimals = 1;
        App().PriceDecimals = 2;
        rs.setFields({QStringLiteral("ID"), QStringLiteral("UserCode"), QStringLiteral("UserName"),
                      QStringLiteral("Depot"), QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("Memo")});
        // The third item has a null quantity: the average footer skips it, and a quantity sort
        // puts it first.
        const struct {
            const char* name;
            const char* depot;
            QVariant qty;
            double price;
        } goods[] = {{"张记螺丝", "总仓", 10, 1.5},  {"李氏螺母", "总仓", 20, 0.8}, {"王牌垫片", "分仓", QVariant(), 0.2},
                     {"赵家扳手", "分仓", 3, 25.0}, {"阿米胶带", "总仓", 7, 3.0},  {"钱氏钳子", "分仓", 12, 18.0}};
        int id = 1;
        for (const auto& g : goods) {
            rs.append();
            rs.setValue(QStringLiteral("ID"), id);
            // The id is zero-padded to three digits: id 3 gives "G003", the code the export test
            // expects on its first data line.
            rs.setValue(QStringLiteral("UserCode"), QStringLiteral("G%1").arg(id++, 3, 10, QLatin1Char('0')));
            rs.setValue(QStringLiteral("UserName"), QString::fromUtf8(g.name));
            rs.setValue(QStringLiteral("Depot"), QString::fromUtf8(g.depot));
            rs.setValue(QStringLiteral("Qty"), g.qty);
            rs.setValue(QStringLiteral("Price"), g.price);
            rs.post();
        }
        rs.acceptChanges();
        grid = makeGrid();
    }
    void TearDown() override
    {
        delete grid;
        SetFileOpener(nullptr);
        SetFileChooser(nullptr);
        ProgramFolderTest::TearDown();
    }
    DataGrid* makeGrid()
    {
        auto* g = new DataGrid;
        g->setRowSet(&rs);
        // The lists match by position, so Price, the sixth field, gets the title 单价 and width 90.
        EXPECT_TRUE(SetupGridColumns(g, QStringLiteral("ID,UserCode,UserName,Depot,Qty,Price,Memo"),
                                     QStringLiteral("编码,编号,名称,仓库,数量,单价,备注"),
                                     QStringLiteral("40,90,140,80,90,90,160"), QStringLiteral("H,0,0,0,N,P")));
        // UserCode shows fixed label text, UserName a row count, Qty an average and Price a sum,
        // as the footer test checks.
        EXPECT_TRUE(SetupGridFooters(g, QStringLiteral("UserCode,UserName,Qty,Price"),
                                     QStringLiteral("fvtStaticText,fvtCount,fvtAvg,fvtSum")));
        // The column widths add up to 690 pixels, more than the 520-pixel width, so a horizontal
        // scroll range exists for the footer test.
        g->resize(520, 260);
        g->show();
        // Waiting for exposure makes header positions, footer rectangles and grabs reflect the
        // laid-out window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(g));
        return g;
    }
    // Reads the shown text of one field in the model's current row order, so it reflects sorting
    // and filtering.
    QStringList column(const QString& field) const
    {
        QStringList out;
        const int c = grid->columnOfField(field);
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, c).data().toString();
        return out;
    }
    // Every shown column's footer cell starts and ends where its title does.
    void expectFooterAligned(const char* when)
    {
        // Applies the layout changes still pending after a resize, move or scroll before anything
        // is measured.
        QApplication::processEvents();
        QHeaderView* h = grid->horizontalHeader();
        const QImage footer = grid->footerBar()->grab().toImage();
        int checked = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            // The header's viewport position is mapped into grid coordinates so it can be compared
            // with footerCellRect in the same frame.
            const int titleLeft = h->mapTo(grid, QPoint(h->sectionViewportPosition(c), 0)).x();
            const QRect cell = grid->footerCellRect(c);
            EXPECT_EQ(cell.left(), titleLeft) << when << " column " << c;
            EXPECT_EQ(cell.width(), h->sectionSize(c)) << when << " column " << c;
            // the painted rule between footer cells stands at the title's right edge
            const int ruleX = cell.right() - grid->footerBar()->x();
            const int viewLeft = grid->viewport()->x() - grid->footerBar()->x();
            // Only rules inside the viewport's visible span are checked; those of columns scrolled
            // out of view are not painted there.
            if (ruleX > viewLeft && ruleX < viewLeft + grid->viewport()->width()) {
                EXPECT_EQ(QColor(footer.pixel(ruleX, footer.height() / 2)), QColor(160, 160, 160))
                    << when << " column " << c;
                ++checked;
            }
        }
        // At least one rule must be checked, or the pixel test could pass without testing
        // anything.
        EXPECT_GT(checked, 0) << when;
        // the footer sits under the rows, not over them
        EXPECT_GE(grid->footerBar()->y(), grid->viewport()->geometry().bottom());
    }
    // Clicks the middle of a title in header-viewport coordinates; column is a logical index, so
    // this still works after sections are moved.
    void clickTitle(int column)
    {
        QHeaderView* h = grid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    }
    // Clicks the centre of the row's UserCode cell; Ctrl as the modifier adds to or removes from
    // the marking.
    void clickRow(int row, Qt::KeyboardModifiers mods)
    {
        const QRect r = grid->visualRect(grid->model()->index(row, grid->columnOfField(QStringLiteral("UserCode"))));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, r.center());
    }
    RowSet rs;
    DataGrid* grid = nullptr;
};

TEST_F(DataGridTest, FooterStaysUnderItsColumnsThroughResizeMoveAndScroll)
{
    ASSERT_TRUE(grid->footerBar()->isVisible());
    expectFooterAligned("at start");
    // UserName widens from 140 to 220 pixels, shifting every later column.
    grid->horizontalHeader()->resizeSection(grid->columnOfField(QStringLiteral("UserName")), 220);
    expectFooterAligned("after a resize");
    // Qty moves to visual position 1, right after ID.
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(grid->columnOfField(QStringLiteral("Qty"))), 1);
    expectFooterAligned("after a move");
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0);
    // A value between the ends of the range, so columns sit partly scrolled out of view.
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum() / 2 + 13);
    expectFooterAligned("after a scroll");
    // The smaller height also shrinks the viewport, which the last-row check below relies on.
    grid->resize(380, 200);
    expectFooterAligned("after the window shrank");
    // the last row can still be scrolled fully into view above the footer
    grid->scrollToBottom();
    QApplication::processEvents();
    // Row 5, the last of the six, read from the UserCode column.
    const QRect last = grid->visualRect(grid->model()->index(rs.rowCount() - 1, 1));
    EXPECT_LE(last.bottom(), grid->viewport()->height());
}

TEST_F(DataGridTest, FootersShowLabelCountAverageAndSumOfTheShownRows)
{
    EXPECT_EQ(grid->footerText(grid->columnOfField(QStringLiteral("UserCode"))), QStringLiteral("合   计"));
    EXPECT_EQ(grid->footerText(grid->columnOfField(QStringLiteral("UserName"))), QStringLiteral("6"));
    // (10 + 20 + 3 + 7 + 12) / 5 quantities present; a sum would be 52
    EXPECT_EQ(grid->footerText(grid->columnOfField(QStringLiteral("Qty"))), QStringLiteral("10.4"));
    // The sum 1.5 + 0.8 + 0.2 + 25 + 3 + 18 = 48.5, shown with two price decimals.
    EXPECT_EQ(grid->footerText(grid->columnOfField(QStringLiteral("Price"))), QStringLiteral("48.50"));

    // Keeps only the 分仓 rows: counts 3, quantity average (3 + 12) / 2 = 7.5 with the null left
    // out, price sum 0.2 + 25 + 18 = 43.20.
    RowFilter f;
    f.conditions << FilterCondition{QStringLiteral("Depot"), FilterCondition::Equal, QStringLiteral("分仓")};
    rs.setFilter(f);
    EXPECT_EQ(grid->footerText(grid->columnOfField(QStringLiteral("UserName"))), QStringLiteral("3"));
    EXPECT_EQ(grid->footerText(grid->columnOfField(QStringLiteral("Qty"))), QStringLiteral("7.5"));
    EXPECT_EQ(grid->footerText(grid->columnOfField(QStringLiteral("Price"))), QStringLiteral("43.20"));

    // an edit through the grid changes the footer at once
    rs.clearFilter();
    const QModelIndex qty = grid->model()->index(0, grid->columnOfField(QStringLiteral("Qty")));
    // Row 0 goes from 10 to 15: (15 + 20 + 3 + 7 + 12) / 5 = 11.4.
    ASSERT_TRUE(grid->model()->setData(qty, QStringLiteral("15"), Qt::EditRole));
    EXPECT_EQ(grid->footerText(grid->columnOfField(QStringLiteral("Qty"))), QStringLiteral("11.4"));
}

TEST_F(DataGridTest, TitleClickSortsAscendingThenDescendingWithChineseByPinyin)
{
    const int name = grid->columnOfField(QStringLiteral("UserName"));
    // Pinyin order a, li, qian, wang, zhang, zhao gives this sequence, unlike code-point order.
    clickTitle(name);
    EXPECT_EQ(column(QStringLiteral("UserName")).join(' '),
              QStringLiteral("阿米胶带 李氏螺母 钱氏钳子 王牌垫片 张记螺丝 赵家扳手"));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), name);
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(name);
    EXPECT_EQ(column(QStringLiteral("UserName")).first(), QStringLiteral("赵家扳手"));
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // numbers sort as numbers, the row without a quantity first
    clickTitle(grid->columnOfField(QStringLiteral("Qty")));
    // The null quantity shows as empty text; the others show with the single quantity decimal.
    EXPECT_EQ(column(QStringLiteral("Qty")).join(','), QStringLiteral(",3.0,7.0,10.0,12.0,20.0"));
    // Sorting only reorders rows, so the average stays 10.4.
    EXPECT_EQ(grid->footerText(grid->columnOfField(QStringLiteral("Qty"))), QStringLiteral("10.4"));

    // A picture is saved only when this environment variable names a folder; otherwise the test
    // skips it.
    const QByteArray shotDir = qgetenv("SHANGTONG_SCREENSHOT_DIR");
    if (!shotDir.isEmpty()) {
        grid->selectRow(1);
        grid->grab().save(QString::fromLocal8Bit(shotDir) + QStringLiteral("/grid-footer-sort.png"));
    }
}

TEST_F(DataGridTest, MarkedRowsKeepTheOrderOfMarking)
{
    clickRow(3, Qt::NoModifier);
    clickRow(0, Qt::ControlModifier);
    clickRow(5, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    // Marked rows are listed in click order, not row order.
    EXPECT_EQ(grid->markedRows(), QList<int>({3, 0, 5, 2}));
    clickRow(0, Qt::ControlModifier); // unmarking takes the row out
    EXPECT_EQ(grid->markedRows(), QList<int>({3, 5, 2}));
    // A click without Ctrl replaces the whole marking with that single row.
    clickRow(4, Qt::NoModifier);
    EXPECT_EQ(grid->markedRows(), QList<int>({4}));
}

TEST_F(DataGridTest, MovesAndResizesAreStoredPerUserAndFieldAndReloaded)
{
    // The grid gets a number and focus before the header is changed, so the resize and move are
    // stored under kGrid.
    grid->setGridNumber(kGrid);
    QApplication::setActiveWindow(grid);
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
    QHeaderView* h = grid->horizontalHeader();
    h->resizeSection(grid->columnOfField(QStringLiteral("Depot")), 123);
    h->moveSection(h->visualIndex(grid->columnOfField(QStringLiteral("Price"))), 1);
    // Storing may happen after the header change, so this polls for up to 3000 ms until user 0 has
    // seven rows, one per column.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM ColAttribute WHERE Mode=? AND PersonID=0"), {kGrid}).toInt() == 7;
    }, 3000));

    // another user moves nothing
    App().CurrentUserId = 2;
    DataGrid* other = makeGrid();
    EXPECT_FALSE(LoadGridLayout(other, kGrid));
    delete other;

    App().CurrentUserId = 0;
    DataGrid* again = makeGrid();
    ASSERT_TRUE(LoadGridLayout(again, kGrid));
    const auto cols = again->columnsInVisualOrder();
    QStringList order;
    for (const auto& c : cols)
        order << c.field;
    // Price, moved to visual position 1, now comes right after ID.
    EXPECT_EQ(order.join(','), QStringLiteral("ID,Price,UserCode,UserName,Depot,Qty,Memo"));
    EXPECT_EQ(again->columnWidth(again->columnOfField(QStringLiteral("Depot"))), 123);
    // the footers moved with their columns
    EXPECT_EQ(again->footerText(again->columnOfField(QStringLiteral("Price"))), QStringLiteral("48.50"));
    delete again;
}

TEST_F(DataGridTest, ColumnSetupRenamesHidesAndResetsOnlyThisUser)
{
    // Seven rows stored under PersonID 7 must survive this user's reset below.
    SaveStoredLayout(kGrid, 7, grid->columnsInVisualOrder()); // someone else's layout
    ColumnSetupDialog dlg(grid, kGrid);
    ASSERT_TRUE(dlg.prepare());
    RowSetModel* m = dlg.grid()->gridModel();
    // One dialog row per grid column. Going by the edits below, column 0 is the order, 1 the field
    // name, 2 the title and 3 the shown check.
    ASSERT_EQ(m->rowCount(), 7);
    auto rowOf = [&](const QString& field) {
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->rowSet()->value(r, QStringLiteral("FieldName")).toString() == field)
                return r;
        return -1;
    };
    const int idRow = rowOf(QStringLiteral("ID"));
    EXPECT_FALSE(m->flags(m->index(idRow, 2)) & Qt::ItemIsEditable); // the key column stays as it is
    EXPECT_FALSE(m->flags(m->index(rowOf(QStringLiteral("Qty")), 1)) & Qt::ItemIsEditable); // 列名称
    ASSERT_TRUE(m->setData(m->index(rowOf(QStringLiteral("UserName")), 2), QStringLiteral("品名"), Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(rowOf(QStringLiteral("Memo")), 3), Qt::Unchecked, Qt::CheckStateRole));
    // Order "0" puts Price first in the grid after OK.
    ASSERT_TRUE(m->setData(m->index(rowOf(QStringLiteral("Price")), 0), QStringLiteral("0"), Qt::EditRole));
    QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
    EXPECT_TRUE(dlg.result());

    EXPECT_EQ(grid->model()->headerData(grid->columnOfField(QStringLiteral("UserName")), Qt::Horizontal).toString(),
              QStringLiteral("品名"));
    EXPECT_TRUE(grid->isColumnHidden(grid->columnOfField(QStringLiteral("Memo"))));
    EXPECT_EQ(grid->columnsInVisualOrder().first().field, QStringLiteral("Price"));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT IfDisplay FROM ColAttribute WHERE Mode=? AND PersonID=0 AND FieldName='Memo'"),
                          {kGrid}).toInt(), 0);

    ColumnSetupDialog again(grid, kGrid);
    ASSERT_TRUE(again.prepare());
    // Reset deletes only PersonID 0's rows, brings back the titles and visibility made by
    // makeGrid, and disables OK.
    QTest::mouseClick(again.resetButton(), Qt::LeftButton);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("成功恢复到初始设置！"));
    EXPECT_FALSE(again.okButton()->isEnabled());
    EXPECT_EQ(grid->model()->headerData(grid->columnOfField(QStringLiteral("UserName")), Qt::Horizontal).toString(),
              QStringLiteral("名称"));
    EXPECT_FALSE(grid->isColumnHidden(grid->columnOfField(QStringLiteral("Memo"))));
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM ColAttribute WHERE Mode=? AND PersonID=0"), {kGrid}).toInt(), 0);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM ColAttribute WHERE Mode=? AND PersonID=7"), {kGrid}).toInt(), 7);
}

TEST_F(DataGridTest, RightsGuardColumnSetupAndExport)
{
    // A non-admin user 5: both entries refuse, and each shows one prompt, two in all.
    App().CurrentUserIsAdmin = false;
    App().CurrentUserId = 5;
    EXPECT_FALSE(ShowColumnSetup(grid, kGrid));
    EXPECT_FALSE(ExportGrid(kGrid, QStringLiteral("商品"), grid));
    ASSERT_EQ(prompter().shown.size(), 2u);
    for (const auto& shown : prompter().shown) {
        EXPECT_EQ(shown.text, QStringLiteral("您没有权限开启此模块 ! "));
        EXPECT_EQ(shown.caption, QStringLiteral("权限不够"));
    }
}

TEST_F(DataGridTest, ExportDialogWritesWhatTheGridShowsAndOpensIt)
{
    QStringList opened;
    SetFileOpener(std::make_unique<RecordingOpener>(&opened));
    // Price is moved to the front and Memo hidden before sorting, so the export must keep both
    // changes in the grid's sorted order.
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(grid->columnOfField(QStringLiteral("Price"))), 0);
    grid->setColumnHidden(grid->columnOfField(QStringLiteral("Memo")), true);
    clickTitle(grid->columnOfField(QStringLiteral("Price"))); // sorting keeps the moved and hidden columns

    // The user's documents, here a folder of the test's own.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Documents"))));
    // Points the user's home at the test folder, so UserSaveFolder resolves to its Documents
    // subfolder.
    ScopedEnvironment env;
    env.setUserHome(home());
    const QString documents = UserSaveFolder();
    DataSaveAsDialog dlg(grid, QStringLiteral("客户资料"));
    const QString proposed = dlg.pathEdit()->text();
    dlg.setFormat(ExportFormat::Csv);
    const QString proposedCsv = dlg.pathEdit()->text();
    // A bare name gets the documents folder and the extension of the chosen format, here list.csv.
    dlg.pathEdit()->setText(QStringLiteral("list"));
    QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
    EXPECT_EQ(documents, path(QStringLiteral("Documents/")));
    EXPECT_EQ(proposed, documents + QStringLiteral("客户资料.xlsx"));
    EXPECT_TRUE(dlg.openAfterBox()->isChecked());
    EXPECT_EQ(proposedCsv, documents + QStringLiteral("客户资料.csv"));
    ASSERT_TRUE(dlg.result());
    const QString path = documents + QStringLiteral("list.csv");
    EXPECT_EQ(opened, QStringList{path});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // mid(3) drops the three-byte UTF-8 byte order mark at the start of the file; lines end in CR
    // LF.
    const QStringList lines = QString::fromUtf8(f.readAll().mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("单价,编号,名称,仓库,数量"));
    // Sorted by price ascending, the first data line is the 0.2 row; its null quantity becomes an
    // empty field.
    EXPECT_EQ(lines[1], QStringLiteral("0.2,G003,王牌垫片,分仓,")); // the stored figures, not the decimals shown
    EXPECT_EQ(lines[7], QStringLiteral("48.5,合   计,6,,10.4"));
}

TEST_F(DataGridTest, CancelAtTheOverwriteQuestionKeepsTheFileAndTheDialog)
{
    const QString path = AppPath() + QStringLiteral("Save/keep.htm");
    QDir().mkpath(AppPath() + QStringLiteral("Save"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    DataSaveAsDialog dlg(grid, QStringLiteral("商品"));
    dlg.setFormat(ExportFormat::Html);
    dlg.pathEdit()->setText(path);
    dlg.openAfterBox()->setChecked(false);
    // The queued answer is used for the overwrite question, so the dialog stays open and the file
    // keeps "old".
    prompter().answers.push_back(IDCANCEL);
    QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg.result());
    EXPECT_EQ(prompter().lastText(), QStringLiteral("文件已存在，要替换原文件吗？"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

TEST_F(DataGridTest, PathButtonAsksTheFileChooserStartingInBackup)
{
    auto chooser = std::make_unique<FixedChooser>();
    FixedChooser* c = chooser.get();
    c->answer = QStringLiteral("/tmp/chosen.csv");
    SetFileChooser(std::move(chooser));
    DataSaveAsDialog dlg(grid, QStringLiteral("商品"));
    QTest::mouseClick(dlg.pathButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.pathEdit()->text(), QStringLiteral("/tmp/chosen.csv"));
    ASSERT_EQ(c->asked.size(), 2);
    // The first suggestion is the Backup folder under AppPath with the title and the default .xlsx
    // extension.
    EXPECT_EQ(c->asked[0], AppPath() + QStringLiteral("Backup/商品.xlsx"));
    EXPECT_TRUE(c->asked[1].startsWith(QStringLiteral("Excel 文件")));
    c->answer.clear(); // cancelled: the path stays
    QTest::mouseClick(dlg.pathButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.pathEdit()->text(), QStringLiteral("/tmp/chosen.csv"));
}

TEST_F(DataGridTest, RowsAreBandedAndLedgerAmountsPaintNegativesRedWithoutDroppingDigits)
{
    // Column 1 is UserCode; rows 0 and 1 show the two alternating background colours.
    const QModelIndex first = grid->model()->index(0, 1), second = grid->model()->index(1, 1);
    EXPECT_EQ(first.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(second.data(Qt::BackgroundRole).value<QColor>(), QColor(192, 220, 192));

    const int price = grid->columnOfField(QStringLiteral("Price"));
    grid->setLedgerAmountFields({QStringLiteral("Price")});
    rs.setCurrentRow(0);
    rs.setValue(QStringLiteral("Price"), -5.0);
    rs.setCurrentRow(1);
    rs.setValue(QStringLiteral("Price"), 123456789.0); // far too wide for the column
    rs.post();
    // Without selection and a current cell, no highlight covers the colours the pixel checks read.
    grid->clearSelection();
    grid->setCurrentIndex(QModelIndex());
    QApplication::processEvents();
    const QImage shot = grid->viewport()->grab().toImage();
    auto redPixels = [&](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, price));
        int red = 0;
        // The cell edges are skipped by one or two pixels so grid lines are not counted.
        for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 1; x < cell.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Strongly red pixels only: the red channel above 180, green and blue below 90.
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return red;
    };
    // -5.00: red digits and the red point rule; the overflow '#' marks are red too
    EXPECT_GT(redPixels(0), grid->visualRect(grid->model()->index(0, price)).height());
    EXPECT_GT(redPixels(1), 0);
    int plain = 0;
    for (int r = 2; r < rs.rowCount(); ++r)
        plain = qMax(plain, redPixels(r));
    // a positive amount shows only the one red rule of the decimal point
    EXPECT_LT(plain, redPixels(0));
}

TEST_F(DataGridTest, LedgerColumnsWidenForTheirLargestAmountUnlessTheUserNarrowedThem)
{
    const int price = grid->columnOfField(QStringLiteral("Price"));
    const int digit = QFontMetrics(grid->font()).horizontalAdvance(QLatin1Char('0'));
    auto overflows = [&](double v) {
        // Lays the value out in as many digit positions as the column's current width holds and
        // reports whether it fails to fit.
        return LayoutLedgerAmount(v, LedgerPositionCount(grid->columnWidth(price), digit)).overflow;
    };
    rs.setCurrentRow(3);
    rs.setValue(QStringLiteral("Price"), 12345.67); // a first-day sale over ten thousand
    rs.post();
    grid->setLedgerAmountFields({QStringLiteral("Price")});
    EXPECT_FALSE(overflows(12345.67)) << "width " << grid->columnWidth(price);
    // filling the grid again with a larger amount widens it again; the widening is not stored
    rs.setCurrentRow(4);
    rs.setValue(QStringLiteral("Price"), -98765432.1);
    rs.post();
    // Setting the row set again refills the grid, which widens the ledger column for the new
    // largest amount.
    grid->setRowSet(&rs);
    EXPECT_FALSE(overflows(-98765432.1));
    EXPECT_FALSE(overflows(12345.67));

    // a column the user made narrower keeps his width and shows the overflow mark
    QApplication::setActiveWindow(grid);
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
    // A user resize to five digit positions; 12345.67 needs seven, while 3.00 needs three.
    grid->horizontalHeader()->resizeSection(price, LedgerColumnWidth(5, digit));
    grid->setRowSet(&rs);
    // The refill keeps the user's narrower width instead of widening it.
    EXPECT_EQ(grid->columnWidth(price), LedgerColumnWidth(5, digit));
    EXPECT_TRUE(overflows(12345.67));
    EXPECT_FALSE(overflows(3.0));
}

} // namespace
