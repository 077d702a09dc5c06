// The till driven by the keyboard as a cashier (and a scanner, which types the code and Enter)
// drives it.
#include "accounts/systemsettings.h"
#include "app/dataservices.h"
#include "app/settings.h"
#include "app/ui/commandregistry.h"
#include "bills/stockledger.h"
#include "bills/ui/posbilleditor.h"
#include "printing/ui/reportpreview.h"
#include "support/booksfixture.h"
#include "support/pdftext.h"
#include "support/recordingoutput.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
const QString kApple = QStringLiteral("6901234567892");
const QString kBanana = QStringLiteral("6907777000015");

// SetUp gives the apple and banana bar codes with prices 12.50 and 8.50, prices goodsLifo at 20,
// and sends report output to printed so tests can check what was printed.
class PosEditorTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        start();
        ExecSQL(QStringLiteral("UPDATE Goods SET BarCode=?, OutPrice=12.5 WHERE ID=?"), {kApple, goodsAvg});
        ExecSQL(QStringLiteral("UPDATE Goods SET BarCode=?, OutPrice=8.5, Spec='500g' WHERE ID=?"), {kBanana, goodsFifo});
        ExecSQL(QStringLiteral("UPDATE Goods SET OutPrice=20 WHERE ID=?"), {goodsLifo});
        SetReportOutput(std::make_unique<RecordingOutput>(&printed));
    }
    // The recording output writes into this test's printed vector, so it is removed before the
    // fixture tears down.
    void TearDown() override
    {
        SetReportOutput(nullptr);
        BooksTest::TearDown();
    }

    static void type(QWidget* w, const QString& text)
    {
        for (const QChar c : text)
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, c.toLatin1());
    }
    static void key(QWidget* w, Qt::Key k)
    {
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, k);
    }
    // A scanner types the code and ends with Enter, and so does this helper.
    static void scan(QWidget* w, const QString& code)
    {
        type(w, code);
        key(w, Qt::Key_Return);
    }
    // A cell that has no item reads as an empty string.
    static QString cell(PosBillEditor& w, int row, int column)
    {
        const QTableWidgetItem* item = w.lineGrid()->item(row, column);
        return item ? item->text() : QString();
    }
    int retailBills() const
    {
        return QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSale WHERE BillType=116 AND BillMode=2")).toInt();
    }
    std::unique_ptr<PosBillEditor> openTill()
    {
        std::unique_ptr<PosBillEditor> w(OpenPosBillEditor(0));
        if (w) {
            // Delete-on-close is turned off because the unique_ptr owns the window and must be the
            // only one to delete it.
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            w->show();
        }
        return w;
    }

    std::vector<RecordingOutput::Call> printed;
};

TEST_F(PosEditorTest, ScannedSaleWithAChangedQuantityIsPaidGivesChangeAndIsPosted)
{
    auto w = openTill();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->focusWidget(), w->barCodeBox());
    EXPECT_FALSE(w->priceBox()->isEnabled()); // the settings keep prices fixed
    scan(w.get(), kApple);
    scan(w.get(), kBanana);
    scan(w.get(), kApple); // the same goods again: one more on its line
    scan(w.get(), QStringLiteral("G2"));
    // There are three lines: the apple at 2 × 12.50 = 25.00, the banana, and the G2 goods. The
    // cursor stays on the last line, row 2.
    ASSERT_EQ(w->lineGrid()->rowCount(), 3);
    EXPECT_EQ(cell(*w, 0, 1), QStringLiteral("苹果"));
    EXPECT_EQ(cell(*w, 0, 4), QStringLiteral("2"));
    EXPECT_EQ(cell(*w, 0, 6), QStringLiteral("25.00"));
    EXPECT_EQ(cell(*w, 1, 2), QStringLiteral("500g"));
    EXPECT_EQ(w->currentRow(), 2);

    // Up to the bananas, F3, five of them
    key(w.get(), Qt::Key_Up);
    key(w.get(), Qt::Key_F3);
    EXPECT_EQ(w->focusWidget(), w->quantityBox());
    EXPECT_EQ(w->quantityBox()->text(), QStringLiteral("1"));
    // The 5 replaces the shown 1, so the banana line becomes 5 × 8.50 = 42.50. The totals become
    // 25 + 42.50 + 20 = 87.50 over 2 + 5 + 1 = 8 pieces.
    type(w.get(), QStringLiteral("5"));
    key(w.get(), Qt::Key_Return);
    EXPECT_EQ(cell(*w, 1, 6), QStringLiteral("42.50"));
    EXPECT_EQ(w->focusWidget(), w->barCodeBox());
    EXPECT_EQ(w->totalLabel()->text(), QStringLiteral("87.50"));
    EXPECT_EQ(w->dueLabel()->text(), QStringLiteral("87.50"));
    EXPECT_EQ(w->quantityTotalLabel()->text(), QStringLiteral("8"));

    // F5 moves to the received amount. 100 handed over gives 100 − 87.50 = 12.50 change.
    key(w.get(), Qt::Key_F5);
    type(w.get(), QStringLiteral("100"));
    key(w.get(), Qt::Key_Return);
    EXPECT_EQ(w->changeLabel()->text(), QStringLiteral("12.50"));
    // A screenshot is saved only when this environment variable names a folder.
    const QString shotDir = qEnvironmentVariable("SHANGTONG_SCREENSHOT_DIR");
    if (!shotDir.isEmpty()) {
        w->resize(1000, 560);
        w->grab().save(shotDir + QStringLiteral("/pos-till.png"));
    }

    // F10 saves without any prompt and writes one retail bill. The till then disables Save and the
    // bar code box until F9.
    key(w.get(), Qt::Key_F10);
    EXPECT_TRUE(prompter().shown.empty()) << prompter().lastText().toStdString();
    ASSERT_EQ(retailBills(), 1);
    EXPECT_TRUE(w->sale().isSaved());
    EXPECT_FALSE(w->button(PosBillEditor::Save)->isEnabled());
    EXPECT_FALSE(w->barCodeBox()->isEnabled());
    EXPECT_EQ(w->changeLabel()->text(), QStringLiteral("12.50")); // still there to count out
    // stock left the default warehouse; the cash account took the 87.50 kept, not the 100 handed over
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 8);
    // Each goods starts with 10 in depotA, so 8, 5 and 9 remain after selling 2, 5 and 1. Cash
    // rises from 1000 by the 87.50 due.
    EXPECT_DOUBLE_EQ(stockOf(goodsFifo, depotA), 5);
    EXPECT_DOUBLE_EQ(stockOf(goodsLifo, depotA), 9);
    EXPECT_DOUBLE_EQ(bankBalance(cash), 1087.5);
    EXPECT_EQ(QueryScalar(AccountDb(), QStringLiteral("SELECT COUNT(*) FROM BillSaleList WHERE BillType=116 AND BillMode=2")).toInt(), 3);
    // Rebuilding the stock from the saved bills must find nothing to correct.
    const StockCheckResult check = RebuildStock();
    ASSERT_TRUE(check.ok());
    EXPECT_EQ(check.corrected, 0);
    EXPECT_TRUE(printed.empty()); // the settings do not ask for a receipt

    // F9: the next customer
    key(w.get(), Qt::Key_F9);
    EXPECT_FALSE(w->sale().isSaved());
    EXPECT_EQ(w->lineGrid()->rowCount(), 0);
    EXPECT_EQ(w->totalLabel()->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(w->barCodeBox()->isEnabled());
}

TEST_F(PosEditorTest, UnknownCodeAndShortPaymentAreRefusedWithNothingWritten)
{
    auto w = openTill();
    ASSERT_TRUE(w);
    const QString before = books::DumpAllTables();
    // The unknown code is told by a prompt and leaves the grid empty. Focus stays in the bar code
    // box with the code selected.
    scan(w.get(), QStringLiteral("123456"));
    EXPECT_EQ(prompter().lastText(), QStringLiteral("条码或编号[123456]没有找到对应的商品！"));
    EXPECT_EQ(w->lineGrid()->rowCount(), 0);
    EXPECT_TRUE(picker().calls.empty()); // a scanner's unknown code is told, not searched for
    EXPECT_EQ(w->focusWidget(), w->barCodeBox());
    EXPECT_EQ(w->barCodeBox()->selectedText(), QStringLiteral("123456")); // the next scan replaces it

    scan(w.get(), kApple);
    ASSERT_EQ(w->lineGrid()->rowCount(), 1);
    key(w.get(), Qt::Key_F3);
    // A zero quantity is refused with its row number, and the cell keeps its 1.
    type(w.get(), QStringLiteral("0"));
    key(w.get(), Qt::Key_Return);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("表格第1行数量不能为0！"));
    EXPECT_EQ(cell(*w, 0, 4), QStringLiteral("1"));
    key(w.get(), Qt::Key_F2);

    key(w.get(), Qt::Key_F5);
    // 10 received against 12.50 due makes F10 refuse, put focus back on the received box, and
    // write nothing.
    type(w.get(), QStringLiteral("10"));
    key(w.get(), Qt::Key_F10);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("收款金额不足：应收 ￥12.50，实收 ￥10.00！"));
    EXPECT_EQ(w->focusWidget(), w->receivedBox());
    EXPECT_EQ(retailBills(), 0);
    EXPECT_FALSE(w->sale().isSaved());
    EXPECT_EQ(books::DumpAllTables(), before);

    // the cashier takes the right amount and the same sale goes through
    type(w.get(), QStringLiteral("20"));
    // The change of 7.50 shows the received amount is now 20 (20 − 12.50).
    EXPECT_EQ(w->changeLabel()->text(), QStringLiteral("7.50"));
    key(w.get(), Qt::Key_F10);
    EXPECT_EQ(retailBills(), 1);

    // Esc on a sale with goods on it asks first
    key(w.get(), Qt::Key_F9);
    scan(w.get(), kApple);
    // Answering no to the discard question keeps the till open with its unsaved sale.
    prompter().answers = {IDNO};
    key(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(prompter().lastText(), QStringLiteral("当前零售单还没有保存，确定要放弃吗？"));
}

TEST_F(PosEditorTest, DeleteTakesTheChosenLineOff)
{
    auto w = openTill();
    ASSERT_TRUE(w);
    scan(w.get(), kApple);
    scan(w.get(), kBanana);
    // Up moves from the banana line to the apple line. Delete takes the apple line off, leaving
    // only the banana at 8.50.
    key(w.get(), Qt::Key_Up);
    key(w.get(), Qt::Key_Delete);
    ASSERT_EQ(w->lineGrid()->rowCount(), 1);
    EXPECT_EQ(cell(*w, 0, 1), QStringLiteral("香蕉"));
    EXPECT_EQ(w->totalLabel()->text(), QStringLiteral("8.50"));
}

TEST_F(PosEditorTest, SavingPrintsTheReceiptWhenTheSettingsAskAndStartsTheNextSale)
{
    // With these two settings, saving prints a receipt, and the page width asserted below is 58
    // mm.
    ASSERT_TRUE(WriteIndexSetting(IndexSetting::AfterSaveBill, 1).ok());
    ASSERT_TRUE(WriteIndexSetting(IndexSetting::ReceiptPaper, 1).ok());
    auto w = openTill();
    ASSERT_TRUE(w);
    scan(w.get(), kApple);
    scan(w.get(), kBanana);
    key(w.get(), Qt::Key_F5);
    type(w.get(), QStringLiteral("50"));
    // The bill code is read before saving so the printed receipt can be matched to it.
    const QString code = w->sale().document().header.text(QStringLiteral("BillCode"));
    key(w.get(), Qt::Key_F10);
    ASSERT_EQ(retailBills(), 1);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].what, QStringLiteral("print"));
    EXPECT_DOUBLE_EQ(printed[0].layout.page.widthMm, 58);
    // The total is 12.50 + 8.50 = 21.00 and the change is 50 − 21.00 = 29.00.
    EXPECT_EQ(printed[0].data.variables.value(QStringLiteral("Total")), QStringLiteral("￥21.00"));
    EXPECT_EQ(printed[0].data.variables.value(QStringLiteral("Change")), QStringLiteral("29.00"));
    EXPECT_EQ(printed[0].data.variables.value(QStringLiteral("BillCode")), code);
    // straight on to the next sale, which F12 leaves alone while it is empty: the last receipt again
    EXPECT_FALSE(w->sale().isSaved());
    EXPECT_TRUE(w->sale().isEmpty());
    EXPECT_EQ(w->focusWidget(), w->barCodeBox());
    // F12 on the still-empty sale prints the last receipt again, with the same bill code.
    key(w.get(), Qt::Key_F12);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1].data.variables.value(QStringLiteral("BillCode")), code);

    // The preview shows the receipt on its narrow paper and writes it as a PDF.
    ReportPreview preview(printed[0].layout, printed[0].data);
    preview.resize(600, 640);
    preview.show();
    EXPECT_EQ(preview.pageCount(), 1);
    const QString shotDir = qEnvironmentVariable("SHANGTONG_SCREENSHOT_DIR");
    if (!shotDir.isEmpty())
        preview.grab().save(shotDir + QStringLiteral("/pos-receipt-preview.png"));
    const QString pdf = path(QStringLiteral("receipt.pdf"));
    // The exported PDF must be one page, with both goods names, the change label and 29.00 as
    // text.
    ASSERT_TRUE(preview.renderer().exportPdf(pdf));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(PdfPageCount(bytes), 1);
    const QString text = PdfText(bytes);
    for (const QString& s : {QStringLiteral("苹果"), QStringLiteral("香蕉"), QStringLiteral("找零"), QStringLiteral("29.00")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << " not in " << text.toStdString();
}

TEST_F(PosEditorTest, TheRetailCommandOpensTheTillOnlyWithADefaultWarehouse)
{
    InstallPosBillEditor();
    const ChildFactory* make = FindChildFactory(116);
    ASSERT_NE(make, nullptr);
    // Tag 116 opens a PosBillEditor while a default warehouse is set. Once DefDepot is cleared,
    // the same factory returns null and the prompter says why.
    std::unique_ptr<BaseMdiForm> till((*make)(116, QVariant()));
    EXPECT_NE(qobject_cast<PosBillEditor*>(till.get()), nullptr);
    till.reset();
    WriteSysIni(QStringLiteral("DefDepot"), QString());
    EXPECT_EQ((*make)(116, QVariant()), nullptr);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("还没有设置默认仓库,请先到账套选项中设置仓库！"));
    // The command registered by InstallPosBillEditor is removed before the test ends.
    UnregisterCommand(116);
}
}
