// The administration dialogs driven as a user drives them.
#include "accounts/backup.h"
#include "accounts/backuphistory.h"
#include "accounts/companydetails.h"
#include "accounts/systemsettings.h"
#include "accounts/ui/accountbackupdialog.h"
#include "accounts/ui/administrationwindows.h"
#include "accounts/ui/billdefaultspanel.h"
#include "accounts/ui/companyinfodialog.h"
#include "accounts/ui/companyfields.h"
#include "accounts/ui/numberingpanel.h"
#include "routines/ui/setupguidewindow.h"
#include "accounts/ui/sqlconsoledialog.h"
#include "routines/ui/systemresetdialog.h"
#include "accounts/ui/systemsettingsdialog.h"
#include "accounts/ui/userrightsdialog.h"
#include "accounts/userrights.h"
#include "app/accountinit.h"
#include "app/appstate.h"
#include "app/commandtable.h"
#include "app/dataservices.h"
#include "app/lookupkind.h"
#include "app/rights.h"
#include "app/settings.h"
#include "app/ui/commandregistry.h"
#include "app/ui/windowhost.h"
#include "bills/moneycheck.h"
#include "bills/stockledger.h"
#include "grid/ui/datagrid.h"
#include "routines/periodroutines.h"
#include "support/booksfixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

namespace {
// Runs a one-value query on the account database and reads it as an int, so a COUNT or a 0/1
// column compares directly with numbers; a query with no row reads as 0.
int count(const QString& sql, const SqlParams& params = {})
{
    return QueryScalar(AccountDb(), sql, params).toInt();
}

// Saves a picture of the widget only when SHANGTONG_SCREENSHOT_DIR is set, so ordinary runs write
// no files. Pending events are processed first so the grab shows the laid-out, painted state.
void shoot(QWidget* w, const char* name)
{
    const QByteArray dir = qgetenv("SHANGTONG_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QCoreApplication::processEvents();
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

// The main window as the guide's buttons reach it: records the commands opened.
class RecordingHost : public WindowHost {
public:
    // Installing itself on construction lets the guide's buttons reach this recorder instead of a
    // main window. The destructor clears the host again so no later code calls a destroyed object.
    RecordingHost() { SetWindowHost(this); }
    ~RecordingHost() override { SetWindowHost(nullptr); }
    // Records each command tag in call order and reports success, so a test can compare the exact
    // sequence of windows the guide asked for.
    bool openCommand(int tag, const QVariant&) override
    {
        opened.push_back(tag);
        return true;
    }
    bool showNavigator() override { return true; }
    bool closeChildWindows() override { return true; }
    // Counts how often menu rights are reapplied; starting the books must trigger this at least
    // once.
    void applyMenuRights() override { ++menus; }
    std::vector<int> opened;
    int menus = 0;
};
}

class AdministrationUiTest : public ProgramFolderTest {
protected:
    // Each test starts from a fixed clock, three people of whom only ID 1 is an administrator,
    // that administrator logged in, and an account set seeded as on first login.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        App().setClock(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Person (ID,UserCode,UserName,Admin,IfQuit) VALUES "
                                           "(1,'0000','系统管理员',1,0),(2,'E1','会计',0,0),(3,'E2','出纳',0,0)")));
        App().CurrentUserId = 1;
        ASSERT_TRUE(SeedAccountSet()); // as the first login does: 总仓, 现金, the options
    }
};

TEST_F(AdministrationUiTest, SettingsAreWrittenAtOnceAndTheCompanyOnConfirm)
{
    // A second warehouse with ID 50 gives the picker an answer that differs from the seeded
    // default warehouse.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName) VALUES (50,'B','二号仓')")));
    {
        SystemSettingsDialog dlg;
        dlg.show();
        EXPECT_EQ(dlg.pages()->currentIndex(), 0);
        // This name is typed but the dialog is later cancelled, so it must never reach the company
        // details.
        dlg.company()->edtName()->setText(QStringLiteral("不保存的名称"));
        // A warehouse chosen by double-click on its field is in force at once, and stays after 取 消.
        picker().answers = {QStringLiteral("50")};
        dlg.pages()->setCurrentIndex(1);
        QTest::mouseDClick(dlg.defaults()->edtDepot(), Qt::LeftButton);
        ASSERT_EQ(picker().calls.size(), 1u);
        EXPECT_EQ(picker().calls[0].kind, int(Lookup::Warehouse));
        EXPECT_EQ(dlg.defaults()->edtDepot()->text(), QStringLiteral("二号仓"));
        // A cancelled picker changes nothing.
        QTest::mouseDClick(dlg.defaults()->edtDepot(), Qt::LeftButton);
        EXPECT_EQ(ReadSysIni(QStringLiteral("DefDepot")), QStringLiteral("50"));
        // Price decimals: the grids formatted from now on use them.
        dlg.defaults()->cbxPriceDecimals()->setFocus();
        // One step down from the seeded price-decimals entry lands on 3. The value must be in
        // App() and the settings table at once, without pressing 确 定.
        QTest::keyClick(dlg.defaults()->cbxPriceDecimals(), Qt::Key_Down);
        EXPECT_EQ(App().PriceDecimals, 3);
        EXPECT_EQ(ReadSysIni(QStringLiteral("PriceFloat")), QStringLiteral("3"));
        shoot(&dlg, "settings-dialog.png");
        // Cancelling leaves the settings stored above in place but drops the typed company name,
        // as the two checks after the block show.
        dlg.bbCancel()->click();
    }
    EXPECT_TRUE(ReadCompanyDetails().userName.isEmpty());
    EXPECT_EQ(ReadSysIni(QStringLiteral("DefDepot")), QStringLiteral("50"));

    SystemSettingsDialog dlg;
    dlg.show();
    dlg.company()->edtName()->setText(QStringLiteral("柏川贸易"));
    dlg.pages()->setCurrentIndex(1);
    // The operation log switch: ticked, stored on 确 定, in force without a new login.
    QListWidgetItem* logSwitch = nullptr;
    // Options are found by the key in their UserRole data rather than by caption or position.
    for (int i = 0; i < dlg.options()->count(); ++i)
        if (dlg.options()->item(i)->data(Qt::UserRole).toString() == QLatin1String("bOperation"))
            logSwitch = dlg.options()->item(i);
    ASSERT_NE(logSwitch, nullptr);
    ASSERT_EQ(logSwitch->checkState(), Qt::Unchecked);
    logSwitch->setCheckState(Qt::Checked);
    dlg.bbOK()->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(ReadCompanyDetails().userName, QStringLiteral("柏川贸易"));
    EXPECT_EQ(ReadSysIni(QStringLiteral("bOperation")), QStringLiteral("1"));
    EXPECT_TRUE(App().OperationLogEnabled);
    // An empty prompt list means confirming raised no message box; if it fails, the last prompt's
    // text is printed.
    EXPECT_TRUE(prompter().shown.empty()) << prompter().lastText().toStdString();
}

TEST_F(AdministrationUiTest, TheNumberingPageShowsItsExampleAndRefusesABrokenSerial)
{
    SystemSettingsDialog dlg;
    dlg.show();
    NumberingPanel* n = dlg.numbering();
    // Picks the bill type by its item data rather than by position. No field has been edited yet,
    // so Save starts disabled.
    n->cbxBillType()->setCurrentIndex(n->cbxBillType()->findData(112));
    EXPECT_FALSE(n->bbSave()->isEnabled());
    n->cbxFormat()->setCurrentIndex(3);
    // A programmatic setCurrentIndex does not emit activated in Qt, so the signal is emitted by
    // hand to run the dialog's format handler.
    emit n->cbxFormat()->activated(3);
    n->edtCustom()->setText(QStringLiteral("HZ"));
    n->edtSeparator()->setText(QStringLiteral("-"));
    n->edtSerial()->setText(QStringLiteral("7"));
    // Emitting again after the fields are filled makes the example label rebuild from custom text,
    // separator and serial: "HZ" + "-" + "7" gives "HZ-7".
    emit n->cbxFormat()->activated(3);
    EXPECT_EQ(n->lblExample()->text(), QStringLiteral("HZ-7"));
    ASSERT_TRUE(n->bbSave()->isEnabled());
    n->bbSave()->click();
    EXPECT_EQ(ReadNumberingRule(Bill::Sale).format, NumberingFormats()[3]);
    // Saving clears the pending-change state, so Save is disabled until the next edit.
    EXPECT_FALSE(n->bbSave()->isEnabled());

    // A serial with a letter in it is refused when the serial is reset. The stored serial keeps
    // the "7" saved above, and the refusal text is the last prompt.
    n->edtSerial()->setText(QStringLiteral("7x"));
    prompter().answers = {IDOK};
    n->bbResetSerial()->click();
    EXPECT_EQ(ReadNumberingRule(Bill::Sale).serial, QStringLiteral("7"));
    EXPECT_EQ(prompter().lastText(), QStringLiteral("自增序号只能是数字！"));
    // Restoring the default format empties the stored format for the bill type.
    n->bbDefault()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("默认格式设置成功！"));
    EXPECT_TRUE(ReadNumberingRule(Bill::Sale).format.isEmpty());
}

TEST_F(AdministrationUiTest, TheGuideTakesAnEmptyAccountSetToStartedBooks)
{
    RecordingHost host;
    ASSERT_FALSE(App().AccountStarted);
    SetupGuideWindow* guide = SetupGuideWindow::showGuide();
    ASSERT_NE(guide, nullptr);
    // A second showGuide call returns the open instance instead of building another.
    EXPECT_EQ(SetupGuideWindow::showGuide(), guide); // one guide at a time
    EXPECT_TRUE(guide->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(guide->isModal());
    EXPECT_EQ(guide->step(), 0);
    EXPECT_FALSE(guide->bbPrior()->isEnabled());
    // The current step's marker begins with an arrow, which moves as the steps change.
    EXPECT_TRUE(guide->stepMarker(0)->text().startsWith(QStringLiteral("→")));

    guide->company()->edtName()->setText(QStringLiteral("柏川贸易"));
    guide->bbNext()->click();
    EXPECT_EQ(guide->step(), 1);
    EXPECT_TRUE(guide->stepMarker(1)->text().startsWith(QStringLiteral("→")));
    // The guide's copy of the defaults and numbering panels is built without the retail-customer
    // field and without the reset-serial button, so both accessors return null.
    EXPECT_EQ(guide->defaults()->edtRetailCustomer(), nullptr);
    EXPECT_EQ(guide->defaults()->cbxGoodsAutoCode()->itemText(2), QStringLiteral("全部使用流水号"));
    EXPECT_EQ(guide->numbering()->bbResetSerial(), nullptr);
    guide->defaults()->cbxQtyDecimals()->setFocus();
    QTest::keyClick(guide->defaults()->cbxQtyDecimals(), Qt::Key_Down);
    // Quantity decimals go through the same write-at-once path as in the settings dialog: one step
    // down gives "1" in NumFloat.
    EXPECT_EQ(ReadSysIni(QStringLiteral("NumFloat")), QStringLiteral("1"));
    shoot(guide, "setup-guide.png");

    guide->bbNext()->click();
    // Step 2 offers the goods list; the recorded tag for it is Lookup::Goods, not a command tag.
    guide->commandButton(QStringLiteral("商品资料"))->click();
    guide->bbNext()->click();
    // Clicks the five opening-entry buttons of step 3 in order; host.opened must match that order
    // exactly.
    for (const char* caption : {"商品期初库存录入", "客户期初应收账款", "供应商期初应付账款", "期初现金银行余额", "客户商品价格设置"})
        guide->commandButton(QString::fromUtf8(caption))->click();
    EXPECT_EQ(host.opened, (std::vector<int>{Lookup::Goods, kTagOpeningStock, kTagOpeningReceivable, kTagOpeningPayable,
                                             kTagOpeningCash, kTagCustomerPrices}));
    guide->bbNext()->click();
    EXPECT_EQ(guide->step(), 4);
    // Step 4 is the last, so Next is disabled, and Reverse stays disabled while the books are not
    // started.
    EXPECT_FALSE(guide->bbNext()->isEnabled());
    EXPECT_EQ(guide->lblState()->text(), QStringLiteral("当前账套尚未启用"));
    EXPECT_FALSE(guide->bbReverse()->isEnabled());

    // Declining the question starts nothing; confirming starts the books.
    prompter().answers = {IDCANCEL};
    guide->bbStart()->click();
    EXPECT_FALSE(IsAccountStarted());
    // Two answers: one confirms the start question and one dismisses the success message.
    prompter().answers = {IDOK, IDOK};
    guide->bbStart()->click();
    EXPECT_TRUE(IsAccountStarted());
    EXPECT_TRUE(App().AccountStarted);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("启用帐套成功,现在可以过账了！"));
    EXPECT_EQ(guide->lblState()->text(), QStringLiteral("当前账套已启用"));
    EXPECT_FALSE(guide->bbStart()->isEnabled());
    EXPECT_TRUE(guide->bbReverse()->isEnabled());
    EXPECT_GE(host.menus, 1);
    // The company name typed on step 0 was stored while moving through the guide, without a
    // separate confirm.
    EXPECT_EQ(ReadCompanyDetails().userName, QStringLiteral("柏川贸易"));
    guide->bbFinish()->click();
    // The guide is deleted through deferred deletion on Finish; flushing DeferredDelete events is
    // needed before openGuide can report null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SetupGuideWindow::openGuide(), nullptr);
}

TEST_F(AdministrationUiTest, OnlyAdministratorsOpenTheRightsDialogAndTheConsole)
{
    // Registers the administration dialog runners with the command registry; the loop at the end
    // unregisters every positive tag so later tests start without them.
    InstallAdministrationWindows();
    App().CurrentUserIsAdmin = false;
    App().CurrentUserId = 2;
    // Even a user holding the rights of both commands.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO UserLimit (PersonID,Tag,AcView) VALUES (2,13,1),(2,18,1)")));
    for (int tag : {int(kTagUserRights), int(kTagSqlConsole)}) {
        prompter().shown.clear();
        const DialogRunner* run = FindDialogRunner(tag);
        ASSERT_NE(run, nullptr);
        // The runner refuses, shows exactly one "权限不够" prompt and leaves no modal dialog open.
        EXPECT_FALSE((*run)(tag, QVariant()));
        ASSERT_EQ(prompter().shown.size(), 1u);
        EXPECT_EQ(prompter().shown[0].caption, QStringLiteral("权限不够"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    for (const CommandInfo& c : CommandTable())
        if (c.tag > 0)
            UnregisterCommand(c.tag);
}

TEST_F(AdministrationUiTest, RightsTickedForTheFilteredRowsAreSavedForTheShownUserOnly)
{
    UserRightsDialog dlg;
    dlg.show();
    // All three people are listed, administrator included.
    ASSERT_EQ(dlg.users()->count(), 3);
    EXPECT_EQ(dlg.selectedUserId(), 2); // the first user who needs rights
    EXPECT_EQ(dlg.lblStatus()->text(), QStringLiteral("当前用户【会计】"));
    EXPECT_FALSE(dlg.bbSave()->isEnabled());
    dlg.cbxFilter()->setCurrentIndex(2); // 单据权限
    const int bills = dlg.grid()->model()->rowCount();
    ASSERT_GT(bills, 0);
    // Ticking the view flag applies it to every row the filter shows; the saved row count is
    // compared with `bills` below.
    dlg.chkFlag(FlagView)->click();
    EXPECT_TRUE(dlg.bbSave()->isEnabled());
    // Moving to another user asks about the change; No drops it.
    prompter().answers = {IDCANCEL};
    // With a change pending, the Cancel answer keeps user 2 selected and puts the list back on row
    // 1. The change stays pending, which is why Save still writes it next.
    dlg.users()->setCurrentRow(2);
    EXPECT_EQ(dlg.selectedUserId(), 2);
    EXPECT_EQ(dlg.users()->currentRow(), 1);
    dlg.bbSave()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("用户权限设置成功！"));
    EXPECT_FALSE(dlg.bbSave()->isEnabled());
    // Exactly one view right per filtered row was stored for the shown user.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserLimit WHERE PersonID=2 AND AcView=1")), bills);
    // No row outside the Tag range 101–199 was written for user 2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserLimit WHERE PersonID=2 AND (Tag<=100 OR Tag>=200)")), 0);
    // The other user received nothing from the save.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserLimit WHERE PersonID=3")), 0);

    // A click in the grid: 打印 of the first shown row.
    dlg.users()->setCurrentRow(2);
    EXPECT_EQ(dlg.selectedUserId(), 3);
    const QModelIndex print = dlg.grid()->model()->index(0, 5);
    // The checkbox is set through the model, as a click would, which marks the dialog changed.
    ASSERT_TRUE(dlg.grid()->model()->setData(print, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(dlg.bbSave()->isEnabled());
    // Yes on leaving the user saves the pending change before the selection moves.
    prompter().answers = {IDYES};
    dlg.users()->setCurrentRow(1); // saved on the way
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM UserLimit WHERE PersonID=3 AND AcPrint=1")), 1);

    // The last administrator keeps the flag.
    dlg.users()->setCurrentRow(0);
    EXPECT_TRUE(dlg.chkAdmin()->isChecked());
    // Row 0 is the only administrator; the click is undone and the Admin column stays 1.
    dlg.chkAdmin()->click();
    EXPECT_TRUE(dlg.chkAdmin()->isChecked());
    EXPECT_EQ(count(QStringLiteral("SELECT Admin FROM Person WHERE ID=1")), 1);
}

TEST_F(AdministrationUiTest, ABackupIsRecordedOnceAndADamagedFileIsNeverRestored)
{
    {
        AccountBackupDialog dlg(kTagBackup);
        dlg.show();
        // The dialog proposes a default target path ending in .RBAK.
        const QString path = dlg.edtPath()->text();
        EXPECT_TRUE(path.endsWith(QStringLiteral(".RBAK")));
        dlg.bbAction()->click();
        EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
        EXPECT_TRUE(QFileInfo(path).isFile());
        EXPECT_TRUE(prompter().lastText().endsWith(path));
        EXPECT_EQ(BackupHistory().value().size(), 1);
    }
    const QString damaged = path(QStringLiteral("Backup/damaged.RBAK"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file with a database-like header followed by 8000 filler bytes, so it passes a glance at
    // its header but cannot be read as an account set.
    f.write(QByteArray("SQLite format 3") + QByteArray(8000, '\x7f'));
    f.close();
    // Records the damaged file as a backup so the restore dialog offers it first.
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO AccountBackup (BackDate,FilePath) VALUES ('2024-03-15 09:30',?)"), {damaged}, true));
    // A dump of every table, taken before the restore attempt, is compared afterwards to prove
    // nothing changed.
    const QString before = books::DumpAllTables();

    AccountBackupDialog dlg(kTagRestore);
    dlg.show();
    EXPECT_FALSE(dlg.bbDelete()->isVisible());
    EXPECT_EQ(dlg.edtPath()->text(), damaged); // the latest record is chosen
    prompter().answers = {IDOK};
    dlg.bbAction()->click();
    // A failed restore keeps the dialog open so another file can be chosen.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(prompter().lastText().startsWith(QStringLiteral("账套SYSTEM恢复失败！"))) << prompter().lastText().toStdString();
    EXPECT_EQ(books::DumpAllTables(), before);
    EXPECT_EQ(BackupHistory().value().size(), 2); // no copy was needed
    // An empty path is refused with a prompt before any file work is attempted.
    dlg.edtPath()->clear();
    dlg.bbAction()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("请输入文件路径！"));
}

class ResetUiTest : public BooksTest {};

TEST_F(ResetUiTest, ResettingTheSalesAfterAQuickBackupAsksNothingMoreAndTheDataCheckAgrees)
{
    start();
    // Buys 10 and sells 4 of the average-cost goods in depotA; only the sale is reset below.
    save(trade(Bill::Purchase, supplier, {{goodsAvg, depotA, 10, 6}}));
    save(trade(Bill::Sale, customer, {{goodsAvg, depotA, 4, 12}}, 10, cash));
    SystemResetDialog dlg;
    dlg.show();
    dlg.tickItem(QStringLiteral("重建销售单"));
    // The quick backup shows one prompt and disables itself, and after it the reset asks no
    // confirmation, so the prompt count rises only by the success message.
    dlg.bbBackup()->click();
    EXPECT_FALSE(dlg.bbBackup()->isEnabled());
    ASSERT_EQ(prompter().shown.size(), 1u);
    dlg.bbOK()->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    ASSERT_EQ(prompter().shown.size(), 2u);
    EXPECT_EQ(prompter().lastText(), QStringLiteral("系统重建成功！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillSale")), 0);
    // Only the purchase remains among stock bills, and the stock figure no longer counts the
    // removed sale.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BillStock")), 1);
    EXPECT_DOUBLE_EQ(stockOf(goodsAvg, depotA), 20);
    // A stock rebuild corrects nothing and the money check finds no difference, so the reset left
    // the books consistent.
    EXPECT_EQ(RebuildStock().corrected, 0);
    EXPECT_TRUE(FindMoneyDifferences().value().isEmpty());
}

TEST_F(ResetUiTest, WithoutABackupTheResetAsksAndANoKeepsEverything)
{
    const QString before = books::DumpAllTables();
    SystemResetDialog dlg;
    dlg.show();
    // Wiping everything without a prior backup makes the dialog ask first; Cancel must leave every
    // table as it was.
    dlg.chkWipeAll()->setChecked(true);
    prompter().answers = {IDCANCEL};
    dlg.bbOK()->click();
    ASSERT_EQ(prompter().shown.size(), 1u);
    EXPECT_EQ(prompter().shown[0].text, QStringLiteral("系统重建后数据将被永久删除,确认要重建吗！"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(books::DumpAllTables(), before);
}

TEST_F(AdministrationUiTest, TheConsoleAsksBeforeChangingDataAndShowsWhatAQueryReturns)
{
    ASSERT_TRUE(ExecSQL(QStringLiteral("INSERT INTO Depot (ID,UserCode,UserName) VALUES (60,'B','二号仓')")));
    const int depots = count(QStringLiteral("SELECT COUNT(*) FROM Depot"));
    SqlConsoleDialog dlg;
    dlg.show();
    // Export stays disabled until a query has filled the grid.
    EXPECT_FALSE(dlg.bbExport()->isEnabled());
    dlg.edtSql()->setFocus();
    // Esc inside the SQL editor must not close the dialog.
    QTest::keyClick(dlg.edtSql(), Qt::Key_Escape); // Esc belongs to the text
    EXPECT_TRUE(dlg.isVisible());
    // Statements are split on GO lines: a delete followed by a select whose result fills the grid.
    dlg.edtSql()->setPlainText(QStringLiteral("DELETE FROM Depot WHERE ID=60\nGO\nSELECT UserCode,UserName FROM Depot"));
    prompter().answers = {IDCANCEL};
    // The data-changing statement asks first; Cancel runs none of the script, so the depot count
    // is unchanged.
    dlg.bbRun()->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot")), depots);
    prompter().answers = {IDOK};
    dlg.bbRun()->click();
    EXPECT_EQ(prompter().lastText(), QStringLiteral("SQL语句执行成功！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Depot")), depots - 1);
    // After the delete, the select shows every remaining depot, one row each, with column names as
    // headers.
    EXPECT_EQ(dlg.grid()->model()->rowCount(), depots - 1);
    EXPECT_EQ(dlg.grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("UserName"));
    EXPECT_TRUE(dlg.bbExport()->isEnabled());
}

TEST_F(ResetUiTest, TheGuidesReverseOpeningEndsTheProgramOnlyWhenItWasDone)
{
    RecordingHost host;
    start();
    bool ended = false;
    // The hook replaces ending the program so the test can observe it; it is reset to a no-op
    // before `ended` goes out of scope, since the lambda holds a reference to it.
    SetupGuideWindow::setProgramEnd([&ended] { ended = true; });
    SetupGuideWindow* guide = SetupGuideWindow::showGuide();
    // Jumps straight to the last step of already started books, where Reverse is enabled.
    guide->goTo(4);
    EXPECT_EQ(guide->lblState()->text(), QStringLiteral("当前账套已启用"));
    ASSERT_TRUE(guide->bbReverse()->isEnabled());
    prompter().answers = {IDCANCEL};
    // Declining the question neither ends the program nor reverses the opening.
    guide->bbReverse()->click();
    EXPECT_FALSE(ended);
    EXPECT_TRUE(IsAccountStarted());
    prompter().answers = {IDOK, IDNO, IDOK}; // the question, no backup, the closing message
    guide->bbReverse()->click();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(IsAccountStarted());
    EXPECT_EQ(prompter().lastText(), QStringLiteral("反开账成功,账套已恢复到期初状态。程序将关闭，请重新登陆账套!"));
    SetupGuideWindow::setProgramEnd([] {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(SetupGuideWindow::openGuide(), nullptr);
}

TEST_F(AdministrationUiTest, CompanyInformationIsStoredOnConfirmAndDroppedOnCancel)
{
    {
        CompanyInfoDialog dlg;
        dlg.show();
        dlg.fields()->edtName()->setText(QStringLiteral("不要的名字"));
        // Esc in the name field rejects the dialog, and the typed name is not stored.
        QTest::keyClick(dlg.fields()->edtName(), Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
    }
    EXPECT_TRUE(ReadCompanyDetails().userName.isEmpty());
    CompanyInfoDialog dlg;
    dlg.show();
    dlg.fields()->edtName()->setText(QStringLiteral("柏川贸易"));
    dlg.fields()->edtName()->setFocus();
    // Enter in the name field moves focus to the next field, edtTel, and the dialog stays open.
    QTest::keyClick(dlg.fields()->edtName(), Qt::Key_Return); // Enter moves on, it does not confirm
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_NE(dlg.focusWidget(), nullptr);
    EXPECT_EQ(dlg.focusWidget()->objectName(), QStringLiteral("edtTel"));
    // A multi-line memo must come back with its line break intact.
    dlg.fields()->edtMemo()->setPlainText(QStringLiteral("第一行\n第二行"));
    dlg.bbOK()->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(ReadCompanyDetails().userName, QStringLiteral("柏川贸易"));
    EXPECT_EQ(ReadCompanyDetails().memo, QStringLiteral("第一行\n第二行"));
}
