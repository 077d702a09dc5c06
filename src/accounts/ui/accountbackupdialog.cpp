/*
 * One dialog serves both backup and restore; the tag passed to the constructor sets restore_ once.
 * The grid shows the backup history, loaded into a read-only RowSet. Selecting a row moves the
 * RowSet's current row and, in restore mode, copies the row's file path into the path edit. The
 * action button checks that the path is not blank and then runs backup or restore. Each reports
 * through message boxes and closes the dialog with accept only on success. Deleting a record goes
 * through DeleteBackupRecord and then reloads the list.
 */
#include "accounts/ui/accountbackupdialog.h"
#include "accounts/backup.h"
#include "accounts/backuphistory.h"
#include "app/accountinit.h"
#include "app/apppath.h"
#include "app/appstate.h"
#include "app/commandtable.h"
#include "app/prompter.h"
#include "app/rowset.h"
#include "app/uiservices.h"
#include "app/ui/colorbitbtn.h"
#include "app/ui/windowhost.h"
#include "grid/ui/datagrid.h"
#include "grid/ui/gridservices.h"
#include "grid/ui/rowsetmodel.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Any tag other than kTagRestore builds the backup form.
AccountBackupDialog::AccountBackupDialog(int tag, QWidget* parent) : BaseForm(parent), restore_(tag == kTagRestore)
{
    setWindowTitle(restore_ ? QStringLiteral("账套恢复") : QStringLiteral("账套备份"));
    grid_ = new DataGrid(this);
    records_ = new RowSet(this);
    records_->setFields({QStringLiteral("ID"), QStringLiteral("BackDate"), QStringLiteral("FilePath")});
    grid_->setRowSet(records_);
    SetupGridColumns(grid_, QStringLiteral("BackDate,FilePath"), QStringLiteral("备份日期,备份路径"), QStringLiteral("120,330"),
                     QString(), QStringLiteral("1,1"));
    grid_->gridModel()->setReadOnly(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setStyleSheet(QStringLiteral("QTableView { selection-background-color: navy; selection-color: white; }"));
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("edtPath"));
    // Installed so that eventFilter can turn a double click on the edit into choosePath.
    path_->installEventFilter(this);
    choose_ = new ColorBitBtn(QStringLiteral("..."), this);
    choose_->setFixedWidth(32);
    delete_ = new ColorBitBtn(QStringLiteral("删除(&D)"), this);
    action_ = new ColorBitBtn(restore_ ? QStringLiteral("恢复") : QStringLiteral("备份"), this);
    close_ = new ColorBitBtn(QStringLiteral("退出(&N)"), this);
    // Deleting records is offered only in backup mode.
    delete_->setVisible(!restore_);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("备份路径："), this));
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(choose_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {delete_, action_, close_})
        buttons->addWidget(b);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("账套备份记录："), this));
    lay->addWidget(grid_, 1);
    lay->addLayout(pathRow);
    lay->addLayout(buttons);
    resize(560, 400);
    connect(choose_, &QPushButton::clicked, this, &AccountBackupDialog::choosePath);
    connect(delete_, &QPushButton::clicked, this, &AccountBackupDialog::deleteRecord);
    connect(action_, &QPushButton::clicked, this, &AccountBackupDialog::run);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // loadRecords below also calls currentRecordChanged directly, so the path is set even when no
    // row becomes current.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &AccountBackupDialog::currentRecordChanged);
    loadRecords();
    // In restore mode, loadRecords has already filled the path from the latest record; backup mode
    // starts from the default backup path instead.
    if (!restore_)
        path_->setText(DefaultBackupPath());
}

void AccountBackupDialog::loadRecords()
{
    const ResultOf<QVector<BackupRecord>> history = BackupHistory();
    // A failed history read is reported, but the grid is still cleared; valueOr then yields no
    // rows, so it is left empty.
    if (!history)
        ShowSysMsg(11, history.message());
    records_->clearRows();
    for (const BackupRecord& r : history.valueOr({})) {
        records_->append();
        records_->setValue(QStringLiteral("ID"), r.id);
        records_->setValue(QStringLiteral("BackDate"), r.backDate);
        records_->setValue(QStringLiteral("FilePath"), r.filePath);
        records_->post();
    }
    records_->acceptChanges();
    delete_->setEnabled(!records_->isEmpty());
    // The latest backup is the one most often restored.
    if (!records_->isEmpty())
        grid_->selectRow(records_->rowCount() - 1);
    currentRecordChanged();
}

void AccountBackupDialog::currentRecordChanged()
{
    const QModelIndex current = grid_->selectionModel()->currentIndex();
    // Without a current row, the RowSet's current row is left unchanged. In restore mode the path
    // is blanked instead, so run refuses it.
    if (current.isValid())
        records_->setCurrentRow(current.row());
    if (restore_)
        path_->setText(current.isValid() ? records_->value(current.row(), QStringLiteral("FilePath")).toString() : QString());
}

bool AccountBackupDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the double click, so the edit does no handling of its own; other
    // events go on to BaseForm.
    if (watched == path_ && event->type() == QEvent::MouseButtonDblClick) {
        choosePath();
        return true;
    }
    return BaseForm::eventFilter(watched, event);
}

void AccountBackupDialog::choosePath()
{
    FileChooser* files = CurrentFileChooser();
    // Without a file chooser, nothing happens.
    if (!files)
        return;
    const QString folder = AppFile(QStringLiteral("Backup"));
    // Restore opens an existing file starting in the program's Backup folder. Backup offers the
    // typed path, or that folder when the edit is empty. A cancelled choice comes back empty and
    // leaves the path as it was.
    const QString chosen = restore_
        ? files->openFile(QStringLiteral("账套恢复"), folder, QStringLiteral("备份文件 (*.RBAK *.BAK);;所有文件 (*)"))
        : files->saveFile(QStringLiteral("账套备份"), path_->text().isEmpty() ? folder : path_->text(),
                          QStringLiteral("备份文件 (*.RBAK *.BAK)"));
    if (!chosen.isEmpty())
        path_->setText(chosen);
}

void AccountBackupDialog::run()
{
    // A blank path is refused before either action, so backup and restore may assume a non-empty
    // trimmed path.
    if (path_->text().trimmed().isEmpty()) {
        ShowMsgBox(QStringLiteral("请输入文件路径！"), QStringLiteral("提示"));
        return;
    }
    restore_ ? restore() : backup();
}

void AccountBackupDialog::backup()
{
    const QString path = path_->text().trimmed();
    ShowProgress(QStringLiteral("正在备份账套..."), 0);
    const Result r = BackupAccountFile(CurrentAccountFile(), path);
    // The progress display is hidden before the result is checked, so it never stays up after a
    // failure. On failure the dialog stays open with the path, ready for another try.
    HideProgress();
    const QString name = App().CurrentAccountName;
    if (!r) {
        ShowMsgBox(QStringLiteral("账套") + name + QStringLiteral("备份失败！\r") + r.message(), QStringLiteral("提示"),
                   MB_OK | MB_ICONERROR);
        return;
    }
    ShowMsgBox(QStringLiteral("账套") + name + QStringLiteral("备份成功！文件路径是") + path, QStringLiteral("提示"));
    accept();
}

void AccountBackupDialog::restore()
{
    const QString name = App().CurrentAccountName;
    // The steps run in a fixed order: confirm, close child windows, restore, then reload state and
    // menus. Cancelling at the first two steps changes nothing.
    if (ShowMsgBox(QStringLiteral("恢复将用备份文件替换账套") + name + QStringLiteral("的全部数据，替换之前会先备份当前账套。\r确认要恢复吗？"),
                   QStringLiteral("提示"), MB_OKCANCEL | MB_ICONQUESTION)
        != IDOK)
        return;
    // Windows holding rows of the books being replaced go first.
    if (!CloseChildWindows()) {
        ShowMsgBox(QStringLiteral("请先关闭所有窗口，然后再恢复账套。"), QStringLiteral("提示"));
        return;
    }
    // On success the value is the path where the books that were open before the restore were
    // backed up; the final message shows it.
    const ResultOf<QString> restored = RestoreOpenAccountSet(path_->text().trimmed());
    if (!restored) {
        ShowMsgBox(QStringLiteral("账套") + name + QStringLiteral("恢复失败！\r") + restored.message(), QStringLiteral("提示"),
                   MB_OK | MB_ICONERROR);
        return;
    }
    // The restored books may be started or not: the menus follow them now.
    LoadApplicationState(App().CurrentUserId);
    ApplyMenuRights();
    ShowMsgBox(QStringLiteral("账套") + name + QStringLiteral("恢复成功！\r恢复之前的账套已备份到") + restored.value(),
               QStringLiteral("提示"));
    accept();
}

void AccountBackupDialog::deleteRecord()
{
    const QModelIndex current = grid_->selectionModel()->currentIndex();
    // The row comes from the grid's current index rather than from the RowSet's current row.
    if (records_->isEmpty() || !current.isValid()) {
        ShowMsgBox(QStringLiteral("没有要删除的备份记录!"), QStringLiteral("提示"));
        return;
    }
    if (ShowMsgBox(QStringLiteral("确定要删除这条备份记录和它的备份文件吗？"), QStringLiteral("提示"), MB_OKCANCEL | MB_ICONQUESTION)
        != IDOK)
        return;
    bool missing = false;
    const Result r = DeleteBackupRecord(records_->value(current.row(), QStringLiteral("ID")).toInt(), &missing);
    // A missing file is reported apart from the result, so both messages can appear for one
    // deletion. The list is reloaded whether or not the deletion succeeded.
    if (missing)
        ShowMsgBox(QStringLiteral("备份文件没有找到!"), QStringLiteral("提示"));
    if (!r)
        ShowMsgBox(r.message(), QStringLiteral("提示"), MB_OK | MB_ICONERROR);
    loadRecords();
}
