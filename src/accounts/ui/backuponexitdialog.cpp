/*
 * Shows the exit prompt with the last backup time and three buttons. Each button stores its Choice
 * and accepts, and AskBackupBeforeExit runs the dialog and returns what was stored. Closing
 * without a button leaves the initial ReturnToProgram.
 */
#include "accounts/ui/backuponexitdialog.h"
#include "accounts/backup.h"
#include "app/ui/colorbitbtn.h"
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

BackupOnExitDialog::BackupOnExitDialog(QWidget* parent) : BaseForm(parent)
{
    setWindowTitle(QStringLiteral("退出前是否备份"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("请确认退出系统前是否备份数据库。"), this));
    lay->addWidget(new QLabel(QStringLiteral("为保障数据安全，建议经常备份。"), this));
    const QString last = LastBackupTime();
    last_ = new QLabel(this);
    // An empty time from LastBackupTime is taken to mean no backup was ever made, and it is shown
    // in red.
    if (last.isEmpty()) {
        last_->setText(QStringLiteral("上次备份时间：没有作任何备份！"));
        last_->setStyleSheet(QStringLiteral("color: red;"));
    } else {
        last_->setText(QStringLiteral("上次备份时间：") + last);
    }
    lay->addWidget(last_);
    backup_ = new ColorBitBtn(QStringLiteral("备份退出"), this);
    exit_ = new ColorBitBtn(QStringLiteral("直接退出"), this);
    return_ = new ColorBitBtn(QStringLiteral("返回系统"), this);
    auto* row = new QHBoxLayout;
    row->addWidget(backup_);
    row->addWidget(exit_);
    row->addWidget(return_);
    lay->addLayout(row);
    // Each button's lambda holds a copy of choose, so all three set choice_ before accept closes
    // the dialog.
    auto choose = [this](Choice c) {
        choice_ = c;
        accept();
    };
    connect(backup_, &QPushButton::clicked, this, [choose] { choose(BackupAndExit); });
    connect(exit_, &QPushButton::clicked, this, [choose] { choose(ExitOnly); });
    connect(return_, &QPushButton::clicked, this, [choose] { choose(ReturnToProgram); });
    // The dialog opens with focus on 备份退出.
    backup_->setFocus();
}

BackupOnExitDialog::Choice AskBackupBeforeExit()
{
    BackupOnExitDialog dlg(QApplication::activeWindow());
    // The exec result is not used; choice() alone tells which way the user went.
    dlg.exec();
    return dlg.choice();
}
