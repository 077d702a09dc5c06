#pragma once
#include "app/ui/baseform.h"

class QLabel;
class QPushButton;

// "退出前是否备份": the last backup time and three ways on.
class BackupOnExitDialog : public BaseForm {
    Q_OBJECT
public:
    enum Choice { BackupAndExit, ExitOnly, ReturnToProgram };
    explicit BackupOnExitDialog(QWidget* parent = nullptr);
    Choice choice() const { return choice_; }
    QLabel* lblLastBackup() const { return last_; }
    QPushButton* bbBackup() const { return backup_; }
    QPushButton* bbExit() const { return exit_; }
    QPushButton* bbReturn() const { return return_; }

private:
    Choice choice_ = ReturnToProgram;
    QLabel* last_;
    QPushButton* backup_;
    QPushButton* exit_;
    QPushButton* return_;
};

// Shows the dialog modally; closing it by its title bar returns to the program.
BackupOnExitDialog::Choice AskBackupBeforeExit();
