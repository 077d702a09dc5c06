/*
 * Tests the report centre's opening-figure views for stock (217), receivables (360) and bank
 * balances (362) on a fresh shop. Figures typed into cells are saved and carried into the ledger,
 * partner balances and bank balances by StartAccount, after which the views only show them.
 * Further tests check that bad input is refused at the cell, that a save failing on its second row
 * writes nothing and keeps every edit, and that each listed report code has a definition. The
 * helpers type into cells through key events, choose a warehouse by typed code, save while
 * checking the prompt, and read scalars from the account database. RecordingProgress turns each
 * progress-bar call into a string.
 */
#include "app/appstate.h"
#include "app/dataservices.h"
#include "app/rowset.h"
#include "app/uiservices.h"
#include "bills/stockledger.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/rowsetmodel.h"
#include "routines/accountstart.h"
#include "reports/reportcatalogue.h"
#include "reports/ui/reportcenter.h"
#include "support/booksfixture.h"
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Records what the progress bar is told.
class RecordingProgress : public ProgressSink {
public:
    // The log vector is not owned; the test clears the sink before the vector leaves scope.
    explicit RecordingProgress(std::vector<QString>* log) : log_(log) {}
    // With a maximum of 2, show logs the text followed by " 0/2".
    void show(const QString& text, int maximum) override { log_->push_back(text + QStringLiteral(" 0/") + QString::number(maximum)); }
    // Each step logs only its position, so a run over two rows adds "1" and "2".
    void step(int position) override { log_->push_back(QString::number(position)); }
    void hide() override { log_->push_back(QStringLiteral("hide")); }

private:
    std::vector<QString>* log_;
};

// The opening views of a new shop: two warehouses, an average-cost and a FIFO goods, two
// customers and two bank accounts, every opening figure still 0.
namespace {
class OpeningViewsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The clock is fixed at 2024-03-15 09:30 for every test here.
        App().setClock(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        using namespace books;
        depotA = AddDepot(QStringLiteral("A"), QStringLiteral("一号仓"), true);
        depotB = AddDepot(QStringLiteral("B"), QStringLiteral("二号仓"));
        apple = AddGoods(QStringLiteral("G0"), QStringLiteral("苹果"), 0, 0);
        // Banana accepts a batch number and apple refuses one, as the tests below check.
        banana = AddGoods(QStringLiteral("G1"), QStringLiteral("香蕉"), 1, 0);
        shop = AddPartner(61, QStringLiteral("K1"), QStringLiteral("华联超市"));
        market = AddPartner(61, QStringLiteral("K2"), QStringLiteral("农贸市场"));
        icbc = AddBank(QStringLiteral("工行基本户"), 0);
        abc = AddBank(QStringLiteral("农行一般户"), 0);
    }

    // Scans for the row whose ID matches, giving -1 when none does.
    static int rowOf(const RowSet* rs, int id)
    {
        for (int r = 0; r < rs->rowCount(); ++r)
            if (rs->value(r, QStringLiteral("ID")).toInt() == id)
                return r;
        return -1;
    }
    // Types text into a cell as a user does: the cell, the keys, Enter.
    static void typeCell(ReportCenter* w, int id, const QString& field, const QString& text)
    {
        DataGrid* g = w->grid();
        const int row = rowOf(w->rowSet(), id);
        // A fatal assertion inside a void helper returns from the helper only, so the calling test
        // carries on.
        ASSERT_GE(row, 0) << id;
        g->setFocus();
        g->setCurrentIndex(g->gridModel()->index(row, g->columnOfField(field)));
        // Each character goes to the focused widget, which is the cell editor once typing opens
        // it, or else to the grid; toLatin1 limits this to Latin-1 text.
        for (const QChar c : text)
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : g, c.toLatin1());
        // Enter commits the edit, which is then checked by the view.
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : g, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate hands the typed text over queued
    }
    static bool cellEditable(ReportCenter* w, int row, const QString& field)
    {
        const QModelIndex i = w->grid()->gridModel()->index(row, w->grid()->columnOfField(field));
        // The cell is editable only when the model's flags carry ItemIsEditable.
        return w->grid()->gridModel()->flags(i) & Qt::ItemIsEditable;
    }
    static ReportCenter* open(int code)
    {
        auto* w = new ReportCenter(code);
        w->show();
        return w;
    }
    void chooseWarehouse(ReportCenter* w, const QString& typed)
    {
        w->depotEdit()->setFocus();
        w->depotEdit()->setText(typed);
        // Enter resolves the typed code to a warehouse; after this the edit shows its name.
        QTest::keyClick(w->depotEdit(), Qt::Key_Return);
    }
    double scalar(const QString& sql, const SqlParams& p = {})
    {
        // Every result is read as a double, so counts come back as doubles too.
        return QueryScalar(AccountDb(), sql, p).toDouble();
    }
    void save(ReportCenter* w)
    {
        // Old prompts are cleared so that lastText is this save's message; on failure all texts
        // are printed joined by '|'.
        prompter().shown.clear();
        QTest::mouseClick(w->saveButton(), Qt::LeftButton);
        ASSERT_EQ(prompter().lastText(), QStringLiteral("恭喜，数据更新成功！")) << prompter().texts().join('|').toStdString();
        // A successful save leaves nothing pending, so the button turns disabled.
        EXPECT_FALSE(w->saveButton()->isEnabled());
    }

    int depotA = 0, depotB = 0, apple = 0, banana = 0, shop = 0, market = 0, icbc = 0, abc = 0;
};

TEST_F(OpeningViewsTest, TypedOpeningFiguresSaveAndStartTheBooksAlike)
{
    ReportCenter* stock = open(217);
    EXPECT_EQ(stock->windowTitle(), QStringLiteral("期初库存修改"));
    EXPECT_EQ(stock->typeButton()->text(), QStringLiteral("仓库"));
    EXPECT_EQ(stock->noteLabel()->text(), QStringLiteral("必须选择仓库后才能修改期初库存"));
    // The picker's answer is queued before the type button opens it.
    picker().answers.push_back(QString::number(depotA));
    QTest::mouseClick(stock->typeButton(), Qt::LeftButton);
    EXPECT_EQ(stock->noteLabel()->text(), QStringLiteral("当前仓库【一号仓】"));
    typeCell(stock, apple, QStringLiteral("Number"), QStringLiteral("10"));
    typeCell(stock, apple, QStringLiteral("ConstPrice"), QStringLiteral("2.5"));
    // Total follows from number × price: 10 × 2.5 = 25.
    EXPECT_DOUBLE_EQ(stock->rowSet()->value(rowOf(stock->rowSet(), apple), QStringLiteral("Total")).toDouble(), 25);
    typeCell(stock, banana, QStringLiteral("Number"), QStringLiteral("4"));
    typeCell(stock, banana, QStringLiteral("ConstPrice"), QStringLiteral("3"));
    typeCell(stock, banana, QStringLiteral("Batch"), QStringLiteral("P1"));
    EXPECT_TRUE(stock->saveButton()->isEnabled());
    save(stock);
    chooseWarehouse(stock, QStringLiteral("B"));
    EXPECT_EQ(stock->depotEdit()->text(), QStringLiteral("二号仓"));
    typeCell(stock, apple, QStringLiteral("Number"), QStringLiteral("2"));
    typeCell(stock, apple, QStringLiteral("ConstPrice"), QStringLiteral("4"));
    save(stock);
    stock->close();
    // saved as typed, one row per goods, warehouse and batch, and the goods totals follow
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStock0")), 3);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT Batch FROM GoodsStock0 WHERE GoodsID=?"), {banana}).toString(),
              QStringLiteral("P1"));
    // The goods total adds both warehouses: 25 in A plus 2 × 4 = 8 in B makes 33.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT Total FROM Goods WHERE ID=?"), {apple}), 33);

    ReportCenter* receivables = open(360);
    typeCell(receivables, shop, QStringLiteral("InitMoney"), QStringLiteral("500"));
    typeCell(receivables, market, QStringLiteral("InitMoney"), QStringLiteral("120.5"));
    std::vector<QString> progress;
    // The recording sink is in place only for the receivables save.
    SetProgressSink(std::make_unique<RecordingProgress>(&progress));
    save(receivables);
    SetProgressSink(nullptr);
    // the bar runs over the view's rows, one step each, and goes away
    const int customers = receivables->rowSet()->rowCount();
    // Expected entries are one show, one step per row and one hide; for two rows that is "…0/2",
    // "1", "2", "hide".
    ASSERT_EQ(progress.size(), size_t(customers + 2));
    EXPECT_EQ(progress.front(), QStringLiteral("期初应收账款编辑 0/") + QString::number(customers));
    EXPECT_EQ(progress[customers], QString::number(customers));
    EXPECT_EQ(progress.back(), QStringLiteral("hide"));
    receivables->close();
    ReportCenter* banks = open(362);
    typeCell(banks, icbc, QStringLiteral("sValues"), QStringLiteral("1000"));
    typeCell(banks, abc, QStringLiteral("sValues"), QStringLiteral("2000"));
    save(banks);
    banks->close();

    ASSERT_TRUE(StartAccount()) << "start";
    // the ledger, what partners owe and the bank balances are what was typed
    const QString ledger = QStringLiteral("SELECT SUM(Number), SUM(Total) FROM GoodsStock WHERE GoodsID=? AND DepotID=?");
    EXPECT_DOUBLE_EQ(scalar(ledger, {apple, depotA}), 10);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SUM(Total) FROM GoodsStock WHERE GoodsID=? AND DepotID=?"), {apple, depotA}), 25);
    EXPECT_DOUBLE_EQ(scalar(ledger, {apple, depotB}), 2);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT Number FROM GoodsStock WHERE GoodsID=? AND Batch=?"), {banana, QStringLiteral("P1")}), 4);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT NowMoney FROM Customer WHERE ID=?"), {shop}), 500);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT NowMoney FROM Customer WHERE ID=?"), {market}), 120.5);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT InitTotal FROM CustomerMoney WHERE CustomerID=?"), {market}), 120.5);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT Balance FROM BankOpening WHERE BankID=?"), {icbc}), 1000);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT sValues FROM BaseInfo WHERE ID=?"), {abc}), 2000);
    // Rebuilding the stock must succeed with no corrections, so the ledger made by StartAccount
    // agrees with the opening rows.
    const StockCheckResult check = RebuildStock();
    ASSERT_TRUE(check);
    EXPECT_EQ(check.corrected, 0);

    // afterwards the views only show, and say why
    for (const auto& [code, field, note] : {std::tuple{217, "Number", "启用账套后不能修改期初库存"},
                                           std::tuple{360, "InitMoney", "启用账套后不能修改期初应收账款"},
                                           std::tuple{362, "sValues", "启用账套后不能修改期初现金银行余额"}}) {
        ReportCenter* w = open(code);
        SCOPED_TRACE(code);
        // The started views still list their rows but offer no save, no type button and no
        // editable cell.
        ASSERT_GT(w->rowSet()->rowCount(), 0);
        EXPECT_FALSE(w->saveButton()->isVisible());
        EXPECT_FALSE(w->typeButton()->isVisible());
        EXPECT_FALSE(cellEditable(w, 0, QString::fromUtf8(field)));
        EXPECT_EQ(w->noteLabel()->text(), QString::fromUtf8(note));
        w->close();
    }
    ReportCenter* shown = open(362);
    // The bank view still shows the balance typed before the start.
    EXPECT_DOUBLE_EQ(shown->rowSet()->value(rowOf(shown->rowSet(), icbc), QStringLiteral("sValues")).toDouble(), 1000);
    shown->close();
}

TEST_F(OpeningViewsTest, BadInputIsRefusedAtTheCellWithAMessage)
{
    ReportCenter* w = open(217);
    chooseWarehouse(w, QStringLiteral("A"));
    struct Case {
        int goods;
        const char* field;
        const char* typed;
        const char* message;
    };
    // Each case names the goods, field, typed text and expected prompt; apple refuses a batch
    // because it does not take one.
    const Case cases[] = {
        {apple, "Number", "1x", "数量请输入数字。"},
        {apple, "Number", "-3", "期初库存的数量和成本价不能小于零！"},
        {apple, "ConstPrice", "-1", "期初库存的数量和成本价不能小于零！"},
        {apple, "Batch", "P1", "只有按批次出库的商品才能输入批号！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter().shown.clear();
        typeCell(w, c.goods, QString::fromUtf8(c.field), QString::fromUtf8(c.typed));
        EXPECT_EQ(prompter().lastText(), QString::fromUtf8(c.message));
        // The refused text never reaches the row set, so the cell stays null.
        EXPECT_TRUE(w->rowSet()->value(rowOf(w->rowSet(), c.goods), QString::fromUtf8(c.field)).isNull());
    }
    // No refused edit is left pending.
    EXPECT_EQ(w->rowSet()->pendingCount(), 0);
    prompter().shown.clear();
    chooseWarehouse(w, QStringLiteral("Z9"));
    EXPECT_EQ(prompter().lastText(), QStringLiteral("仓库不存在：Z9"));
    // An unknown warehouse code leaves the earlier choice of A in the filter.
    EXPECT_EQ(w->filter().depot, depotA);
    w->close();
}

TEST_F(OpeningViewsTest, AFailedSaveWritesNothingAndKeepsTheEdits)
{
    struct Case {
        int code;
        const char* trigger;
        const char* field;
    };
    // Each SQLite trigger aborts the write for the second row's ID once %1 is filled in, so the
    // first row's write succeeds and the second fails.
    const Case cases[] = {
        {217, "CREATE TRIGGER failWrite BEFORE INSERT ON GoodsStock0 WHEN NEW.GoodsID=%1 BEGIN SELECT RAISE(ABORT,'x'); END", "Number"},
        {360, "CREATE TRIGGER failWrite BEFORE UPDATE ON Customer WHEN NEW.ID=%1 BEGIN SELECT RAISE(ABORT,'x'); END", "InitMoney"},
        {362, "CREATE TRIGGER failWrite BEFORE UPDATE ON BaseInfo WHEN NEW.ID=%1 BEGIN SELECT RAISE(ABORT,'x'); END", "sValues"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // the second of two rows fails
        const int first = c.code == 217 ? apple : c.code == 360 ? shop : icbc;
        const int second = c.code == 217 ? banana : c.code == 360 ? market : abc;
        ASSERT_TRUE(ExecSQL(QString::fromUtf8(c.trigger).arg(second)));
        ReportCenter* w = open(c.code);
        const QString field = QString::fromUtf8(c.field);
        typeCell(w, first, field, QStringLiteral("7"));
        typeCell(w, second, field, QStringLiteral("9"));
        // The database is dumped before the save and compared after it, so even the first row's
        // write must be rolled back.
        const QString before = books::DumpAllTables();
        prompter().shown.clear();
        QTest::mouseClick(w->saveButton(), Qt::LeftButton);
        EXPECT_EQ(prompter().lastText(), QStringLiteral("系统试图更新数据出错,请检查后再试一次！"));
        EXPECT_EQ(books::DumpAllTables(), before);
        EXPECT_TRUE(w->saveButton()->isEnabled());
        // Both edits stay pending and the button stays enabled, so the user can save again.
        EXPECT_EQ(w->rowSet()->pendingCount(), 2);
        EXPECT_DOUBLE_EQ(w->rowSet()->value(rowOf(w->rowSet(), second), field).toDouble(), 9);
        // once the fault is gone the same edits save
        ASSERT_TRUE(ExecSQL(QStringLiteral("DROP TRIGGER failWrite")));
        // With the trigger dropped, the same pending edits save unchanged.
        save(w);
        EXPECT_DOUBLE_EQ(w->rowSet()->value(rowOf(w->rowSet(), second), field).toDouble(), 9);
        w->close();
    }
    // The receivables case left market at 9, and no start is needed for NowMoney to show it.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT NowMoney FROM Customer WHERE ID=?"), {market}), 9);
    // Two stock rows remain from the stock case: apple at 7 and banana at 9.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStock0")), 2);
}

TEST_F(OpeningViewsTest, EveryMaintenanceViewHasItsDefinition)
{
    for (int code : {12, 212, 216, 217, 360, 361, 362})
        EXPECT_NE(FindReport(code), nullptr) << code;
    // On failure the catalogue status carries a message, which is printed.
    EXPECT_TRUE(ReportCatalogueStatus()) << ReportCatalogueStatus().message().toStdString();
}
}
