/*
 * Collects a reset request from two tabs and hands it to RunSystemReset, while the history
 * clearing on the second tab runs on its own through ClearHistoryBills. The backup button doubles
 * as state: once a backup succeeds it is disabled, and reset then skips its confirmation. Both
 * destructive paths first close the child windows and stop if that fails. The dialog is accepted
 * only after a reset, or when nothing was chosen.
 */
#include "routines/ui/systemresetdialog.h"
#include "routines/systemreset.h"
#include "app/accountinit.h"
#include "app/appstate.h"
#include "app/prompter.h"
#include "app/ui/colorbitbtn.h"
#include "app/ui/windowhost.h"
#include "app/billcatalogue.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

// Tab order sets the pages: the item list first and the data clearing second.
SystemResetDialog::SystemResetDialog(QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("系统重建"));
    pages_ = new QTabWidget(this);
    pages_->addTab(listPage(), QStringLiteral("资料清理"));
    pages_->addTab(dataPage(), QStringLiteral("数据清理"));
    auto* note = new QLabel(QStringLiteral("注意：系统重建后数据将被永久删除！"), this);
    note->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    backup_ = new ColorBitBtn(QStringLiteral("备份(&B)"), this);
    ok_ = new ColorBitBtn(QStringLiteral("确 定(&Y)"), this);
    cancel_ = new ColorBitBtn(QStringLiteral("取 消(&Q)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note, 1);
    for (QPushButton* b : {backup_, ok_, cancel_})
        buttons->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(pages_, 1);
    lay->addLayout(buttons);
    resize(640, 460);
    connect(backup_, &QPushButton::clicked, this, &SystemResetDialog::backup);
    connect(ok_, &QPushButton::clicked, this, &SystemResetDialog::reset);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* SystemResetDialog::listPage()
{
    auto* page = new QWidget;
    items_ = new QListWidget(page);
    items_->setObjectName(QStringLiteral("lstItems"));
    items_->setFlow(QListView::TopToBottom);
    items_->setWrapping(true);
    items_->setResizeMode(QListView::Adjust);
    // A top-to-bottom flow with wrapping and a fixed grid cell lays the checkable items out in
    // columns.
    items_->setGridSize(QSize(190, 22));
    for (const ResetItem& item : ResetItems()) {
        // Rows follow ResetItems() order, and reset sends the row index of each ticked item.
        auto* w = new QListWidgetItem(QString::fromUtf8(item.caption), items_);
        w->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        w->setCheckState(Qt::Unchecked);
    }
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(items_);
    return page;
}

QWidget* SystemResetDialog::dataPage()
{
    auto* page = new QWidget;
    auto* history = new QGroupBox(QStringLiteral("历史单据清理"), page);
    // Both dates start at the application clock's today.
    const QDate today = App().clock().date();
    from_ = new QDateEdit(today, history);
    to_ = new QDateEdit(today, history);
    for (QDateEdit* d : {from_, to_}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    billType_ = new QComboBox(history);
    // Entry 0 stands for every bill type, and the rest pair names with codes by position.
    billType_->addItem(QStringLiteral("全部单据"), 0);
    const QStringList names = BillKindNames().split(QLatin1Char('\n'));
    const QStringList codes = BillKindCodes().split(QLatin1Char('\n'));
    // Pairing stops at the shorter list, so an extra name or code is dropped. A code that is not a
    // number becomes 0.
    for (int i = 0; i < names.size() && i < codes.size(); ++i)
        billType_->addItem(names[i], codes[i].toInt());
    clearHistory_ = new ColorBitBtn(QStringLiteral("执行清理"), history);
    auto* row = new QHBoxLayout(history);
    row->addWidget(new QLabel(QStringLiteral("日期："), history));
    row->addWidget(from_);
    row->addWidget(new QLabel(QStringLiteral("至"), history));
    row->addWidget(to_);
    row->addWidget(new QLabel(QStringLiteral("单据："), history));
    row->addWidget(billType_, 1);
    row->addWidget(clearHistory_);
    auto* zero = new QGroupBox(QStringLiteral("数据清零"), page);
    zeroStock_ = new QCheckBox(QStringLiteral("商品库存清零"), zero);
    zeroMoney_ = new QCheckBox(QStringLiteral("应收应付清零"), zero);
    zeroBanks_ = new QCheckBox(QStringLiteral("银行余额清零"), zero);
    auto* zeroLay = new QHBoxLayout(zero);
    for (QCheckBox* c : {zeroStock_, zeroMoney_, zeroBanks_})
        zeroLay->addWidget(c);
    auto* all = new QGroupBox(QStringLiteral("系统重建"), page);
    wipeAll_ = new QCheckBox(QStringLiteral("清理全部帐套数据并将账套恢复到期初状态"), all);
    auto* allLay = new QHBoxLayout(all);
    allLay->addWidget(wipeAll_);
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(history);
    lay->addWidget(zero);
    lay->addWidget(all);
    lay->addStretch();
    connect(clearHistory_, &QPushButton::clicked, this, &SystemResetDialog::clearHistory);
    return page;
}

void SystemResetDialog::tickItem(const QString& caption, bool on)
{
    // Every row whose text matches is set, and an unknown caption changes nothing.
    for (int i = 0; i < items_->count(); ++i)
        if (items_->item(i)->text() == caption)
            items_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void SystemResetDialog::backup()
{
    const ResultOf<QString> written = QuickResetBackup();
    if (!written) {
        ShowMsgBox(written.message(), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
        return;
    }
    ShowMsgBox(QStringLiteral("账套") + App().CurrentAccountName + QStringLiteral("备份成功！文件路径是") + written.value(),
               QStringLiteral("提示"));
    // Disabling the button records the backup, which reset reads to skip its question. After a
    // failure the button stays enabled and the question is asked.
    backup_->setEnabled(false);
}

void SystemResetDialog::reset()
{
    ResetRequest request;
    for (int i = 0; i < items_->count(); ++i)
        if (items_->item(i)->checkState() == Qt::Checked)
            request.items << i;
    // The three zeroing boxes and the wipe box go straight into the request.
    request.zeroStock = zeroStock_->isChecked();
    request.zeroMoney = zeroMoney_->isChecked();
    request.zeroBanks = zeroBanks_->isChecked();
    request.wipeAll = wipeAll_->isChecked();
    // When nothing is ticked, the dialog simply closes as accepted without touching the data.
    if (request.isEmpty()) {
        accept();
        return;
    }
    // A backup made in this dialog stands for the question.
    if (backup_->isEnabled() && ShowSysMsg(21, QStringLiteral("系统重建后数据将被永久删除,确认要重建吗！")) != IDOK)
        return;
    // Windows showing rows about to go are closed first.
    if (!CloseChildWindows()) {
        // Nothing is deleted while child windows stay open.
        ShowMsgBox(QStringLiteral("请先关闭所有窗口，然后再重建。"), QStringLiteral("提示"));
        return;
    }
    // A failed reset shows its message and leaves the dialog open.
    if (const Result r = RunSystemReset(request); !r) {
        ShowSysMsg(13, r.message());
        return;
    }
    if (request.wipeAll)
        InitAccountSet(App().CurrentUserId); // the settings and defaults seeded again
    // Menu rights are reapplied after every successful reset.
    ApplyMenuRights();
    ShowMsgBox(QStringLiteral("系统重建成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    accept();
}

void SystemResetDialog::clearHistory()
{
    // Always asks for confirmation, whether or not a backup was made, and names the chosen type.
    if (ShowSysMsg(21, QStringLiteral("将删除所选日期内的") + billType_->currentText() + QStringLiteral("，确认要清理吗？")) != IDOK)
        return;
    if (!CloseChildWindows()) {
        ShowMsgBox(QStringLiteral("请先关闭所有窗口，然后再清理。"), QStringLiteral("提示"));
        return;
    }
    // ToBillType maps the combo's stored code, which is 0 for all bills. The dialog stays open
    // afterwards.
    const Result r = ClearHistoryBills(from_->date(), to_->date(), ToBillType(billType_->currentData().toInt()));
    ShowMsgBox(r ? QStringLiteral("操作成功！") : r.message(), QStringLiteral("提示"));
}
